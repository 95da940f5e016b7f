#pragma once
// Turns route stops into a path along roads: one directions request per pair of consecutive stops, in order,
// joined into one path. Where the service cannot help, that leg is the straight segment.
#include "app/core/model/map_services.h"

namespace quillo {

namespace RoadRouter {

// Pairs farther apart than this are not asked for: the leg stays straight.
inline constexpr double longestRequestedLegMeters = 500'000.0;

// The joined road path, or the stops themselves with fewer than two stops or a path of fewer than two points.
// Never fails. `service` must outlive the call.
QCoro::Task<QList<Coordinate>> resolve(DirectionsService& service, QList<Coordinate> stops, bool walking);

} // namespace RoadRouter

} // namespace quillo
