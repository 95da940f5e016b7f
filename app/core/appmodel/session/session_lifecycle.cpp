#include "app/core/appmodel/session/session_lifecycle.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/session/session_host.h"

#include <initializer_list>

namespace quillo {

SessionLifecycle::SessionLifecycle(SessionHost& host, SessionReports& reports, Store& store,
                                   DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine,
                                   const AppModelTiming& timing)
    : m_context{host,   reports,  store,    engine,     androidEngine, timing,
                m_gate, m_record, m_motion, m_joystick, m_recovery,    m_starts}
    , m_gate(store, engine, androidEngine)
    , m_record(host, reports, store, m_gate)
    , m_motion(m_context)
    , m_joystick(m_context)
    , m_recovery(m_context)
    , m_resume(m_context)
    , m_starts(m_context)
    , m_stops(m_context)
    , m_controls(host, m_record, m_motion, m_joystick)
{}

void SessionLifecycle::setPartsParent(QObject* owner)
{
    for (QObject* part : std::initializer_list<QObject*>{&m_gate, &m_record, &m_motion, &m_joystick, &m_recovery,
                                                         &m_resume, &m_starts, &m_stops}) {
        part->setParent(owner);
    }
}

void SessionLifecycle::clockTick()
{
    if (m_gate.startsRefused()) {
        return;
    }
    const std::optional<LiveSession>& session = m_record.session();
    if (session && session->expiresAt && m_context.host.now() >= *session->expiresAt) {
        if (m_context.host.busy() == Busy::idle) {
            m_stops.restore();
            return;
        }
        // Busy: the restore is tried again at the next tick.
    }
    const EngineHealth health = m_context.engine.health();
    if (!m_record.session()) {
        return;
    }
    if (health.droppedUnexpectedly) {
        if (m_context.host.busy() != Busy::idle || m_recovery.recovering() || m_gate.startsRefused()) {
            return;
        }
        detach(m_recovery.recover(), "the recovery");
    }
}

} // namespace quillo
