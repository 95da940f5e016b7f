#include "app/gui/map/map_route_line.h"

#include "app/gui/map/polyline_simplify.h"

#include <QPainter>
#include <cmath>
#include <utility>

namespace quillo {

bool MapRouteLine::setPolyline(std::optional<MapPolyline> polyline)
{
    if (polyline == m_polyline) {
        return false;
    }
    m_polyline = std::move(polyline);
    m_world.clear();
    m_simplifiedValid = false;
    if (m_polyline && !m_polyline->points.isEmpty()) {
        // Straight segments take the shorter way round, so a route over the antimeridian stays connected.
        double x = worldX(m_polyline->points.front().longitude);
        double previous = x;
        for (const GeoPoint& point : std::as_const(m_polyline->points)) {
            const double next = worldX(point.longitude);
            double dx = next - previous;
            dx -= std::round(dx);
            x += m_world.isEmpty() ? 0.0 : dx;
            previous = next;
            m_world.append(QPointF(x, worldY(point.latitude)));
        }
    }
    return true;
}

const QList<QPointF>& MapRouteLine::atScale(double devicePixelsPerUnit)
{
    // One simplification per quarter of a zoom level, made for the largest scale of that quarter, so the line
    // drawn never strays from the full one by more than a fifth of a device pixel.
    constexpr double kTolerance = 0.2;
    const int bucket = static_cast<int>(std::floor(std::log2(devicePixelsPerUnit) * 4));
    if (!m_simplifiedValid || bucket != m_bucket) {
        m_simplified = simplifiedPolyline(m_world, kTolerance / std::exp2((bucket + 1) / 4.0));
        m_bucket = bucket;
        m_simplifiedValid = true;
    }
    return m_simplified;
}

void MapRouteLine::paint(QPainter& painter, const CameraState& camera, QSizeF size, double ratio)
{
    if (!m_polyline || m_world.size() < 2) {
        return;
    }
    const double scale = worldScale(camera.zoom);
    const QList<QPointF>& world = atScale(scale * ratio);
    // The copy of the line nearest the centre, as for single points.
    double shift = world.front().x() - camera.center.x();
    shift = std::round(shift);
    const QPointF origin(camera.center.x() + shift, camera.center.y());
    const QPointF middle(size.width() / 2.0, size.height() / 2.0);
    QPolygonF& line = m_line;
    line.clear();
    for (const QPointF& point : world) {
        line.append((point - origin) * scale + middle);
    }
    QPen pen(m_polyline->color, m_polyline->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Short runs stroke far faster than one long self-crossing outline; round caps hide the seams and the
    // line is opaque, so the overlap does not show.
    constexpr qsizetype kRun = 16;
    const double reach = m_polyline->width;
    const QRectF visible = QRectF(QPointF(), size).adjusted(-reach, -reach, reach, reach);
    for (qsizetype start = 0; start + 1 < line.size(); start += kRun) {
        const qsizetype count = std::min(kRun + 1, line.size() - start);
        const QPointF* run = line.constData() + start;
        double left = run[0].x(), right = left, top = run[0].y(), bottom = top;
        for (qsizetype i = 1; i < count; ++i) {
            left = std::min(left, run[i].x());
            right = std::max(right, run[i].x());
            top = std::min(top, run[i].y());
            bottom = std::max(bottom, run[i].y());
        }
        // Grown by the pen (through `visible`), so a straight horizontal or vertical run still counts.
        if (right >= visible.left() && left <= visible.right() && bottom >= visible.top() && top <= visible.bottom()) {
            painter.drawPolyline(run, static_cast<int>(count));
        }
    }
}

} // namespace quillo
