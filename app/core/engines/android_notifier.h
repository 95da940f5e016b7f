#pragma once
// A one-signal object that coroutines of the Android side await (`co_await notifier.next()`). Each waiter resumes
// once, from the event loop, after the next notify(), however many notifications come before it runs: so a waiter
// never resumes inside the notifying call, and one that loops to wait again is never woken by a notification it has
// already seen. (Awaiting the signal itself would be woken once per notification queued meanwhile, the later ones
// after its wait had ended.)
#include "app/core/engines/engine_clock.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

namespace quillo {

class AndroidNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Wakes every coroutine waiting in next(), each once; emits notified().
    void notify();

    struct Awaiter {
        AndroidNotifier& notifier;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { notifier.m_waiting.push_back(waiter); }
        void await_resume() const noexcept {}
    };
    // Resumes after the next notify(). A waiter whose notifier is destroyed first is never resumed.
    Awaiter next() { return Awaiter{*this}; }

Q_SIGNALS:
    void notified();

private:
    std::vector<std::coroutine_handle<>> m_waiting;
};

// A cancellation flag for one background loop; cancelling wakes a sleep at once.
struct AndroidCancelToken {
    bool cancelled = false;
    std::unique_ptr<AndroidNotifier> notifier = std::make_unique<AndroidNotifier>();

    void cancel()
    {
        if (!cancelled) {
            cancelled = true;
            notifier->notify();
        }
    }
};

// Sleeps for the duration on the clock, or less when the token is cancelled meanwhile.
QCoro::Task<> sleepUnlessCancelled(std::shared_ptr<AndroidCancelToken> token, std::chrono::milliseconds duration,
                                   std::shared_ptr<EngineClock> clock);

} // namespace quillo
