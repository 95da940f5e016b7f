/*
 * Tests stepAlongRoute, the per-tick advance along a MeasuredPath, on the straight 200 m kPath.
 * Each step moves the speed times 0.35 s, for example 1.4 m/s × 0.35 = 0.49 m. RouteStepInput
 * carries the travelled metres, loop mode, direction and label in, and the output carries them
 * back for the next step. The tests cover distance per pace, the progress subtitle, each loop mode
 * at the end, bounded natural drift that spares the arrival, and the destination-name helpers.
 */
#include <gtest/gtest.h>

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/route_motion.h"
#include "support/motion_scripted_drift.h"

using namespace quillo;

namespace {

// Points due east (bearing π/2) of (10, 20), so the path is one straight line.
Coordinate east(double meters)
{
    return Geo::destination(Coordinate{10.0, 20.0}, M_PI / 2, meters);
}

// Three points about 100 m apart on one line, 200 m in all.
const QList<Coordinate> kPath{east(0), east(100), east(200)};

// Builds a walking-speed, once-mode step toward Office with a 5 km/h label. Tests override single
// fields as needed.
RouteStepInput input(double traveled, RouteLoopMode mode = RouteLoopMode::once, bool reversed = false)
{
    RouteStepInput in;
    in.traveledMeters = traveled;
    in.speed = 1.4;
    in.loopMode = mode;
    in.reversed = reversed;
    in.destinationName = QStringLiteral("Office");
    in.kmhLabel = QStringLiteral("5 km/h");
    return in;
}

} // namespace

TEST(RouteMotionStep, TravelsIntervalTimesPaceEachStep)
{
    struct Row {
        TravelPace pace;
        double customKmh;
        double metersPerStep;
    };
    // Metres per step are 0.35 × speed. Walk gives 0.49, cycle 1.47, drive 4.865, custom 36 km/h
    // gives 10 m/s or 3.5 m, and custom 0.5 km/h hits the 1 km/h floor, giving 0.35/3.6.
    const Row rows[] = {
        {TravelPace::walk, 18, 0.49},  {TravelPace::cycle, 18, 1.47},         {TravelPace::drive, 18, 4.865},
        {TravelPace::custom, 36, 3.5}, {TravelPace::custom, 0.5, 0.35 / 3.6},
    };
    const MeasuredPath path(kPath);
    ScriptedDrift drift;
    for (const Row& row : rows) {
        RouteStepInput in = input(0);
        in.speed = paceSpeed(row.pace, row.customKmh);
        // Twenty steps cover at most 97.3 m, well inside the 200 m path, so no end handling takes
        // part.
        for (int step = 0; step < 20; ++step) {
            const auto out = stepAlongRoute(path, in, drift.draw());
            in.traveledMeters = out.traveledMeters;
        }
        EXPECT_NEAR(in.traveledMeters, 20 * row.metersPerStep, 1e-9) << paceName(row.pace).toStdString();
        // On a straight path the distance from the start equals the travelled metres, to within a
        // millimetre.
        EXPECT_NEAR(Geo::distance(kPath.front(), path.along(in.traveledMeters).coordinate), in.traveledMeters, 1e-3);
    }
    EXPECT_TRUE(drift.ranges().empty()) << "no randomness without natural drift";
}

TEST(RouteMotionStep, OnTheWaySubtitleShowsProgress)
{
    const MeasuredPath path(kPath);
    ScriptedDrift drift;
    // 149.6 + 0.49 = 150.09 m, which the subtitle rounds to 150 m of 200 m.
    const auto out = stepAlongRoute(path, input(149.6), drift.draw());
    EXPECT_FALSE(out.arrived);
    EXPECT_NEAR(out.traveledMeters, 150.09, 1e-9);
    EXPECT_EQ(out.subtitle, QStringLiteral("150 m of 200 m \u00B7 5 km/h"));
}

