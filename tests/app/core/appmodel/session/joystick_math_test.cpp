/*
 * Tests the joystick and nudge arithmetic: clamping the knob fraction, the dead zone, the locked
 * input, nudge bearings and distances, and a joystick step with and without drift. Drift comes
 * from ScriptedDrift, which records each range asked for. The tests treat each draw as the low end
 * plus the given share of the range width, so offsets can be predicted exactly.
 */
#include <gtest/gtest.h>

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/joystick_math.h"
#include "support/motion_scripted_drift.h"

using namespace quillo;

TEST(JoystickMath, FractionIsClampedAndTheDeadZoneStops)
{
    // NaN and negative fractions clamp to 0, and fractions above 1 clamp to 1.
    EXPECT_EQ(clampJoystickFraction(-0.3), 0.0);
    EXPECT_EQ(clampJoystickFraction(std::nan("")), 0.0);
    EXPECT_EQ(clampJoystickFraction(0.5), 0.5);
    EXPECT_EQ(clampJoystickFraction(1.7), 1.0);

    // No fraction means stop. Any fraction below 0.12 is the dead zone, whatever the bearing,
    // while 0.12 itself steers.
    EXPECT_TRUE(isJoystickStopInput(std::nullopt, 1.0));
    EXPECT_TRUE(isJoystickStopInput(0.3, 0.10));
    EXPECT_TRUE(isJoystickStopInput(0.3, 0.1199));
    EXPECT_FALSE(isJoystickStopInput(0.3, 0.12));
}

TEST(JoystickMath, LockSteersAtNinetyPercentAtLeast)
{
    // With no bearing the lock points north and lifts the fraction to 0.9. The offset is the
    // fraction times a 44-point radius, so 0.9 × 44 = 39.6 upward, shown as a negative height.
    const auto north = lockedJoystickInput(std::nullopt, 0.0);
    EXPECT_EQ(north.bearing, 0.0);
    EXPECT_EQ(north.fraction, 0.9);
    EXPECT_NEAR(north.offset.width(), 0.0, 1e-12);
    EXPECT_NEAR(north.offset.height(), -39.6, 1e-12) << "the knob sits 39.6 points above the centre";

    const auto strong = lockedJoystickInput(M_PI / 2, 0.95);
    EXPECT_EQ(strong.fraction, 0.95);
    EXPECT_NEAR(strong.offset.width(), 0.95 * 44, 1e-12);
    EXPECT_NEAR(strong.offset.height(), 0.0, 1e-12);

    // A fraction of exactly 0.9 is kept as it is.
    EXPECT_EQ(lockedJoystickInput(1.0, 0.9).fraction, 0.9);
}

TEST(JoystickMath, NudgeDirectionsAndDistances)
{
    // Screen y grows downward, so (0, -1) is north. Bearings are radians clockwise from north.
    EXPECT_NEAR(nudgeBearing(0, -1), 0.0, 1e-12);       // up: north
    EXPECT_NEAR(nudgeBearing(1, 0), M_PI / 2, 1e-12);   // right: east
    EXPECT_NEAR(nudgeBearing(0, 1), M_PI, 1e-12);       // down: south
    EXPECT_NEAR(nudgeBearing(-1, 0), -M_PI / 2, 1e-12); // left: west

    // The nudge distance is 2.5 s of travel with an 18 m floor: walking gives 3.5, raised to 18;
    // 7.2 m/s gives exactly 18; 13.9 m/s gives 34.75.
    EXPECT_DOUBLE_EQ(nudgeDistance(paceSpeed(TravelPace::walk, 18)), 18.0);
    EXPECT_DOUBLE_EQ(nudgeDistance(paceSpeed(TravelPace::drive, 18)), 34.75);
    EXPECT_DOUBLE_EQ(nudgeDistance(7.2), 18.0);
    // The subtitle rounds 34.75 m to +35 m.
    EXPECT_EQ(nudgeSubtitle(M_PI / 2, 34.75), QStringLiteral("Move Freely \u00B7 E \u00B7 90\u00B0 \u00B7 +35 m"));
}

TEST(JoystickMath, StepAtWalkingPaceFullDeflection)
{
    const Coordinate start{48.0, 11.0};
    ScriptedDrift drift;
    // A full deflection for 0.35 s at 1.4 m/s moves 0.49 m. The label is 1.4 × 3.6 = 5.04, shown
    // as 5.0, and no drift is drawn.
    const auto out = stepJoystick(start, M_PI / 4, 1.0, 0.35, 1.4, false, drift.draw());
    EXPECT_NEAR(Geo::distance(start, out.position), 0.49, 1e-6);
    EXPECT_EQ(out.subtitle, QStringLiteral("NE \u00B7 45\u00B0 \u00B7 5.0 km/h"));
    EXPECT_TRUE(drift.ranges().empty());

    // A half deflection at 13.9 m/s moves 0.35 × 13.9 × 0.5 = 2.4325 m. The label is 6.95 × 3.6 =
    // 25.02, shown as 25.0.
    const auto half = stepJoystick(start, 0.0, 0.5, 0.35, 13.9, false, drift.draw());
    EXPECT_NEAR(Geo::distance(start, half.position), 0.35 * 13.9 * 0.5, 1e-6);
    EXPECT_EQ(half.subtitle, QStringLiteral("N \u00B7 0\u00B0 \u00B7 25.0 km/h"));
}

TEST(JoystickMath, DriftStaysBoundedAndIsNotShown)
{
    const Coordinate start{48.0, 11.0};
    // Shares 0 and 1 reach both ends: a speed factor of 0.93 to 1.07 and a sideways offset of 0.1
    // to 0.9 m. The subtitle still shows the undrifted 5.0 km/h.
    for (double share : {0.0, 1.0}) {
        ScriptedDrift drift({share});
        const auto out = stepJoystick(start, 0.0, 1.0, 0.35, 1.4, true, drift.draw());
        ASSERT_EQ(drift.ranges().size(), 3u);
        EXPECT_EQ(drift.ranges()[0], std::make_pair(0.93, 1.07));
        EXPECT_EQ(drift.ranges()[2], std::make_pair(0.1, 0.9));
        const Coordinate steered = Geo::destination(start, 0.0, 0.35 * 1.4 * (0.93 + 0.14 * share));
        EXPECT_NEAR(Geo::distance(steered, out.position), 0.1 + 0.8 * share, 1e-6);
        EXPECT_EQ(out.subtitle, QStringLiteral("N \u00B7 0\u00B0 \u00B7 5.0 km/h"));
    }
}
