/*
 * Builds, sizes and paints a frameless symbol button in one of three looks. The constructor sets
 * the pointer, focus policy and size rules for each look. sizeHint, ink and paintEvent each switch
 * on the look again, so a new look needs a case in every one of them. The tool look reads
 * KitButton's hover progress to fill its square and shift its ink, unless setPlainFrame turned
 * that off.
 */
#include "app/gui/kit/glyph_button.h"

#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillo {
namespace {

constexpr qreal kSymbolGap = style::Controls::glyphButton.symbolGap;
constexpr qreal kToolSymbol = style::Controls::glyphButton.toolSymbol;

} // namespace

GlyphButton::GlyphButton(GlyphLook look, std::optional<SymbolName> symbol, qreal symbolSize, const ColorRef& tint,
                         QWidget* parent)
    : KitButton(style::Motion::controlHover, parent)
    , m_look(look)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_tint(tint)
{
    // The in-field look returns early, so it gets no WA_Hover and keeps the default size policy.
    if (look == GlyphLook::inField) {
        // The field keeps its own pointer, and the clear button is no stop for a click's focus.
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::TabFocus);
        return;
    }
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (look == GlyphLook::tool) {
        // A tool is fixed at m_side, which is 30 unless setPlainFrame changes it later.
        setFixedSize(m_side, m_side);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

GlyphButton* GlyphButton::tool(SymbolName symbol, const QString& help, const ColorRef& tint, QWidget* parent)
{
    auto* button = new GlyphButton(GlyphLook::tool, symbol, kToolSymbol, tint, parent);
    button->setHelp(help);
    return button;
}

void GlyphButton::setHelp(const QString& help)
{
    setToolTip(help);
    // A tool button has only a symbol and no text, so the accessible name is what a screen reader
    // says for it.
    setAccessibleName(help);
}

void GlyphButton::setSymbol(SymbolName symbol)
{
    m_symbol = symbol;
    update();
}

void GlyphButton::setTint(const ColorRef& tint)
{
    m_tint = tint;
    update();
}

void GlyphButton::setPlainFrame(int side, qreal symbolSize)
{
    m_side = side;
    m_symbolSize = symbolSize;
    // With the hover look off, paintEvent passes a hover of 0, so the square is never filled and
    // the ink stays the plain tint.
    m_hoverLook = false;
    setFixedSize(side, side);
    update();
}

void GlyphButton::setLabel(const QString& text, const QFont& font)
{
    m_font = font;
    setText(text);
}

void GlyphButton::setLeadingInset(qreal inset)
{
    m_leadingInset = inset;
    updateGeometry();
    update();
}

qreal GlyphButton::labelWidth() const
{
    const qreal textWidth = text().isEmpty() ? 0 : QFontMetricsF(m_font).horizontalAdvance(text());
    // The gap appears only between a symbol and a text. For example, text 40 px and a 16-px symbol
    // give 16 + gap + 40; a symbol alone gives 16, and text alone gives 40.
    return textWidth + (m_symbol ? m_symbolSize + (text().isEmpty() ? 0 : kSymbolGap) : 0);
}

qreal GlyphButton::labelLeft() const
{
    // Centres the label in the width left after the inset: width 100, inset 10 and label 50 give
    // 10 + (90 − 50) / 2 = 30.
    return m_leadingInset + (width() - m_leadingInset - labelWidth()) / 2;
}

QSize GlyphButton::sizeHint() const
{
    switch (m_look) {
    case GlyphLook::tool:
        return {m_side, m_side};
    case GlyphLook::plain:
        break;
    case GlyphLook::inField: {
        // Three pixels are added on each side of the symbol: a 12-px symbol asks for an 18-px
        // square.
        const int side = int(std::ceil(m_symbolSize + 6));
        return QSize(side, side);
    }
    }
    const QFontMetricsF metrics(m_font);
    // The plain look asks for the inset plus the label width, and for the taller of the font's
    // line and the symbol plus 4.
    return QSize(int(std::ceil(m_leadingInset + labelWidth())),
                 int(std::ceil(std::max(metrics.height(), m_symbolSize + 4))));
}

QColor GlyphButton::ink(ColorScheme scheme, qreal hover) const
{
    switch (m_look) {
    case GlyphLook::tool: {
        // Hover mixes the tint toward the text colour: at 0.5 the ink lies halfway between the
        // two.
        const QColor color = mixColors(m_tint.resolve(scheme), brandColor(BrandColor::text, scheme), hover);
        return isEnabled() ? color : withOpacity(color, 0.4);
    }
    case GlyphLook::plain:
        return isEnabled() ? m_tint.resolve(scheme) : withOpacity(m_tint.resolve(scheme), 0.45);
    case GlyphLook::inField:
        break;
    }
    // Only the in-field look reacts to the press, and it has no disabled tint of its own.
    return isDown() ? withOpacity(m_tint.resolve(scheme), 0.6) : m_tint.resolve(scheme);
}

void GlyphButton::paintPlainLabel(QPainter& painter, const QColor& ink) const
{
    qreal x = labelLeft();
    if (m_symbol) {
        paintSymbol(painter, QRectF(x, 0, m_symbolSize, height()), *m_symbol, m_symbolSize, ink);
        x += m_symbolSize + kSymbolGap;
    }
    if (!text().isEmpty()) {
        painter.setFont(m_font);
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = schemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look == GlyphLook::plain) {
        paintPlainLabel(painter, ink(scheme, 0));
        if (keyboardFocusShown()) {
            paintFocusRing(painter, this, focusRingPath(QRectF(rect()), style::Radius::plainGlyphFocus));
        }
        return;
    }
    if (m_look == GlyphLook::inField) {
        if (m_symbol) {
            paintSymbol(painter, rect(), *m_symbol, m_symbolSize, ink(scheme, 0));
        }
        if (keyboardFocusShown()) {
            // Round, as the symbol it rings.
            paintFocusRing(painter, this, capsuleFocusRingPath(QRectF(rect())));
        }
        return;
    }
    const qreal hover = m_hoverLook ? hoverProgress() : 0.0;
    // Painted at m_side from the origin, which matches rect() while the fixed size from the
    // constructor or setPlainFrame holds.
    const QRectF box(0, 0, m_side, m_side);
    if (hover > 0) {
        painter.fillPath(preparedRoundedRect(box, style::Radius::glyphButton),
                         withOpacity(brandColor(BrandColor::surface, scheme), hover));
    }
    if (m_symbol) {
        paintSymbol(painter, box, *m_symbol, m_symbolSize, ink(scheme, hover));
    }
    if (keyboardFocusShown()) {
        paintFocusRing(painter, this, focusRingPath(box, style::Radius::glyphButton));
    }
}

} // namespace quillo
