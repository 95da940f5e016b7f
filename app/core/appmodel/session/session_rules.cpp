/*
 * Plain predicates over the phone's phase, the busy state, the chosen place and the live session
 * decide which starts are allowed, and one function picks a route's path. canChangeLocation is the
 * shared base that canChange and canTeleportLive build on; nothing here keeps state.
 */
#include "app/core/appmodel/session/session_rules.h"

#include "app/core/model/place_list.h"

#include <cmath>

namespace quillo {

namespace {

// Degrees by which the chosen place must lie away from the live one, in latitude or in longitude.
constexpr double kAnotherSpotDegrees = 0.00001;

} // namespace

bool canChangeLocation(const DevicePhase& phase, Busy busy, const std::optional<Place>& selected)
{
    return phase.is(DevicePhase::Kind::ready) && busy == Busy::idle && selected.has_value();
}

bool canChange(const DevicePhase& phase, Busy busy, const std::optional<Place>& selected, bool hasSession)
{
    return canChangeLocation(phase, busy, selected) && !hasSession;
}

bool canTeleportLive(const DevicePhase& phase, Busy busy, const std::optional<Place>& selected,
                     const std::optional<LiveSession>& session)
{
    if (!canChangeLocation(phase, busy, selected) || !session) {
        return false;
    }
    // The check is per axis, not by distance: a place 0.000005 degrees off in both latitude and
    // longitude counts as the same spot, while one 0.00002 off in latitude alone counts as
    // another.
    return std::abs(selected->latitude - session->place.latitude) >= kAnotherSpotDegrees ||
           std::abs(selected->longitude - session->place.longitude) >= kAnotherSpotDegrees;
}

bool canStartRoute(const DevicePhase& phase, qsizetype stopCount, Busy busy, bool hasSession, double paceSpeed)
{
    return phase.is(DevicePhase::Kind::ready) && stopCount >= 2 && busy == Busy::idle && !hasSession &&
           paceSpeed > kSlowestRouteSpeed;
}

bool canUseJoystick(const DevicePhase& phase)
{
    return phase.is(DevicePhase::Kind::ready);
}

QList<Coordinate> activeRouteCoordinates(RoutePathMode mode, const QList<Coordinate>& roadPath,
                                         const QList<Place>& stops)
{
    // A road path of fewer than two points falls back to the straight lines between the stops.
    if (mode == RoutePathMode::roads && roadPath.size() >= 2) {
        return roadPath;
    }
    return PlaceList::coordinates(stops);
}

} // namespace quillo
