/*
 * Widgets for the settings pages: a label and value row, clickable link rows gathered on a card,
 * and a tile that previews one appearance mode. A LinkRow only records its hover and repaints
 * itself and its parent. The LinkCard paints the surface fill under each hovered row, clipped to
 * its inside outline, and the row paints its chevron and a focus ring clipped the same way. An
 * AppearanceTile paints its whole face: a bordered card, a fixed-grey window swatch and a centred
 * caption with the mode's symbol, outlined in accent while selected.
 */
#include "app/gui/library/settings_components.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
namespace {

// The chevron at a row's end: its drawn part, not the symbol's whole box, keeps the row's gaps.
constexpr qreal chevronSize = style::Controls::settings.linkChevron;
SymbolName chevronSymbol()
{
    return SymbolName("chevron.right");
}
// The glyph's drawn bounds, which are tighter than its advance. The same rect sets both the space
// the row reserves and where paintEvent draws the chevron, so the two agree.
QRectF chevronInk()
{
    return QFontMetricsF(symbolFont(chevronSize)).boundingRect(chevronSymbol().glyph());
}

// A neutral grey. 0 is black and 1 is white.
QColor grey(qreal level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The greys of a swatch's window: its ground, its title bar and its lines of text. Fixed: they show the appearance
// the tile names, not the one in use.
struct SwatchGreys {
    qreal ground;
    qreal bar;
    qreal line;
};
// Light: a near-white ground, a darker bar and darker lines.
constexpr SwatchGreys lightSwatch{0.98, 0.90, 0.80};
// Dark: a near-black ground with lighter bar and lines.
constexpr SwatchGreys darkSwatch{0.10, 0.20, 0.32};

// A window's title bar over two lines of text.
void paintSwatch(QPainter& painter, const QRectF& box, SwatchGreys greys)
{
    // The ground fills the whole box. The rest sits 10 in from the box's left and top edges.
    painter.fillRect(box, grey(greys.ground));
    const qreal x = box.left() + 10;
    qreal y = box.top() + 10;
    // The bar is 34 by 5 at the top offset of 10.
    painter.fillPath(preparedRoundedRect(QRectF(x, y, 34, 5), 2), grey(greys.bar));
    y += 5 + 5;
    // The first line is 52 by 4, 20 below the box top.
    painter.fillPath(preparedRoundedRect(QRectF(x, y, 52, 4), 2), grey(greys.line));
    y += 4 + 5;
    // The second line is 40 by 4, 29 below the top. The drawing ends 33 below the box top,
    // whatever the box's height.
    painter.fillPath(preparedRoundedRect(QRectF(x, y, 40, 4), 2), grey(greys.line));
}

SymbolName appearanceSymbol(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::system:
        return SymbolName("circle.lefthalf.filled");
    case AppearanceMode::light:
        return SymbolName("sun.max.fill");
    case AppearanceMode::dark:
        return SymbolName("moon.fill");
    }
    // Reached only for a value outside the enum, which gets the system symbol.
    return SymbolName("circle.lefthalf.filled");
}

QString appearanceName(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::system:
        return QStringLiteral("System");
    case AppearanceMode::light:
        return QStringLiteral("Light");
    case AppearanceMode::dark:
        return QStringLiteral("Dark");
    }
    // A value outside the enum gets an empty name.
    return {};
}

} // namespace

