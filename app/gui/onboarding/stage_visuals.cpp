/*
 * Builds the guide's stage widgets: a row of screen capsules, the phone stage that draws mock
 * screens above them, and the welcome, connect and ready visuals. Each visual works out a Layout
 * from its current size in one function, which both paintEvent and spokenParts call, so the
 * rectangles given to screen readers are the ones painted. Each visual calls readPaintedTexts in
 * its constructor, and the ones with changing content call announceParts after each change.
 * PhoneStage owns a ScreenSwitcher, forwards its chosen signal as screenChosen and leaves painting
 * and words to the callbacks it is given; selection changes only through setScreen.
 */
#include "app/gui/onboarding/stage_visuals.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_painting.h"
#include "app/gui/onboarding/guide_texts.h"
#include "app/gui/onboarding/phone_mockup.h"
#include "app/gui/onboarding/text_block.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {

// ---- switcher capsule --------------------------------------------------------------------------------------

class SwitcherCapsule final : public QAbstractButton {
public:
    // Never takes focus; its fixed size comes from sizeHint.
    SwitcherCapsule(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }

    void setSelected(bool selected)
    {
        // Only a real change resizes and repaints.
        if (m_selected != selected) {
            m_selected = selected;
            setFixedSize(sizeHint());
            update();
        }
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        // Room for the bold face either way, so selecting a capsule never shifts its neighbours.
        return QSize(int(textWidth(font(true), text())) + 20, style::Controls::guide.screenCapsuleHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        const QPainterPath capsule = preparedCapsule(r);
        // An unselected capsule is filled with the card colour and gets a hairline outline drawn
        // half a unit in, while a selected one is filled with the accent colour and has no
        // outline.
        p.fillPath(capsule, ink(this, m_selected ? BrandColor::accent : BrandColor::card));
        if (!m_selected) {
            p.setPen(QPen(ink(this, BrandColor::border), style::Stroke::hairline));
            p.drawPath(preparedCapsule(r.adjusted(0.5, 0.5, -0.5, -0.5)));
        }
        p.setFont(font(m_selected));
        p.setPen(ink(this, m_selected ? BrandColor::onAccent : BrandColor::secondary));
        p.drawText(r, Qt::AlignCenter, text());
    }

private:
    static QFont font(bool selected)
    {
        return brandFont(selected ? style::TypeScale::screenSwitcherSelected : style::TypeScale::screenSwitcher);
    }

    bool m_selected = false;
};

} // namespace

// ---- switcher ----------------------------------------------------------------------------------------------

ScreenSwitcher::ScreenSwitcher(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
{
    // Capsules are named by index, and each click emits chosen with that index. The click does not
    // select anything itself; the owner does that through setSelected.
    setObjectName(QStringLiteral("screenSwitcher"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::Spacing::screenSwitcherGap);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* capsule = new SwitcherCapsule(labels[i], this);
        capsule->setObjectName(QStringLiteral("screenSwitcher.%1").arg(i));
        connect(capsule, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(int(i)); });
        row->addWidget(capsule);
        m_capsules.append(capsule);
    }
    // Starts with the first capsule selected.
    setSelected(0);
}

void ScreenSwitcher::setSelected(int index)
{
    // The index is stored as given and is not checked; one outside the range leaves every capsule
    // unselected.
    m_selected = index;
    for (qsizetype i = 0; i < m_capsules.size(); ++i) {
        static_cast<SwitcherCapsule*>(m_capsules[i])->setSelected(i == index);
    }
    // Resizes the row to its hint after the capsules' sizes may have changed.
    adjustSize();
}

QAbstractButton* ScreenSwitcher::capsule(int index) const
{
    // Returns nullptr for any index outside the capsule list.
    return index >= 0 && index < m_capsules.size() ? m_capsules[index] : nullptr;
}

