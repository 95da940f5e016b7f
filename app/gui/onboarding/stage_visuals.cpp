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
    setSelected(0);
}

void ScreenSwitcher::setSelected(int index)
{
    m_selected = index;
    for (qsizetype i = 0; i < m_capsules.size(); ++i) {
        static_cast<SwitcherCapsule*>(m_capsules[i])->setSelected(i == index);
    }
    adjustSize();
}

QAbstractButton* ScreenSwitcher::capsule(int index) const
{
    return index >= 0 && index < m_capsules.size() ? m_capsules[index] : nullptr;
}

QSize ScreenSwitcher::sizeHint() const
{
    int width = 0;
    for (const QAbstractButton* capsule : m_capsules) {
        width += capsule->sizeHint().width();
    }
    width += std::max<int>(0, int(m_capsules.size()) - 1) * 6;
    return QSize(width, m_capsules.isEmpty() ? 0 : style::Controls::guide.screenCapsuleHeight);
}

// ---- phone stage -------------------------------------------------------------------------------------------

namespace {
constexpr qreal phoneToSwitcher = style::Controls::guideStage.phoneToSwitcher;
constexpr qreal switcherHeight = style::Controls::guideStage.switcherHeight;
} // namespace

PhoneStage::PhoneStage(const QStringList& labels, ScreenPainter screen, QWidget* parent)
    : QWidget(parent)
    , m_paintScreen(std::move(screen))
    , m_switcher(new ScreenSwitcher(labels, this))
{
    connect(m_switcher, &ScreenSwitcher::chosen, this, &PhoneStage::screenChosen);
}

void PhoneStage::setScreen(int index)
{
    m_screen = index;
    m_switcher->setSelected(index);
    m_switcher->move(int(std::round(width() / 2.0 - m_switcher->width() / 2.0)), m_switcher->y());
    update();
}

QRectF PhoneStage::phoneRect() const
{
    const qreal block = phoneMockupSize.height() + phoneToSwitcher + switcherHeight;
    const qreal top = std::round((height() - block) / 2);
    return QRectF(QPointF(std::round((width() - phoneMockupSize.width()) / 2), top), phoneMockupSize);
}

void PhoneStage::resizeEvent(QResizeEvent*)
{
    const QRectF phone = phoneRect();
    m_switcher->adjustSize();
    m_switcher->move(int(std::round(width() / 2.0 - m_switcher->width() / 2.0)), int(phone.bottom() + phoneToSwitcher));
}

void PhoneStage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorScheme scheme = schemeOf(this);
    paintPhoneMockup(p, phoneRect(), scheme, [&](QPainter& painter, const QRectF& content) {
        if (m_paintScreen) {
            m_paintScreen(painter, content, m_screen, scheme);
        }
    });
}

// ---- welcome -----------------------------------------------------------------------------------------------

WelcomeVisual::WelcomeVisual(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeVisual"));
}

void WelcomeVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = this->width();
    const QFont titleFont = brandFont(style::TypeScale::welcomeTitle);
    const QFont subtitleFont = brandFont(style::TypeScale::welcomeSubtitle);
    const QFont cardTitleFont = brandFont(style::TypeScale::welcomeCardTitle);
    const QFont cardTextFont = brandFont(style::TypeScale::welcomeCardText);
    const qreal textLeft = 12 + 34 + 12;
    const qreal textWidth = width - textLeft - 12;

    // Measure first: the whole block sits in the stage's vertical middle.
    const qreal headerHeight = std::max<qreal>(46, lineHeight(titleFont) + 2 + lineHeight(subtitleFont));
    const QList<GuideFeature> features = guideFeatures();
    QList<qreal> cardHeights;
    qreal total = headerHeight + 6;
    for (const GuideFeature& feature : features) {
        const qreal text = lineHeight(cardTitleFont) + 2 +
                           textBlockHeight({feature.description, cardTextFont, 0, Qt::AlignLeft}, textWidth);
        cardHeights.append(12 + std::max<qreal>(34, text) + 12);
        total += 16 + cardHeights.last();
    }
    qreal y = std::round((height() - total) / 2);

    constexpr qreal mark = style::Controls::guideStage.readyBrandMark;
    paintBrandLogoMark(p, QPointF(0, y + (headerHeight - mark) / 2), mark);
    const qreal headerText = lineHeight(titleFont) + 2 + lineHeight(subtitleFont);
    qreal ty = y + (headerHeight - headerText) / 2;
    p.setFont(titleFont);
    p.setPen(ink(this, BrandColor::text));
    p.drawText(QRectF(58, ty, width - 58, lineHeight(titleFont)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quillo for Linux"));
    ty += lineHeight(titleFont) + 2;
    p.setFont(subtitleFont);
    p.setPen(ink(this, BrandColor::secondary));
    p.drawText(QRectF(58, ty, width - 58, lineHeight(subtitleFont)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Location simulator for iPhone"));
    y += headerHeight + 6;

    for (qsizetype i = 0; i < features.size(); ++i) {
        y += 16;
        const QRectF card(0, y, width, cardHeights[i]);
        p.fillPath(preparedRoundedRect(card, 12), ink(this, BrandColor::card));
        strokeInside(p, card, 12, ink(this, BrandColor::border));
        const QRectF tile(card.left() + 12, card.top() + 12, 34, 34);
        p.fillPath(preparedRoundedRect(tile, 9), ink(this, BrandColor::sidebar));
        strokeInside(p, tile, 9, ink(this, BrandColor::border));
        if (const auto symbol = SymbolName::find(features[i].symbol)) {
            paintSymbol(p, tile, *symbol, 13, ink(this, BrandColor::text));
        }
        qreal cy = card.top() + 12;
        p.setFont(cardTitleFont);
        p.setPen(ink(this, BrandColor::text));
        p.drawText(QRectF(textLeft, cy, textWidth, lineHeight(cardTitleFont)), Qt::AlignLeft | Qt::AlignVCenter,
                   features[i].title);
        cy += lineHeight(cardTitleFont) + 2;
        paintTextBlock(p, {features[i].description, cardTextFont, 0, Qt::AlignLeft}, QRectF(textLeft, cy, textWidth, 0),
                       ink(this, BrandColor::secondary));
        y += cardHeights[i];
    }
}

// ---- connect -----------------------------------------------------------------------------------------------

ConnectVisual::ConnectVisual(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectVisual"));
    m_diagram = connectDiagram(std::nullopt, DevicePhase::scanning());
}

void ConnectVisual::setDiagram(const ConnectDiagram& diagram)
{
    m_diagram = diagram;
    update();
}

void ConnectVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont captionFont = brandFont(style::TypeScale::connectCaption);
    const QFont cableFont = brandFont(style::TypeScale::connectCableLabel);
    const QString computerCaption = QStringLiteral("Computer");
    constexpr qreal symbolSize = style::Controls::guideStage.connectSymbol;

    const qreal sideWidth = std::max(
        {symbolSize + 12, textWidth(captionFont, computerCaption), textWidth(captionFont, m_diagram.phoneCaption)});
    const qreal cableWidth = std::max<qreal>(4 * 5 + 3 * 4, textWidth(cableFont, m_diagram.cableLabel));
    const qreal rowWidth = sideWidth + 22 + cableWidth + 22 + sideWidth;
    const qreal columnHeight = symbolSize + 8 + lineHeight(captionFont);
    const QSizeF cardSize(rowWidth + 56, columnHeight + 56);

    const qreal statusHeight = this->statusHeight();
    const qreal total = cardSize.height() + 20 + statusHeight;
    const qreal top = std::round((height() - total) / 2);
    const QRectF card(std::round((width() - cardSize.width()) / 2), top, cardSize.width(), cardSize.height());
    p.fillPath(preparedRoundedRect(card, 18), ink(this, BrandColor::card));
    strokeInside(p, card, 18, ink(this, BrandColor::border));

    const qreal rowTop = card.top() + 28;
    auto column = [&](qreal left, const char* symbol, BrandColor symbolColor, const QString& caption) {
        const QRectF glyph(left, rowTop, sideWidth, symbolSize);
        // The symbol font has one weight; a light stroke shows through a thinner glyph size.
        if (const auto name = SymbolName::find(QString::fromLatin1(symbol))) {
            paintSymbol(p, glyph, *name, symbolSize, ink(this, symbolColor));
        }
        p.setFont(captionFont);
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(QRectF(left - 20, glyph.bottom() + 8, sideWidth + 40, lineHeight(captionFont)), Qt::AlignCenter,
                   caption);
    };
    const qreal left = card.left() + 28;
    column(left, "laptopcomputer", BrandColor::text, computerCaption);
    column(left + sideWidth + 22 + cableWidth + 22, "iphone",
           m_diagram.phoneHighlighted ? BrandColor::text : BrandColor::secondary, m_diagram.phoneCaption);

    const qreal cableLeft = left + sideWidth + 22;
    const qreal cableBlock = 5 + 5 + lineHeight(cableFont);
    const qreal cableTop = rowTop + (columnHeight - cableBlock) / 2;
    paintCable(p, QRectF(cableLeft, cableTop, cableWidth, cableBlock));
    paintStatus(p, card.bottom() + 20, statusHeight);
}

// The status under the card: its lines in the fonts of the cable's state.
qreal ConnectVisual::statusHeight() const
{
    const QFont statusFont = brandFont(style::TypeScale::connectStatus);
    if (m_diagram.cable == ConnectDiagram::Cable::usb) {
        return lineHeight(statusFont);
    }
    if (m_diagram.cable == ConnectDiagram::Cable::wifiOnly) {
        return lineHeight(statusFont) + 4 + lineHeight(brandFont(style::TypeScale::connectHint));
    }
    return lineHeight(brandFont(style::TypeScale::connectWaiting));
}

// The cable between the computer and the phone: a row of dots over its label, in the colour of its state.
void ConnectVisual::paintCable(QPainter& p, const QRectF& cable)
{
    BrandColor cableColor = BrandColor::dotIdle;
    BrandColor labelColor = BrandColor::secondary;
    if (m_diagram.cable == ConnectDiagram::Cable::usb) {
        cableColor = labelColor = BrandColor::success;
    } else if (m_diagram.cable == ConnectDiagram::Cable::wifiOnly) {
        cableColor = labelColor = BrandColor::warning;
    }
    const QFont cableFont = brandFont(style::TypeScale::connectCableLabel);
    const qreal dotsLeft = cable.left() + (cable.width() - (4 * 5 + 3 * 4)) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ink(this, cableColor));
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QRectF(dotsLeft + i * 9, cable.top(), 5, 5));
    }
    p.setFont(cableFont);
    p.setPen(ink(this, labelColor));
    p.drawText(QRectF(cable.left() - 10, cable.top() + 10, cable.width() + 20, lineHeight(cableFont)), Qt::AlignCenter,
               m_diagram.cableLabel);
}

