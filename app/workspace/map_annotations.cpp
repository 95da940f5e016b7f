/*
 * Builds the annotation list and optional route line the map widget draws for the model's current
 * state, in drawing order. The route line and numbered stop badges appear only in the route
 * section, the live marker whenever a session exists, and the selection pin only outside the route
 * section. Each annotation carries a painter lambda that captures its colours and number by value,
 * so later model changes need a new call to take effect. The live marker's lambda calls `halo`
 * each time it paints, so the pulse animates without rebuilding the list.
 */
#include "app/workspace/map_annotations.h"

#include "app/shell/design/brand_color.h"
#include "app/shell/design/shadow_cache.h"
#include "app/shell/design/typography.h"
#include "app/workspace/camera_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillo {

namespace {

// The pin is the same near-black in both appearances.
const QColor kPinColor(13, 13, 13);

// Converts a place's latitude and longitude into the map's point type.
GeoPoint geoPoint(const Place& place)
{
    return {place.latitude, place.longitude};
}

// Draws a filled accent circle with a white ring and the stop's number centred in it. `digits` is
// the ink colour for the number.
void paintStopBadge(QPainter& painter, const QRectF& box, int number, QColor accent, QColor digits)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A corner radius of half the width makes the shadow round, matching the circle drawn over it.
    ShadowCache::shared().paint(painter, box, box.width() / 2, {QColor(0, 0, 0, 51), 3, QPointF(0, 1)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(box);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // Insetting by 1 keeps the 2-wide white pen fully inside the box instead of half outside the
    // filled edge.
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    painter.setFont(brandFont(11, QFont::Bold));
    painter.setPen(digits);
    // Tabular figures keep two-digit numbers the same width, so they stay centred in the 24-point
    // badge.
    drawTabularText(painter, box, Qt::AlignCenter, QString::number(number));
}

// The pin is a 26-point round head at the top of the box with a small triangular point below it.
void paintPin(QPainter& painter, const QRectF& box)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF head(box.center().x() - 13, box.top(), 26, 26);
    // The point tucks 2 points up under the head's ring.
    QPainterPath point;
    // The head spans top to top+26, so the triangle runs from top+24 to top+31, and its top edge
    // hides under the head.
    const QRectF slot(box.center().x() - 5, head.bottom() - 2, 10, 7);
    point.moveTo(slot.left(), slot.top());
    point.lineTo(slot.right(), slot.top());
    point.lineTo(slot.center().x(), slot.bottom());
    point.closeSubpath();
    // The point is filled before the head's shadow and body so that the head paints over the
    // triangle's top edge.
    painter.fillPath(point, kPinColor);
    ShadowCache::shared().paint(painter, head, 13, {QColor(0, 0, 0, 71), 6, QPointF(0, 2)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPinColor);
    painter.drawEllipse(head);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(head);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(head.center() - QPointF(3.5, 3.5), QSizeF(7, 7)));
}

// Draws a translucent halo, a shadowed white ring 20 across, and a solid success-coloured dot 13
// across, all centred in the box.
void paintLiveMarker(QPainter& painter, const QRectF& box, QColor success, qreal haloScale, qreal haloOpacity)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = box.center();
    // At scale 1 the halo is 44 across, which leaves room inside the 56-point marker box for the
    // pulse to grow.
    const qreal halo = 22 * haloScale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(success, 0.24 * haloOpacity));
    painter.drawEllipse(centre, halo, halo);
    const QRectF ring(centre - QPointF(10, 10), QSizeF(20, 20));
    ShadowCache::shared().paint(painter, ring, 10, {QColor(0, 0, 0, 56), 4, QPointF(0, 1)});
    painter.setBrush(Qt::white);
    painter.drawEllipse(ring);
    painter.setBrush(success);
    painter.drawEllipse(centre, 6.5, 6.5);
}

} // namespace

// Annotations are appended as stops, then the live marker, then the pin, so later ones draw on
// top.
MapContent mapContent(const AppModel& model, const QWidget* palette, std::function<std::pair<qreal, qreal>()> halo)
{
    MapContent content;
    const bool route = model.section() == AppSection::route;
    const QColor accent = brandColor(BrandColor::accent, palette);
    const QColor success = brandColor(BrandColor::success, palette);
    // White digits vanish on the dark appearance's light accent; the palette's ink for the accent never does.
    const QColor digits = brandColor(BrandColor::onAccent, palette);
    if (route) {
        const QList<Coordinate> coordinates = model.activeRouteCoordinates();
        // A single coordinate cannot form a line, so `routeLine` stays empty until there are at
        // least two.
        if (coordinates.size() > 1) {
            MapPolyline line;
            line.color = accent;
            line.width = 3.5;
            for (const Coordinate& coordinate : coordinates) {
                line.points.append({coordinate.latitude, coordinate.longitude});
            }
            content.routeLine = line;
        }
        const QList<Place> stops = model.routeStops();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // Badges count from 1, so the third stop (i = 2) shows "3".
            const int number = static_cast<int>(i + 1);
            content.annotations.append({stops[i].id.toString(), geoPoint(stops[i]), kStopBadgeSize,
                                        MapAnnotation::Anchor::center, stops[i].title,
                                        [number, accent, digits](QPainter& painter, const QRectF& box) {
                                            paintStopBadge(painter, box, number, accent, digits);
                                        }});
        }
    }
    const std::optional<Place> live =
        model.session() ? std::optional<Place>(model.session()->place) : std::optional<Place>();
    if (live) {
        content.annotations.append({QStringLiteral("live"), geoPoint(*live), kLiveMarkerSize,
                                    MapAnnotation::Anchor::center, live->title,
                                    [success, halo](QPainter& painter, const QRectF& box) {
                                        // With no halo function the marker paints at full size and
                                        // opacity (1, 1).
                                        const auto [scale, opacity] = halo ? halo() : std::pair<qreal, qreal>{1.0, 1.0};
                                        paintLiveMarker(painter, box, success, scale, opacity);
                                    }});
    }
    // The pin is left out in the route section, and also when `pinHiddenByLiveMarker` says the
    // live marker already covers the selection.
    if (!route && model.selected() && !pinHiddenByLiveMarker(*model.selected(), live)) {
        const Place& selected = *model.selected();
        // The pin is anchored at its bottom centre, not its centre like the badges and live
        // marker.
        content.annotations.append({QStringLiteral("selected"), geoPoint(selected), kPinSize,
                                    MapAnnotation::Anchor::bottomCenter, selected.title, paintPin});
    }
    return content;
}

} // namespace quillo
