#pragma once
// Where the engines' time-outs, grace periods and pauses come from. The app runs on the system's timers; tests
// hand in a clock they move by hand, so a time-out fires exactly when the test has seen what must come first.
// Short re-checks of a state (polls) are no measure of time and stay on the system's timers.
#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace quillo {

class EngineClock {
public:
    virtual ~EngineClock() = default;

    // Calls `expired` once, on the main thread, when `delay` has passed. Never after the returned handle or
    // `context` has been deleted: dropping the handle cancels the call.
    virtual std::unique_ptr<QObject> after(std::chrono::milliseconds delay, QObject* context,
                                           std::function<void()> expired) = 0;
};

// The system's timers; shared by every engine that is given no other clock.
std::shared_ptr<EngineClock> systemClock();

// Resumes when `duration` has passed on the clock.
QCoro::Task<> sleepOn(std::shared_ptr<EngineClock> clock, std::chrono::milliseconds duration);

} // namespace quillo
