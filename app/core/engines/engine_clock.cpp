/*
 * Supplies the system-timer clock behind EngineClock and a coroutine sleep that works on any
 * clock. SystemClock returns its single-shot QTimer as the handle, so dropping the handle cancels
 * the call; sleepOn parks a coroutine on a Wakeup until the clock's callback fires it.
 */
#include "app/core/engines/engine_clock.h"

#include "app/core/engines/process_runner.h"

#include <QCoroSignal>
#include <QTimer>

namespace quillo {

namespace {

class SystemClock final : public EngineClock {
public:
    std::unique_ptr<QObject> after(std::chrono::milliseconds delay, QObject* context,
                                   std::function<void()> expired) override
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, context, std::move(expired));
        timer->start(delay);
        return timer;
    }
};

} // namespace

std::shared_ptr<EngineClock> systemClock()
{
    static const std::shared_ptr<EngineClock> clock = std::make_shared<SystemClock>();
    return clock;
}

QCoro::Task<> sleepOn(std::shared_ptr<EngineClock> clock, std::chrono::milliseconds duration)
{
    Wakeup wake;
    // The handle is kept until the await ends, and wake is both the context and the target, so the
    // callback cannot run once this frame is gone.
    const std::unique_ptr<QObject> timer = clock->after(duration, &wake, [&wake] { wake.fire(); });
    co_await qCoro(&wake, &Wakeup::fired);
}

} // namespace quillo
