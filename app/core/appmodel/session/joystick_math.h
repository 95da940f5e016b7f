#pragma once
// The rules of Move Freely that need no model: dead zone, the Auto-Move lock's input, nudges and one joystick
// step with its subtitle.
#include <optional>

#include <QSizeF>
#include <QString>

#include "app/core/appmodel/session/drift_source.h"
#include "app/core/model/geo.h"

namespace quillo {

inline constexpr double kJoystickDeadZone = 0.12;
inline constexpr double kJoystickPadRadius = 44.0; // points; the pad's knob travel
inline constexpr double kLockedMinimumFraction = 0.9;

// Deflection into 0...1 (a NaN counts as none).
double clampJoystickFraction(double fraction);

// No direction, or a deflection inside the dead zone.
bool isJoystickStopInput(std::optional<double> bearing, double fraction);

struct JoystickInput {
    double bearing = 0.0;
    double fraction = 0.0;
    QSizeF offset;
};

// What locking Auto-Move steers: the current direction (north without one) at no less than 90 %, with the knob
// drawn where that deflection puts it.
JoystickInput lockedJoystickInput(std::optional<double> bearing, double fraction);

// Screen direction to bearing: negative dy is north, positive dx is east.
double nudgeBearing(double dx, double dy);
// 2.5 seconds at the pace, at least 18 m.
double nudgeDistance(double paceSpeed);
// "Move Freely · E · 90° · +18 m"
QString nudgeSubtitle(double bearing, double meters);

struct JoystickStepOutcome {
    Coordinate position;
    QString subtitle;
};

// One joystick step of `interval` seconds from `from` at `paceSpeed` × `fraction`, drifted when asked.
JoystickStepOutcome stepJoystick(const Coordinate& from, double bearing, double fraction, double interval,
                                 double paceSpeed, bool naturalDrift, const DriftDraw& drift);

} // namespace quillo
