/*
 * Turns a chosen session length into seconds and an end time, and formats a running session's
 * remaining time, end time and activity as display text. sessionEndTime builds on
 * sessionLengthSeconds, which saturates custom hours and minutes so any stored values give a
 * bounded length. remainingLabel and endsLabel read the session's expiry and fall back to empty
 * text or none when there is no session or no end.
 */
#include "app/core/appmodel/session/session_texts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr qint64 longestSessionSeconds = qint64(100) * 366 * 24 * 3600;

// a * b + c without overflow, clamped to the range of qint64.
qint64 saturatingMulAdd(qint64 a, qint64 b, qint64 c)
{
    qint64 product = 0;
    // An overflowing product takes the sign of the true result: opposite signs clamp to the
    // minimum, equal signs to the maximum.
    if (__builtin_mul_overflow(a, b, &product)) {
        return ((a < 0) != (b < 0)) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    qint64 sum = 0;
    // Adding c can only overflow towards c's own sign, so that sign picks the end to clamp to.
    if (__builtin_add_overflow(product, c, &sum)) {
        return c < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return sum;
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<qint64> sessionLengthSeconds(SessionLength length, qint64 customHours, qint64 customMinutes)
{
    switch (length) {
    case SessionLength::fifteen:
        return 900;
    case SessionLength::thirty:
        return 1800;
    case SessionLength::oneHour:
        return 3600;
    case SessionLength::fourHours:
        return 14400;
    case SessionLength::eightHours:
        return 28800;
    case SessionLength::custom: {
        // Example: 2 h 30 min gives 150 minutes, then 9000 seconds; 0 h 0 min or negative hours
        // floor at 1 minute, so 60 seconds.
        const qint64 minutes = std::max<qint64>(1, saturatingMulAdd(customHours, 60, customMinutes));
        // A saturated minute count, such as from huge stored hours, ends here at the century cap.
        return std::min(longestSessionSeconds, saturatingMulAdd(minutes, 60, 0));
    }
    case SessionLength::unlimited:
        return std::nullopt;
    }
    // Reached only for a value outside the listed lengths, which is treated as unlimited.
    return std::nullopt;
}

std::optional<QDateTime> sessionEndTime(const QDateTime& from, SessionLength length, qint64 customHours,
                                        qint64 customMinutes)
{
    const auto seconds = sessionLengthSeconds(length, customHours, customMinutes);
    if (!seconds) {
        return std::nullopt;
    }
    return from.addSecs(*seconds);
}

QString remainingLabel(const std::optional<LiveSession>& session, const QDateTime& now)
{
    if (!session) {
        return {};
    }
    if (!session->expiresAt) {
        return QStringLiteral("Unlimited");
    }
    // Whole seconds, the fraction dropped towards zero.
    const qint64 seconds = std::max<qint64>(0, now.msecsTo(*session->expiresAt) / 1000);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    // Example: 3725 s gives 1, 2 and 5, so "1:02:05"; 65 s gives "01:05". Hours are not padded and
    // minutes are. An expiry already past shows "00:00".
    if (seconds >= 3600) {
        return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
    }
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
}

std::optional<QString> endsLabel(const std::optional<LiveSession>& session)
{
    if (!session || !session->expiresAt) {
        return std::nullopt;
    }
    const QTime time = session->expiresAt->toLocalTime().time();
    return QStringLiteral("Restores at ") + QLocale().toString(time, QLocale::ShortFormat);
}

QString activityTitle(const MotionMode& motion, bool routePaused, bool joystickLocked)
{
    switch (motion.kind) {
    case MotionMode::Kind::route:
        return routePaused ? QStringLiteral("Route Paused") : QStringLiteral("Simulating Route");
    case MotionMode::Kind::hold:
        return routePaused ? QStringLiteral("Paused") : QStringLiteral("Location Active");
    case MotionMode::Kind::joystick:
        return joystickLocked ? QStringLiteral("Auto-Move") : QStringLiteral("Moving Freely");
    }
    return {};
}

QString motionKindText(const MotionMode& motion)
{
    switch (motion.kind) {
    case MotionMode::Kind::joystick:
        return QStringLiteral("joystick");
    case MotionMode::Kind::hold:
        return QStringLiteral("hold");
    case MotionMode::Kind::route:
        return QStringLiteral("route");
    }
    return {};
}

} // namespace quillo
