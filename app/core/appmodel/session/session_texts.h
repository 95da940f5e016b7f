#pragma once
// Lengths, end times and the texts that describe a running session.
#include "app/core/appmodel/session/live_session.h"
#include "app/core/model/modes.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quillo {

// Stands between the parts of a session's texts: "Looping · 5 km/h".
inline const QString kTextSeparator = QStringLiteral(" \u00B7 ");

// Seconds a session of this length lasts; none for unlimited. A custom length is at least one minute, and
// hours and minutes of any size (a damaged state file may hold them) give at most a century.
std::optional<qint64> sessionLengthSeconds(SessionLength length, qint64 customHours, qint64 customMinutes);

// When a session started at `from` ends; none for unlimited.
std::optional<QDateTime> sessionEndTime(const QDateTime& from, SessionLength length, qint64 customHours,
                                        qint64 customMinutes);

// "1:00:00", "59:59", "00:05"; "Unlimited" without an end time; empty without a session.
QString remainingLabel(const std::optional<LiveSession>& session, const QDateTime& now);

// "Restores at " and the local time of day of the end, in the locale's short time format.
std::optional<QString> endsLabel(const std::optional<LiveSession>& session);

// What the phone is doing, for the session pill and the menu.
QString activityTitle(const MotionMode& motion, bool routePaused, bool joystickLocked);

// The motion kind as the stored session keeps it: "joystick", "hold" or "route".
QString motionKindText(const MotionMode& motion);

} // namespace quillo
