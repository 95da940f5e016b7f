// The notifier the Android side waits on: each waiter wakes once per wait, from the event loop, however many
// notifications come before it runs; a waiter that waits again sleeps until the next one.
#include "app/core/engines/android_notifier.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

QCoro::Task<> waitTwice(AndroidNotifier& notifier, int& wakes)
{
    co_await notifier.next();
    ++wakes;
    co_await notifier.next();
    ++wakes;
}

TEST(AndroidNotifier, AWaiterWakesOncePerWaitHoweverManyNotificationsCome)
{
    AndroidNotifier notifier;
    int wakes = 0;
    QCoro::Task<> waiter = waitTwice(notifier, wakes);
    notifier.notify();
    notifier.notify();   // before the waiter has run: it was waiting only once
    EXPECT_EQ(wakes, 0); // never inside the notifying call
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(wakes, 1);
    notifier.notify();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(wakes, 2);
}

} // namespace
} // namespace quillo
