/*
 * Checks Geo's sphere distances, path lengths, walking along a path, moving on a bearing, and its
 * distance, compass and duration labels against hand-worked values.
 */
#include "app/core/model/geo.h"

#include "qt_printers.h"
#include <cmath>

#include <gtest/gtest.h>
#include <numbers>

using namespace quillo;

namespace {
constexpr double pi = std::numbers::pi;
// Compass cases take bearings in radians, so this converts from degrees; deg(30) is pi/6.
double deg(double degrees)
{
    return degrees * pi / 180;
}
} // namespace

TEST(Geo, KnownDistances)
{
    // 111195 m is one degree of arc on a sphere of about 6371 km radius; the same figure returns
    // below for points straddling the 180° meridian.
    EXPECT_NEAR(Geo::distance({0, 0}, {0, 1}), 111195, 1);
    EXPECT_EQ(Geo::distance({48.1, 11.5}, {48.1, 11.5}), 0.0);
    // Paris to London, about 343.5 km on this sphere: within 0.1 %.
    const double parisLondon = Geo::distance({48.8566, 2.3522}, {51.5074, -0.1278});
    EXPECT_NEAR(parisLondon, 343'560, 343.5);
    // Across the 180° meridian the short way is taken.
    EXPECT_NEAR(Geo::distance({0, 179.5}, {0, -179.5}), 111195, 1);
}

TEST(Geo, Length)
{
    EXPECT_EQ(Geo::length({}), 0.0);
    EXPECT_EQ(Geo::length({{1, 1}}), 0.0);
    EXPECT_NEAR(Geo::length({{0, 0}, {0, 1}, {1, 1}}), 2 * 111195, 2);
}

TEST(Geo, AlongEndsAndBeyond)
{
    const Coordinate a{0, 0};
    const Coordinate b = Geo::destination(a, 0, 100); // 100 m north
    ASSERT_NEAR(Geo::distance(a, b), 100, 1e-6);

    const auto quarter = Geo::along({a, b}, 25);
    EXPECT_FALSE(quarter.arrived);
    EXPECT_NEAR(quarter.coordinate.latitude, b.latitude / 4, 1e-12);

    // Reaching exactly the path's length is not yet arrival; only going past it sets arrived and
    // clamps to the last point.
    const auto end = Geo::along({a, b}, 100);
    EXPECT_FALSE(end.arrived);
    EXPECT_NEAR(end.coordinate.latitude, b.latitude, 1e-12);

    const auto beyond = Geo::along({a, b}, 100.5);
    EXPECT_TRUE(beyond.arrived);
    EXPECT_EQ(beyond.coordinate, b);

    EXPECT_EQ(Geo::along({a, b}, 0).coordinate, a);
    EXPECT_FALSE(Geo::along({a, b}, -5).arrived);
    EXPECT_TRUE(Geo::along({}, 10).arrived);
    EXPECT_EQ(Geo::along({}, 10).coordinate, (Coordinate{0, 0}));
    EXPECT_TRUE(Geo::along({b}, 0).arrived);
    EXPECT_EQ(Geo::along({b}, 0).coordinate, b);
}

TEST(Geo, AlongSkipsTinySegments)
{
    const Coordinate a{10, 10};
    // a to a2 is 0.3 m, and landing within 0.01 m of 10 m from a2 shows that step counts for
    // nothing, since counting it would leave 9.7 m.
    const Coordinate a2 = Geo::destination(a, pi / 2, 0.3);
    const Coordinate c = Geo::destination(a2, 0, 100);
    const auto landed = Geo::along({a, a2, c}, 10);
    EXPECT_FALSE(landed.arrived);
    EXPECT_NEAR(Geo::distance(a2, landed.coordinate), 10, 0.01);

    const Coordinate d = Geo::destination(a2, 0, 0.2);
    const auto tiny = Geo::along({a, a2, d}, 0.1);
    EXPECT_TRUE(tiny.arrived);
    EXPECT_EQ(tiny.coordinate, d);
}

TEST(Geo, DestinationWrapsAcrossTheDateLine)
{
    // 50 km is about 0.45° at the equator, so 179.9 + 0.45 = 180.35 wraps to -179.65.
    const Coordinate east = Geo::destination({0, 179.9}, pi / 2, 50'000);
    EXPECT_NEAR(east.longitude, -179.65, 0.01);
    EXPECT_NEAR(east.latitude, 0, 1e-9);
    const Coordinate west = Geo::destination({0, -179.9}, -pi / 2, 50'000);
    EXPECT_NEAR(west.longitude, 179.65, 0.01);
}

TEST(Geo, DistanceLabel)
{
    const struct {
        double meters;
        const char* text;
    } cases[] = {{999.4, "999 m"}, {999.6, "1000 m"}, {1000, "1.0 km"}, {1500, "1.5 km"},
                 {0, "0 m"},       {2449, "2.4 km"},  {850, "850 m"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Geo::distanceLabel(c.meters), QString::fromUtf8(c.text)) << c.meters;
    }
}

TEST(Geo, CompassLabel)
{
    // 20° stays N while 30° is NE, and 337.6° is N again; degrees round without wrapping, so
    // 359.7° reads 360°, while 900° reduces to 180°.
    const struct {
        double bearing;
        const char* text;
    } cases[] = {
        {0, "N · 0°"},        {pi / 2, "E · 90°"},      {-pi / 2, "W · 270°"},    {deg(30), "NE · 30°"},
        {deg(20), "N · 20°"}, {deg(337.6), "N · 338°"}, {deg(359.7), "N · 360°"}, {deg(720 + 180), "S · 180°"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Geo::compassLabel(c.bearing), QString::fromUtf8(c.text)) << c.bearing;
    }
}

TEST(Geo, DurationLabel)
{
    // Seconds are meters over speed: under a minute shows seconds, then rounded minutes (89 s is 1
    // min, 90 s is 2), and 3570 s rounds to 60 min, shown as 1h.
    const struct {
        double meters;
        double speed;
        const char* text;
    } cases[] = {
        {59, 1, "59s"},
        {60, 1, "1 min"},
        {89, 1, "1 min"},
        {90, 1, "2 min"},
        {59 * 60 + 29, 1, "59 min"},
        {59 * 60 + 30, 1, "1h"},
        {65 * 60, 1, "1h 5m"},
        {120 * 60, 1, "2h"},
        {100, 0.2, "—"},
        {100, 0, "—"},
        {42, 1, "42s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Geo::durationLabel(c.meters, c.speed), QString::fromUtf8(c.text)) << c.meters;
    }
}