InfoRow::InfoRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
    , m_value(new ParagraphLabel(value, brandFont(style::TypeScale::fieldValue), BrandColor::text))
{
    setObjectName(QStringLiteral("infoRow"));
    auto* row = new QHBoxLayout(this);
    // The row has no horizontal margins, so the card's own padding sets the edges.
    row->setContentsMargins(0, style::Spacing::infoRowPaddingY, 0, style::Spacing::infoRowPaddingY);
    row->setSpacing(style::Spacing::infoRowGap);
    auto* labelWidget = new ElidedLabel(label, brandFont(style::TypeScale::fieldLabel), BrandColor::secondary);
    // Every label has the same fixed width, so values across the rows start at the same x.
    labelWidget->setFixedWidth(style::Controls::settings.infoRowLabelWidth);
    // As tall as the value's first line, so the two texts share a baseline.
    labelWidget->setFixedHeight(int(std::ceil(QFontMetricsF(brandFont(style::TypeScale::fieldValue)).height())));
    row->addWidget(labelWidget, 0, Qt::AlignTop);
    // The value wraps to at most two lines.
    m_value->setMaximumLines(2);
    m_value->setObjectName(QStringLiteral("infoRowValue"));
    // The row watches the value's resizes to keep its height in step with the wrapping.
    m_value->installEventFilter(this);
    row->addWidget(m_value, 1);
}

