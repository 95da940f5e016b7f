#pragma once
// "Nothing happens" checks. Waiting some milliseconds and then asserting that something did not happen passes
// wrongly whenever the event in question is merely late. Instead, run everything that is already due (posted
// events, queued calls, coroutine resumptions, deferred deletes, expired timers) until the loop has nothing left,
// and only then assert:
//
//   release[2]->open();
//   ASSERT_TRUE(testsupport::drainUntilIdle());
//   EXPECT_EQ(order.size(), 2U);                       // the third is still behind the second
//
// When the thing that must not happen would come from a timer (a banner's dismissal, a loop's next step), let
// every timer of that length that is already running fire first:
//
//   ASSERT_TRUE(testsupport::drainPast(timing.bannerDismiss));
//   EXPECT_TRUE(model.bannerDisplay().banner());       // a failure is never dismissed by itself
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace testsupport {

// Runs what is due until two passes in a row find nothing to do. False when work kept coming for `ceiling`:
// something reposts itself without end, and "idle" was never reached.
inline bool drainUntilIdle(std::chrono::milliseconds ceiling = std::chrono::seconds(10))
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        return true; // no event loop in this thread: nothing can be pending
    }
    const QDeadlineTimer limit(ceiling);
    int quietPasses = 0;
    while (quietPasses < 2) {
        if (limit.hasExpired()) {
            return false;
        }
        // Deferred deletes wait for the loop level that posted them; a test runs at none, so send them here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
        quietPasses = worked ? 0 : quietPasses + 1;
    }
    return true;
}

// Lets every timer already running with an interval of at most `span` fire, then drains until idle. The marker
// timer is started after them and runs a little longer (coarse timers may fire up to 5 % late), so once it has
// fired, theirs have too.
inline bool drainPast(std::chrono::milliseconds span, std::chrono::milliseconds ceiling = std::chrono::seconds(10))
{
    QEventLoop loop;
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&marker, &QTimer::timeout, &loop, &QEventLoop::quit);
    marker.start(span + span / 20 + std::chrono::milliseconds(1));
    loop.exec();
    return drainUntilIdle(ceiling);
}

} // namespace testsupport
