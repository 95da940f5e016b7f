// The start-up map region of each locale.
#include "app/core/appmodel/map_region.h"

#include <gtest/gtest.h>

using namespace quillo;

// SG, US and ID each get their own region. Every other code, the empty string and lowercase "sg"
// fall back to one shared default, so the code lookup is case-sensitive.
TEST(DefaultRegion, ByRegionCode)
{
    EXPECT_EQ(defaultRegionForCode(QStringLiteral("SG")), (MapRegion{1.35, 103.82, 0.4, 0.4}));
    EXPECT_EQ(defaultRegionForCode(QStringLiteral("US")), (MapRegion{39.5, -98.5, 50.0, 50.0}));
    EXPECT_EQ(defaultRegionForCode(QStringLiteral("ID")), (MapRegion{-2.5, 118.0, 30.0, 30.0}));
    EXPECT_EQ(defaultRegionForCode(QStringLiteral("NL")), (MapRegion{20.0, 0.0, 100.0, 100.0}));
    EXPECT_EQ(defaultRegionForCode(QString()), (MapRegion{20.0, 0.0, 100.0, 100.0}));
    EXPECT_EQ(defaultRegionForCode(QStringLiteral("sg")), (MapRegion{20.0, 0.0, 100.0, 100.0}));
}
