/*
 * Three painted button types built on FocusableButton, each sizing itself from the library metrics
 * in style::Controls and from font measurements, then drawing its own shape, symbol, text and
 * keyboard focus ring in paintEvent. Colours are resolved against the widget at paint time, so
 * they follow the current appearance. Setters change only the stored state and ask for a repaint.
 * TabPill also mirrors its selection into a ChoiceState child, and only setSelected may change it.
 */
#include "app/gui/library/library_buttons.h"

#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillo {
namespace {

// Both TabPill and CapsuleButton draw a box of this height centred vertically in whatever height
// the layout gives them.
constexpr qreal pillHeight = style::Controls::library.filterPillHeight;
constexpr style::LibraryMetrics library = style::Controls::library;
// Where a capsule button's title starts: after the room at its start, the symbol and the symbol's gap.
constexpr qreal titleLeft =
    library.capsuleButtonPaddingX + library.capsuleButtonSymbol + library.capsuleButtonSymbolGap;

// The one font used both to measure the capsule title in sizeHint and to draw it, so the measured
// width matches the drawn text.
QFont clearFont()
{
    return brandFont(style::TypeScale::filterClear);
}

} // namespace

// The help text serves as both tooltip and accessible name. The fixed size truncates side, so a
// side of 28.6 gives a 28×28 widget while the painted box keeps 28.6.
SquareIconButton::SquareIconButton(SymbolName symbol, const ColorRef& tint, const QString& help, qreal side,
                                   qreal radius, QWidget* parent)
    : FocusableButton(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_side(side)
    , m_radius(radius)
{
    setToolTip(help);
    setAccessibleName(help);
    // Tab focus only: a mouse click does not move the focus onto the button.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(int(side), int(side));
}

// Keeps the tooltip and accessible name in step with the new symbol. The size is unchanged, so
// only a repaint is needed.
void SquareIconButton::setSymbol(SymbolName symbol, const ColorRef& tint, const QString& help)
{
    m_symbol = symbol;
    m_tint = tint;
    setToolTip(help);
    setAccessibleName(help);
    update();
}

QSize SquareIconButton::sizeHint() const
{
    return QSize(int(m_side), int(m_side));
}

void SquareIconButton::setOpacity(qreal opacity)
{
    // Exact comparison: repeated calls with the same value, as a fade settles, cause no extra
    // repaints.
    if (opacity != m_opacity) {
        m_opacity = opacity;
        update();
    }
}

void SquareIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF box(0, 0, m_side, m_side);
    // The fill deepens to the strong surface while the button is held down.
    QColor fill = brandColor(isDown() ? BrandColor::surfaceStrong : BrandColor::surface, this);
    painter.fillPath(preparedRoundedRect(box, m_radius), fill);
    // The symbol is always drawn at size 12, whatever the button's side.
    paintSymbol(painter, box, m_symbol, 12, m_tint.resolve(this));
    if (m_opacity > 0) {
        // The ring is drawn whole (the kit's ring has no fade): a button that has faded out shows none.
        paintKeyboardFocus(painter, focusRingPath(box, m_radius));
    }
}

// The pill and its ChoiceState start out agreeing on the selection, and setSelected keeps them
// that way.
TabPill::TabPill(const QString& title, bool selected, QWidget* parent)
    : FocusableButton(parent)
    , m_selected(selected)
    , m_choice(new ChoiceState(this))
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    m_choice->setChosen(selected);
}

void TabPill::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        m_choice->setChosen(selected);
        // Asks the layout to query sizeHint again along with the repaint.
        updateGeometry();
        update();
    }
}

QFont TabPill::labelFont() const
{
    return brandFont(m_selected ? style::TypeScale::tabPillSelected : style::TypeScale::tabPill);
}

QSize TabPill::sizeHint() const
{
    // Measured in the heavier face so the row does not shift when the selection moves.
    const qreal width = QFontMetricsF(brandFont(style::TypeScale::tabPillSelected)).horizontalAdvance(text()) + 28;
    // Rounded up so the text is never clipped: an advance of 41.3 plus 28 gives 69.3, so the pill
    // is 70 wide.
    return QSize(int(std::ceil(width)), int(pillHeight));
}

void TabPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: a widget 40 tall with a 30 pill starts the box at 5.
    const QRectF box(0, (height() - pillHeight) / 2, width(), pillHeight);
    // An unselected pill has no fill of its own, only its text.
    if (m_selected) {
        painter.fillPath(preparedCapsule(box), brandColor(BrandColor::accent, this));
    }
    painter.setFont(labelFont());
    painter.setPen(brandColor(m_selected ? BrandColor::onAccent : BrandColor::text, this));
    drawTabularText(painter, box, Qt::AlignCenter, text());
    paintKeyboardFocus(painter, capsuleFocusRingPath(box), m_selected ? 1 : 0);
}

CapsuleButton::CapsuleButton(SymbolName symbol, const QString& title, const ColorRef& tint, const ColorRef& fill,
                             QWidget* parent)
    : FocusableButton(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_fill(fill)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
}

QSize CapsuleButton::sizeHint() const
{
    // Left room, symbol and gap (titleLeft), then the title, then the same padding again on the
    // right.
    const qreal width =
        titleLeft + QFontMetricsF(clearFont()).horizontalAdvance(text()) + library.capsuleButtonPaddingX;
    return QSize(int(std::ceil(width)), int(pillHeight));
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, (height() - pillHeight) / 2, width(), pillHeight);
    QColor fill = m_fill.resolve(this);
    // While pressed, the fill moves 12% toward the tint.
    if (isDown()) {
        fill = mixColors(fill, m_tint.resolve(this), 0.12);
    }
    painter.fillPath(preparedCapsule(box), fill);
    const QColor tint = m_tint.resolve(this);
    // The symbol's box starts after the left padding, is as wide as the symbol size and spans the
    // full pill height.
    paintSymbol(
        painter,
        QRectF(box.left() + library.capsuleButtonPaddingX, box.top(), library.capsuleButtonSymbol, box.height()),
        m_symbol, library.capsuleButtonSymbol, tint);
    painter.setFont(clearFont());
    painter.setPen(tint);
    // The title fills the space between titleLeft and the right padding, left-aligned and centred
    // vertically.
    painter.drawText(QRectF(box.left() + titleLeft, box.top(), box.width() - titleLeft - library.capsuleButtonPaddingX,
                            box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    paintKeyboardFocus(painter, capsuleFocusRingPath(box));
}

} // namespace quillo
