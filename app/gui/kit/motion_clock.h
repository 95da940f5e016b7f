#pragma once
// The time every animation of the window runs on. Tweens take their frames from Qt's animation timer; pulses and the
// map's glides, which wake only when what they show changes, read this clock and wait on its timers. Running, it is
// the steady time Qt's animation timer reads too. Held, as tests hold it, it stands still until advanced, and then
// moves the animation timer and these timers with it: every animation steps frame by frame, whatever the machine's
// load. It lives on the application object, as the motion switch does.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>

namespace quillo {

class MotionTimer;
class HeldAnimationDriver;

class MotionClock final : public QObject {
    Q_OBJECT
public:
    // The application's clock, made on first use.
    static MotionClock& instance();

    // Time since the clock was made.
    std::chrono::nanoseconds now() const;
    qint64 nowMs() const;

    // Time stands still until advanced. It stops at the next whole second, so that what is counted from the clock's
    // start (the pulses' beats) falls alike in every run.
    void hold();
    // Moves held time on: every timer due on the way fires at its own time, then the tweens show their frames for
    // the end of the span.
    void advanceBy(std::chrono::milliseconds span);
    // Steady time again, going on from where the held time stood.
    void release();
    bool held() const { return m_heldAt.has_value(); }

private:
    friend class MotionTimer;
    explicit MotionClock(QObject* application);

    QElapsedTimer m_steady;
    std::chrono::nanoseconds m_offset{0};
    std::optional<std::chrono::nanoseconds> m_heldAt;
    HeldAnimationDriver* m_driver = nullptr;
    QList<MotionTimer*> m_timers;
};

// A single-shot timer on the motion clock: a QTimer of the given type while the clock runs; while it is held, the
// clock fires it when advanced past its time.
class MotionTimer final : public QObject {
    Q_OBJECT
public:
    explicit MotionTimer(Qt::TimerType type, QObject* parent = nullptr);
    ~MotionTimer() override;

    void start(int msec);
    void stop();
    bool isActive() const { return m_due.has_value(); }

Q_SIGNALS:
    void timeout();

private:
    friend class MotionClock;
    void fire();
    // The clock was held or released: the wait goes on on the clock's new time.
    void rearm();

    QPointer<MotionClock> m_clock;
    QTimer m_timer;
    std::optional<std::chrono::nanoseconds> m_due;
};

} // namespace quillo
