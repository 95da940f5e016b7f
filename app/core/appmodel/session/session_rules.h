#pragma once
// The rules over the app's values that gate a session's starts, and the path a route follows: plain functions that
// the session and the model both call, so that neither keeps a copy of its own.
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/session/live_session.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QList>

#include <optional>

namespace quillo {

// What any change of location needs: a ready phone, an idle model and a chosen place.
bool canChangeLocation(const DevicePhase& phase, Busy busy, const std::optional<Place>& selected);
// A new session at the chosen place: a change of location while none is live.
bool canChange(const DevicePhase& phase, Busy busy, const std::optional<Place>& selected, bool hasSession);
// The live session moved to the chosen place: a change of location to a place at least 0.00001 degrees away from the
// live one in latitude or in longitude.
bool canTeleportLive(const DevicePhase& phase, Busy busy, const std::optional<Place>& selected,
                     const std::optional<LiveSession>& session);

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
