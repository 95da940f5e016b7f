/*
 * Builds a road path leg by leg. resolve walks each consecutive pair of stops and awaits
 * segmentCoordinates for it in turn, then stitches the legs together. segmentCoordinates falls
 * back to the straight pair on any trouble.
 */
#include "app/core/model/road_router.h"

namespace quillo {

namespace RoadRouter {
namespace {

QCoro::Task<QList<Coordinate>> segmentCoordinates(DirectionsService& service, Coordinate from, Coordinate to,
                                                  bool walking)
{
    const QList<Coordinate> straight{from, to};
    if (Geo::distance(from, to) > longestRequestedLegMeters) {
        co_return straight;
    }
    std::optional<DirectionsResponse> response;
    try {
        response = co_await service.calculate(
            DirectionsRequest{from, to, walking ? TransportType::walking : TransportType::automobile});
    } catch (...) {
        // A service that throws counts as one that failed.
        response.reset();
    }
    // No response, no route, or a first route of a single point all give the straight leg, so
    // every leg has at least two points.
    if (!response || response->routes.isEmpty() || response->routes.front().size() <= 1) {
        co_return straight;
    }
    co_return response->routes.front();
}

} // namespace

QCoro::Task<QList<Coordinate>> resolve(DirectionsService& service, QList<Coordinate> stops, bool walking)
{
    if (stops.size() < 2) {
        co_return stops;
    }
    QList<Coordinate> path;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        // Legs are awaited one at a time, so requests go out in stop order and never overlap.
        const QList<Coordinate> segment = co_await segmentCoordinates(service, stops[i - 1], stops[i], walking);
        // Later legs start at the stop that already ends the path.
        path.append(i == 1 ? segment : segment.mid(1));
    }
    if (path.size() < 2) {
        co_return stops;
    }
    co_return path;
}

} // namespace RoadRouter

} // namespace quillo
