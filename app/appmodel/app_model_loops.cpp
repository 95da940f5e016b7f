// The one-second clock, the device poll, and the two ways the model shuts down.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"

#include "app/appmodel/attempt.h"
#include "app/model/store.h"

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
        setEngineVersion(version);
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
    setNow(currentTime());
    if (startsRefused()) {
        return;
    }
    if (m_session && m_session->expiresAt && m_now >= *m_session->expiresAt) {
        if (m_busy == Busy::idle) {
            restore();
            return;
        }
        // Busy: the restore is tried again at the next tick.
    }
    const EngineHealth health = m_engine->health();
    if (!m_session) {
        return;
    }
    if (health.droppedUnexpectedly) {
        if (m_busy != Busy::idle || m_recovering || startsRefused()) {
            return;
        }
        m_recovering = true;
        detach(runRecoveryTask(), "the recovery");
    }
}

QCoro::Task<> AppModel::runRecoveryTask()
{
    co_await recoverActiveSession();
}

QCoro::Task<> AppModel::shutdownForQuit()
{
    QPointer<AppModel> self(this);
    if (m_poll) {
        m_poll->cancel();
        m_poll.reset();
    }
    m_clockTimer.reset();
    cancelMotionTask();
    // A road path still being looked up has nobody left to use it.
    if (m_roadRouteTask) {
        m_roadRouteTask->cancel();
        m_roadRouteTask.reset();
    }
    setResolvingRoadRoute(false);
    // A claim never given back: the application is about to terminate, and no start may follow the shutdown.
    ++m_stopClaims;
    m_quitting = true;
    {
        // After any start in flight (a recovery or a resume), so that none can hold the phone after the quit.
        const LocationGate::Turn turn = co_await m_locationGate.enter();
        if (!self) {
            co_return;
        }
        co_await quietly(m_engine->shutdown(), "shutting the iPhone engine down");
        if (!self) {
            co_return;
        }
        (void)co_await quietly(m_androidEngine->stop(std::nullopt), "stopping the Android location");
        if (!self) {
            co_return;
        }
    }
    // Nothing is offered for resuming at the next launch.
    forgetSession();
}

QCoro::Task<> AppModel::restoreBeforeUpdate()
{
    QPointer<AppModel> self(this);
    stopMotionAndJoystick();
    // Held until this restore has ended, whatever other stop ends meanwhile.
    const StopClaim claim(*this);
    // The session is judged once this stop has its turn: a start that was on its way has given its phone back
    // by then, and a restore or drop that went first has ended its session.
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    if (!m_session) {
        // The Android engine still stops whatever it runs: a first start may have just set a phone up.
        (void)co_await quietly(m_androidEngine->stop(std::nullopt), "stopping the Android location");
        if (!self) {
            co_return;
        }
        co_await quietly(m_engine->shutdown(), "shutting the iPhone engine down");
        co_return;
    }
    co_await quietly(m_engine->stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return;
    }
    (void)co_await quietly(m_androidEngine->stop(sessionAndroidSerial()), "stopping the Android location");
    if (!self) {
        co_return;
    }
    forgetSession();
    co_await quietly(m_engine->shutdown(), "shutting the iPhone engine down");
}

} // namespace quillo
