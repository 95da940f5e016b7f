#include "app/gui/kit/focus_ring.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/style/strokes.h"

#include <QFocusEvent>
#include <QPainter>

namespace quillo {

void KeyboardFocus::focusIn(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    m_shown = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void paintFocusRing(QPainter& painter, const QWidget* widget, const QPainterPath& shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setPen(QPen(withOpacity(brandColor(BrandColor::info, widget), 0.65), style::Stroke::focusRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace quillo
