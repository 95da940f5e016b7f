// Session lengths, end times and the texts of a running session.
#include "app/core/appmodel/session/session_texts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillo;

namespace {

// Every fixed length is given 5 hours and 5 minutes, and its seconds must not change, so custom
// values only count for `custom`.
TEST(SessionLength, SecondsForEachLength)
{
    const std::pair<SessionLength, std::optional<qint64>> rows[] = {
        {SessionLength::fifteen, 900},     {SessionLength::thirty, 1800},      {SessionLength::oneHour, 3600},
        {SessionLength::fourHours, 14400}, {SessionLength::eightHours, 28800}, {SessionLength::unlimited, std::nullopt},
    };
    for (const auto& [length, seconds] : rows) {
        EXPECT_EQ(sessionLengthSeconds(length, 5, 5), seconds) << caseName(length).toStdString();
    }
}

TEST(SessionLength, CustomIsAtLeastOneMinuteAndCannotOverflow)
{
    // The extremes check that `hours * 3600 + minutes * 60` cannot overflow. Maximum hours alone
    // would already pass the qint64 range.
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    constexpr qint64 small = std::numeric_limits<qint64>::min();
    // 100 × 366 × 86,400 = 3,162,240,000 seconds, the cap every oversized total must hit.
    constexpr qint64 century = qint64(100) * 366 * 24 * 3600;
    // Worked rows: 1 h 30 min = 3600 + 1800 = 5400. Zero or negative totals are raised to the
    // 60-second floor. The minimum hours with maximum minutes still gives 60, and `big / 60` hours
    // times 3600 passes the cap.
    const std::tuple<qint64, qint64, qint64> rows[] = {
        {0, 0, 60},          {-3, -1, 60},
        {1, 30, 5400},       {72, 59, 72 * 3600 + 59 * 60},
        {big, big, century}, {big, 0, century},
        {0, big, century},   {small, small, 60},
        {small, big, 60},    {big / 60, 59, century},
    };
    for (const auto& [hours, minutes, seconds] : rows) {
        EXPECT_EQ(sessionLengthSeconds(SessionLength::custom, hours, minutes), seconds) << hours << " " << minutes;
    }
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // The capped length must still give a valid end after the start.
    const auto farEnd = sessionEndTime(start, SessionLength::custom, big, big);
    ASSERT_TRUE(farEnd.has_value());
    EXPECT_TRUE(farEnd->isValid());
    EXPECT_GT(*farEnd, start);
}

TEST(SessionEndTime, OneHourAndUnlimited)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(sessionEndTime(start, SessionLength::oneHour, 0, 0), start.addSecs(3600));
    EXPECT_FALSE(sessionEndTime(start, SessionLength::unlimited, 0, 0).has_value());
}

TEST(RemainingLabel, FormatsHoursMinutesSeconds)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    // Builds a session started at `now` that ends `msecs` later; a negative value puts the end in
    // the past.
    auto at = [&](qint64 msecs) { return std::optional<LiveSession>(LiveSession{Place{}, now, now.addMSecs(msecs)}); };
    EXPECT_EQ(remainingLabel(std::nullopt, now), QString());
    EXPECT_EQ(remainingLabel(LiveSession{Place{}, now, std::nullopt}, now), QStringLiteral("Unlimited"));
    EXPECT_EQ(remainingLabel(at(3600 * 1000), now), QStringLiteral("1:00:00"));
    // Under an hour the hour field is dropped: 3,599,000 ms shows as 59:59.
    EXPECT_EQ(remainingLabel(at(3599 * 1000), now), QStringLiteral("59:59"));
    // 5,900 ms shows as 00:05, so the partial second is cut, not rounded.
    EXPECT_EQ(remainingLabel(at(5900), now), QStringLiteral("00:05"));
    EXPECT_EQ(remainingLabel(at(-10000), now), QStringLiteral("00:00"));
    // Hours do not wrap at a day: 26 h 1 min 1 s shows as 26:01:01.
    EXPECT_EQ(remainingLabel(at(qint64(26) * 3600 * 1000 + 61000), now), QStringLiteral("26:01:01"));
}

TEST(EndsLabel, NoneWithoutEndAndTimeOfDayOtherwise)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    EXPECT_FALSE(endsLabel(std::nullopt).has_value());
    EXPECT_FALSE(endsLabel(LiveSession{Place{}, now, std::nullopt}).has_value());
    const auto label = endsLabel(LiveSession{Place{}, now, now.addSecs(3600)});
    ASSERT_TRUE(label.has_value());
    EXPECT_TRUE(label->startsWith(QStringLiteral("Restores at ")));
    // The label carries only the time of day, never the date.
    EXPECT_FALSE(label->contains(QStringLiteral("2026")));
}

TEST(ActivityTitle, ByMotionAndFlags)
{
    EXPECT_EQ(activityTitle(MotionMode::route(), true, false), QStringLiteral("Route Paused"));
    EXPECT_EQ(activityTitle(MotionMode::route(), false, false), QStringLiteral("Simulating Route"));
    EXPECT_EQ(activityTitle(MotionMode::hold(), true, false), QStringLiteral("Paused"));
    EXPECT_EQ(activityTitle(MotionMode::hold(), false, true), QStringLiteral("Location Active"));
    EXPECT_EQ(activityTitle(MotionMode::joystick(0, 1), false, true), QStringLiteral("Auto-Move"));
    // For joystick, the first flag gives "Moving Freely" and the second gives "Auto-Move".
    EXPECT_EQ(activityTitle(MotionMode::joystick(0, 1), true, false), QStringLiteral("Moving Freely"));
}

TEST(MotionKindText, NamesEachKind)
{
    EXPECT_EQ(motionKindText(MotionMode::joystick(1, 0.5)), QStringLiteral("joystick"));
    EXPECT_EQ(motionKindText(MotionMode::hold()), QStringLiteral("hold"));
    EXPECT_EQ(motionKindText(MotionMode::route()), QStringLiteral("route"));
}

} // namespace
