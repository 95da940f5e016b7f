/*
 * Stateless edits of the route's stop list and the choice of route shape from a stop count. Each
 * function works on the list it is handed, so callers run their own checks first.
 */
#include "app/core/appmodel/route_stops.h"

namespace quillo {

void addStopByShape(QList<Place>& stops, const Place& place, RouteShape shape)
{
    if (shape == RouteShape::many) {
        if (stops.size() < kMostStopsAdded) {
            stops.append(place);
        } else {
            // At the cap the newest place overwrites the last stop, so the list never grows past
            // 32.
            stops.last() = place;
        }
        return;
    }
    if (stops.size() < 2) {
        stops.append(place);
    } else {
        stops[1] = place;
    }
}

bool swapStops(QList<Place>& stops, qsizetype index, qsizetype delta)
{
    const qsizetype other = index + delta;
    if (index < 0 || index >= stops.size() || other < 0 || other >= stops.size()) {
        return false;
    }
    stops.swapItemsAt(index, other);
    return true;
}

void removeStopsWithId(QList<Place>& stops, const Place& place)
{
    stops.removeIf([&](const Place& stop) { return stop.id == place.id; });
}

RouteShape shapeForStopCount(qsizetype count)
{
    // Zero or one stop also gives two; only three or more give many.
    return count > 2 ? RouteShape::many : RouteShape::two;
}

} // namespace quillo
