#include "app/core/appmodel/session/session_lifecycle.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/session/session_host.h"

#include <initializer_list>

namespace quillo {

SessionLifecycle::SessionLifecycle(SessionHost& host, SessionReports& reports, Store& store,
                                   DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine,
                                   const AppModelTiming& timing)
    : m_host(host)
    , m_reports(reports)
    , m_engine(engine)
    , m_androidEngine(androidEngine)
    , m_timing(timing)
    , m_gate(store, engine, androidEngine)
    , m_record(host, reports, store, m_gate)
    , m_motion(host, m_record, m_gate, m_recovery, engine, androidEngine, timing)
    , m_joystick(host, m_record, m_motion, m_gate)
    , m_recovery(host, reports, m_record, m_gate, m_motion, m_joystick)
    , m_resume(host, reports, store, m_record, m_gate, m_motion)
    , m_controls(host, m_record, m_motion, m_joystick)
{
    // The parts are this object's children, as Qt's objects are of the object that holds them: the model's object
    // tree lists them all.
    for (QObject* part :
         std::initializer_list<QObject*>{&m_gate, &m_record, &m_motion, &m_joystick, &m_recovery, &m_resume}) {
        part->setParent(this);
    }
    // Direct connections: each reaction runs inside the report, in the order the report's caller relies on.
    connect(&m_motion, &SessionMotion::positionRefused, this, &SessionLifecycle::recoverRefusedChannel);
    connect(&m_joystick, &SessionJoystick::sessionWanted, this, &SessionLifecycle::startJoystickSession);
}

void SessionLifecycle::recoverRefusedChannel()
{
    detach(m_recovery.recover(), "the recovery");
}

void SessionLifecycle::clockTick()
{
    if (m_gate.startsRefused()) {
        return;
    }
    const std::optional<LiveSession>& session = m_record.session();
    if (session && session->expiresAt && m_host.now() >= *session->expiresAt) {
        if (m_host.busy() == Busy::idle) {
            restore();
            return;
        }
        // Busy: the restore is tried again at the next tick.
    }
    const EngineHealth health = m_engine.health();
    if (!m_record.session()) {
        return;
    }
    if (health.droppedUnexpectedly) {
        if (m_host.busy() != Busy::idle || m_recovery.recovering() || m_gate.startsRefused()) {
            return;
        }
        detach(m_recovery.recover(), "the recovery");
    }
}

} // namespace quillo
