#pragma once
// One step of route motion, free of the model: how far the position moves along the path, what happens at the
// end of the path in each loop mode, and the text the live place shows.
#include <QString>

#include "app/core/appmodel/session/drift_source.h"
#include "app/core/appmodel/session/measured_path.h"
#include "app/core/model/modes.h"
#include "app/core/model/place.h"

namespace quillo {

struct RouteStepInput {
    double traveledMeters = 0.0; // along the current leg, before this step
    double interval = 0.35;      // seconds the step stands for
    double speed = 0.0;          // metres per second
    RouteLoopMode loopMode = RouteLoopMode::once;
    bool reversed = false; // the leg runs from the last stop back to the first
    bool naturalDrift = false;
    QString destinationName; // the stop the current leg heads for
    QString kmhLabel;        // the pace's label, such as "5 km/h"
};

struct RouteStepOutcome {
    Coordinate position;
    double traveledMeters = 0.0;
    bool reversed = false;
    bool arrived = false;
    bool holdNow = false; // a once-route reached its end: motion becomes hold
    QString subtitle;
};

// `path` is already in the direction of travel (reversed by the caller on a return leg).
RouteStepOutcome stepAlongRoute(const MeasuredPath& path, const RouteStepInput& input, const DriftDraw& drift);

// The name of the stop a leg heads for: the first stop on a return leg, else the last; "destination" without stops.
QString routeDestinationName(const QList<Place>& stops, bool reversed);

// "350 m of 1.2 km · 5 km/h": the subtitle while on the way, and after a restart (with 0 m travelled).
QString routeProgressSubtitle(double traveledMeters, double pathLength, const QString& kmhLabel);

// "3 stops · Walk": the subtitle once a route session has started.
QString routeStartSubtitle(qsizetype stopCount, TravelPace pace);

} // namespace quillo
