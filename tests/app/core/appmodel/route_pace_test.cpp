/*
 * Checks the pace rules row by row: each pace and custom speed maps to a speed in m/s, a rounded
 * km/h label, and whether the road lookup walks.
 */
#include <gtest/gtest.h>

#include "app/core/appmodel/pace_rules.h"

using namespace quillo;

TEST(RoutePace, SpeedLabelAndTransportByPace)
{
    struct Row {
        TravelPace pace;
        double customKmh;
        double speed;
        const char* label;
        bool walking;
    };
    // Custom speeds are km/h divided by 3.6, and 25 still walks while 25.5 drives. Anything below
    // 1 km/h, including 0, moves at 1 km/h while its label shows 0.
    const Row rows[] = {
        {TravelPace::walk, 18, 1.4, "5 km/h", true},         {TravelPace::cycle, 18, 4.2, "15 km/h", true},
        {TravelPace::drive, 18, 13.9, "50 km/h", false},     {TravelPace::custom, 18, 5.0, "18 km/h", true},
        {TravelPace::custom, 25, 25 / 3.6, "25 km/h", true}, {TravelPace::custom, 25.5, 25.5 / 3.6, "26 km/h", false},
        {TravelPace::custom, 0.5, 1 / 3.6, "0 km/h", true},  {TravelPace::custom, 0.0, 1 / 3.6, "0 km/h", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_DOUBLE_EQ(paceSpeed(row.pace, row.customKmh), row.speed);
        EXPECT_EQ(paceKmhLabel(row.pace, row.customKmh), QString::fromUtf8(row.label));
        EXPECT_EQ(paceIsWalking(row.pace, row.customKmh), row.walking);
    }
}

TEST(RoutePace, BrokenCustomEntryMovesAtTheSlowestPace)
{
    // A NaN custom entry falls back to the same 1 km/h floor.
    EXPECT_DOUBLE_EQ(paceSpeed(TravelPace::custom, std::nan("")), 1 / 3.6);
}