QSize ScreenSwitcher::sizeHint() const
{
    int width = 0;
    for (const QAbstractButton* capsule : m_capsules) {
        width += capsule->sizeHint().width();
    }
    // Adds 6 for each gap between capsules: widths 60, 70 and 80 give 210 + 12 = 222. With no
    // capsules the hint is 0 × 0.
    width += std::max<int>(0, int(m_capsules.size()) - 1) * 6;
    return QSize(width, m_capsules.isEmpty() ? 0 : style::Controls::guide.screenCapsuleHeight);
}

// ---- phone stage -------------------------------------------------------------------------------------------

namespace {
constexpr qreal phoneToSwitcher = style::Controls::guideStage.phoneToSwitcher;
constexpr qreal switcherHeight = style::Controls::guideStage.switcherHeight;
} // namespace

PhoneStage::PhoneStage(const QStringList& labels, ScreenPainter screen, ScreenWords words, QWidget* parent)
    : QWidget(parent)
    , m_paintScreen(std::move(screen))
    , m_words(std::move(words))
    , m_switcher(new ScreenSwitcher(labels, this))
{
    // The stage does not switch screens itself on a click; it re-emits chosen as screenChosen.
    connect(m_switcher, &ScreenSwitcher::chosen, this, &PhoneStage::screenChosen);
    readPaintedTexts();
}

void PhoneStage::setScreen(int index)
{
    m_screen = index;
    m_switcher->setSelected(index);
    // The switcher is re-centred horizontally, keeping its y, because setSelected may have changed
    // its width.
    m_switcher->move(int(std::round(width() / 2.0 - m_switcher->width() / 2.0)), m_switcher->y());
    update();
    announceParts(this);
}

QList<SpokenPart> PhoneStage::spokenParts() const
{
    // No words callback, or no words for this screen, gives no spoken parts.
    const QStringList words = m_words ? m_words(m_screen) : QStringList();
    if (words.isEmpty()) {
        return {};
    }
    // One text on the screen below the status bar, its lines in reading order.
    const QRectF phone = phoneRect();
    // One part whose lines are the screen's words joined with newlines, placed over the phone
    // below its status bar.
    return {{words.join(QLatin1Char('\n')), phone.adjusted(0, phoneStatusBarHeight(), 0, 0)}};
}

QRectF PhoneStage::phoneRect() const
{
    // The phone and the switcher under it are centred together vertically. Horizontally the phone
    // is centred alone: a width of 400 gives a left edge of round(76) = 76.
    const qreal block = phoneMockupSize.height() + phoneToSwitcher + switcherHeight;
    const qreal top = std::round((height() - block) / 2);
    return QRectF(QPointF(std::round((width() - phoneMockupSize.width()) / 2), top), phoneMockupSize);
}

void PhoneStage::resizeEvent(QResizeEvent*)
{
    const QRectF phone = phoneRect();
    m_switcher->adjustSize();
    // Places the switcher phoneToSwitcher below the phone's bottom edge, centred horizontally.
    m_switcher->move(int(std::round(width() / 2.0 - m_switcher->width() / 2.0)), int(phone.bottom() + phoneToSwitcher));
}

void PhoneStage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorScheme scheme = schemeOf(this);
    // The scheme is read once per paint and passed on, together with the current screen index, to
    // the screen painter.
    paintPhoneMockup(p, phoneRect(), scheme, [&](QPainter& painter, const QRectF& content) {
        if (m_paintScreen) {
            m_paintScreen(painter, content, m_screen, scheme);
        }
    });
}

// ---- welcome -----------------------------------------------------------------------------------------------

namespace {
const QString welcomeTitle = QStringLiteral("Quillo for Linux");
const QString welcomeSubtitle = QStringLiteral("Location simulator for iPhone");
} // namespace

// Where the header and the cards stand: the whole block in the stage's vertical middle.
struct WelcomeVisual::Layout {
    struct Card {
        GuideFeature feature;
        QRectF frame;
        QRectF title;
        QRectF description;
    };
    // Top-left corner of the brand mark, at x 0.
    QPointF mark;
    QRectF title;
    QRectF subtitle;
    QList<Card> cards;
};

