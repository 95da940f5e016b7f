/*
 * Checks the map camera rules and the joystick pad's input math as plain functions. Each test
 * builds regions or places and compares the region, flag or pad input computed from them with
 * worked numbers.
 */
#include "app/gui/workspace/camera_rules.h"
#include "app/gui/workspace/joystick_pad_rules.h"
#include "support/places.h"

#include <gtest/gtest.h>

#include <numbers>

namespace quillo {
namespace {

TEST(CameraRules, ZoomScalesBothSpansWithinTheLimits)
{
    struct Case {
        double span;
        double factor;
        double expected;
    };
    // Halving 0.003 would give 0.0015 but stops at 0.002, and doubling 100 stops at 140, so these
    // cases pin the span limits. Doubling 0.04 to 0.08 passes unchanged.
    for (const Case& c : {Case{0.003, 0.5, 0.002}, Case{100, 2, 140}, Case{0.002, 0.5, 0.002}, Case{0.04, 2, 0.08}}) {
        const MapRegion zoomed = zoomRegion({48.0, 2.0, c.span, c.span}, c.factor);
        EXPECT_DOUBLE_EQ(zoomed.latitudeDelta, c.expected);
        EXPECT_DOUBLE_EQ(zoomed.longitudeDelta, c.expected);
        EXPECT_DOUBLE_EQ(zoomed.centerLatitude, 48.0);
    }
    // A halving then a doubling restores spans that stay inside the limits, each span scaled on
    // its own.
    const MapRegion back = zoomRegion(zoomRegion({1, 1, 0.3, 0.5}, 0.5), 2);
    EXPECT_DOUBLE_EQ(back.latitudeDelta, 0.3);
    EXPECT_DOUBLE_EQ(back.longitudeDelta, 0.5);
}

TEST(CameraRules, RecenterPrefersTheLivePlaceAndResetsWideSpans)
{
    const Place live = testing::placeAt(10, 20);
    const Place selected = testing::placeAt(30, 40);
    EXPECT_FALSE(recenterRegion({0, 0, 1, 1}, std::nullopt, std::nullopt));
    const MapRegion exact = *recenterRegion({0, 0, 0.2, 0.3}, live, selected);
    EXPECT_EQ(exact, (MapRegion{10, 20, 0.2, 0.3}));
    // A latitude span of 0.21 resets both spans to 0.04, while 0.2 and 0.3 were kept above. The
    // live place wins over the selection when both exist.
    const MapRegion wide = *recenterRegion({0, 0, 0.21, 0.01}, std::nullopt, selected);
    EXPECT_EQ(wide, (MapRegion{30, 40, 0.04, 0.04}));
}

TEST(CameraRules, FocusPrefersTheSelectionAndCapsEachDelta)
{
    const Place live = testing::placeAt(10, 20);
    const Place selected = testing::placeAt(30, 40);
    // Each delta is capped at 0.04 separately: 0.03 stays and 0.5 becomes 0.04.
    EXPECT_EQ(*focusRegion({0, 0, 0.03, 0.5}, selected, live), (MapRegion{30, 40, 0.03, 0.04}));
    EXPECT_EQ(*focusRegion({0, 0, 1, 1}, std::nullopt, live), (MapRegion{10, 20, 0.04, 0.04}));
    EXPECT_FALSE(focusRegion({0, 0, 1, 1}, std::nullopt, std::nullopt));
    // Keeps the spans as they are and moves the centre to the live place.
    EXPECT_EQ(followRegion({0, 0, 0.3, 0.7}, live), (MapRegion{10, 20, 0.3, 0.7}));
}

TEST(CameraRules, PinGivesWayOnlyToALiveMarkerOnTheSameSpot)
{
    const Place live = testing::placeAt(48.0, 2.0);
    // An offset of 0.000009 on both axes still hides the pin, while 0.00001 in latitude or 0.00002
    // in longitude shows it. With no live place, the pin shows.
    EXPECT_TRUE(pinHiddenByLiveMarker(testing::placeAt(48.000009, 2.000009), live));
    EXPECT_FALSE(pinHiddenByLiveMarker(testing::placeAt(48.00001, 2.0), live));
    EXPECT_FALSE(pinHiddenByLiveMarker(testing::placeAt(48.0, 2.00002), live));
    EXPECT_FALSE(pinHiddenByLiveMarker(testing::placeAt(48.0, 2.0), std::nullopt));
}

TEST(JoystickPad, DragIsHeldToTheRadiusWithBearingFromNorth)
{
    // A drag 100 to the right with radius 44 is held to 44 on the same line, giving fraction 1 and
    // bearing pi/2, which is east.
    const PadInput far = padInput({100, 0}, 44);
    EXPECT_DOUBLE_EQ(far.offset.width(), 44);
    EXPECT_DOUBLE_EQ(far.offset.height(), 0);
    EXPECT_DOUBLE_EQ(far.fraction, 1.0);
    EXPECT_DOUBLE_EQ(far.bearing, std::numbers::pi / 2);
    const PadInput small = padInput({3, 0}, 44);
    // 3 out of a radius of 44 is about 0.068.
    EXPECT_NEAR(small.fraction, 0.068, 0.001);
    // Screen y grows downward, so -20 points north (0), +20 south (pi), and -10 in x west (-pi/2).
    EXPECT_DOUBLE_EQ(padInput({0, -20}, 44).bearing, 0.0);
    EXPECT_NEAR(padInput({0, 20}, 44).bearing, std::numbers::pi, 1e-12);
    EXPECT_NEAR(padInput({-10, 0}, 44).bearing, -std::numbers::pi / 2, 1e-12);
}

} // namespace
} // namespace quillo
