// Route editing, pace and road path.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"
#include "app/appmodel/failure_log.h"

#include <algorithm>

#include <QPointer>

#include "app/appmodel/pace_rules.h"
#include "app/appmodel/route_stops.h"
#include "app/model/place_list.h"

namespace quillo {

namespace {

// The title a map-picked place carries until reverse geocoding names it.
const QString kPickedTitle = QStringLiteral("Selected location");
constexpr double kShortestMeasuredPath = 1.0; // metres; progress of a shorter path reads 0
constexpr double kSlowestRouteSpeed = 0.2;    // metres per second

} // namespace

// Every route edit is refused while a session runs, because the stops then describe the path being
// travelled.
void AppModel::addStop(const Place& place)
{
    if (m_session) {
        return;
    }
    QList<Place> stops = m_routeStops;
    // Where the place lands in the list depends on the current route shape, through
    // addStopByShape.
    addStopByShape(stops, place, m_routeShape);
    setRouteStops(stops);
    // The first stop also becomes the selected place. Incrementing m_mapFocus recentres the map.
    if (stops.size() == 1) {
        setSelected(place);
        setMapFocus(m_mapFocus + 1);
    }
    recalculateRoadRoute();
    // Only places still carrying the placeholder title are named. The lookup later writes names
    // into the stop that keeps this place's id.
    if (place.title == kPickedTitle) {
        detach(nameStopByGeocoding(place), "naming a route stop");
    }
}

void AppModel::useSelectedAsRouteStart()
{
    if (m_session || !m_selected) {
        return;
    }
    addStop(*m_selected);
}

void AppModel::addStopFromLibrary(const Place& place)
{
    setSection(AppSection::route);
    if (m_session) {
        setBanner(Banner::info(QStringLiteral("Restore the active session before editing route stops.")));
        scheduleBannerDismiss();
        return;
    }
    // A two-stop route that is already full switches to the many shape, so the library place is
    // added as a further stop.
    if (m_routeShape == RouteShape::two && m_routeStops.size() >= 2) {
        setRouteShape(RouteShape::many);
    }
    addStop(place);
}

void AppModel::removeStop(const Place& place)
{
    if (m_session) {
        return;
    }
    QList<Place> stops = m_routeStops;
    removeStopsWithId(stops, place);
    setRouteStops(stops);
    recalculateRoadRoute();
}

void AppModel::moveStop(qint64 index, qint64 delta)
{
    if (m_session) {
        return;
    }
    QList<Place> stops = m_routeStops;
    // swapStops returns false for an index or delta it cannot use. The list and the road path then
    // stay as they were.
    if (!swapStops(stops, index, delta)) {
        return;
    }
    setRouteStops(stops);
    recalculateRoadRoute();
}

void AppModel::reverseStops()
{
    // With fewer than two stops, reversing would change nothing, so no road lookup is started.
    if (m_session || m_routeStops.size() < 2) {
        return;
    }
    QList<Place> stops = m_routeStops;
    std::reverse(stops.begin(), stops.end());
    setRouteStops(stops);
    recalculateRoadRoute();
}

void AppModel::clearStops()
{
    if (m_session) {
        return;
    }
    setRouteStops({});
    setResolvedRoadPath({});
    // A lookup still in flight is cancelled so that its result cannot bring back a path for stops
    // that are gone.
    if (m_roadRouteTask) {
        m_roadRouteTask->cancel();
    }
    setResolvingRoadRoute(false);
    setTraveledMeters(0.0);
}

void AppModel::chooseRouteShape(RouteShape shape)
{
    setRouteShape(shape);
    // Only a switch to two stops trims the list, keeping the first two. Other shapes keep every
    // stop.
    if (shape != RouteShape::two || m_session || m_routeStops.size() <= 2) {
        return;
    }
    setRouteStops(m_routeStops.mid(0, 2));
    recalculateRoadRoute();
}

// Each call cancels the previous lookup first, so at most one lookup result is ever applied.
void AppModel::recalculateRoadRoute()
{
    if (m_roadRouteTask) {
        m_roadRouteTask->cancel();
    }
    // Roads mode, at least two stops and a set resolver are all needed. Otherwise the straight
    // stops are used, with no road path.
    if (m_routePathMode != RoutePathMode::roads || m_routeStops.size() < 2 || !m_resolveRoadPath) {
        setResolvedRoadPath({});
        setResolvingRoadRoute(false);
        return;
    }
    setResolvingRoadRoute(true);
    CancelToken token;
    // The fresh token is kept so the next edit can cancel this lookup.
    m_roadRouteTask = token;
    // The stops are copied as coordinates now, so edits made during the lookup do not change what
    // is looked up.
    detach(runRoadLookup(token, PlaceList::coordinates(m_routeStops), paceIsWalking(m_pace, m_customKmh)),
           "the road path lookup");
}

QCoro::Task<> AppModel::runRoadLookup(CancelToken token, QList<Coordinate> stops, bool walking)
{
    QPointer<AppModel> self(this);
    QList<Coordinate> path;
    try {
        path = co_await m_resolveRoadPath(stops, walking);
    } catch (...) {
        // The lookup promises a usable path; should it break that promise, the stops serve as one.
        logCaughtFailure("the road path lookup");
        path = stops;
    }
    // A later edit has started a newer lookup: this result belongs to stops that are gone.
    if (!self || token.isCancelled()) {
        co_return;
    }
    setResolvedRoadPath(path);
    setResolvingRoadRoute(false);
}

QCoro::Task<std::optional<PlaceNames>> AppModel::namesFor(Coordinate coordinate)
{
    if (!m_reverseGeocode) {
        co_return std::nullopt;
    }
    // The resolver is copied before the await, so the call finishes with the callable it began
    // with even if the member is replaced meanwhile.
    const auto geocode = m_reverseGeocode;
    try {
        // Any exception from the geocoder is logged and becomes an empty result, so callers only
        // check for a missing value.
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
    QList<Place> stops = m_routeStops;
    // The stops may have been edited or removed while geocoding ran. When no stop has this id,
    // nothing is written.
    for (Place& stop : stops) {
        if (stop.id == place.id) {
            stop.title = names->title;
            stop.subtitle = names->subtitle;
            setRouteStops(stops);
            co_return;
        }
    }
}

void AppModel::setPace(TravelPace pace)
{
    const bool walkingBefore = paceIsWalking(m_pace, m_customKmh);
    assignPublished(m_pace, pace, &AppModel::paceChanged);
    // A new road lookup starts only when the pace crosses between walking and not walking. A
    // change between two non-walking paces keeps the current path.
    if (paceIsWalking(m_pace, m_customKmh) == walkingBefore) {
        return;
    }
    // During a session the new pace moves the phone at once, but the path stays the one being travelled.
    if (!m_session) {
        recalculateRoadRoute();
    }
}

double AppModel::paceSpeed() const
{
    return quillo::paceSpeed(m_pace, m_customKmh);
}

QString AppModel::paceKmhLabel() const
{
    return quillo::paceKmhLabel(m_pace, m_customKmh);
}

QList<Coordinate> AppModel::activeRouteCoordinates() const
{
    // A road path with fewer than two points cannot be travelled, so the straight line through the
    // stops is used instead.
    if (m_routePathMode == RoutePathMode::roads && m_resolvedRoadPath.size() >= 2) {
        return m_resolvedRoadPath;
    }
    return PlaceList::coordinates(m_routeStops);
}

double AppModel::routeProgress() const
{
    const double length = Geo::length(activeRouteCoordinates());
    // The negated comparison also returns 0 for a NaN length. For example, 500 m travelled on a
    // 2000 m path gives 0.25, and 2500 m clamps to 1.
    if (!(length > kShortestMeasuredPath)) {
        return 0.0;
    }
    return std::clamp(m_traveledMeters / length, 0.0, 1.0);
}

bool AppModel::canStartRoute() const
{
    // A pace at or below the slowest route speed cannot start a route.
    return m_phase.is(DevicePhase::Kind::ready) && m_routeStops.size() >= 2 && m_busy == Busy::idle && !m_session &&
           paceSpeed() > kSlowestRouteSpeed;
}

bool AppModel::canUseJoystick() const
{
    return m_phase.is(DevicePhase::Kind::ready);
}

} // namespace quillo
