#pragma once
// What the map draws over its tiles, in the same paint pass so everything moves together and stays crisp.
#include "app/workspace/map/geo_types.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace quillo {

struct MapAnnotation {
    enum class Anchor { center, bottomCenter };

    QString id;
    GeoPoint coordinate;
    QSizeF size;
    Anchor anchor = Anchor::center;
    QString title; // shown as plain text when the pointer rests on the annotation
    // Paints the annotation into its box (logical pixels of the view).
    std::function<void(QPainter&, const QRectF&)> paint;
    // Names what `paint` draws (its colours, number, symbol): the painter cannot be compared, so an annotation
    // whose place, size, title and look stay the same is not repainted when the annotations are set again.
    QString look;
};

struct MapPolyline {
    QList<GeoPoint> points;
    QColor color;
    double width = 3.5;

    friend bool operator==(const MapPolyline&, const MapPolyline&) = default;
};

// The box an annotation occupies when its coordinate lies at `anchorPoint`.
QRectF annotationBox(const MapAnnotation& annotation, QPointF anchorPoint);

// What an annotation's painter may cover around its box: shadows and antialiased edges reach past it.
inline constexpr double kAnnotationPaintMargin = 12.0;

// Both draw the same thing at the same place (everything but the painter, which `look` stands for).
bool drawsTheSame(const MapAnnotation& a, const MapAnnotation& b);

} // namespace quillo