bool InfoRow::eventFilter(QObject* watched, QEvent* event)
{
    // The value wraps to a second line in narrow cards; the row keeps the height the value needs at its width.
    if (watched == m_value && event->type() == QEvent::Resize) {
        // heightForWidth gives the height the value needs at its current width. A value that fits
        // on one line when wide needs two lines' height once the card narrows, and gets one line's
        // height back when it widens again.
        const int needed = m_value->heightForWidth(m_value->width());
        if (needed != m_value->minimumHeight()) {
            m_value->setMinimumHeight(needed);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString InfoRow::value() const
{
    return m_value->text();
}

LinkRow::LinkRow(SymbolName icon, const QString& title, const QString& subtitle, const QString& actionTitle,
                 QWidget* parent)
    : FocusableButton(parent)
    , m_subtitle(new ParagraphLabel(subtitle, brandFont(style::TypeScale::settingsRowDetail), BrandColor::secondary))
{
    // The title is set as the button's text and its accessible name, so it also names the row for
    // assistive tools.
    setText(title);
    setAccessibleName(title);
    // Tab focus only: the row is reached by keyboard, and a mouse click does not focus it.
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::Spacing::linkRowPaddingX, style::Spacing::linkRowPaddingY,
                            style::Spacing::linkRowPaddingX, style::Spacing::linkRowPaddingY);
    row->setSpacing(style::Spacing::linkRowChipGap);
    // The chip is 36 square in the text colour.
    auto* chip = new IconChip(icon, BrandColor::text, 36);
    // Every child label is transparent for mouse events, so a press anywhere on the row reaches
    // the button itself.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chip, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::linkRowTextGap);
    auto* titleLabel = new ElidedLabel(title, brandFont(style::TypeScale::settingsRowTitle), BrandColor::text);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setMaximumLines(2);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    auto* action = new ElidedLabel(actionTitle, brandFont(style::TypeScale::settingsRowAction), BrandColor::secondary);
    action->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(action, 0, Qt::AlignVCenter);
    // Room for the chevron, which paintEvent draws at the trailing edge, a chip gap after the action title (a spacer
    // takes no spacing of its own).
    row->addSpacing(style::Spacing::linkRowChipGap + int(std::ceil(chevronInk().width())));
}

QString LinkRow::subtitle() const
{
    return m_subtitle->text();
}

void LinkRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    // The hover fill is painted by the parent card, so the parent must repaint too. A row without
    // a parent only repaints itself.
    if (parentWidget()) {
        parentWidget()->update();
    }
    update();
}

void LinkRow::enterEvent(QEnterEvent* event)
{
    FocusableButton::enterEvent(event);
    setHovering(true);
}

void LinkRow::leaveEvent(QEvent* event)
{
    FocusableButton::leaveEvent(event);
    setHovering(false);
}

void LinkRow::paintEvent(QPaintEvent*)
{
    // The hover fill is the card's (clipped to its corners); the row draws its chevron.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = symbolFont(chevronSize);
    const QFontMetricsF metrics(font);
    const QRectF ink = chevronInk();
    // The chevron's ink ends at the right padding. With a width of 300, padding 16 and ink 6.2
    // wide, the ink starts at 300 − 16 − 7 = 277.
    const qreal inkLeft = width() - style::Spacing::linkRowPaddingX - std::ceil(ink.width());
    painter.setFont(font);
    painter.setPen(brandColor(BrandColor::tertiary, this));
    // Subtracting ink.left() removes the glyph's side bearing so the ink starts at inkLeft. The
    // baseline is the top of a vertically centred line box plus the ascent.
    painter.drawText(QPointF(inkLeft - ink.left(), (height() - metrics.height()) / 2 + metrics.ascent()),
                     QString(chevronSymbol().glyph()));
    // The ring keeps to the row as its hover fill does: cut by the card's rounded corners, inside its outline.
    QPainterPath ring;
    ring.addRect(focusRingRect(QRectF(rect())));
    // Inside a LinkCard, the ring is cut to the card's inside outline. The outline is moved into
    // row coordinates with -pos().
    if (const auto* card = qobject_cast<const LinkCard*>(parentWidget())) {
        ring = ring.intersected(focusRingPath(card->insideOutline().translated(-pos()), LinkCard::insideOutlineRadius));
    }
    paintKeyboardFocus(painter, ring);
}

LinkCard::LinkCard(QWidget* parent)
    : CardSurface(CardStyle{0, style::Radius::settingsCard, BrandColor::card, true}, parent)
{
    setObjectName(QStringLiteral("helpCard"));
}

QRectF LinkCard::insideOutline() const
{
    // The outline is inset by one hairline, so anything clipped to it stays inside the card's
    // drawn border.
    constexpr qreal outline = style::Stroke::hairline;
    return QRectF(rect()).adjusted(outline, outline, -outline, -outline);
}

void LinkCard::addRow(LinkRow* row)
{
    // A separator goes in only before the second and later rows, so three rows get two separators.
    if (!m_rows.isEmpty()) {
        auto* separator = new QWidget;
        auto* inset = new QHBoxLayout(separator);
        // The left inset pushes the hairline past the icon column. The right edge runs to the
        // card's edge.
        inset->setContentsMargins(style::Spacing::linkSeparatorInset, 0, 0, 0);
        inset->addWidget(new Hairline);
        contentLayout()->addWidget(separator);
    }
    m_rows.append(row);
    // Rows are kept in m_rows so paintEvent can find the hovered ones.
    contentLayout()->addWidget(row);
}

void LinkCard::paintEvent(QPaintEvent* event)
{
    // The card's own surface is painted first. The hover fill goes over it, and the rows' contents
    // paint after it as children.
    CardSurface::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip keeps the fill off the card's outline and rounded corners.
    painter.setClipPath(preparedRoundedRect(insideOutline(), insideOutlineRadius));
    for (const LinkRow* row : std::as_const(m_rows)) {
        if (row->hovering()) {
            // The row's geometry is in its parent's coordinates, which here are the card's.
            painter.fillRect(row->geometry(), brandColor(BrandColor::surface, this));
        }
    }
}

AppearanceTile::AppearanceTile(AppearanceMode mode, QWidget* parent)
    : FocusableButton(parent)
    , m_mode(mode)
    , m_choice(new ChoiceState(this))
{
    setText(appearanceName(mode));
    setAccessibleName(text());
    setFocusPolicy(Qt::TabFocus);
    // The tile takes any spare width but keeps the fixed height from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppearanceTile::setSelected(bool selected)
{
    // m_selected drives the painting: the accent outline and the selected caption style.
    m_selected = selected;
    m_choice->setChosen(selected);
    update();
}

QSize AppearanceTile::sizeHint() const
{
    const style::SettingsMetrics& m = style::Controls::settings;
    // The height is three paddings plus the swatch and caption heights: padding, swatch, padding,
    // caption, padding.
    return QSize(m.appearanceTileWidth, m.appearanceTilePadding + m.appearanceSwatchHeight + m.appearanceTilePadding +
                                            m.appearanceCaptionHeight + m.appearanceTilePadding);
}

QSize AppearanceTile::minimumSizeHint() const
{
    // The width may shrink to the minimum, but the height never changes.
    return QSize(style::Controls::settings.appearanceTileMinimumWidth, sizeHint().height());
}

void AppearanceTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pixel is left free on every side, so the outline's outer half stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.fillPath(preparedRoundedRect(box, style::Radius::card), brandColor(BrandColor::card, this));
    if (m_selected) {
        painter.setPen(QPen(brandColor(BrandColor::accent, this), style::Stroke::selectedOutline));
    } else {
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    }
    painter.drawPath(preparedRoundedRect(box, style::Radius::card));

    const style::SettingsMetrics& m = style::Controls::settings;
    const int padding = m.appearanceTilePadding;
    // The swatch spans the tile's width minus a padding on each side, at a fixed height.
    const QRectF swatch(padding, padding, width() - 2 * padding, m.appearanceSwatchHeight);
    painter.save();
    // Clipping to the rounded swatch gives paintSwatch's square fills rounded corners.
    painter.setClipPath(preparedRoundedRect(swatch, style::Radius::appearanceSwatch));
    switch (m_mode) {
    case AppearanceMode::system:
        // System shows both: the light window in the left half and the dark window in the right,
        // split at the swatch centre.
        paintSwatch(painter, QRectF(swatch.left(), swatch.top(), swatch.width() / 2, swatch.height()), lightSwatch);
        paintSwatch(painter, QRectF(swatch.center().x(), swatch.top(), swatch.width() / 2, swatch.height()),
                    darkSwatch);
        break;
    case AppearanceMode::light:
        paintSwatch(painter, swatch, lightSwatch);
        break;
    case AppearanceMode::dark:
        paintSwatch(painter, swatch, darkSwatch);
        break;
    }
    // Restored before the outline, so the border is not cut by the clip.
    painter.restore();
    painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    painter.setBrush(Qt::NoBrush);
    // Inset half a pixel with the radius reduced to match, so the border stays centred on the
    // swatch's edge.
    painter.drawPath(preparedRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::appearanceSwatch - 0.5));

    const QFont font =
        brandFont(m_selected ? style::TypeScale::appearanceSwatchSelected : style::TypeScale::appearanceSwatch);
    // Measured with the same font that draws the caption, so the selected and unselected styles
    // both centre correctly.
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const qreal textLeft = m.appearanceCaptionSymbol + m.appearanceCaptionSymbolGap;
    const qreal captionWidth = textLeft + textWidth;
    // The symbol, gap and text are centred as one block. Width 160, symbol 14, gap 6 and text 40
    // give a 60-wide caption starting at x = 50.
    const qreal x = (width() - captionWidth) / 2;
    const QRectF caption(x, swatch.bottom() + padding, captionWidth, m.appearanceCaptionHeight);
    const QColor ink = brandColor(BrandColor::text, this);
    paintSymbol(painter, QRectF(caption.left(), caption.top(), m.appearanceCaptionSymbol, caption.height()),
                appearanceSymbol(m_mode), m.appearanceCaptionSymbol, ink);
    painter.setFont(font);
    painter.setPen(ink);
    // The text rect gets 2 beyond the measured advance, so drawText has a little room past the
    // last glyph.
    painter.drawText(QRectF(caption.left() + textLeft, caption.top(), textWidth + 2, caption.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    // Inside the selected outline, which the ring would hide: on the stroke's inner edge.
    constexpr qreal outline = style::Stroke::selectedOutline / 2;
    // The ring is inset by half the selected stroke with its radius reduced to match, so it lies
    // on the outline's inner edge.
    paintKeyboardFocus(
        painter, focusRingPath(box.adjusted(outline, outline, -outline, -outline), style::Radius::card - outline));
}

} // namespace quillo
