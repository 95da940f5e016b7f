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
};

struct MapPolyline {
    QList<GeoPoint> points;
    QColor color;
    double width = 3.5;
};

// The box an annotation occupies when its coordinate lies at `anchorPoint`.
QRectF annotationBox(const MapAnnotation& annotation, QPointF anchorPoint);

} // namespace quillo
