/*
 * Computes where an annotation's box and its one-line title label sit around a point, and tells
 * whether two annotations would draw the same. The box is centred horizontally on the anchor
 * point, and either centred on it vertically or standing on it. The label is the elided title
 * centred under the anchor at the annotation's label offset, and it is empty when the title has no
 * text.
 */
#include "app/workspace/map/map_annotation.h"

#include <QFontMetricsF>
#include <cmath>

namespace quillo {

QRectF annotationBox(const MapAnnotation& annotation, QPointF anchorPoint)
{
    const QSizeF size = annotation.size;
    // A 20 by 30 box anchored bottomCenter at (100, 200) spans x 90 to 110 and y 170 to 200, so
    // its bottom edge touches the point.
    const double top = annotation.anchor == MapAnnotation::Anchor::center ? anchorPoint.y() - size.height() / 2.0
                                                                          : anchorPoint.y() - size.height();
    return QRectF(anchorPoint.x() - size.width() / 2.0, top, size.width(), size.height());
}

QString annotationLabelText(const QString& title, const MapLabelStyle& style)
{
    // One line: breaks in outside text would otherwise stack the label over the map.
    QString line = title.simplified();
    return QFontMetricsF(style.font).elidedText(line, Qt::ElideRight, style.maxWidth);
}

QRectF annotationLabelRect(const MapAnnotation& annotation, QPointF anchorPoint, const MapLabelStyle& style)
{
    const QString text = annotationLabelText(annotation.title, style);
    if (text.isEmpty()) {
        return {};
    }
    const QFontMetricsF metrics(style.font);
    // Rounded up and widened by two pixels so the glyphs fit; paintLabels starts the text one
    // pixel in.
    const double width = std::ceil(metrics.horizontalAdvance(text)) + 2;
    return QRectF(anchorPoint.x() - width / 2.0, anchorPoint.y() + annotation.labelTop, width, metrics.height());
}

bool drawsTheSame(const MapAnnotation& a, const MapAnnotation& b)
{
    return a.id == b.id && a.coordinate == b.coordinate && a.size == b.size && a.anchor == b.anchor &&
           a.title == b.title && a.look == b.look && a.labelTop == b.labelTop && a.accessibleName == b.accessibleName &&
           a.animated == b.animated && bool(a.paint) == bool(b.paint);
}

} // namespace quillo
