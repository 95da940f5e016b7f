#pragma once
// A one-signal object that coroutines of the Android side await (qCoro(notifier, &AndroidNotifier::notified)).
// QCoro delivers the signal queued, so a waiter never resumes inside the emitting call.
#include "app/core/engines/engine_clock.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <memory>

namespace quillo {

class AndroidNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notify() { Q_EMIT notified(); }

Q_SIGNALS:
    void notified();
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
