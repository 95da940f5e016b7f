#include "app/core/appmodel/session/session_lifecycle.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/session/session_host.h"

namespace quillo {

SessionLifecycle::SessionLifecycle(SessionHost& host, SessionReports& reports, Store& store,
                                   DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine,
                                   const AppModelTiming& timing)
    : m_host(host)
    , m_engine(engine)
    , m_gate(store, engine, androidEngine)
    , m_record(host, reports, store, m_gate)
    , m_motion(host, m_record, m_gate, *this, engine, androidEngine, timing)
    , m_joystick(host, m_record, m_gate, m_motion, *this)
    , m_recovery(host, reports, m_gate, m_record, m_motion, m_joystick)
    , m_resume(host, reports, store, m_gate, m_record, m_motion)
    , m_starts(host, reports, m_gate, m_record, m_motion, m_joystick, m_recovery, engine, androidEngine, timing)
    , m_stops(host, reports, m_gate, m_record, m_motion, m_joystick, m_recovery, engine)
    , m_controls(host, m_record, m_motion, m_joystick)
{}

void SessionLifecycle::clockTick()
{
    if (m_gate.startsRefused()) {
        return;
    }
    const std::optional<LiveSession>& session = m_record.session();
    if (session && session->expiresAt && m_host.now() >= *session->expiresAt) {
        if (m_host.busy() == Busy::idle) {
            m_stops.restore();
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
