// A task nobody awaits still reports what it throws: one line in the model's log.
#include "app/appmodel/detached_task.h"
#include "tests/support/captured_log.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Suspends on a one-shot timer before it throws, so its failure is reported after the task that
// throws at once.
QCoro::Task<> throwsAfterAWait(bool* resumed)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    // The await yields to the event loop, which is why its line is expected second in the log.
    co_await timer;
    *resumed = true;
    throw std::runtime_error("the phone went away");
}

QCoro::Task<> throwsAtOnce()
{
    // An int carries no message, so this reaches the wording used for errors without text.
    throw 42;
    // Never reached, but it makes the function a coroutine, so the throw lands in the task instead
    // of leaving the call.
    co_return;
}

QCoro::Task<> succeeds(bool* ran)
{
    *ran = true;
    co_return;
}

TEST(DetachedTask, WhatATaskThrowsIsLogged)
{
    CapturedLog log("quillo.appmodel");
    bool resumed = false;
    bool ran = false;
    quillo::detach(throwsAfterAWait(&resumed), "the test lookup");
    quillo::detach(throwsAtOnce(), "the quick task");
    quillo::detach(succeeds(&ran), "the good task");
    // Exactly two lines are awaited: the task that succeeds must log nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.size() == 2; }, 2000));
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.lines.at(0), QStringLiteral("the quick task failed with an error that carries no text"));
    EXPECT_EQ(log.lines.at(1), QStringLiteral("the test lookup failed: the phone went away"));
}

} // namespace
