/*
 * Math for Move Freely that needs no model. It clamps joystick deflection, derives the locked
 * input and the nudge bearing and length, and moves a position by one timed step. All randomness
 * comes through the DriftDraw handed in, so a fixed draw makes every result reproducible.
 */
#include "app/core/appmodel/session/joystick_math.h"

#include "app/core/appmodel/session/session_texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/posix_number.h"

namespace quillo {

namespace {
constexpr double kNudgeSeconds = 2.5;
constexpr double kShortestNudge = 18.0;
constexpr double kJoystickSpeedDriftLow = 0.93;
constexpr double kJoystickSpeedDriftHigh = 1.07;
constexpr double kJoystickPositionDriftLow = 0.1;  // metres
constexpr double kJoystickPositionDriftHigh = 0.9; // metres
} // namespace

double clampJoystickFraction(double fraction)
{
    // Written as !(x > 0) so that a NaN, like zero or any negative value, falls to 0.
    if (!(fraction > 0.0)) {
        return 0.0;
    }
    return fraction > 1.0 ? 1.0 : fraction;
}

bool isJoystickStopInput(std::optional<double> bearing, double fraction)
{
    return !bearing || fraction < kJoystickDeadZone;
}

JoystickInput lockedJoystickInput(std::optional<double> bearing, double fraction)
{
    JoystickInput input;
    input.bearing = bearing.value_or(0.0);
    // Example: 0.5 is raised to 0.9 and 0.95 stays, so the knob below sits 0.9 × 44 = 39.6 points
    // from the centre.
    input.fraction = fraction <= kLockedMinimumFraction ? kLockedMinimumFraction : fraction;
    const double r = input.fraction * kJoystickPadRadius;
    input.offset = QSizeF(std::sin(input.bearing) * r, -std::cos(input.bearing) * r);
    return input;
}

double nudgeBearing(double dx, double dy)
{
    // atan2(dx, -dy) measures clockwise from north. A drag right (dx > 0, dy = 0) gives π/2, east,
    // and a drag up gives 0.
    return std::atan2(dx, -dy);
}

double nudgeDistance(double paceSpeed)
{
    // Example: a pace of 5 m/s gives 12.5 m, raised to the 18 m floor, and 10 m/s gives 25 m.
    return std::max(paceSpeed * kNudgeSeconds, kShortestNudge);
}

QString nudgeSubtitle(double bearing, double meters)
{
    return QStringLiteral("Move Freely") + kTextSeparator + Geo::compassLabel(bearing) + QStringLiteral(" \u00B7 +") +
           Geo::distanceLabel(meters);
}

JoystickStepOutcome stepJoystick(const Coordinate& from, double bearing, double fraction, double interval,
                                 double paceSpeed, bool naturalDrift, const DriftDraw& drift)
{
    // With drift on, the draw is called three times in a fixed order: speed factor, drift bearing,
    // then drift metres. A test's sequence of values must follow that order.
    const double factor = naturalDrift ? drift(kJoystickSpeedDriftLow, kJoystickSpeedDriftHigh) : 1.0;
    JoystickStepOutcome out;
    out.position = Geo::destination(from, bearing, interval * factor * paceSpeed * fraction);
    if (naturalDrift) {
        const double driftBearing = drift(0.0, 2.0 * std::numbers::pi);
        const double meters = drift(kJoystickPositionDriftLow, kJoystickPositionDriftHigh);
        out.position = Geo::destination(out.position, driftBearing, meters);
    }
    // The shown speed is the steered one; the drift factor stays invisible.
    out.subtitle = Geo::compassLabel(bearing) + kTextSeparator +
                   QString::fromStdString(formatFixed(paceSpeed * fraction * 3.6, 1)) + QStringLiteral(" km/h");
    return out;
}

} // namespace quillo
