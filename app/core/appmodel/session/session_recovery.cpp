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

SessionRecovery::SessionRecovery(SessionContext& session)
    : m_session(session)
{}

// ---- recovery -----------------------------------------------------------------------------------------------------

QCoro::Task<> SessionRecovery::recover()
{
    m_recovering = true;
    co_await recoverActiveSession();
}

QCoro::Task<> SessionRecovery::recoverActiveSession()
{
    QPointer<SessionRecovery> self(this);
    const SessionHost& host = m_session.host;
    ScopeExit clearRecovering([self] {
        if (self) {
            self->m_recovering = false;
        }
    });
    if (m_session.gate.startsRefused() || !m_session.record.session() || !host.phone()) {
        co_return;
    }
    if (host.busy() != Busy::idle && host.busy() != Busy::changing) {
        co_return;
    }
    if (!host.phase().is(DevicePhase::Kind::ready) && !host.phase().is(DevicePhase::Kind::reconnecting)) {
        co_await dropSession();
        co_return;
    }
    LocationGate::Turn turn = co_await m_session.gate.enter();
    if (!self) {
        co_return;
    }
    // A restore, drop or quit that took its turn first has ended the session: there is nothing to bring back,
    // and a start now would hold the phone with no session shown.
    if (m_session.gate.startsRefused() || !m_session.record.session() || !host.phone()) {
        co_return;
    }
    if (!holdsShownPhone()) {
        turn = {};
        co_await dropSession();
        co_return;
    }
    // The session and phone as they are now: a change made while waiting is where the phone belongs.
    const ConnectedPhone phone = *host.phone();
    const Place place = m_session.record.session()->place;
    // Through the platform's own start, so an Android session recovers too.
    const Attempt restarted =
        co_await attempt(m_session.gate.startInTurn(phone, place, SessionGate::Holder::liveSession));
    if (!self) {
        co_return;
    }
    turn = {};
    if (restarted.succeeded()) {
        m_failedAttempts = 0;
        // A stop queued behind this start ends the session; the motion stays put for it.
        if (m_session.record.session() && !m_session.gate.stopping() && !m_session.motion.hasLoop() &&
            !m_session.motion.motion().is(MotionMode::Kind::hold)) {
            m_session.motion.beginLoop();
        }
        co_return;
    }
    ++m_failedAttempts;
    m_session.reports.reportTechnical(explainFailure(restarted.failure, host.phone()));
    // A restore or quit under way ends the session itself.
    if (m_failedAttempts > 1 && m_session.record.session() && !m_session.gate.stopping()) {
        co_await dropSession();
    }
}

bool SessionRecovery::holdsShownPhone() const
{
    const std::optional<SessionRecord::SessionPhone> held = m_session.record.sessionPhone();
    const std::optional<ConnectedPhone>& shown = m_session.host.phone();
    return held && shown && held->udid == shown->udid && held->platform == shown->platform;
}

// ---- the poll -----------------------------------------------------------------------------------------------------

QCoro::Task<bool> SessionRecovery::missPoll()
{
    if (!m_session.record.session() || m_session.gate.stopping() || m_session.host.busy() != Busy::idle) {
        m_missedPolls = 0;
        co_return false;
    }
    ++m_missedPolls;
    m_session.reports.reportPhase(DevicePhase::reconnecting());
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
    const SessionGate::StopClaim claim = m_session.gate.claimStop();
    m_session.motion.cancelLoop();
    m_session.reports.askResumedRoadLookupCancelled();
    m_session.motion.settleDropped();
    m_session.joystick.unlock();
    const StopOutcome stopped = co_await m_session.gate.stopPhone(m_session.record.androidSerial());
    if (!self) {
        co_return;
    }
    m_session.record.forget();
    m_missedPolls = 0;
    showStopEnd(m_session.reports, stopped, Banner::dropped());
    if (!m_session.host.phone()) {
        m_session.reports.reportPhase(DevicePhase::noDevice());
    }
}

} // namespace quillo
