// The one-second clock, the device poll, and the two ways the model shuts down.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/detached_task.h"

#include "app/core/appmodel/attempt.h"

#include <QPointer>

namespace quillo {

void AppModel::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    applyAppearance();

    // The timer belongs to the model: it stops firing when the model is gone.
    m_clockTimer = std::make_unique<QTimer>();
    m_clockTimer->setInterval(m_timing.clockInterval);
    connect(m_clockTimer.get(), &QTimer::timeout, this, [this] { tick(); });
    m_clockTimer->start();

    CancelToken token;
    m_poll = token;
    detach(pollLoop(token), "the device poll");
}

QCoro::Task<> AppModel::pollLoop(CancelToken token)
{
    QPointer<AppModel> self(this);
    // The version is shown when known; a failure leaves it empty.
    co_await quietly(m_engine->loadVersion(), "the device tool's version query");
    if (!self) {
        co_return;
    }
    const QString version = m_engine->version();
    if (!version.isEmpty()) {
        m_engineVersion.set(version);
    }
    while (!token.isCancelled()) {
        co_await refresh();
        if (!self || token.isCancelled()) {
            co_return;
        }
        // Measured from the end of a poll step, so a slow listing stretches the period.
        co_await cancellableSleep(token, self->m_timing.pollInterval);
        if (!self) {
            co_return;
        }
    }
}

void AppModel::tick()
{
    m_now.set(currentTime());
    m_sessions.clockTick();
}

QCoro::Task<> AppModel::shutdownForQuit()
{
    if (m_poll) {
        m_poll->cancel();
        m_poll.reset();
    }
    m_clockTimer.reset();
    // A road path still being looked up has nobody left to use it.
    if (m_roadRouteTask) {
        m_roadRouteTask->cancel();
        m_roadRouteTask.reset();
    }
    m_resolvingRoadRoute.set(false);
    co_await m_sessions.shutdownForQuit();
}

QCoro::Task<> AppModel::restoreBeforeUpdate()
{
    return m_sessions.restoreBeforeUpdate();
}

} // namespace quillo
