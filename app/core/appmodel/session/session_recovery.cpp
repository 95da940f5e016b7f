#include "app/core/appmodel/session/session_recovery.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/scope_exit.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_joystick.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_reports.h"

#include <QPointer>

namespace quillo {

SessionRecovery::SessionRecovery(const SessionHost& host, SessionReports& reports, SessionRecord& record,
                                 SessionGate& gate, SessionMotion& motion, SessionJoystick& joystick)
    : m_host(host)
    , m_reports(reports)
    , m_record(record)
    , m_gate(gate)
    , m_motion(motion)
    , m_joystick(joystick)
{}

// ---- recovery -----------------------------------------------------------------------------------------------------

QCoro::Task<> SessionRecovery::recover()
{
    QPointer<SessionRecovery> self(this);
    m_recovering = true;
    co_await recoverActiveSession();
    if (self) {
        Q_EMIT recoveryEnded();
    }
}

QCoro::Task<> SessionRecovery::recoverActiveSession()
{
    QPointer<SessionRecovery> self(this);
    const SessionHost& host = m_host;
    ScopeExit clearRecovering([self] {
        if (self) {
            self->m_recovering = false;
        }
    });
    if (m_gate.startsRefused() || !m_record.session() || !host.phone()) {
        co_return;
    }
    if (host.busy() != Busy::idle && host.busy() != Busy::changing) {
        co_return;
    }
    if (!host.phase().is(DevicePhase::Kind::ready) && !host.phase().is(DevicePhase::Kind::reconnecting)) {
        co_await dropSession();
        co_return;
    }
    LocationGate::Turn turn = co_await m_gate.enter();
    if (!self) {
        co_return;
    }
    // A restore, drop or quit that took its turn first has ended the session: there is nothing to bring back,
    // and a start now would hold the phone with no session shown.
    if (m_gate.startsRefused() || !m_record.session() || !host.phone()) {
        co_return;
    }
    if (!holdsShownPhone()) {
        turn = {};
        co_await dropSession();
        co_return;
    }
    // The session and phone as they are now: a change made while waiting is where the phone belongs.
    const ConnectedPhone phone = *host.phone();
    const Place place = m_record.session()->place;
    // Through the platform's own start, so an Android session recovers too.
    const Attempt restarted = co_await attempt(m_gate.startInTurn(phone, place, SessionGate::Holder::liveSession));
    if (!self) {
        co_return;
    }
    turn = {};
    if (restarted.succeeded()) {
        m_failedAttempts = 0;
        // A stop queued behind this start ends the session; the motion stays put for it.
        if (m_record.session() && !m_gate.stopping() && !m_motion.hasLoop() &&
            !m_motion.motion().is(MotionMode::Kind::hold)) {
            m_motion.beginLoop();
        }
        co_return;
    }
    ++m_failedAttempts;
    m_reports.reportTechnical(explainFailure(restarted.failure, host.phone()));
    // A restore or quit under way ends the session itself.
    if (m_failedAttempts > 1 && m_record.session() && !m_gate.stopping()) {
        co_await dropSession();
    }
}

bool SessionRecovery::holdsShownPhone() const
{
    const std::optional<SessionRecord::SessionPhone> held = m_record.sessionPhone();
    const std::optional<ConnectedPhone>& shown = m_host.phone();
    return held && shown && held->udid == shown->udid && held->platform == shown->platform;
}

// ---- the poll -----------------------------------------------------------------------------------------------------

QCoro::Task<bool> SessionRecovery::missPoll()
{
    if (!m_record.session() || m_gate.stopping() || m_host.busy() != Busy::idle) {
        m_missedPolls = 0;
        co_return false;
    }
    ++m_missedPolls;
    m_reports.reportPhase(DevicePhase::reconnecting());
    if (m_missedPolls > 2) {
        co_await dropSession();
    }
    co_return true;
}

// ---- drop ---------------------------------------------------------------------------------------------------------

QCoro::Task<> SessionRecovery::dropSession()
{
    QPointer<SessionRecovery> self(this);
    // Held for the whole stop, as every stop holds one: a move or start meanwhile would set the phone up again
    // behind the stop, with no session left to end it.
    const SessionGate::StopClaim claim = m_gate.claimStop();
    m_motion.cancelLoop();
    m_reports.askResumedRoadLookupCancelled();
    m_motion.settleDropped();
    m_joystick.unlock();
    const StopOutcome stopped = co_await m_gate.stopPhone(m_record.androidSerial());
    if (!self) {
        co_return;
    }
    m_record.forget();
    m_missedPolls = 0;
    showStopEnd(m_reports, stopped, Banner::dropped());
    if (!m_host.phone()) {
        m_reports.reportPhase(DevicePhase::noDevice());
    }
}

} // namespace quillo