void ConnectVisual::paintStatus(QPainter& p, qreal y, qreal statusHeight)
{
    const QFont statusFont = brandFont(style::TypeScale::connectStatus);
    const QFont hintFont = brandFont(style::TypeScale::connectHint);
    const QFont waitingFont = brandFont(style::TypeScale::connectWaiting);
    const QRectF line(0, y, width(), statusHeight);
    switch (m_diagram.cable) {
    case ConnectDiagram::Cable::usb: {
        const qreal textW = textWidth(statusFont, m_diagram.statusLine);
        const qreal checkSize = 14;
        const qreal rowW = std::min<qreal>(width(), checkSize + 8 + textW);
        const qreal x = std::round((width() - rowW) / 2);
        paintSymbol(p, QRectF(x, y, checkSize, lineHeight(statusFont)), "checkmark.circle.fill", checkSize,
                    ink(this, BrandColor::success));
        p.setFont(statusFont);
        p.setPen(ink(this, BrandColor::text));
        p.drawText(QRectF(x + checkSize + 8, y, rowW - checkSize - 8, lineHeight(statusFont)),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(statusFont).elidedText(m_diagram.statusLine, Qt::ElideRight, rowW - checkSize - 8));
        break;
    }
    case ConnectDiagram::Cable::wifiOnly:
        p.setFont(statusFont);
        p.setPen(ink(this, BrandColor::warning));
        p.drawText(QRectF(0, y, width(), lineHeight(statusFont)), Qt::AlignCenter, m_diagram.statusLine);
        y += lineHeight(statusFont) + 4;
        p.setFont(hintFont);
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(QRectF(0, y, width(), lineHeight(hintFont)), Qt::AlignCenter, m_diagram.statusHint);
        break;
    case ConnectDiagram::Cable::waiting:
        p.setFont(waitingFont);
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop, m_diagram.statusLine);
        break;
    }
}

// ---- ready -------------------------------------------------------------------------------------------------

ReadyVisual::ReadyVisual(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("readyVisual"));
}

void ReadyVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = brandFont(style::TypeScale::readyTitle);
    const TextBlock sentence{QStringLiteral("Click Open Quillo to launch the map workspace."),
                             brandFont(style::TypeScale::readySentence), 0, Qt::AlignHCenter};
    const qreal sentenceHeight = textBlockHeight(sentence, width());
    const qreal total = 84 + 18 + lineHeight(titleFont) + 18 + sentenceHeight;
    qreal y = std::round((height() - total) / 2);
    const QRectF badge(std::round(width() / 2.0 - 42), y, 84, 84);
    p.setPen(Qt::NoPen);
    p.setBrush(ink(this, BrandColor::successBg));
    p.drawEllipse(badge);
    paintSymbol(p, badge, "checkmark", 34, ink(this, BrandColor::success));
    y += 84 + 18;
    p.setFont(titleFont);
    p.setPen(ink(this, BrandColor::text));
    p.drawText(QRectF(0, y, width(), lineHeight(titleFont)), Qt::AlignCenter, QStringLiteral("Ready to simulate"));
    y += lineHeight(titleFont) + 18;
    paintTextBlock(p, sentence, QRectF(0, y, width(), sentenceHeight), ink(this, BrandColor::secondary));
}

} // namespace quillo