WelcomeVisual::WelcomeVisual(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeVisual"));
    readPaintedTexts();
}

WelcomeVisual::Layout WelcomeVisual::layout() const
{
    const qreal width = this->width();
    const QFont titleFont = brandFont(style::TypeScale::welcomeTitle);
    const QFont subtitleFont = brandFont(style::TypeScale::welcomeSubtitle);
    const QFont cardTitleFont = brandFont(style::TypeScale::welcomeCardTitle);
    const QFont cardTextFont = brandFont(style::TypeScale::welcomeCardText);
    // Text starts after 12 of padding, the 34-wide tile and a 12 gap, so at 58, and it keeps 12
    // free on the right.
    const qreal textLeft = 12 + 34 + 12;
    const qreal textWidth = width - textLeft - 12;

    // Measure first: the whole block sits in the stage's vertical middle.
    const qreal headerHeight = std::max<qreal>(46, lineHeight(titleFont) + 2 + lineHeight(subtitleFont));
    // Two passes: this loop measures every card to get the block's total height, then the loop
    // below places the cards from the centred top.
    Layout layout;
    qreal total = headerHeight + 6;
    for (const GuideFeature& feature : guideFeatures()) {
        const qreal description = textBlockHeight({feature.description, cardTextFont, 0, Qt::AlignLeft}, textWidth);
        const qreal text = lineHeight(cardTitleFont) + 2 + description;
        // Cards are at least 12 + 34 + 12 = 58 high, so the tile always fits.
        const qreal cardHeight = 12 + std::max<qreal>(34, text) + 12;
        // The frame starts at top 0 and the description's size is fixed here; the second pass only
        // moves them.
        layout.cards.append({feature, QRectF(0, 0, width, cardHeight), QRectF(), QRectF(0, 0, textWidth, description)});
        total += 16 + cardHeight;
    }
    // With a 46-high header and two 70-high cards, total = 46 + 6 + 86 + 86 = 224; in a stage 400
    // high the block starts at y 88.
    qreal y = std::round((height() - total) / 2);

    constexpr qreal mark = style::Controls::guideStage.readyBrandMark;
    layout.mark = QPointF(0, y + (headerHeight - mark) / 2);
    const qreal headerText = lineHeight(titleFont) + 2 + lineHeight(subtitleFont);
    qreal ty = y + (headerHeight - headerText) / 2;
    // Title and subtitle start at 58, beside the brand mark, and are centred as a pair in the
    // header's height.
    layout.title = QRectF(58, ty, width - 58, lineHeight(titleFont));
    ty += lineHeight(titleFont) + 2;
    layout.subtitle = QRectF(58, ty, width - 58, lineHeight(subtitleFont));
    y += headerHeight + 6;

    for (Layout::Card& card : layout.cards) {
        y += 16;
        card.frame.moveTop(y);
        const qreal cy = card.frame.top() + 12;
        card.title = QRectF(textLeft, cy, textWidth, lineHeight(cardTitleFont));
        card.description.moveTopLeft(QPointF(textLeft, cy + lineHeight(cardTitleFont) + 2));
        y += card.frame.height();
    }
    return layout;
}

QList<SpokenPart> WelcomeVisual::spokenParts() const
{
    const Layout shown = layout();
    // The title is marked as a heading; each card then gives its title and its description, in
    // that order.
    QList<SpokenPart> parts{{welcomeTitle, shown.title, QAccessible::Heading}, {welcomeSubtitle, shown.subtitle}};
    for (const Layout::Card& card : shown.cards) {
        parts.append({card.feature.title, card.title});
        parts.append({card.feature.description, card.description});
    }
    return parts;
}

void WelcomeVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout shown = layout();
    paintBrandLogoMark(p, shown.mark, style::Controls::guideStage.readyBrandMark);
    p.setFont(brandFont(style::TypeScale::welcomeTitle));
    p.setPen(ink(this, BrandColor::text));
    p.drawText(shown.title, Qt::AlignLeft | Qt::AlignVCenter, welcomeTitle);
    p.setFont(brandFont(style::TypeScale::welcomeSubtitle));
    p.setPen(ink(this, BrandColor::secondary));
    p.drawText(shown.subtitle, Qt::AlignLeft | Qt::AlignVCenter, welcomeSubtitle);

    const QFont cardTitleFont = brandFont(style::TypeScale::welcomeCardTitle);
    const QFont cardTextFont = brandFont(style::TypeScale::welcomeCardText);
    for (const Layout::Card& card : shown.cards) {
        p.fillPath(preparedRoundedRect(card.frame, 12), ink(this, BrandColor::card));
        strokeInside(p, card.frame, 12, ink(this, BrandColor::border));
        const QRectF tile(card.frame.left() + 12, card.frame.top() + 12, 34, 34);
        p.fillPath(preparedRoundedRect(tile, 9), ink(this, BrandColor::sidebar));
        strokeInside(p, tile, 9, ink(this, BrandColor::border));
        // A feature whose symbol name is not found gets an empty tile.
        if (const auto symbol = SymbolName::find(card.feature.symbol)) {
            paintSymbol(p, tile, *symbol, 13, ink(this, BrandColor::text));
        }
        p.setFont(cardTitleFont);
        p.setPen(ink(this, BrandColor::text));
        p.drawText(card.title, Qt::AlignLeft | Qt::AlignVCenter, card.feature.title);
        paintTextBlock(p, {card.feature.description, cardTextFont, 0, Qt::AlignLeft}, card.description,
                       ink(this, BrandColor::secondary));
    }
}

// ---- connect -----------------------------------------------------------------------------------------------

namespace {
const QString computerCaption = QStringLiteral("Computer");
} // namespace

// The card with its two columns and the cable between them, and the status under it, centred on the stage.
struct ConnectVisual::Layout {
    QRectF card;
    // Both columns get the same width, the widest of the symbol plus 12 and the two captions, so
    // the cable stays centred between them.
    qreal sideWidth = 0;
    QRectF computer;
    QRectF phone;
    QRectF cable;
    qreal statusTop = 0;
    qreal statusHeight = 0;
};

ConnectVisual::ConnectVisual(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectVisual"));
    // Starts from the diagram connectDiagram builds for std::nullopt and the scanning phase, until
    // setDiagram is called.
    m_diagram = connectDiagram(std::nullopt, DevicePhase::scanning());
    readPaintedTexts();
}

void ConnectVisual::setDiagram(const ConnectDiagram& diagram)
{
    m_diagram = diagram;
    update();
    announceParts(this);
}

