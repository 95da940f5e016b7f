// Route editing, pace and road path.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/failure_log.h"

#include <algorithm>
#include <utility>

#include <QPointer>

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/route_stops.h"
#include "app/core/appmodel/session_rules.h"
#include "app/core/model/place_list.h"

namespace quillo {

namespace {

// The title a map-picked place carries until reverse geocoding names it.
const QString kPickedTitle = QStringLiteral("Selected location");
constexpr double kShortestMeasuredPath = 1.0; // metres; progress of a shorter path reads 0

} // namespace

void AppModel::addStop(const Place& place)
{
    if (session()) {
        return;
    }
    QList<Place> stops = routeStops();
    addStopByShape(stops, place, routeShape());
    m_routeStops.set(stops);
    if (stops.size() == 1) {
        m_selected.set(place);
        m_mapFocus.set(mapFocus() + 1);
    }
    recalculateRoadRoute();
    if (place.title == kPickedTitle) {
        detach(nameStopByGeocoding(place), "naming a route stop");
    }
}

void AppModel::useSelectedAsRouteStart()
{
    if (session() || !selected()) {
        return;
    }
    addStop(*selected());
}

void AppModel::addStopFromLibrary(const Place& place)
{
    m_section.set(AppSection::route);
    if (session()) {
        m_banner.set(Banner::info(QStringLiteral("Restore the active session before editing route stops.")));
        scheduleBannerDismiss();
        return;
    }
    if (routeShape() == RouteShape::two && routeStops().size() >= 2) {
        m_routeShape.set(RouteShape::many);
    }
    addStop(place);
}

void AppModel::removeStop(const Place& place)
{
    if (session()) {
        return;
    }
    QList<Place> stops = routeStops();
    removeStopsWithId(stops, place);
    m_routeStops.set(stops);
    recalculateRoadRoute();
}

void AppModel::moveStop(qint64 index, qint64 delta)
{
    if (session()) {
        return;
    }
    QList<Place> stops = routeStops();
    if (!swapStops(stops, index, delta)) {
        return;
    }
    m_routeStops.set(stops);
    recalculateRoadRoute();
}

void AppModel::reverseStops()
{
    if (session() || routeStops().size() < 2) {
        return;
    }
    QList<Place> stops = routeStops();
    std::reverse(stops.begin(), stops.end());
    m_routeStops.set(stops);
    recalculateRoadRoute();
}

void AppModel::clearStops()
{
    if (session()) {
        return;
    }
    m_routeStops.set({});
    m_roadPath.clear();
    m_sessions.motion().clearRouteProgress();
}

void AppModel::chooseRouteShape(RouteShape shape)
{
    m_routeShape.set(shape);
    if (shape != RouteShape::two || session() || routeStops().size() <= 2) {
        return;
    }
    m_routeStops.set(routeStops().mid(0, 2));
    recalculateRoadRoute();
}

void AppModel::recalculateRoadRoute()
{
    m_roadPath.lookUp(routePathMode(), PlaceList::coordinates(routeStops()), paceIsWalking(pace(), customKmh()));
}

QCoro::Task<std::optional<PlaceNames>> AppModel::namesFor(Coordinate coordinate)
{
    if (!m_reverseGeocode) {
        co_return std::nullopt;
    }
    const auto geocode = m_reverseGeocode;
    try {
        co_return co_await geocode(coordinate);
    } catch (...) {
        logCaughtFailure("reverse geocoding");
        co_return std::nullopt;
    }
}

QCoro::Task<> AppModel::nameStopByGeocoding(Place place)
{
    QPointer<AppModel> self(this);
    const std::optional<PlaceNames> names = co_await namesFor(place.coordinate());
    if (!self || !names) {
        co_return;
    }
    // Written only to a stop that still carries the added place's id.
    QList<Place> stops = routeStops();
    for (Place& stop : stops) {
        if (stop.id == place.id) {
            stop.title = names->title;
            stop.subtitle = names->subtitle;
            m_routeStops.set(stops);
            co_return;
        }
    }
}

void AppModel::setPace(TravelPace value)
{
    const bool walkingBefore = paceIsWalking(pace(), customKmh());
    m_pace.set(value);
    if (paceIsWalking(pace(), customKmh()) == walkingBefore) {
        return;
    }
    // During a session the new pace moves the phone at once, but the path stays the one being travelled.
    if (!session()) {
        recalculateRoadRoute();
    }
}

void AppModel::lookUpResumedRoadPath()
{
    m_roadPath.lookUpResumed(routePathMode(), PlaceList::coordinates(routeStops()), paceIsWalking(pace(), customKmh()));
}

double AppModel::paceSpeed() const
{
    return quillo::paceSpeed(pace(), customKmh());
}

QString AppModel::paceKmhLabel() const
{
    return quillo::paceKmhLabel(pace(), customKmh());
}

QList<Coordinate> AppModel::activeRouteCoordinates() const
{
    return quillo::activeRouteCoordinates(routePathMode(), resolvedRoadPath(), routeStops());
}

double AppModel::routeProgress() const
{
    const double length = Geo::length(activeRouteCoordinates());
    if (!(length > kShortestMeasuredPath)) {
        return 0.0;
    }
    return std::clamp(traveledMeters() / length, 0.0, 1.0);
}

bool AppModel::canStartRoute() const
{
    return quillo::canStartRoute(phase(), routeStops().size(), busy(), session().has_value(), paceSpeed());
}

bool AppModel::canUseJoystick() const
{
    return quillo::canUseJoystick(phase());
}

} // namespace quillo
