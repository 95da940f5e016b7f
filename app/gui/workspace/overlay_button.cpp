/*
 * Implements the borderless map button from a Look value. The constructor and setLook store the
 * look and fix the widget's size to sizeHint(), which either takes the look's fixed size or
 * measures symbol, gap, text and padding. paintEvent draws everything again from the same look
 * each time: the capsule fill, its outline, then symbol and text centred as one block, then the
 * keyboard focus ring. A button without text takes its accessible name from its tooltip whenever
 * the tooltip changes.
 */
#include "app/gui/workspace/overlay_button.h"

#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/strokes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quillo {

OverlayButton::OverlayButton(Look look, QWidget* parent)
    : FocusableButton(parent)
    , m_look(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (!m_look.text.isEmpty()) {
        setText(m_look.text);
    }
    // The size is fixed rather than hinted, so no layout stretches the button; setLook fixes it
    // again because new text or a new symbol changes the width.
    setFixedSize(sizeHint());
}

void OverlayButton::setLook(Look look)
{
    // Owners set their buttons' looks on every change of the model; most change nothing.
    if (look == m_look) {
        return;
    }
    m_look = std::move(look);
    setText(m_look.text);
    setFixedSize(sizeHint());
    update();
}

QSize OverlayButton::sizeHint() const
{
    if (!m_look.fixedSize.isEmpty()) {
        return m_look.fixedSize.toSize();
    }
    // Worked size: a 12-px symbol, text 40 px wide and padding 8 give 12 + 5 + 40 + 16 = 73 px
    // wide; the height is the font's line height plus 8, rounded up.
    const qreal textWidth = m_look.text.isEmpty() ? 0 : QFontMetricsF(m_look.font).horizontalAdvance(m_look.text);
    const qreal symbolWidth = m_look.symbol ? m_look.symbolSize + (m_look.text.isEmpty() ? 0 : 5) : 0;
    return QSize(int(std::ceil(textWidth + symbolWidth + 2 * m_look.horizontalPadding)),
                 int(std::ceil(QFontMetricsF(m_look.font).height() + 8)));
}

bool OverlayButton::event(QEvent* event)
{
    // Only a button without text needs this, since it has nothing else for a screen reader to
    // read.
    if (event->type() == QEvent::ToolTipChange && m_look.text.isEmpty()) {
        setAccessibleName(toolTip());
    }
    return FocusableButton::event(event);
}

void OverlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A press dims the button to 0.7; a disabled button uses the look's own opacity, whether
    // pressed or not.
    painter.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1.0) : m_look.disabledOpacity);
    const QRectF box = rect();
    const QColor background = m_look.background.resolve(this);
    if (background.alpha() > 0) {
        painter.fillPath(preparedCapsule(box), background);
    }
    // Fully transparent colours are skipped; the half-pixel inset keeps the hairline inside the
    // button and on device pixels.
    if (const QColor outline = m_look.outline.resolve(this); outline.alpha() > 0) {
        painter.setPen(QPen(outline, style::Stroke::hairline));
        painter.drawPath(preparedCapsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    const QColor foreground = m_look.foreground.resolve(this);
    const qreal textWidth = m_look.text.isEmpty() ? 0 : QFontMetricsF(m_look.font).horizontalAdvance(m_look.text);
    const qreal symbolWidth = m_look.symbol ? m_look.symbolSize : 0;
    const qreal gap = m_look.symbol && !m_look.text.isEmpty() ? 5 : 0;
    // Symbol, gap and text are centred as one block: text 40 wide, symbol 12 and gap 5 make 57, so
    // drawing starts 28.5 left of the centre.
    qreal x = box.center().x() - (textWidth + symbolWidth + gap) / 2;
    if (m_look.symbol) {
        paintSymbol(painter, QRectF(x, box.top(), symbolWidth, box.height()), *m_look.symbol, m_look.symbolSize,
                    foreground);
        x += symbolWidth + gap;
    }
    if (!m_look.text.isEmpty()) {
        painter.setFont(m_look.font);
        painter.setPen(foreground);
        // One extra pixel of room, so a fractional text advance is not cut at the rectangle's
        // right edge.
        painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_look.text);
    }
    // Reset so the focus ring is drawn at full strength even on a pressed or disabled button.
    painter.setOpacity(1);
    paintKeyboardFocus(painter, capsuleFocusRingPath(box), m_look.background == ColorRef(BrandColor::accent) ? 1 : 0);
}

void OverlayButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    QAbstractButton::enterEvent(event);
}

void OverlayButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    QAbstractButton::leaveEvent(event);
}

} // namespace quillo
