/*
 * Tracks whether focus reached a control from the keyboard, and draws the kit's ring for it. A
 * control passes its focus events to KeyboardFocus and asks shown() while painting. It then gives
 * paintFocusRing a path from focusRingPath or capsuleFocusRingPath, which run half the pen width
 * inside the shape.
 */
#include "app/gui/kit/focus_ring.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/strokes.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

namespace quillo {
namespace {

// A stroke is centred on its path, so insetting the path by half the pen width puts the ring's
// outer edge on the shape's edge.
constexpr qreal ringInset = style::Stroke::focusRing / 2;

} // namespace

void KeyboardFocus::focusIn(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Any other reason, such as a click or the OtherFocusReason that focus_chain hands on, hides
    // the ring.
    m_shown = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool KeyboardFocus::follow(const QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        focusIn(static_cast<const QFocusEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        focusOut();
        return true;
    }
    return false;
}

void paintFocusRing(QPainter& painter, const QWidget* widget, const QPainterPath& shape, qreal onAccent)
{
    const qreal accent = std::clamp(onAccent, 0.0, 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is drawn at full strength even when the caller dimmed the painter, as
    // HoverableButton does when disabled.
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    if (accent > 0) {
        // The lining: a band twice the ring's width kept inside the shape, whose outer half the ring covers.
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        painter.setPen(
            QPen(withOpacity(brandColor(BrandColor::onAccent, widget), accent), 2 * style::Stroke::focusRing));
        painter.drawPath(shape);
        painter.restore();
    }
    painter.setPen(
        QPen(withOpacity(brandColor(BrandColor::info, widget), 0.65 + 0.35 * accent), style::Stroke::focusRing));
    painter.drawPath(shape);
    painter.restore();
}

QRectF focusRingRect(const QRectF& shape)
{
    return shape.adjusted(ringInset, ringInset, -ringInset, -ringInset);
}

QPainterPath focusRingPath(const QRectF& shape, qreal cornerRadius)
{
    // The radius shrinks by the same inset, so the ring's corners stay concentric with the
    // shape's.
    return preparedRoundedRect(focusRingRect(shape), cornerRadius - ringInset);
}

QPainterPath capsuleFocusRingPath(const QRectF& shape)
{
    return preparedCapsule(focusRingRect(shape));
}

} // namespace quillo
