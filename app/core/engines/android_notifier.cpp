/*
 * Sleeping waits on a local notifier that either the clock's timer or the token's notifier wakes,
 * whichever fires first, while notify() hands each stored waiter to the event loop instead of
 * resuming it inside the call.
 */
#include "app/core/engines/android_notifier.h"

#include <utility>

namespace quillo {

QCoro::Task<> sleepUnlessCancelled(std::shared_ptr<AndroidCancelToken> token, std::chrono::milliseconds duration,
                                   std::shared_ptr<EngineClock> clock)
{
    if (token->cancelled) {
        co_return;
    }
    AndroidNotifier wake;
    const std::unique_ptr<QObject> timer = clock->after(duration, &wake, [&wake] { wake.notify(); });
    QObject::connect(token->notifier.get(), &AndroidNotifier::notified, &wake, &AndroidNotifier::notify);
    co_await wake.next();
}

void AndroidNotifier::notify()
{
    // The list is emptied before anything resumes, so a waiter that calls next() again waits for a
    // later notify() and not this one.
    for (const std::coroutine_handle<> waiter : std::exchange(m_waiting, {})) {
        // Dropped with this object: a waiter whose notifier is gone is not resumed.
        QMetaObject::invokeMethod(
            this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    Q_EMIT notified();
}

} // namespace quillo