TEST(RouteMotionStep, EndOfPathInEachLoopMode)
{
    struct Row {
        RouteLoopMode mode;
        bool reversed;
        double traveledAfter;
        bool reversedAfter;
        bool hold;
        QString subtitle;
    };
    const MeasuredPath path(kPath);
    const double length = path.length();
    // Once holds at the full length. Loop resets to 0 in the same direction. A round trip resets
    // to 0 and flips the direction either way.
    const Row rows[] = {
        {RouteLoopMode::once, false, length, false, true, QStringLiteral("Arrived at Office \u00B7 Holding")},
        {RouteLoopMode::loop, false, 0.0, false, false, QStringLiteral("Looping \u00B7 5 km/h")},
        {RouteLoopMode::roundTrip, false, 0.0, true, false, QStringLiteral("Returning \u00B7 5 km/h")},
        {RouteLoopMode::roundTrip, true, 0.0, false, false, QStringLiteral("Returning \u00B7 5 km/h")},
    };
    for (const Row& row : rows) {
        ScriptedDrift drift;
        // Starting 0.1 m short, one 0.49 m step overshoots, so every row reaches the end.
        const auto out = stepAlongRoute(path, input(length - 0.1, row.mode, row.reversed), drift.draw());
        EXPECT_TRUE(out.arrived);
        EXPECT_EQ(out.position, kPath.back()) << "the arrival step publishes the end point";
        EXPECT_DOUBLE_EQ(out.traveledMeters, row.traveledAfter);
        EXPECT_EQ(out.reversed, row.reversedAfter);
        EXPECT_EQ(out.holdNow, row.hold);
        EXPECT_EQ(out.subtitle, row.subtitle);
    }
}

TEST(RouteMotionStep, NaturalDriftStaysWithinItsBoundsAndSparesTheArrival)
{
    const MeasuredPath path(kPath);
    // Three draws are made: a speed factor of 0.92 to 1.08, a direction over the full circle, and
    // a sideways offset of 0.2 to 1.4 m. A share of 0.3 gives a factor of 0.968 and an offset of
    // 0.56 m.
    for (double share : {0.0, 0.3, 1.0}) {
        RouteStepInput in = input(50.0);
        in.naturalDrift = true;
        ScriptedDrift drift({share});
        const auto out = stepAlongRoute(path, in, drift.draw());
        ASSERT_EQ(drift.ranges().size(), 3u);
        EXPECT_EQ(drift.ranges()[0], std::make_pair(0.92, 1.08));
        EXPECT_EQ(drift.ranges()[1], std::make_pair(0.0, 2 * M_PI));
        EXPECT_EQ(drift.ranges()[2], std::make_pair(0.2, 1.4));
        const double factor = 0.92 + 0.16 * share;
        EXPECT_NEAR(out.traveledMeters, 50.0 + 0.35 * 1.4 * factor, 1e-9);
        const double offset = Geo::distance(path.along(out.traveledMeters).coordinate, out.position);
        EXPECT_NEAR(offset, 0.2 + 1.2 * share, 1e-6);
    }

    // 199.9 plus at least 0.92 × 0.49 passes the end, so the arrival step draws only the speed and
    // lands exactly on the last point.
    RouteStepInput atEnd = input(199.9, RouteLoopMode::loop);
    atEnd.naturalDrift = true;
    ScriptedDrift drift({1.0});
    const auto out = stepAlongRoute(path, atEnd, drift.draw());
    EXPECT_TRUE(out.arrived);
    EXPECT_EQ(out.position, kPath.back());
    EXPECT_EQ(drift.ranges().size(), 1u) << "only the speed is drawn on the arrival step";
}

TEST(RouteMotionStep, DestinationNameFollowsTheLeg)
{
    Place home{QUuid::createUuid(), QStringLiteral("Home"), {}, 0, 0};
    Place office{QUuid::createUuid(), QStringLiteral("Office"), {}, 0, 0};
    // The name is the last stop, or the first when reversed. An empty list gives "destination".
    EXPECT_EQ(routeDestinationName({home, office}, false), QStringLiteral("Office"));
    EXPECT_EQ(routeDestinationName({home, office}, true), QStringLiteral("Home"));
    EXPECT_EQ(routeDestinationName({}, false), QStringLiteral("destination"));
    // The start subtitle pairs the stop count with the pace name. Lengths of a kilometre or more
    // are shown in km with one decimal: 1234 m shows as 1.2 km.
    EXPECT_EQ(routeStartSubtitle(3, TravelPace::cycle), QStringLiteral("3 stops \u00B7 Cycle"));
    EXPECT_EQ(routeProgressSubtitle(0, 1234, QStringLiteral("50 km/h")),
              QStringLiteral("0 m of 1.2 km \u00B7 50 km/h"));
}
