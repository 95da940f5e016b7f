// Failures the model carries on from still leave one line in its log: a task nobody awaits that throws, a
// lookup that falls back.
#include "app/core/appmodel/detached_task.h"
#include "support/motion_harness.h"
#include "tests/support/captured_log.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace quillo;

namespace {

// Throws only after a timer wait, so the exception is raised after detach has returned, from a
// coroutine resumed by the event loop.
QCoro::Task<> throwsAfterAWait(bool* resumed)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    *resumed = true;
    throw std::runtime_error("the phone went away");
}

// Throws an int, a value with no text, as soon as the task runs; the co_return makes the function
// a coroutine.
QCoro::Task<> throwsAtOnce()
{
    throw 42;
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
    // Exactly two lines are expected because the succeeding task logs nothing. The quick task's
    // line comes first since it throws without waiting, while the other waits for its timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.size() == 2; }, 30'000));
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.lines.at(0), QStringLiteral("the quick task failed with an error that carries no text"));
    EXPECT_EQ(log.lines.at(1), QStringLiteral("the test lookup failed: the phone went away"));
}

TEST(FailureLog, ARoadLookupThatThrowsFallsBackToTheStopsAndSaysSo)
{
    motiontest::MotionHarness h;
    // Every road lookup throws, so any route needing a road path fails.
    h.roads.immediate = [](const QList<Coordinate>&) -> QList<Coordinate> {
        throw std::runtime_error("no route service");
    };
    CapturedLog log("quillo.appmodel");
    quillo::AppModel& m = *h.model;
    m.routeEditor().addStop(motiontest::place(QStringLiteral("A"), 1, 2));
    m.routeEditor().addStop(motiontest::place(QStringLiteral("B"), 1.01, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 30'000));
    EXPECT_EQ(log.lines.first(), QStringLiteral("the road path lookup failed: no route service"));
    // The fallback route is the two stops themselves, and the lookup no longer reports that it is
    // resolving.
    EXPECT_EQ(m.routeEditor().activeRouteCoordinates().size(), 2);
    EXPECT_FALSE(m.roadPathLookup().resolvingRoadRoute());
}

} // namespace
