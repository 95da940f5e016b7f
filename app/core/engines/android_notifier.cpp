#include "app/core/engines/android_notifier.h"

#include <QCoroSignal>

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
    co_await qCoro(&wake, &AndroidNotifier::notified);
}

} // namespace quillo
