#pragma once
// The route's line on the map: kept in world units, unwrapped across the antimeridian, and simplified once per
// quarter of a zoom level, so that a frame strokes only as many points as its scale can show.
#include "app/gui/map/map_annotation.h"
#include "app/gui/map/map_camera.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace quillo {

class MapRouteLine {
public:
    // False when the line is the one set already.
    bool setPolyline(std::optional<MapPolyline> polyline);
    const std::optional<MapPolyline>& polyline() const { return m_polyline; }

    // Strokes the line as `camera` shows it in a view of `size`, drawn at `ratio` device pixels per logical pixel.
    void paint(QPainter& painter, const CameraState& camera, QSizeF size, double ratio);

private:
    const QList<QPointF>& atScale(double devicePixelsPerUnit);

    std::optional<MapPolyline> m_polyline;
    QList<QPointF> m_world; // the line in world units, unwrapped across the antimeridian
    QList<QPointF> m_simplified;
    int m_bucket = 0;
    bool m_simplifiedValid = false;
    QPolygonF m_line; // kept between frames: no allocation per frame
};

} // namespace quillo
