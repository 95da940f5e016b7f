/*
 * Builds what the map shows for the model's state. In the route section that is a line through the
 * active route's coordinates and a numbered badge per stop; with a session, a live marker; outside
 * the route section, a pin for the selected place unless the live marker hides it. Each annotation
 * carries a painter closure, a string built from the values that painter draws with, where its
 * title sits below the point, and a rank that settles whose title stays when two would overlap.
 */
#include "app/gui/workspace/map_annotations.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/map_markers.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/camera_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillo {

namespace {

// Whose title stays where two would overlap: the live marker's, then the pin's, then a stop's.
constexpr int kStopLabelRank = 0;
constexpr int kPinLabelRank = 1;
// The higher number keeps its title, so live (2) wins over the pin (1), which wins over a stop
// (0).
constexpr int kLiveLabelRank = 2;

GeoPoint geoPoint(const Place& place)
{
    return {place.latitude, place.longitude};
}

void paintStopBadge(QPainter& painter, const QRectF& box, int number, QColor accent, QColor digits)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shadow goes down first so the disc covers its centre; a corner radius of half the width
    // makes it round. The shadow and the ring always use the light scheme's values, whatever the
    // palette.
    ShadowCache::shared().paint(painter, box, box.width() / 2, style::Elevation::stopBadge.spec(ColorScheme::light));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(box);
    // Centred on the badge's edge: half of the ring lies outside the accent, where it parts the badge from
    // the map even when the accent is as light as the ring.
    painter.setPen(QPen(brandColor(BrandColor::markerRing, ColorScheme::light), style::Stroke::stopBadgeRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box);
    painter.setFont(brandFont(style::TypeScale::mapWaypointNumber));
    painter.setPen(digits);
    drawTabularText(painter, box, Qt::AlignCenter, QString::number(number));
}

} // namespace

MapLabelStyle mapLabelStyle(const QWidget* palette)
{
    MapLabelStyle style;
    style.font = brandFont(style::TypeScale::mapLabel);
    style.ink = brandColor(BrandColor::text, palette);
    // The halo is the palette's window background at 0.92 opacity, taken from the same palette as
    // the ink.
    style.halo = withOpacity(brandColor(BrandColor::windowBg, palette), 0.92);
    style.maxWidth = 150;
    return style;
}

MapContent mapContent(const AppModel& model, const QWidget* palette, std::function<qreal()> haloProgress)
{
    MapContent content;
    // The section picks between the route's line and badges and the selection pin; the live marker
    // shows in either.
    const bool route = model.placeChoice().section() == AppSection::route;
    const QColor accent = brandColor(BrandColor::accent, palette);
    const ColorScheme scheme = schemeOf(palette);
    // White digits vanish on the dark appearance's light accent; the palette's ink for the accent never does.
    const QColor digits = brandColor(BrandColor::onAccent, palette);
    if (route) {
        const QList<Coordinate> coordinates = model.routeEditor().activeRouteCoordinates();
        // A line needs two points: with one coordinate or none, routeLine stays empty.
        if (coordinates.size() > 1) {
            MapPolyline line;
            line.color = accent;
            line.width = style::Stroke::routeLine;
            for (const Coordinate& coordinate : coordinates) {
                line.points.append({coordinate.latitude, coordinate.longitude});
            }
            content.routeLine = line;
        }
        const QList<Place> stops = model.routeEditor().routeStops();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // Badges count from 1 in stop order, so the third stop shows 3.
            const int number = static_cast<int>(i + 1);
            content.annotations.append(
                {stops[i].id.toString(), geoPoint(stops[i]), kStopBadgeSize, MapAnnotation::Anchor::center,
                 stops[i].title,
                 [number, accent, digits](QPainter& painter, const QRectF& box) {
                     paintStopBadge(painter, box, number, accent, digits);
                 },
                 QStringLiteral("badge %1 %2 %3").arg(number).arg(accent.rgba()).arg(digits.rgba()), kStopLabelTop});
            // The braced list for a stop ends before the rank, so the rank is set on the entry
            // just appended.
            content.annotations.last().labelRank = kStopLabelRank;
        }
    }
    const std::optional<Place> live = model.sessionRecord().session()
                                          ? std::optional<Place>(model.sessionRecord().session()->place)
                                          : std::optional<Place>();
    if (live) {
        content.annotations.append(
            {QStringLiteral("live"), geoPoint(*live), kLiveMarkerSize, MapAnnotation::Anchor::center, live->title,
             [scheme, haloProgress](QPainter& painter, const QRectF& box) {
                 // With no progress callback the halo is painted at progress 0.
                 paintLiveLocationMarker(painter, box.center(), haloProgress ? haloProgress() : 0.0, scheme);
             },
             scheme == ColorScheme::dark ? QStringLiteral("live dark") : QStringLiteral("live light"), kLiveLabelTop,
             liveMarkerAccessibleName, /*animated=*/true, haloProgress, kLiveLabelRank});
    }
    // The pin is left out in the route section and whenever pinHiddenByLiveMarker returns true for
    // the selection and the live place.
    if (!route && model.placeChoice().selected() && !pinHiddenByLiveMarker(*model.placeChoice().selected(), live)) {
        const Place& selected = *model.placeChoice().selected();
        content.annotations.append(
            {QStringLiteral("selected"), geoPoint(selected), kPinSize, MapAnnotation::Anchor::bottomCenter,
             selected.title, [](QPainter& painter, const QRectF& box) { paintLocationPin(painter, box.topLeft()); },
             QStringLiteral("pin"), kPinLabelTop, locationPinAccessibleName});
        content.annotations.last().labelRank = kPinLabelRank;
    }
    return content;
}

} // namespace quillo
