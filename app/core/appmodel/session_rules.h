#pragma once
// The rules over the app's values that gate a session's starts, and the path a route follows: plain functions that
// the session and the model both call, so that neither keeps a copy of its own.
#include "app/core/appmodel/busy.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QList>

namespace quillo {

// Metres per second a route's pace must exceed.
inline constexpr double kSlowestRouteSpeed = 0.2;

// What a route start needs: a ready phone, two stops or more, an idle model, no session, and a pace above the
// slowest route speed.
bool canStartRoute(const DevicePhase& phase, qsizetype stopCount, Busy busy, bool hasSession, double paceSpeed);
// Move Freely needs a ready phone.
bool canUseJoystick(const DevicePhase& phase);
// The path a route follows: the road path when roads are chosen and one was found, else the straight lines between
// its stops.
QList<Coordinate> activeRouteCoordinates(RoutePathMode mode, const QList<Coordinate>& roadPath,
                                         const QList<Place>& stops);

} // namespace quillo
