/*
 * Waits for a duration unless a shared cancel token stops it. A local notifier is woken by the
 * timer or by the token's notifier, whichever fires first, and that ends the wait.
 */
#include "app/engines/android_notifier.h"

#include <QCoroSignal>
#include <QTimer>

namespace quillo {

QCoro::Task<> sleepUnlessCancelled(std::shared_ptr<AndroidCancelToken> token, std::chrono::milliseconds duration)
{
    // If the token is already cancelled, the call returns at once without starting a timer.
    if (token->cancelled) {
        co_return;
    }
    AndroidNotifier wake;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &wake, &AndroidNotifier::notify);
    QObject::connect(token->notifier.get(), &AndroidNotifier::notified, &wake, &AndroidNotifier::notify);
    timer.start(duration);
    co_await qCoro(&wake, &AndroidNotifier::notified);
}

} // namespace quillo
