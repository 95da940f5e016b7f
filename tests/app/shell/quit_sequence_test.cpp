// The one quit path: the phone session is shut down and the stored session cleared before the exit, and a
// second trigger while that runs starts nothing new.
#include "app/shell/quit_sequence.h"
#include "app/shell/termination_signals.h"

#include "core_harness.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using namespace coretest;

TEST(QuitSequence, ShutsThePhoneDownBeforeTheExitAndOnlyOnce)
{
    ReadyHarness harness;
    AppModel& model = *harness.model;
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.85837, 2.29448));
    AppModelProbe::persistSession(model);
    ASSERT_TRUE(harness.store->session().has_value());
    harness.engine->shutdownGate = std::make_shared<Gate>();

    int exits = 0;
    QuitSequence quit(model, [&] { ++exits; });
    quit.request();
    ASSERT_TRUE(settle([&] { return harness.engine->calls.contains(QStringLiteral("shutdown")); }));
    // Ctrl+Q again, then a signal, while the phone is being restored.
    quit.request();
    quit.request();
    EXPECT_TRUE(quit.requested());
    EXPECT_FALSE(quit.finished());
    EXPECT_EQ(exits, 0);

    harness.engine->shutdownGate->open();
    ASSERT_TRUE(settle([&] { return exits > 0; }));
    QTest::qWait(20);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(quit.finished());
    EXPECT_EQ(harness.engine->calls.count(QStringLiteral("shutdown")), 1);
    EXPECT_FALSE(model.session().has_value());
    EXPECT_FALSE(Store(harness.folder.path()).session().has_value());
}

TEST(TerminationSignals, SigtermAndSigintBecomeOneRequestInTheEventLoop)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    QSignalSpy requested(&termination, &TerminationSignals::requested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(requested.wait(2000));
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(requested.wait(2000));
    EXPECT_EQ(requested.count(), 2);
}

TEST(TerminationSignals, OnlyOneInstanceHoldsTheHandlers)
{
    TerminationSignals first;
    TerminationSignals second;
    EXPECT_TRUE(first.installed());
    EXPECT_FALSE(second.installed());
}