ConnectVisual::Layout ConnectVisual::layout() const
{
    const QFont captionFont = brandFont(style::TypeScale::connectCaption);
    const QFont cableFont = brandFont(style::TypeScale::connectCableLabel);
    constexpr qreal symbolSize = style::Controls::guideStage.connectSymbol;

    Layout layout;
    layout.sideWidth = std::max(
        {symbolSize + 12, textWidth(captionFont, computerCaption), textWidth(captionFont, m_diagram.phoneCaption)});
    // The cable is at least as wide as its dot row, 4 dots of 5 plus 3 gaps of 4, so 32.
    const qreal cableWidth = std::max<qreal>(4 * 5 + 3 * 4, textWidth(cableFont, m_diagram.cableLabel));
    const qreal rowWidth = layout.sideWidth + 22 + cableWidth + 22 + layout.sideWidth;
    const qreal columnHeight = symbolSize + 8 + lineHeight(captionFont);
    // The card pads 28 on every side. With columns 60 wide and a 40-wide cable, the row is 60 + 22
    // + 40 + 22 + 60 = 204 and the card 260 wide.
    const QSizeF cardSize(rowWidth + 56, columnHeight + 56);

    layout.statusHeight = statusHeight();
    // The card and the status 20 below it are centred together vertically.
    const qreal total = cardSize.height() + 20 + layout.statusHeight;
    const qreal top = std::round((height() - total) / 2);
    layout.card = QRectF(std::round((width() - cardSize.width()) / 2), top, cardSize.width(), cardSize.height());

    // Each column: the symbol over its caption.
    const qreal rowTop = layout.card.top() + 28;
    const qreal left = layout.card.left() + 28;
    layout.computer = QRectF(left, rowTop, layout.sideWidth, columnHeight);
    layout.phone = layout.computer.translated(layout.sideWidth + 22 + cableWidth + 22, 0);
    // The dots (5 high), a 5 gap and the label line, centred against the columns' height.
    const qreal cableBlock = 5 + 5 + lineHeight(cableFont);
    layout.cable =
        QRectF(left + layout.sideWidth + 22, rowTop + (columnHeight - cableBlock) / 2, cableWidth, cableBlock);
    layout.statusTop = layout.card.bottom() + 20;
    return layout;
}

namespace {

// Where a column's caption is drawn under its symbol.
QRectF captionRect(const QRectF& column)
{
    const qreal symbolSize = style::Controls::guideStage.connectSymbol;
    // Reaches 20 past the column on each side, so a caption is centred on its symbol with room to
    // spare.
    return QRectF(column.left() - 20, column.top() + symbolSize + 8, column.width() + 40,
                  lineHeight(brandFont(style::TypeScale::connectCaption)));
}

// Where the cable's label is drawn under its dots.
QRectF cableLabelRect(const QRectF& cable)
{
    // The label starts 10 below the cable's top, under the 5-high dots and a 5 gap, and reaches 10
    // past the cable on each side.
    return QRectF(cable.left() - 10, cable.top() + 10, cable.width() + 20,
                  lineHeight(brandFont(style::TypeScale::connectCableLabel)));
}

} // namespace

QList<SpokenPart> ConnectVisual::spokenParts() const
{
    const Layout shown = layout();
    // Read in screen order from left to right, then the status lines.
    return QList<SpokenPart>{{computerCaption, captionRect(shown.computer)},
                             {m_diagram.cableLabel, cableLabelRect(shown.cable)},
                             {m_diagram.phoneCaption, captionRect(shown.phone)}} +
           statusLines(shown.statusTop, shown.statusHeight);
}

void ConnectVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout shown = layout();
    p.fillPath(preparedRoundedRect(shown.card, 18), ink(this, BrandColor::card));
    strokeInside(p, shown.card, 18, ink(this, BrandColor::border));

    const QFont captionFont = brandFont(style::TypeScale::connectCaption);
    constexpr qreal symbolSize = style::Controls::guideStage.connectSymbol;
    auto column = [&](const QRectF& box, const char* symbol, BrandColor symbolColor, const QString& caption) {
        const QRectF glyph(box.left(), box.top(), box.width(), symbolSize);
        // The symbol font has one weight; a light stroke shows through a thinner glyph size.
        if (const auto name = SymbolName::find(QString::fromLatin1(symbol))) {
            paintSymbol(p, glyph, *name, symbolSize, ink(this, symbolColor));
        }
        p.setFont(captionFont);
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(captionRect(box), Qt::AlignCenter, caption);
    };
    column(shown.computer, "laptopcomputer", BrandColor::text, computerCaption);
    // The phone symbol is drawn in the text colour only while the diagram highlights the phone,
    // and in the secondary colour otherwise.
    column(shown.phone, "iphone", m_diagram.phoneHighlighted ? BrandColor::text : BrandColor::secondary,
           m_diagram.phoneCaption);
    paintCable(p, shown.cable);
    paintStatus(p, shown.statusTop, shown.statusHeight);
}

