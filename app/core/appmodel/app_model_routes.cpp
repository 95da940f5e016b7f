// The route's progress and gates, and the names reverse geocoding gives a place.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/failure_log.h"

#include <algorithm>

#include "app/core/appmodel/session_rules.h"

namespace quillo {

namespace {

constexpr double kShortestMeasuredPath = 1.0; // metres; progress of a shorter path reads 0

} // namespace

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
