// The one-second clock, the start of the device poll, and the two ways the model shuts down.
#include "app/core/appmodel/app_model.h"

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
    m_devices.start();
}

void AppModel::tick()
{
    m_now.set(currentTime());
    m_sessions.clockTick();
}

QCoro::Task<> AppModel::shutdownForQuit()
{
    m_devices.stop();
    m_clockTimer.reset();
    // A road path still being looked up has nobody left to use it.
    m_roadPath.stop();
    co_await m_sessions.shutdownForQuit();
}

QCoro::Task<> AppModel::restoreBeforeUpdate()
{
    return m_sessions.restoreBeforeUpdate();
}

} // namespace quillo
