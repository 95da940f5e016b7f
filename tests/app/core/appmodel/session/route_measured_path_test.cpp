/*
 * Checks that MeasuredPath, built once from a coordinate list, answers along() the same as
 * Geo::along on the raw list, to within 1e-12 degrees. The cases cover edge distances, empty and
 * single-point paths, skipped short segments and a long random path.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/core/appmodel/session/measured_path.h"

using namespace quillo;

using quillo::MeasuredPath;

namespace {

// A point `meters` north of the origin on the equator's meridian.
Coordinate northOfNullIsland(double meters)
{
    // All points lie on longitude 0, so distances between them add along one meridian.
    return Geo::destination(Coordinate{0.0, 0.0}, 0.0, meters);
}

// Compares both the arrived flag and each coordinate.
void expectSameAsGeo(const QList<Coordinate>& path, double distance)
{
    const MeasuredPath measured(path);
    const auto expected = Geo::along(path, distance);
    const auto actual = measured.along(distance);
    EXPECT_EQ(actual.arrived, expected.arrived) << "distance " << distance;
    EXPECT_NEAR(actual.coordinate.latitude, expected.coordinate.latitude, 1e-12) << "distance " << distance;
    EXPECT_NEAR(actual.coordinate.longitude, expected.coordinate.longitude, 1e-12) << "distance " << distance;
}

} // namespace

TEST(RouteMeasuredPath, EdgeCasesMatchGeo)
{
    const QList<Coordinate> two{northOfNullIsland(0), northOfNullIsland(100)};
    // The distances cover negative, in-range, end and past-end cases. Arrival needs a distance
    // strictly past the length: 100 is not arrived, 100.5 is.
    for (double d : {-5.0, 0.0, 25.0, 99.999, 100.0, 100.5, 1000.0}) {
        expectSameAsGeo(two, d);
    }
    EXPECT_TRUE(MeasuredPath(two).along(100.5).arrived);
    EXPECT_FALSE(MeasuredPath(two).along(100.0).arrived);

    // An empty path arrives at once at (0, 0). A single point has zero length and arrives at
    // distance 0.
    const MeasuredPath empty{QList<Coordinate>{}};
    EXPECT_TRUE(empty.along(3).arrived);
    EXPECT_EQ(empty.along(3).coordinate, (Coordinate{0, 0}));
    const MeasuredPath single{QList<Coordinate>{northOfNullIsland(5)}};
    EXPECT_TRUE(single.along(0).arrived);
    EXPECT_EQ(single.length(), 0.0);
}

TEST(RouteMeasuredPath, ShortSegmentsAreSkippedButCountInTheLength)
{
    // 0.3 m, then 50 m, then a doubled point, then 50 m.
    const QList<Coordinate> path{northOfNullIsland(0), northOfNullIsland(0.3), northOfNullIsland(50.3),
                                 northOfNullIsland(50.3), northOfNullIsland(100.3)};
    const MeasuredPath measured(path);
    EXPECT_NEAR(measured.length(), Geo::length(path), 1e-9);
    // A 0.37 m step samples across the segment joins and just past the 100.3 m end.
    for (double d = 0.0; d <= 101.0; d += 0.37) {
        expectSameAsGeo(path, d);
    }
    // 10 m lands 10 m into the second segment: the skipped 0.3 m is not used up.
    EXPECT_NEAR(Geo::distance(northOfNullIsland(0.3), measured.along(10).coordinate), 10.0, 1e-6);
    // Only short segments: any positive distance arrives at the last point.
    const MeasuredPath stubby(QList<Coordinate>{northOfNullIsland(0), northOfNullIsland(0.2), northOfNullIsland(0.4)});
    EXPECT_TRUE(stubby.along(0.01).arrived);
    EXPECT_EQ(stubby.along(0.01).coordinate, northOfNullIsland(0.4));
}

TEST(RouteMeasuredPath, LongWindingPathMatchesGeoEverywhere)
{
    // The fixed seed 7 keeps the 500-point path, with steps of up to 0.0005 degrees, the same on
    // every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-0.0005, 0.0005);
    QList<Coordinate> path{{48.85, 2.35}};
    for (int i = 0; i < 500; ++i) {
        path.append({path.back().latitude + step(random), path.back().longitude + step(random)});
    }
    const double total = Geo::length(path);
    // Samples are spaced total/997 apart and run 5 m past the end, so the arrived case is compared
    // too.
    for (double d = 0.0; d < total + 5.0; d += total / 997.0) {
        expectSameAsGeo(path, d);
    }
}
