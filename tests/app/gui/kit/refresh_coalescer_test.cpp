/*
 * Checks that a RefreshCoalescer turns many schedule calls in one event-loop turn into a single
 * call of its refresh function in a later turn, under each of its two timings. flush runs a
 * pending refresh at once and clears it, cancel drops it, and destroying the owner passed to the
 * constructor stops it. Each test drains the event loop with drainUntilIdle and asserts that it
 * returned true before counting refreshes. The last test records the order of a refresh and a
 * zero-delay timer started just before it.
 */
#include "app/gui/kit/refresh_coalescer.h"
#include "tests/support/event_drain.h"

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// Runs each TEST_P once for each Timing value listed in INSTANTIATE_TEST_SUITE_P below.
class RefreshCoalescerTiming : public ::testing::TestWithParam<RefreshCoalescer::Timing> {};

TEST_P(RefreshCoalescerTiming, AskingSeveralTimesInOneTurnRefreshesOnceInTheNext)
{
    QObject owner;
    int refreshes = 0;
    auto* coalescer = new RefreshCoalescer(
        &owner, [&] { ++refreshes; }, GetParam());
    coalescer->schedule();
    coalescer->schedule();
    coalescer->schedule();
    // Nothing runs in the turn that scheduled it: three calls give zero refreshes until the loop
    // is drained, then exactly one.
    EXPECT_EQ(refreshes, 0);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 1);

    coalescer->schedule();
    EXPECT_TRUE(coalescer->isPending());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(coalescer->isPending());
    EXPECT_EQ(refreshes, 2);
}

TEST_P(RefreshCoalescerTiming, FlushRefreshesNowAndCancelDropsThePendingRefresh)
{
    QObject owner;
    int refreshes = 0;
    auto* coalescer = new RefreshCoalescer(
        &owner, [&] { ++refreshes; }, GetParam());
    coalescer->schedule();
    coalescer->flush();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(coalescer->isPending());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 1);

    coalescer->schedule();
    coalescer->cancel();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 1);

    // Asked again after a cancel in the same turn: still one refresh.
    coalescer->schedule();
    coalescer->cancel();
    coalescer->schedule();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 2);
}

TEST_P(RefreshCoalescerTiming, NoRefreshAfterItsOwnerIsGone)
{
    int refreshes = 0;
    {
        QObject owner;
        auto* coalescer = new RefreshCoalescer(
            &owner, [&] { ++refreshes; }, GetParam());
        coalescer->schedule();
    }
    // Leaving the block destroys owner while its refresh is still pending, so the drain must call
    // nothing.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 0);
}

INSTANTIATE_TEST_SUITE_P(Timings, RefreshCoalescerTiming,
                         ::testing::Values(RefreshCoalescer::Timing::afterPendingTimers,
                                           RefreshCoalescer::Timing::beforeTimers));

TEST(RefreshCoalescer, RefreshesAfterOrBeforeTheZeroDelayTimersStartedEarlierInTheTurn)
{
    struct Row {
        RefreshCoalescer::Timing timing;
        QStringList order;
    };
    // The expected order for each timing: afterPendingTimers lets the timer already started fire
    // first, and beforeTimers refreshes ahead of it.
    const Row rows[] = {
        {RefreshCoalescer::Timing::afterPendingTimers, {QStringLiteral("timer"), QStringLiteral("refresh")}},
        {RefreshCoalescer::Timing::beforeTimers, {QStringLiteral("refresh"), QStringLiteral("timer")}},
    };
    for (const Row& row : rows) {
        QObject owner;
        QStringList order;
        auto* coalescer = new RefreshCoalescer(
            &owner, [&] { order << QStringLiteral("refresh"); }, row.timing);
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] { order << QStringLiteral("timer"); });
        timer.start();
        coalescer->schedule();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(order, row.order);
    }
}

} // namespace
} // namespace quillo