// The status under the card: its lines in the fonts of the cable's state.
qreal ConnectVisual::statusHeight() const
{
    const QFont statusFont = brandFont(style::TypeScale::connectStatus);
    // USB: one status line. Wi-Fi only: the line, 4, then a hint line. Waiting: one line in the
    // waiting font.
    if (m_diagram.cable == ConnectDiagram::Cable::usb) {
        return lineHeight(statusFont);
    }
    if (m_diagram.cable == ConnectDiagram::Cable::wifiOnly) {
        return lineHeight(statusFont) + 4 + lineHeight(brandFont(style::TypeScale::connectHint));
    }
    return lineHeight(brandFont(style::TypeScale::connectWaiting));
}

QList<SpokenPart> ConnectVisual::statusLines(qreal y, qreal statusHeight) const
{
    const QFont statusFont = brandFont(style::TypeScale::connectStatus);
    switch (m_diagram.cable) {
    case ConnectDiagram::Cable::usb: {
        // After the check mark, the pair centred.
        const qreal textW = textWidth(statusFont, m_diagram.statusLine);
        const qreal checkSize = 14;
        // The check, an 8 gap and the text are centred as a row, capped at the widget's width.
        // Width 400 and text 150 give rowW 172, x 114 and a text rect from 136 that is 150 wide.
        // Only the text rect is returned; paintStatus puts the check to its left.
        const qreal rowW = std::min<qreal>(width(), checkSize + 8 + textW);
        const qreal x = std::round((width() - rowW) / 2);
        return {{m_diagram.statusLine, QRectF(x + checkSize + 8, y, rowW - checkSize - 8, lineHeight(statusFont))}};
    }
    case ConnectDiagram::Cable::wifiOnly: {
        const QRectF headline(0, y, width(), lineHeight(statusFont));
        return {{m_diagram.statusLine, headline},
                {m_diagram.statusHint,
                 QRectF(0, headline.bottom() + 4, width(), lineHeight(brandFont(style::TypeScale::connectHint)))}};
    }
    case ConnectDiagram::Cable::waiting:
        break;
    }
    // Waiting: one full-width rect as tall as statusHeight.
    return {{m_diagram.statusLine, QRectF(0, y, width(), statusHeight)}};
}

// The cable between the computer and the phone: a row of dots over its label, in the colour of its state.
void ConnectVisual::paintCable(QPainter& p, const QRectF& cable)
{
    // Waiting keeps the idle dot colour and the secondary label colour; USB uses success and Wi-Fi
    // only uses warning for both.
    BrandColor cableColor = BrandColor::dotIdle;
    BrandColor labelColor = BrandColor::secondary;
    if (m_diagram.cable == ConnectDiagram::Cable::usb) {
        cableColor = labelColor = BrandColor::success;
    } else if (m_diagram.cable == ConnectDiagram::Cable::wifiOnly) {
        cableColor = labelColor = BrandColor::warning;
    }
    // The 32-wide dot row is centred in the cable, with dots starting 9 apart (5 wide, 4 gap).
    const qreal dotsLeft = cable.left() + (cable.width() - (4 * 5 + 3 * 4)) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ink(this, cableColor));
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QRectF(dotsLeft + i * 9, cable.top(), 5, 5));
    }
    p.setFont(brandFont(style::TypeScale::connectCableLabel));
    p.setPen(ink(this, labelColor));
    p.drawText(cableLabelRect(cable), Qt::AlignCenter, m_diagram.cableLabel);
}

