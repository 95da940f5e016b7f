#include "app/workspace/map/map_annotation.h"

namespace quillo {

QRectF annotationBox(const MapAnnotation& annotation, QPointF anchorPoint)
{
    const QSizeF size = annotation.size;
    const double top = annotation.anchor == MapAnnotation::Anchor::center ? anchorPoint.y() - size.height() / 2.0
                                                                          : anchorPoint.y() - size.height();
    return QRectF(anchorPoint.x() - size.width() / 2.0, top, size.width(), size.height());
}

bool drawsTheSame(const MapAnnotation& a, const MapAnnotation& b)
{
    return a.id == b.id && a.coordinate == b.coordinate && a.size == b.size && a.anchor == b.anchor &&
           a.title == b.title && a.look == b.look && bool(a.paint) == bool(b.paint);
}

} // namespace quillo
