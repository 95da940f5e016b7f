/*
 * Checks that several schedule calls in one event turn collapse into a single refresh on a later
 * turn. It also checks that flush runs a pending refresh at once, cancel drops it, and destroying
 * the owner stops the callback. Each test counts refreshes only after draining events until idle.
 */
#include "app/ui/refresh_coalescer.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(RefreshCoalescer, AskingSeveralTimesInOneTurnRefreshesOnceInTheNext)
{
    QObject owner;
    int refreshes = 0;
    auto* coalescer = new RefreshCoalescer(&owner, [&] { ++refreshes; });
    coalescer->schedule();
    coalescer->schedule();
    coalescer->schedule();
    // Nothing runs inside schedule itself.
    EXPECT_EQ(refreshes, 0);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 1);

    coalescer->schedule();
    EXPECT_TRUE(coalescer->isPending());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(coalescer->isPending());
    EXPECT_EQ(refreshes, 2);
}

TEST(RefreshCoalescer, FlushRefreshesNowAndCancelDropsThePendingRefresh)
{
    QObject owner;
    int refreshes = 0;
    auto* coalescer = new RefreshCoalescer(&owner, [&] { ++refreshes; });
    coalescer->schedule();
    coalescer->flush();
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    // The drain after flush proves that flush also cleared the pending refresh rather than running
    // it twice.
    EXPECT_EQ(refreshes, 1);

    coalescer->schedule();
    coalescer->cancel();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 1);
}

TEST(RefreshCoalescer, NoRefreshAfterItsOwnerIsGone)
{
    int refreshes = 0;
    {
        QObject owner;
        auto* coalescer = new RefreshCoalescer(&owner, [&] { ++refreshes; });
        coalescer->schedule();
    }
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(refreshes, 0);
}

} // namespace
} // namespace quillo
