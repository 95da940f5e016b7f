// Route editing, pace and the road path's lookups.
#include "app/core/appmodel/route_editor.h"
#include "app/core/appmodel/detached_task.h"

#include <algorithm>

#include <QPointer>

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/route_stops.h"
#include "app/core/appmodel/session/session_rules.h"
#include "app/core/model/place_list.h"

namespace quillo {

namespace {

// The title a map-picked place carries until reverse geocoding names it.
const QString kPickedTitle = QStringLiteral("Selected location");

} // namespace

RouteEditor::RouteEditor(RouteEditorHost& host, RoadPathLookup& roadPath)
    : m_host(host)
    , m_roadPath(roadPath)
{}

RouteEditor::~RouteEditor() = default;

// Does nothing during a live session. addStopByShape decides how the place joins the stops for the
// current shape.
void RouteEditor::addStop(const Place& place)
{
    if (m_host.sessionLive()) {
        return;
    }
    QList<Place> stops = routeStops();
    addStopByShape(stops, place, routeShape());
    m_routeStops.set(stops);
    // When the place is the route's only stop, it also becomes the selected place and the map
    // focuses on it.
    if (stops.size() == 1) {
        m_host.reportSelected(place);
        m_host.askMapFocus();
    }
    recalculateRoadRoute();
    // A stop still carrying the map-pick title is renamed later by a detached geocoding task. The
    // road path lookup above runs on its current coordinates, which the renaming never changes.
    if (place.title == kPickedTitle) {
        detach(nameStopByGeocoding(place), "naming a route stop");
    }
}

void RouteEditor::useSelectedAsRouteStart()
{
    if (m_host.sessionLive() || !m_host.selected()) {
        return;
    }
    addStop(*m_host.selected());
}

void RouteEditor::addStopFromLibrary(const Place& place)
{
    // The route section is reported before the session check, so the user is taken there even when
    // the edit is refused.
    m_host.reportSection(AppSection::route);
    if (m_host.sessionLive()) {
        m_host.reportBanner(Banner::info(QStringLiteral("Restore the active session before editing route stops.")));
        m_host.askBannerDismiss();
        return;
    }
    // With two stops already in the two-stop shape, the shape widens to many before addStop runs,
    // so the place is added under the many shape.
    if (routeShape() == RouteShape::two && routeStops().size() >= 2) {
        m_routeShape.set(RouteShape::many);
    }
    addStop(place);
}

void RouteEditor::removeStop(const Place& place)
{
    if (m_host.sessionLive()) {
        return;
    }
    QList<Place> stops = routeStops();
    removeStopsWithId(stops, place);
    setStopsAndRecalculate(stops);
}

void RouteEditor::moveStop(qint64 index, qint64 delta)
{
    if (m_host.sessionLive()) {
        return;
    }
    QList<Place> stops = routeStops();
    // swapStops returns false when the move cannot be made; then nothing is published and no
    // lookup starts.
    if (!swapStops(stops, index, delta)) {
        return;
    }
    setStopsAndRecalculate(stops);
}

void RouteEditor::reverseStops()
{
    // Fewer than two stops reverse to the same list, so no lookup is needed.
    if (m_host.sessionLive() || routeStops().size() < 2) {
        return;
    }
    QList<Place> stops = routeStops();
    std::reverse(stops.begin(), stops.end());
    setStopsAndRecalculate(stops);
}

void RouteEditor::clearStops()
{
    if (m_host.sessionLive()) {
        return;
    }
    // No lookup is started: clear() drops the road path and cancels any lookup still out, and the
    // host drops the progress along the old stops.
    m_routeStops.set({});
    m_roadPath.clear();
    m_host.askRouteProgressCleared();
}

void RouteEditor::chooseRouteShape(RouteShape shape)
{
    m_routeShape.set(shape);
    // The shape is published even during a session, but the stops are trimmed only outside one.
    // For example, four stops under the two-stop shape keep only the first two.
    if (shape != RouteShape::two || m_host.sessionLive() || routeStops().size() <= 2) {
        return;
    }
    setStopsAndRecalculate(routeStops().mid(0, 2));
}

void RouteEditor::setStopsAndRecalculate(const QList<Place>& stops)
{
    m_routeStops.set(stops);
    recalculateRoadRoute();
}

void RouteEditor::load(const QList<Place>& stops)
{
    m_routeShape.set(shapeForStopCount(stops.size()));
    m_routeStops.set(stops);
}

bool RouteEditor::walking() const
{
    return paceIsWalking(pace(), customKmh());
}

void RouteEditor::recalculateRoadRoute()
{
    m_roadPath.lookUp(m_host.routePathMode(), PlaceList::coordinates(routeStops()), walking());
}

void RouteEditor::lookUpResumedRoadPath()
{
    m_roadPath.lookUpResumed(m_host.routePathMode(), PlaceList::coordinates(routeStops()), walking());
}

// The place is taken by value, so it stays valid across the wait. The QPointer check ends the task
// if the editor was destroyed meanwhile.
QCoro::Task<> RouteEditor::nameStopByGeocoding(Place place)
{
    QPointer<RouteEditor> self(this);
    const std::optional<PlaceNames> names = co_await m_host.namesFor(place.coordinate());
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

void RouteEditor::setPace(TravelPace value)
{
    // A lookup starts only when the walking rule flips. Moving between two paces that
    // paceIsWalking treats alike leaves the road path as it is.
    const bool walkingBefore = walking();
    m_pace.set(value);
    if (walking() == walkingBefore) {
        return;
    }
    // During a session the new pace moves the phone at once, but the path stays the one being travelled.
    if (!m_host.sessionLive()) {
        recalculateRoadRoute();
    }
}

double RouteEditor::paceSpeed() const
{
    return quillo::paceSpeed(pace(), customKmh());
}

QString RouteEditor::paceKmhLabel() const
{
    return quillo::paceKmhLabel(pace(), customKmh());
}

QList<Coordinate> RouteEditor::activeRouteCoordinates() const
{
    // The road path is used when roads are chosen, and the stops are used otherwise.
    return quillo::activeRouteCoordinates(m_host.routePathMode(), m_roadPath.resolvedRoadPath(), routeStops());
}

} // namespace quillo
