// The clock the engines measure their time-outs on, and the bounded waits built on it.
#include "app/core/engines/engine_clock.h"
#include "app/core/engines/process_runner.h"
#include "support/android_fake_adb.h"
#include "support/manual_clock.h"
#include "tests/support/event_drain.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::testing;
using std::chrono::milliseconds;

namespace {

TEST(SystemClock, CallsBackOnceTheDelayHasPassedUnlessTheHandleWent)
{
    QObject context;
    int kept = 0;
    int dropped = 0;
    const std::unique_ptr<QObject> handle = systemClock()->after(milliseconds(20), &context, [&] { ++kept; });
    systemClock()->after(milliseconds(20), &context, [&] { ++dropped; }).reset();
    ASSERT_TRUE(testsupport::drainPast(milliseconds(20)));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
}

TEST(ManualClock, FiresInOrderOnlyWhatFallsDueAndSkipsWhatWasCalledOff)
{
    ManualClock clock;
    QObject context;
    QStringList fired;
    auto late = clock.after(milliseconds(300), &context, [&] { fired << "late"; });
    auto early = clock.after(milliseconds(100), &context, [&] { fired << "early"; });
    auto cancelled = clock.after(milliseconds(50), &context, [&] { fired << "cancelled"; });
    cancelled.reset();
    EXPECT_EQ(clock.armed(milliseconds(300)), 1);
    clock.advance(milliseconds(299));
    EXPECT_EQ(fired, QStringList{"early"});
    clock.advance(milliseconds(1));
    EXPECT_EQ(fired, (QStringList{"early", "late"}));
    EXPECT_EQ(clock.armed(milliseconds(300)), 0);
}

// A call armed by a callback that holds the clock itself (a kill armed after a termination) must not keep the
// clock alive once its handle or its context went, even when the clock is never moved again.
TEST(ManualClock, LetsGoOfACallWhoseHandleOrContextWent)
{
    auto clock = std::make_shared<ManualClock>();
    const std::weak_ptr<ManualClock> watched = clock;
    auto context = std::make_unique<QObject>();
    auto handle = clock->after(milliseconds(10), context.get(), [clock] { clock->now(); });
    const auto kept = clock->after(milliseconds(10), context.get(), [clock] { clock->now(); });
    handle.reset();
    context.reset();
    clock.reset();
    EXPECT_TRUE(watched.expired());
}

// A process that outlives the wait: the wait ends when the clock says so, and not before.
TEST(WaitUntilExit, EndsWithTheClocksTimeOutWhileTheProcessRuns)
{
    const auto clock = std::make_shared<ManualClock>();
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const auto ended = watch(waitUntilExit(&sleeper, milliseconds(1000), milliseconds(5), clock));
    ASSERT_TRUE(testsupport::drainPast(milliseconds(20)));
    EXPECT_FALSE(ended.done());
    clock->advance(milliseconds(1000));
    ASSERT_TRUE(ended.finish());
    EXPECT_FALSE(*ended.box->value);
    sleeper.kill();
    sleeper.waitForFinished();

    // A process that ends is seen at the next look, with the clock standing still.
    QProcess quick;
    quick.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(quick.waitForStarted());
    const auto exited = watch(waitUntilExit(&quick, milliseconds(1000), milliseconds(5), clock));
    ASSERT_TRUE(exited.finish());
    EXPECT_TRUE(*exited.box->value);
}

} // namespace
