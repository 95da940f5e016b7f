/*
 * Keeps one clock for the application and the single-shot timers that wait on it. Running, now()
 * is the steady elapsed time plus an offset; held, it is a fixed value that only advanceBy()
 * moves. hold() and release() swap Qt's animation driver for one that reads this clock, or put the
 * default back, and rearm every registered MotionTimer: held timers drop their QTimer and wait for
 * advanceBy(), and released ones start a QTimer for what is left of their wait. Each MotionTimer
 * adds itself to the clock's list when made and removes itself when destroyed.
 */
#include "app/gui/kit/motion_clock.h"

#include <QAnimationDriver>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillo {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Qt's animation timer on the held clock: tweens see time move only when the clock is advanced.
class HeldAnimationDriver final : public QAnimationDriver {
public:
    explicit HeldAnimationDriver(MotionClock& clock)
        : QAnimationDriver(&clock)
        , m_clock(clock)
    {}

    // Counted from the driver's start, as the animation timer expects: it starts the driver again, from the time it
    // had, whenever an animation starts after all had stopped.
    qint64 elapsed() const override { return m_clock.nowMs() - m_startedAt; }

protected:
    void start() override
    {
        m_startedAt = m_clock.nowMs();
        QAnimationDriver::start();
    }

private:
    const MotionClock& m_clock;
    qint64 m_startedAt = 0;
};

MotionClock& MotionClock::instance()
{
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT(app);
    // Only a direct child counts. The first call makes the clock as a child of the application,
    // later calls find it, and it goes when the application does.
    if (auto* clock = app->findChild<MotionClock*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *clock;
    }
    return *new MotionClock(app);
}

MotionClock::MotionClock(QObject* application)
    : QObject(application)
{
    m_steady.start();
}

nanoseconds MotionClock::now() const
{
    return m_heldAt ? *m_heldAt : m_offset + nanoseconds(m_steady.nsecsElapsed());
}

qint64 MotionClock::nowMs() const
{
    return std::chrono::duration_cast<milliseconds>(now()).count();
}

void MotionClock::hold()
{
    if (held()) {
        return;
    }
    // Example: asked at 2.3 s, held time stands at 3 s.
    m_heldAt = std::chrono::ceil<std::chrono::seconds>(now());
    m_driver = new HeldAnimationDriver(*this);
    // From here on, Qt's animation timer takes its time from elapsed() on the held clock.
    m_driver->install();
    for (MotionTimer* timer : std::as_const(m_timers)) {
        timer->rearm();
    }
}

void MotionClock::advanceBy(milliseconds span)
{
    Q_ASSERT(held());
    const nanoseconds end = *m_heldAt + span;
    // The earliest due first; a timer may start, stop or delete timers when it fires.
    for (;;) {
        MotionTimer* next = nullptr;
        for (MotionTimer* timer : std::as_const(m_timers)) {
            // The list is scanned again after each firing because a handler may change it. Among
            // timers due at the same time, the one earliest in the list fires first.
            if (timer->m_due && *timer->m_due <= end && (!next || *timer->m_due < *next->m_due)) {
                next = timer;
            }
        }
        if (!next) {
            break;
        }
        // A timer already overdue fires at the current held time, so held time never goes back.
        m_heldAt = std::max(*m_heldAt, *next->m_due);
        next->fire();
    }
    m_heldAt = end;
    // The tweens step only once, to the end of the span, after every timer on the way has fired.
    m_driver->advance();
}

void MotionClock::release()
{
    if (!held()) {
        return;
    }
    // Example: held at 3 s while the steady timer reads 5 s gives an offset of −2 s, so a steady
    // reading of 5.5 s later gives 3.5 s.
    m_offset = *m_heldAt - nanoseconds(m_steady.nsecsElapsed());
    m_heldAt.reset();
    m_driver->uninstall();
    delete std::exchange(m_driver, nullptr);
    for (MotionTimer* timer : std::as_const(m_timers)) {
        timer->rearm();
    }
}

MotionTimer::MotionTimer(Qt::TimerType type, QObject* parent)
    : QObject(parent)
    , m_clock(&MotionClock::instance())
{
    // Registration lets hold(), release() and advanceBy() reach this timer.
    m_clock->m_timers.append(this);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(type);
    connect(&m_timer, &QTimer::timeout, this, &MotionTimer::fire);
}

MotionTimer::~MotionTimer()
{
    // The clock may already be gone while the application is torn down.
    if (m_clock) {
        m_clock->m_timers.removeOne(this);
    }
}

void MotionTimer::start(int msec)
{
    if (!m_clock) {
        return; // the application is going
    }
    // The due time is kept in clock time in both modes, so rearm() can work out what is left of
    // the wait.
    m_due = m_clock->now() + milliseconds(msec);
    if (m_clock->held()) {
        m_timer.stop();
    } else {
        m_timer.start(msec);
    }
}

void MotionTimer::stop()
{
    m_due.reset();
    m_timer.stop();
}

void MotionTimer::fire()
{
    // Cleared before the signal, so a handler that starts the timer again keeps its new due time,
    // and isActive() reads false inside the handler.
    m_due.reset();
    Q_EMIT timeout();
}

void MotionTimer::rearm()
{
    if (!m_due) {
        return;
    }
    if (m_clock->held()) {
        m_timer.stop();
        return;
    }
    const double remainingMs = std::chrono::duration<double, std::milli>(*m_due - m_clock->now()).count();
    // Rounded up so the timer never fires early, and zero for an overdue one. Example: 12.3 ms
    // left gives 13 ms.
    m_timer.start(std::max(0, int(std::ceil(remainingMs))));
}

} // namespace quillo
