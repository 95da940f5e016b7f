/*
 * Plain checks that gate route and joystick starts and choose the path a route follows; each reads
 * only its arguments, so any caller may ask at any time.
 */
#include "app/core/appmodel/session_rules.h"

#include "app/core/model/place_list.h"

namespace quillo {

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
    // A road path of zero or one point cannot be travelled, so the stops' straight lines are used
    // instead.
    if (mode == RoutePathMode::roads && roadPath.size() >= 2) {
        return roadPath;
    }
    return PlaceList::coordinates(stops);
}

} // namespace quillo