void ConnectVisual::paintStatus(QPainter& p, qreal y, qreal statusHeight)
{
    // Draws into the rectangles statusLines gives, the same ones spokenParts reports.
    const QList<SpokenPart> lines = statusLines(y, statusHeight);
    switch (m_diagram.cable) {
    case ConnectDiagram::Cable::usb: {
        const QFont statusFont = brandFont(style::TypeScale::connectStatus);
        const QRectF text = lines[0].rect;
        const qreal checkSize = 14;
        paintSymbol(p, QRectF(text.left() - 8 - checkSize, y, checkSize, text.height()), "checkmark.circle.fill",
                    checkSize, ink(this, BrandColor::success));
        p.setFont(statusFont);
        p.setPen(ink(this, BrandColor::text));
        // Elided because the row was capped at the widget's width, so the text rect can be
        // narrower than the text.
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(statusFont).elidedText(m_diagram.statusLine, Qt::ElideRight, text.width()));
        break;
    }
    case ConnectDiagram::Cable::wifiOnly:
        p.setFont(brandFont(style::TypeScale::connectStatus));
        p.setPen(ink(this, BrandColor::warning));
        p.drawText(lines[0].rect, Qt::AlignCenter, m_diagram.statusLine);
        p.setFont(brandFont(style::TypeScale::connectHint));
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(lines[1].rect, Qt::AlignCenter, m_diagram.statusHint);
        break;
    case ConnectDiagram::Cable::waiting:
        p.setFont(brandFont(style::TypeScale::connectWaiting));
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(lines[0].rect, Qt::AlignHCenter | Qt::AlignTop, m_diagram.statusLine);
        break;
    }
}

// ---- ready -------------------------------------------------------------------------------------------------

namespace {
const QString readyTitle = QStringLiteral("Ready to simulate");

// Shared by layout, spokenParts and paintEvent, so the measured, spoken and painted sentence is
// the same.
TextBlock readySentence()
{
    return {QStringLiteral("Click Open Quillo to launch the map workspace."),
            brandFont(style::TypeScale::readySentence), 0, Qt::AlignHCenter};
}
} // namespace

// The badge over the title over the sentence, centred on the stage.
struct ReadyVisual::Layout {
    QRectF badge;
    QRectF title;
    QRectF sentence;
};

ReadyVisual::ReadyVisual(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("readyVisual"));
    readPaintedTexts();
}

ReadyVisual::Layout ReadyVisual::layout() const
{
    const QFont titleFont = brandFont(style::TypeScale::readyTitle);
    const qreal sentenceHeight = textBlockHeight(readySentence(), width());
    // An 84 badge, 18, the title, 18, then the sentence, all centred together: with a 30-high
    // title and a 40-high sentence the total is 190, and a height of 400 starts the badge at 105.
    const qreal total = 84 + 18 + lineHeight(titleFont) + 18 + sentenceHeight;
    qreal y = std::round((height() - total) / 2);
    Layout layout;
    layout.badge = QRectF(std::round(width() / 2.0 - 42), y, 84, 84);
    y += 84 + 18;
    layout.title = QRectF(0, y, width(), lineHeight(titleFont));
    y += lineHeight(titleFont) + 18;
    layout.sentence = QRectF(0, y, width(), sentenceHeight);
    return layout;
}

QList<SpokenPart> ReadyVisual::spokenParts() const
{
    const Layout shown = layout();
    // The title is marked as a heading, followed by the sentence.
    return {{readyTitle, shown.title, QAccessible::Heading}, {readySentence().text, shown.sentence}};
}

void ReadyVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout shown = layout();
    p.setPen(Qt::NoPen);
    p.setBrush(ink(this, BrandColor::successBg));
    // A success-tinted disc with the check mark centred in the badge.
    p.drawEllipse(shown.badge);
    paintSymbol(p, shown.badge, "checkmark", 34, ink(this, BrandColor::success));
    p.setFont(brandFont(style::TypeScale::readyTitle));
    p.setPen(ink(this, BrandColor::text));
    p.drawText(shown.title, Qt::AlignCenter, readyTitle);
    paintTextBlock(p, readySentence(), shown.sentence, ink(this, BrandColor::secondary));
}

} // namespace quillo
