// The one-second clock, the device poll, and the two ways the model shuts down.
#include "macos/appmodel/app_model.h"

#include "macos/appmodel/scope_exit.h"
#include "macos/model/store.h"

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
    pollLoop(token);
}

QCoro::Task<> AppModel::pollLoop(CancelToken token)
{
    QPointer<AppModel> self(this);
    try {
        co_await m_engine->loadVersion();
    } catch (...) {
        // The version is shown when known; a failure leaves it empty.
    }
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
    if (m_stopping) {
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
        if (m_busy != Busy::idle || m_recovering || m_stopping) {
            return;
        }
        m_recovering = true;
        runRecoveryTask();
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
    m_stopping = true; // for good: the application is about to terminate
    try {
        co_await m_engine->shutdown();
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    try {
        co_await m_androidEngine->stop(std::nullopt);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    // Nothing is offered for resuming at the next launch.
    setSession(std::nullopt);
    m_store.setSession(std::nullopt);
    m_store.save();
}

QCoro::Task<> AppModel::restoreBeforeUpdate()
{
    QPointer<AppModel> self(this);
    stopMotionAndJoystick();
    if (!m_session) {
        try {
            co_await m_engine->shutdown();
        } catch (...) {
        }
        co_return;
    }
    m_stopping = true;
    ScopeExit clearStopping([self] {
        if (self) {
            self->m_stopping = false;
        }
    });
    std::optional<QString> androidSerial;
    if (m_phone && m_phone->platform == DevicePlatform::android) {
        androidSerial = m_phone->udid;
    }
    try {
        co_await m_engine->stopSimulation();
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    try {
        co_await m_androidEngine->stop(androidSerial);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    setSession(std::nullopt);
    m_store.setSession(std::nullopt);
    m_store.save();
    m_stopping = false;
    try {
        co_await m_engine->shutdown();
    } catch (...) {
    }
}

} // namespace quillo
