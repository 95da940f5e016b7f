/*
 * One tick of route motion over a path measured in advance, plus the subtitles the live place
 * shows. stepAlongRoute adds interval × speed to the distance travelled, scaled by a drawn factor
 * under natural drift. It asks MeasuredPath::along for the point there, and on arrival applies the
 * loop mode: hold at the end, start over, or flip direction for a return leg. The other functions
 * only build texts from stops, distances and the pace.
 */
#include "app/core/appmodel/session/route_motion.h"

#include "app/core/appmodel/session/session_texts.h"

#include <numbers>

#include "app/core/appmodel/pace_rules.h"

namespace quillo {

namespace {
constexpr double kRouteSpeedDriftLow = 0.92;
constexpr double kRouteSpeedDriftHigh = 1.08;
constexpr double kRoutePositionDriftLow = 0.2;  // metres
constexpr double kRoutePositionDriftHigh = 1.4; // metres
} // namespace

RouteStepOutcome stepAlongRoute(const MeasuredPath& path, const RouteStepInput& input, const DriftDraw& drift)
{
    const double factor = input.naturalDrift ? drift(kRouteSpeedDriftLow, kRouteSpeedDriftHigh) : 1.0;
    RouteStepOutcome out;
    out.reversed = input.reversed;
    // Example: 10 m travelled, an interval of 0.35 s and 1.4 m/s with no drift give 10 + 0.49 =
    // 10.49 m.
    out.traveledMeters = input.traveledMeters + input.interval * factor * input.speed;

    const Geo::AlongResult along = path.along(out.traveledMeters);
    out.position = along.coordinate;
    out.arrived = along.arrived;

    if (!along.arrived) {
        // An arrival point is never drifted: the end of the path is exact.
        if (input.naturalDrift) {
            const double bearing = drift(0.0, 2.0 * std::numbers::pi);
            const double meters = drift(kRoutePositionDriftLow, kRoutePositionDriftHigh);
            out.position = Geo::destination(out.position, bearing, meters);
        }
        out.subtitle = routeProgressSubtitle(out.traveledMeters, path.length(), input.kmhLabel);
        return out;
    }

    // On arrival the position stays the exact path end from along. Only the distance and the
    // direction change here, so the next step starts from the values set below.
    switch (input.loopMode) {
    case RouteLoopMode::once:
        // Pinned to the full length so the stored distance never runs past the path's end after an
        // overshooting step.
        out.traveledMeters = path.length();
        out.subtitle =
            QStringLiteral("Arrived at ") + input.destinationName + kTextSeparator + QStringLiteral("Holding");
        out.holdNow = true;
        break;
    case RouteLoopMode::loop:
        out.traveledMeters = 0.0;
        out.subtitle = QStringLiteral("Looping") + kTextSeparator + input.kmhLabel;
        break;
    case RouteLoopMode::roundTrip:
        // Flipping reversed tells the caller to hand in the path in the other direction for the
        // next leg.
        out.reversed = !input.reversed;
        out.traveledMeters = 0.0;
        out.subtitle = QStringLiteral("Returning") + kTextSeparator + input.kmhLabel;
        break;
    }
    return out;
}

QString routeDestinationName(const QList<Place>& stops, bool reversed)
{
    if (stops.isEmpty()) {
        return QStringLiteral("destination");
    }
    return reversed ? stops.front().title : stops.back().title;
}

QString routeProgressSubtitle(double traveledMeters, double pathLength, const QString& kmhLabel)
{
    return Geo::distanceLabel(traveledMeters) + QStringLiteral(" of ") + Geo::distanceLabel(pathLength) +
           kTextSeparator + kmhLabel;
}

QString routeStartSubtitle(qsizetype stopCount, TravelPace pace)
{
    return QString::number(stopCount) + QStringLiteral(" stops") + kTextSeparator + paceName(pace);
}

} // namespace quillo
