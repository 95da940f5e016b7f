// When a stranded Android phone's stop may run: one at a time per phone, a few phones at once, and after a refusal
// only once a pause has passed that doubles with each refusal in a row, up to five minutes.
#include "app/core/appmodel/session/stranded_stop_schedule.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

TEST(StrandedStopSchedule, PausesDoubleAfterEachRefusalUpToFiveMinutes)
{
    const struct {
        int refusals;
        qint64 seconds;
    } rows[] = {{0, 0}, {1, 5}, {2, 10}, {3, 20}, {6, 160}, {7, 300}, {40, 300}};
    for (const auto& row : rows) {
        EXPECT_EQ(StrandedStopSchedule::pauseAfter(row.refusals).count(), row.seconds) << row.refusals;
    }
}

TEST(StrandedStopSchedule, APhoneRunsOnceAtATimeAndAfterItsPause)
{
    StrandedStopSchedule schedule;
    const QStringList phones{"A", "B", "C", "D", "E", "F"};
    EXPECT_EQ(schedule.begin(phones + QStringList{"A"}, kStart), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(schedule.begin(phones, kStart), QStringList{}); // no room, and none twice
    schedule.end("A", false, kStart);
    schedule.end("B", true, kStart);
    EXPECT_EQ(schedule.begin(phones, kStart.addSecs(1)), (QStringList{"B", "E"})); // A waits out its pause
    schedule.end("E", false, kStart.addSecs(1));
    EXPECT_FALSE(schedule.due("A", kStart.addSecs(4)));
    EXPECT_TRUE(schedule.due("A", kStart.addSecs(5)));
    // A clock set back leaves no pause as long as the step back.
    EXPECT_TRUE(schedule.due("E", kStart.addSecs(-3600)));
}

} // namespace
