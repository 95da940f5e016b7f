#include "app/core/appmodel/session/session_lifecycle.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_joystick.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_recovery.h"
#include "app/core/appmodel/session/session_reports.h"

#include <QPointer>

namespace quillo {

namespace {

const QString kRestoringText = QStringLiteral("Restoring real location…");

} // namespace

// ---- restore ----------------------------------------------------------------------------------------------------

void SessionLifecycle::restore()
{
    if (m_host.busy() != Busy::idle || !m_record.session()) {
        return;
    }
    m_reports.reportBusy(Busy::restoring);
    m_reports.reportBanner(Banner::working(kRestoringText));
    SessionGate::StopClaim claim = m_gate.claimStop();
    m_motion.stop();
    m_joystick.letGo();
    m_reports.askResumedRoadLookupCancelled();
    detach(runRestore(std::move(claim)), "the restore");
}

QCoro::Task<> SessionLifecycle::runRestore(SessionGate::StopClaim claim)
{
    QPointer<SessionLifecycle> self(this);
    // A recovery's start may be in flight (it runs while the model is idle): the stop waits for it, so the
    // phone cannot take the simulated location again after this restore.
    LocationGate::Turn turn = co_await m_gate.enter();
    if (!self) {
        co_return;
    }
    // A drop or the update's restore that had its turn first has ended the session and shown how that went.
    const bool endedBefore = !m_record.session();
    // The channel as the stop finds it, so that a recovery that just brought it back counts as up.
    // The phone that holds the session, which need not be the one shown by now.
    const std::optional<QString> serial = m_record.androidSerial();
    const bool android = serial.has_value();
    const bool channelUp = !android && m_engine.health().alive;
    const bool iPhoneConfirmed = co_await m_gate.stopIPhone();
    if (!self) {
        co_return;
    }
    const AndroidStopResult androidStop = co_await m_gate.stopAndroid(serial);
    if (!self) {
        co_return;
    }
    turn = {};
    m_record.forget();
    m_reports.reportBusy(Busy::idle);
    claim.release();
    m_recovery.resetFailedAttempts();
    if (endedBefore) {
        endRestoreOfEndedSession();
        co_return;
    }
    // "Restored" only when the phone that held the session took the stop: an iPhone through its live mover's
    // clean exit (a channel that had already ended confirms nothing), an Android phone through the removal of
    // its provider. Otherwise the phone may still report the simulated position, and says so until closed.
    const StopOutcome outcome = m_gate.judgeStop(android, channelUp && iPhoneConfirmed, androidStop);
    showStopEnd(m_reports, outcome, Banner::restored());
    if (outcome.confirmed) {
        m_reports.askBannerDismiss();
    }
}

void SessionLifecycle::endRestoreOfEndedSession()
{
    // This stop found nothing of the session left to end: it adds no banner of its own, and a stop it found
    // unconfirmed keeps saying so.
    if (m_host.banner() == Banner::working(kRestoringText)) {
        m_reports.reportBanner(std::nullopt);
    }
}

// ---- the update's restore and the quit ----------------------------------------------------------------------------

QCoro::Task<> SessionLifecycle::restoreBeforeUpdate()
{
    QPointer<SessionLifecycle> self(this);
    m_motion.stop();
    m_joystick.letGo();
    m_reports.askResumedRoadLookupCancelled();
    // Held until this restore has ended, whatever other stop ends meanwhile.
    const SessionGate::StopClaim claim = m_gate.claimStop();
    // The session is judged once this stop has its turn: a start that was on its way has given its phone back
    // by then, and a restore or drop that went first has ended its session.
    const LocationGate::Turn turn = co_await m_gate.enter();
    if (!self) {
        co_return;
    }
    if (!m_record.session()) {
        // The Android engine still stops whatever it runs: a first start may have just set a phone up.
        (void)co_await m_gate.stopAndroid(std::nullopt);
        if (!self) {
            co_return;
        }
        co_await m_gate.shutDownIPhone();
        co_return;
    }
    (void)co_await m_gate.stopIPhone();
    if (!self) {
        co_return;
    }
    (void)co_await m_gate.stopAndroid(m_record.androidSerial());
    if (!self) {
        co_return;
    }
    m_record.forget();
    co_await m_gate.shutDownIPhone();
}

QCoro::Task<> SessionLifecycle::shutdownForQuit()
{
    QPointer<SessionLifecycle> self(this);
    m_gate.beginQuit();
    // Before anything is stopped: when the desktop cuts a slow quit short (a logout's time-out), the next launch
    // finds the session ending and never puts the phone back where the user quit from.
    m_record.markStoredSessionEnding();
    m_motion.cancelLoop();
    {
        // After any start in flight (a recovery or a resume), so that none can hold the phone after the quit.
        const LocationGate::Turn turn = co_await m_gate.enter();
        if (!self) {
            co_return;
        }
        co_await m_gate.shutDownIPhone();
        if (!self) {
            co_return;
        }
        co_await stopOwedPhones();
        if (!self) {
            co_return;
        }
    }
    // Nothing is offered for resuming at the next launch.
    m_record.forget();
}

QCoro::Task<> SessionLifecycle::stopOwedPhones()
{
    QPointer<SessionLifecycle> self(this);
    (void)co_await m_gate.stopAndroid(std::nullopt);
    if (!self) {
        co_return;
    }
    // Every other phone still owed a stop that `adb` lists gets one more try; one that does not take it stays owed.
    co_await m_gate.stopListedOwedPhones();
}

} // namespace quillo
