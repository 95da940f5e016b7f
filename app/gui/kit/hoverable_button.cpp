/*
 * Implements two painted buttons. HoverableButton turns its ButtonStyle into a ButtonLook through
 * lookOf each time it sizes or paints. It blends its fill by KitButton's hover progress and by a
 * press tween driven by the pressed and released signals, and a ShadowCaster paints its shadow
 * through paintShadow. While working it shows a spinner whose pulse runs only while the button is
 * visible, and it refuses keys, shortcuts and clicks. QuietTextButton draws a tinted text and an
 * optional symbol that fade on hover. The free functions lay out label rows and are shared by
 * sizing and painting.
 */
#include "app/gui/kit/hoverable_button.h"

#include "app/gui/kit/focus_ring.h"

#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillo {
namespace {

const Curve pressCurve = style::Motion::buttonPress;
const Curve hoverCurve = style::Motion::buttonHover;
constexpr style::FramedButtonMetrics framed = style::Controls::framedButton;
constexpr qreal defaultSymbolGap = framed.symbolGap;
constexpr qreal spinnerSize = framed.spinner;
constexpr qreal spinnerGap = framed.spinnerGap;

// A label row's symbol: which, how big, how far from the text, and on which side of it.
struct LabelSymbol {
    std::optional<SymbolName> symbol;
    qreal size = 0;
    qreal gap = defaultSymbolGap;
    bool trailing = false;
};

// Width of a label row: symbol, gap, text (or text, gap, symbol).
qreal labelWidth(const QFont& font, const QString& text, const LabelSymbol& symbol)
{
    // For example, text 60 px and a 16-px symbol with a 6-px gap give 82; a symbol with no text
    // adds no gap and gives 16.
    qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (symbol.symbol) {
        width += symbol.size + (text.isEmpty() ? 0 : symbol.gap);
    }
    return width;
}

void paintLabelRow(QPainter& painter, const QRectF& box, const QFont& font, const QString& text,
                   const LabelSymbol& symbol, const QColor& color)
{
    const qreal width = labelWidth(font, text, symbol);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    qreal x = box.center().x() - width / 2;
    if (symbol.symbol && !symbol.trailing) {
        paintSymbol(painter, QRectF(x, box.top(), symbol.size, box.height()), *symbol.symbol, symbol.size, color);
        x += symbol.size + symbol.gap;
    }
    painter.setFont(font);
    painter.setPen(color);
    // The text rect is never narrower than the text, so a label wider than the rest of the box
    // keeps its full width instead of being cut at the box's right edge.
    painter.drawText(QRectF(x, box.top(), std::max(textWidth, box.right() - x), box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    if (symbol.symbol && symbol.trailing) {
        // A trailing symbol starts after the text's measured advance, with the gap added only when
        // there is text.
        const qreal left = x + textWidth + (text.isEmpty() ? 0 : symbol.gap);
        paintSymbol(painter, QRectF(left, box.top(), symbol.size, box.height()), *symbol.symbol, symbol.size, color);
    }
}

// A label too wide for a line of `room`, wrapped there onto at most two lines (the second cut with an ellipsis
// where even two are not enough): each line but the last as full as the room allows.
QStringList wrappedLabelLines(const QFont& font, const QString& text, qreal room)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Each line is laid out at the room's width and the first is kept whole. When a second line
    // exists, the whole rest of the text from its start is elided to the room and the loop stops,
    // so at most two lines come back. A text that fits yields one line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        if (lines.size() == 1) {
            // The second line takes the rest.
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, room));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// A label row too wide for its box, its text wrapped at the box's width beside a leading symbol, the whole block
// centred in the box.
void paintWrappedLabelRow(QPainter& painter, const QRectF& box, const QFont& font, const QString& text,
                          const LabelSymbol& symbol, const QColor& color)
{
    const qreal symbolRoom = symbol.symbol ? symbol.size + symbol.gap : 0;
    const QFontMetricsF metrics(font);
    // Clamped to 1, so a box narrower than the symbol still gives the layout a positive width.
    const QStringList lines = wrappedLabelLines(font, text, std::max<qreal>(1, box.width() - symbolRoom));
    qreal blockWidth = 0;
    for (const QString& line : std::as_const(lines)) {
        blockWidth = std::max(blockWidth, metrics.horizontalAdvance(line));
    }
    const qreal lineHeight = metrics.height();
    const qreal x = box.center().x() - (symbolRoom + blockWidth) / 2;
    // The block is centred both ways: two 16-px lines in a box centred at y 20 start at y 4.
    qreal y = box.center().y() - lineHeight * lines.size() / 2;
    if (symbol.symbol) {
        // The symbol gets the whole box height as its cell, beside the block rather than beside
        // the first line.
        paintSymbol(painter, QRectF(x, box.top(), symbol.size, box.height()), *symbol.symbol, symbol.size, color);
    }
    painter.setFont(font);
    painter.setPen(color);
    for (const QString& line : std::as_const(lines)) {
        painter.drawText(QRectF(x + symbolRoom, y, blockWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// Width of a working row: spinner, gap, text.
qreal workingWidth(const QFont& font, const QString& text)
{
    // For example, a 16-px spinner, an 8-px gap and 50-px text give 74; with no text the width is
    // the spinner alone.
    return spinnerSize + (text.isEmpty() ? 0 : spinnerGap + QFontMetricsF(font).horizontalAdvance(text));
}

// The spinner's square in a working row: before the text, the two centred together in the box.
QRectF spinnerSquare(const QRectF& box, const QFont& font, const QString& text)
{
    return QRectF(box.center().x() - workingWidth(font, text) / 2, box.center().y() - spinnerSize / 2, spinnerSize,
                  spinnerSize);
}

void paintWorkingRow(QPainter& painter, const QRectF& box, const QFont& font, const QString& text, qreal turn,
                     const QColor& color, const QColor& spinnerColor)
{
    // spinnerRect() computes this same square from labelBox, so the two agree.
    const QRectF spinner = spinnerSquare(box, font, text);
    paintSpinnerRing(painter, spinner, spinnerColor, turn);
    if (text.isEmpty()) {
        return;
    }
    const qreal textLeft = spinner.right() + spinnerGap;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(textLeft, box.top(), box.right() - textLeft, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

HoverableButton::HoverableButton(const QString& text, const ButtonStyle& style, QWidget* parent)
    : KitButton(hoverCurve, parent)
    , m_style(style)
    , m_spin(new Pulse(this, style::Motion::spinnerPeriod, [this] { update(); }))
    , m_press(new Tween(this,
                        [this] {
                            update();
                            // The shadow scales and cross-fades with the press, so each tween step
                            // refreshes the caster too.
                            m_caster->refresh();
                        }))
    , m_caster(new ShadowCaster(
          this, [this](QPainter& painter) { paintShadow(painter); },
          style::Elevation::button.reach() + framed.shadowSlack.margins()))
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The press value runs to 1 while the button is held and back to 0 on release; paintShadow and
    // paintEvent both read it.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->animateTo(1, pressCurve); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->animateTo(0, pressCurve); });
    applyLook();
}

void HoverableButton::setButtonStyle(const ButtonStyle& style)
{
    m_style = style;
    applyLook();
    update();
}

ButtonLook HoverableButton::look() const
{
    ButtonStyle effective = m_style;
    if (auto* primary = std::get_if<PrimaryButtonStyle>(&effective)) {
        // A primary style looks disabled when either the style or the widget says so. Other styles
        // keep their look, and paintEvent dims them instead.
        primary->isEnabled = primary->isEnabled && isEnabled();
    }
    return lookOf(effective);
}

void HoverableButton::setSymbol(std::optional<SymbolName> symbol)
{
    // With no size given, symbolSize() and painting fall back to the look's label size.
    placeSymbol(symbol, false, std::nullopt, defaultSymbolGap);
}

void HoverableButton::setSymbol(std::optional<SymbolName> symbol, qreal size, qreal gap)
{
    placeSymbol(symbol, false, size, gap);
}

qreal HoverableButton::symbolSize() const
{
    return m_symbolSize.value_or(lookOf(m_style).label.size);
}

void HoverableButton::setTrailingSymbol(std::optional<SymbolName> symbol, qreal size, qreal gap)
{
    placeSymbol(symbol, true, size, gap);
}

void HoverableButton::placeSymbol(std::optional<SymbolName> symbol, bool trailing, std::optional<qreal> size, qreal gap)
{
    m_symbol = symbol;
    m_symbolTrailing = trailing;
    m_symbolSize = size;
    m_symbolGap = gap;
    // The symbol changes the label's width, so the size hint changes with it.
    updateGeometry();
    update();
}

void HoverableButton::setWorking(bool working)
{
    // Setting the current state again leaves the cursor, the geometry and the shadow alone.
    if (working == m_working) {
        return;
    }
    m_working = working;
    if (working) {
        // A button that is down when the work starts is let up, and its press snaps to 0 without
        // animating, so it does not stay sunk with the pressed shadow while working.
        setDown(false);
        m_press->jumpTo(0);
    }
    setCursor(working ? Qt::ArrowCursor : Qt::PointingHandCursor);
    syncSpin();
    // The size hint switches between the label row's width and the spinner row's width.
    updateGeometry();
    update();
    m_caster->refresh();
}

void HoverableButton::syncSpin()
{
    // The pulse ticks only while the button is working and visible. showEvent and hideEvent call
    // this again, so a hidden working button causes no repaints.
    if (m_working && isVisible()) {
        m_spin->start();
    } else {
        m_spin->stop();
    }
}

void HoverableButton::showEvent(QShowEvent* event)
{
    KitButton::showEvent(event);
    syncSpin();
}

void HoverableButton::hideEvent(QHideEvent* event)
{
    KitButton::hideEvent(event);
    syncSpin();
}

bool HoverableButton::event(QEvent* event)
{
    // A shortcut would click the button behind the running action's back.
    if (m_working && event->type() == QEvent::Shortcut) {
        return true;
    }
    return KitButton::event(event);
}

void HoverableButton::keyPressEvent(QKeyEvent* event)
{
    if (m_working) {
        // An ignored key goes on to the parent, so Space cannot press a working button.
        event->ignore();
        return;
    }
    KitButton::keyPressEvent(event);
}

void HoverableButton::keyReleaseEvent(QKeyEvent* event)
{
    if (m_working) {
        event->ignore();
        return;
    }
    KitButton::keyReleaseEvent(event);
}

void HoverableButton::applyLook()
{
    const ButtonLook l = lookOf(m_style);
    const int height = int(std::ceil(l.height));
    // The height comes from the look, rounded up: a 35.5-px look gives 36.
    setFixedHeight(height);
    // A kind without a width of its own keeps whatever width its owner gave the button.
    if (l.width > 0) {
        setFixedWidth(l.width);
    }
    // A hugging button is fixed at its sizeHint width; any other grows with the layout.
    setSizePolicy(l.hugging ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

void HoverableButton::setLabelWraps(bool wraps)
{
    m_labelWraps = wraps;
    update();
}

bool HoverableButton::labelWrapped() const
{
    const ButtonLook l = lookOf(m_style);
    const LabelSymbol symbol{m_symbol, m_symbolSize.value_or(l.label.size), m_symbolGap, m_symbolTrailing};
    // The label wraps only when there is a leading symbol or none, never while working, and only
    // when the label row is wider than the shape less padding on both sides. A shape of 120 with
    // padding 16 leaves 88, so a 100-px row wraps. paintEvent makes the same test and must stay in
    // step with this one.
    return m_labelWraps && !m_working && !m_symbolTrailing &&
           labelWidth(brandFont(l.label), text(), symbol) > shapeRect().width() - 2 * l.padding;
}

QStringList HoverableButton::labelLines() const
{
    if (!labelWrapped()) {
        return {text()};
    }
    const ButtonLook l = lookOf(m_style);
    const qreal symbolRoom = m_symbol ? m_symbolSize.value_or(l.label.size) + m_symbolGap : 0;
    // The text's room leaves out the leading symbol and its gap, as paintWrappedLabelRow does.
    return wrappedLabelLines(brandFont(l.label), text(),
                             std::max<qreal>(1, shapeRect().width() - 2 * l.padding - symbolRoom));
}

QRectF HoverableButton::labelBox(const QRectF& shape) const
{
    const ButtonLook l = lookOf(m_style);
    // A hugging button centres its label within its padding; any other centres it across the whole
    // shape.
    return l.hugging ? shape.adjusted(l.padding, 0, -l.padding, 0) : shape;
}

QRectF HoverableButton::spinnerRect() const
{
    return spinnerSquare(labelBox(shapeRect()), brandFont(lookOf(m_style).label), text());
}

QRectF HoverableButton::shapeRect() const
{
    const ButtonLook l = lookOf(m_style);
    // The shape's height never exceeds the look's, even when the widget is taller; its width
    // always fills the widget.
    return QRectF(0, 0, width(), std::min(qreal(height()), l.height));
}

QSize HoverableButton::sizeHint() const
{
    const ButtonLook l = lookOf(m_style);
    const QFont font = brandFont(l.label);
    const qreal label =
        m_working
            ? workingWidth(font, text())
            : labelWidth(font, text(),
                         LabelSymbol{m_symbol, m_symbolSize.value_or(l.label.size), m_symbolGap, m_symbolTrailing});
    // For example, an 82-px label with 16-px padding asks for 114 px.
    const int width = int(std::ceil(label + 2 * l.padding));
    return QSize(width, int(std::ceil(l.height)));
}

QSize HoverableButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const ButtonLook l = lookOf(m_style);
    // Only a non-hugging button may shrink below its hint, down to the look's minimum width. A
    // hint of 140 with a minimum of 96 gives 96, while a minimum above the hint leaves the hint.
    return l.hugging ? hint : QSize(std::min(hint.width(), l.minimumWidth), hint.height());
}

void HoverableButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        update();
        // Enabling or disabling changes the colours and whether paintShadow draws anything, so
        // both the button and its shadow repaint.
        m_caster->refresh();
    }
    QAbstractButton::changeEvent(event);
}

bool HoverableButton::hitButton(const QPoint& pos) const
{
    // A working button takes no clicks, and only the shape counts, not any space below it in a
    // taller widget.
    return !m_working && shapeRect().contains(pos);
}

void HoverableButton::paintShadow(QPainter& painter) const
{
    const ButtonLook l = look();
    if (!l.shadow || !l.enabled) {
        return;
    }
    const qreal press = m_press->value();
    const ColorScheme scheme = schemeOf(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = shapeRect();
    const QPointF c = shape.center();
    painter.translate(c);
    // Shrinks by 1.5 % at full press about the shape's centre, as paintEvent does, so the shadow
    // follows the shape: a 100-px shape becomes 98.5 px.
    painter.scale(1 - 0.015 * press, 1 - 0.015 * press);
    painter.translate(-c);
    // Rest and pressed shadows cross-fade, so the cache holds two masks however the press animates.
    ShadowCache& cache = ShadowCache::shared();
    // The two weights always sum to 1: at press 0.3 the rest shadow gets 0.7 and the pressed one
    // 0.3.
    if (press < 1) {
        cache.paint(painter, shape, l.radius, style::Elevation::button.spec(scheme, 1 - press));
    }
    if (press > 0) {
        cache.paint(painter, shape, l.radius, style::Elevation::buttonPressed.spec(scheme, press));
    }
}

void HoverableButton::paintEvent(QPaintEvent*)
{
    const ButtonLook l = look();
    const ColorScheme scheme = schemeOf(this);
    const qreal hover = l.enabled && !m_working ? hoverProgress() : 0;
    const qreal press = m_press->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The primary style has a disabled look of its own; the others dim.
    if (!isEnabled() && !std::holds_alternative<PrimaryButtonStyle>(m_style)) {
        painter.setOpacity(0.45);
    }
    QRectF shape = shapeRect();
    if (l.enabled && press > 0) {
        const qreal scale = 1 - 0.015 * press;
        const QPointF c = shape.center();
        painter.translate(c);
        painter.scale(scale, scale);
        painter.translate(-c);
    }
    const QColor rest = mixColors(l.normal.resolve(scheme), l.hover.resolve(scheme), hover);
    // The fill blends the rest colour toward the hover colour, then that result toward the pressed
    // colour. Hover 1 and press 0.5 give a colour halfway between the hover and pressed colours.
    const QColor fill = mixColors(rest, l.pressed.resolve(scheme), press);
    painter.fillPath(preparedRoundedRect(shape, l.radius), fill);
    const QColor stroke = l.stroke.resolve(scheme);
    if (stroke.alpha() > 0) {
        painter.setPen(QPen(stroke, style::Stroke::hairline));
        // Both the rect and the radius shrink by half a pixel, so the stroke's centre line runs
        // just inside the fill's edge.
        painter.drawPath(preparedRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), l.radius - 0.5));
    }
    const QRectF label = labelBox(shape);
    if (m_working) {
        // The spinner takes the look's own spinner colour when it has one, otherwise the label's
        // colour.
        paintWorkingRow(painter, label, brandFont(l.label), text(), m_spin->progress(), l.foreground.resolve(scheme),
                        l.spinner.value_or(l.foreground).resolve(scheme));
    } else {
        const LabelSymbol symbol{m_symbol, m_symbolSize.value_or(l.label.size), m_symbolGap, m_symbolTrailing};
        // A wrapped label is laid out in the padded shape even when the button does not hug, while
        // the single row uses labelBox.
        const QRectF padded = shape.adjusted(l.padding, 0, -l.padding, 0);
        if (m_labelWraps && !m_symbolTrailing && labelWidth(brandFont(l.label), text(), symbol) > padded.width()) {
            paintWrappedLabelRow(painter, padded, brandFont(l.label), text(), symbol, l.foreground.resolve(scheme));
        } else {
            paintLabelRow(painter, label, brandFont(l.label), text(), symbol, l.foreground.resolve(scheme));
        }
    }
    if (keyboardFocusShown()) {
        // paintFocusRing resets the opacity to 1, so the ring stays at full strength on a dimmed
        // button. It is lined as on an accent fill when the look's normal colour is the accent.
        paintFocusRing(painter, this, focusRingPath(shape, l.radius), l.normal == ColorRef(BrandColor::accent) ? 1 : 0);
    }
}

QuietTextButton::QuietTextButton(const QString& title, std::optional<SymbolName> symbol, const ColorRef& tint,
                                 QWidget* parent)
    : KitButton(style::Motion::controlHover, parent)
    , m_symbol(symbol)
    , m_tint(tint)
{
    setText(title);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuietTextButton::setTint(const ColorRef& tint)
{
    m_tint = tint;
    update();
}

void QuietTextButton::setSymbolSize(qreal size, qreal gap)
{
    m_symbolSize = size;
    m_symbolGap = gap;
    updateGeometry();
    update();
}

QFont QuietTextButton::titleFont() const
{
    // A font set on the widget with setFont wins over the kit's label font.
    return testAttribute(Qt::WA_SetFont) ? font() : brandFont(style::TypeScale::quietButtonLabel);
}

void QuietTextButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // sizeHint measures with titleFont, so a new font changes the size the button asks for.
        updateGeometry();
        update();
    }
    KitButton::changeEvent(event);
}

qreal QuietTextButton::contentOpacity() const
{
    // The content fades to 0.72 opacity at full hover.
    return 1 - 0.28 * hoverProgress();
}

QSize QuietTextButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    qreal width = metrics.horizontalAdvance(text());
    if (m_symbol) {
        width += m_symbolSize + m_symbolGap;
    }
    // For example, 70-px text, a 14-px symbol and a 4-px gap ask for 88 px wide; the height is the
    // taller of the line and the symbol.
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), m_symbolSize))));
}

void QuietTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = m_tint.resolve(schemeOf(this));
    if (!isEnabled()) {
        color = withOpacity(color, 0.45);
    }
    // One opacity covers both symbol and text and multiplies the disabled tint: a disabled button
    // at full hover draws at 0.45 × 0.72.
    painter.setOpacity(contentOpacity());
    qreal x = 0;
    if (m_symbol) {
        paintSymbol(painter, QRectF(0, 0, m_symbolSize, height()), *m_symbol, m_symbolSize, color);
        x = m_symbolSize + m_symbolGap;
    }
    painter.setFont(titleFont());
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (keyboardFocusShown()) {
        // The quiet button has no frame to ring, so its focus mark is a line along the bottom
        // pixel row, from the text's start to the right edge.
        QPainterPath underline;
        underline.moveTo(x, height() - 1);
        underline.lineTo(width(), height() - 1);
        paintFocusRing(painter, this, underline);
    }
}

} // namespace quillo
