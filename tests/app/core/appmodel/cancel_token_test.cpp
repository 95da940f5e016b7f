// The cancellable sleep of the model's background tasks.
#include "app/core/appmodel/cancel_token.h"

#include "tests/support/event_drain.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> sleepInto(CancelToken token, std::chrono::milliseconds duration, std::optional<bool>* result)
{
    *result = co_await cancellableSleep(token, duration);
}

TEST(CancellableSleep, RunsTheFullDuration)
{
    std::optional<bool> shortSleep;
    std::optional<bool> longSleep;
    CancelToken longToken;
    sleepInto(longToken, 10s, &longSleep);
    sleepInto(CancelToken(), 30ms, &shortSleep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortSleep.has_value(); }, 30'000));
    EXPECT_TRUE(*shortSleep);
    EXPECT_FALSE(longSleep.has_value()); // woken by its own time only, not by another sleep's
    // Ended here rather than left asleep past the end of the run.
    longToken.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return longSleep.has_value(); }, 30'000));
}

TEST(CancellableSleep, CancelCutsItShortAndResumesOutsideCancel)
{
    CancelToken token;
    std::optional<bool> result;
    sleepInto(token, 10s, &result);
    token.cancel();
    // The sleeper resumes from the event loop, not inside cancel(), and without waiting for its timer.
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

TEST(CancellableSleep, AlreadyCancelledTokenDoesNotSleep)
{
    CancelToken token;
    token.cancel();
    std::optional<bool> result;
    sleepInto(token, 10s, &result);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

TEST(CancelToken, CopiesShareTheCancelAndCallbacksRunOnce)
{
    CancelToken token;
    CancelToken copy = token;
    int runs = 0;
    const int kept = token.onCancel([&] { ++runs; });
    const int removed = token.onCancel([&] { runs += 100; });
    token.removeCallback(removed);
    EXPECT_NE(kept, 0);
    copy.cancel();
    copy.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(token.sameAs(copy));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(token.onCancel([&] { ++runs; }), 0);
}

} // namespace
