// The ends of a session and what brings it back: restore, the clock's expiry and recovery, drop, resume after a
// relaunch, and the stops of an update and of the quit.
#include "app/appmodel/session_lifecycle.h"

#include "app/appmodel/app_model.h"
#include "app/appmodel/attempt.h"
#include "app/appmodel/detached_task.h"
#include "app/appmodel/scope_exit.h"
#include "app/model/place_list.h"
#include "app/model/store.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

const QString restoringText = QStringLiteral("Restoring real location…");

} // namespace

// ---- restore ----------------------------------------------------------------------------------------------------

void SessionLifecycle::restore()
{
    if (m_model.busy() != Busy::idle || !m_model.session()) {
        return;
    }
    m_out.busy.set(Busy::restoring);
    m_out.banner.set(Banner::working(restoringText));
    StopClaim claim(*this);
    stopMotionAndJoystick();
    m_host.cancelResumedRoadLookup();
    detach(runRestore(std::move(claim)), "the restore");
}

QCoro::Task<> SessionLifecycle::runRestore(StopClaim claim)
{
    QPointer<SessionLifecycle> self(this);
    // A recovery's start may be in flight (it runs while the model is idle): the stop waits for it, so the
    // phone cannot take the simulated location again after this restore.
    LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // A drop or the update's restore that had its turn first has ended the session and shown how that went.
    const bool endedBefore = !m_model.session();
    // The channel as the stop finds it, so that a recovery that just brought it back counts as up.
    // The phone that holds the session, which need not be the one shown by now.
    const std::optional<QString> serial = sessionAndroidSerial();
    const bool android = serial.has_value();
    const bool channelUp = !android && m_engine.health().alive;
    const bool iPhoneConfirmed = co_await quietly(m_engine.stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return;
    }
    const AndroidStopResult androidStop =
        co_await quietly(m_androidEngine.stop(serial), "stopping the Android location");
    if (!self) {
        co_return;
    }
    turn = {};
    forgetSession();
    m_out.busy.set(Busy::idle);
    claim.release();
    m_recoverAttempts = 0;
    if (endedBefore) {
        // This stop found nothing of the session left to end: it adds no banner of its own, and a stop it found
        // unconfirmed keeps saying so.
        if (m_model.banner() == Banner::working(restoringText)) {
            m_out.banner.set(std::nullopt);
        }
        co_return;
    }
    // "Restored" only when the phone that held the session took the stop: an iPhone through its live mover's
    // clean exit (a channel that had already ended confirms nothing), an Android phone through the removal of
    // its provider. Otherwise the phone may still report the simulated position, and says so until closed.
    const StopOutcome outcome = judgeStop(android, channelUp && iPhoneConfirmed, androidStop);
    showStopEnd(outcome, Banner::restored());
    if (outcome.confirmed) {
        m_host.scheduleBannerDismiss();
    }
}

QCoro::Task<SessionLifecycle::StopOutcome> SessionLifecycle::stopPhoneSession(std::optional<QString> androidSerial)
{
    QPointer<SessionLifecycle> self(this);
    // After any start in flight, so that a start cannot finish after this stop and hold the phone again.
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return StopOutcome{};
    }
    const bool iPhoneConfirmed = co_await quietly(m_engine.stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return StopOutcome{};
    }
    const AndroidStopResult androidStop =
        co_await quietly(m_androidEngine.stop(androidSerial), "stopping the Android location");
    if (!self) {
        co_return StopOutcome{};
    }
    co_return judgeStop(androidSerial.has_value(), iPhoneConfirmed, androidStop);
}

SessionLifecycle::StopOutcome SessionLifecycle::judgeStop(bool androidSession, bool iPhoneConfirmed,
                                                          const AndroidStopResult& androidStop) const
{
    // The iPhone engine has nothing to say about an Android session; the Android stop of an iPhone session ends
    // only what that engine still ran, and counts when it ran something that did not go.
    if (!androidSession && !iPhoneConfirmed) {
        return StopOutcome{false, m_engine.health().technical};
    }
    return StopOutcome{androidStop.confirmed, androidStop.failure};
}

void SessionLifecycle::showStopEnd(const StopOutcome& outcome, const Banner& confirmedBanner)
{
    if (outcome.confirmed) {
        m_out.banner.set(confirmedBanner);
        return;
    }
    if (!outcome.cause.isEmpty()) {
        m_out.technical.set(outcome.cause);
    }
    m_out.banner.set(Banner::unconfirmed());
}

// ---- the clock: expiry and recovery ---------------------------------------------------------------------------

void SessionLifecycle::clockTick()
{
    if (startsRefused()) {
        return;
    }
    const std::optional<LiveSession>& session = m_model.session();
    if (session && session->expiresAt && m_model.now() >= *session->expiresAt) {
        if (m_model.busy() == Busy::idle) {
            restore();
            return;
        }
        // Busy: the restore is tried again at the next tick.
    }
    const EngineHealth health = m_engine.health();
    if (!m_model.session()) {
        return;
    }
    if (health.droppedUnexpectedly) {
        if (m_model.busy() != Busy::idle || m_recovering || startsRefused()) {
            return;
        }
        detach(recover(), "the recovery");
    }
}

QCoro::Task<> SessionLifecycle::recover()
{
    m_recovering = true;
    co_await recoverActiveSession();
}

QCoro::Task<> SessionLifecycle::recoverActiveSession()
{
    QPointer<SessionLifecycle> self(this);
    ScopeExit clearRecovering([self] {
        if (self) {
            self->m_recovering = false;
        }
    });
    if (startsRefused() || !m_model.session() || !m_model.phone()) {
        co_return;
    }
    if (m_model.busy() != Busy::idle && m_model.busy() != Busy::changing) {
        co_return;
    }
    if (!m_model.phase().is(DevicePhase::Kind::ready) && !m_model.phase().is(DevicePhase::Kind::reconnecting)) {
        co_await dropSession();
        co_return;
    }
    LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // A restore, drop or quit that took its turn first has ended the session: there is nothing to bring back,
    // and a start now would hold the phone with no session shown.
    if (startsRefused() || !m_model.session() || !m_model.phone()) {
        co_return;
    }
    // Only the session's own phone is brought back: one shown in its place was never chosen for it.
    const std::optional<SessionPhone> held = sessionPhone();
    if (!held || held->udid != m_model.phone()->udid || held->platform != m_model.phone()->platform) {
        turn = {};
        co_await dropSession();
        co_return;
    }
    // The session and phone as they are now: a change made while waiting is where the phone belongs.
    const ConnectedPhone phone = *m_model.phone();
    const Place place = m_model.session()->place;
    // Through the platform's own start, so an Android session recovers too.
    const Attempt restarted = co_await attempt(startOnEngine(phone, place));
    if (!self) {
        co_return;
    }
    turn = {};
    if (restarted.succeeded()) {
        m_recoverAttempts = 0;
        // A stop queued behind this start ends the session; the motion stays put for it.
        if (m_model.session() && !stopping() && !m_motionTask && !m_model.motion().is(MotionMode::Kind::hold)) {
            beginMotionLoop();
        }
        co_return;
    }
    ++m_recoverAttempts;
    m_out.technical.set(m_host.explain(restarted.failure));
    // A restore or quit under way ends the session itself.
    if (m_recoverAttempts > 1 && m_model.session() && !stopping()) {
        co_await dropSession();
    }
}

// ---- the poll: missed polls and drop ----------------------------------------------------------------------------

QCoro::Task<> SessionLifecycle::countMissedPoll()
{
    ++m_absentPolls;
    m_out.phase.set(DevicePhase::reconnecting());
    if (m_absentPolls > 2) {
        co_await dropSession();
    }
}

QCoro::Task<> SessionLifecycle::dropSession()
{
    QPointer<SessionLifecycle> self(this);
    // Held for the whole stop, as every stop holds one: a move or start meanwhile would set the phone up again
    // behind the stop, with no session left to end it.
    const StopClaim claim(*this);
    cancelMotionTask();
    m_host.cancelResumedRoadLookup();
    m_out.motion.set(MotionMode::hold());
    m_out.isRoutePaused.set(false);
    m_out.joystickLocked.set(false);
    const StopOutcome stopped = co_await stopPhoneSession(sessionAndroidSerial());
    if (!self) {
        co_return;
    }
    forgetSession();
    m_absentPolls = 0;
    showStopEnd(stopped, Banner::dropped());
    if (!m_model.phone()) {
        m_out.phase.set(DevicePhase::noDevice());
    }
}

// ---- resume after a relaunch --------------------------------------------------------------------------------------

QCoro::Task<> SessionLifecycle::maybeResume()
{
    QPointer<SessionLifecycle> self(this);
    // A quit or update under way has stopped the phone for good; the offer waits for the next launch.
    if (!m_model.phase().is(DevicePhase::Kind::ready) || m_model.session() || m_model.busy() != Busy::idle ||
        m_resumeStarted || startsRefused()) {
        co_return;
    }
    // Offered once per run, whether or not a session was stored.
    m_resumeStarted = true;
    const std::optional<StoredSession> stored = m_store.session();
    if (!stored) {
        co_return;
    }
    if (stored->expiresAt && *stored->expiresAt <= m_host.currentTime()) {
        // An Android phone keeps its test provider when Quillo ended without its quit: the provider goes first,
        // in its turn, so that a start asked for meanwhile comes after it.
        const std::optional<ConnectedPhone>& shown = m_model.phone();
        if (shown && shown->platform == DevicePlatform::android) {
            const QString serial = shown->udid;
            const LocationGate::Turn turn = co_await m_locationGate.enter();
            if (!self) {
                co_return;
            }
            (void)co_await quietly(m_androidEngine.stop(serial), "stopping the Android location");
            if (!self) {
                co_return;
            }
        }
        m_store.setSession(std::nullopt);
        m_store.save();
        m_out.banner.set(Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
        m_host.scheduleBannerDismiss();
        co_return;
    }
    if (!m_model.phone()) {
        co_return;
    }
    const ConnectedPhone phone = *m_model.phone();
    m_out.busy.set(Busy::changing);
    m_out.banner.set(Banner::working(QStringLiteral("Resuming previous session…")));
    const Attempt resumed = co_await attempt(applyDeviceStart(phone, stored->place));
    if (!self) {
        co_return;
    }
    if (startsRefused()) {
        abandonResume();
        co_return;
    }
    if (!resumed.succeeded()) {
        m_out.busy.set(Busy::idle);
        m_store.setSession(std::nullopt);
        m_store.save();
        const QString sentence = m_host.explain(resumed.failure);
        m_out.technical.set(sentence);
        m_out.banner.set(Banner::failed(QStringLiteral("Could not resume previous session. ") + sentence));
        co_return;
    }

    beginSession(LiveSession{stored->place, stored->startedAt, stored->expiresAt}, phone);
    m_out.routeStops.set(stored->stops.value_or(QList<Place>{}));
    m_out.traveledMeters.set(stored->traveledMeters.value_or(0.0));
    if (stored->pace) {
        m_out.pace.set(*stored->pace);
    }
    if (m_model.pace() == TravelPace::custom && stored->paceMetersPerSecond && *stored->paceMetersPerSecond > 0) {
        // std::round takes halves away from zero.
        m_out.customKmh.set(std::max(1.0, std::round(*stored->paceMetersPerSecond * 3.6)));
    }

    // A route goes on when distance is left on the straight segments between its stops. The road path is looked
    // up once the session runs, as after an edit, and the motion takes it up when it comes: a restore, an expiry
    // or a quit never waits for the lookup.
    m_out.resolvedRoadPath.set({});
    const QList<Coordinate> straight = PlaceList::coordinates(m_model.routeStops());
    const bool continueRoute = stored->motion == QStringLiteral("route") && m_model.routeStops().size() >= 2 &&
                               m_model.traveledMeters() < Geo::length(straight);
    // The direction of travel from the stored place, so that the first step continues where the phone is.
    m_routeReversed = continueRoute && travelsBackwards(straight, m_model.traveledMeters(), stored->place.coordinate());
    if (continueRoute) {
        m_out.motion.set(MotionMode::route());
        beginMotionLoop();
    } else {
        m_out.motion.set(MotionMode::hold());
    }
    m_out.selected.set(stored->place);
    m_out.mapFocus.set(m_model.mapFocus() + 1);
    m_out.busy.set(Busy::idle);
    m_out.banner.set(Banner::info(QStringLiteral("Previous session resumed.")));
    m_host.scheduleBannerDismiss();
    m_host.lookUpResumedRoadPath();
}

void SessionLifecycle::abandonResume()
{
    cancelMotionTask();
    m_out.motion.set(MotionMode::hold());
    m_sessionPhone.reset();
    m_out.session.set(std::nullopt);
    m_out.busy.set(Busy::idle);
    m_out.banner.set(std::nullopt);
}

bool SessionLifecycle::travelsBackwards(const QList<Coordinate>& path, double traveled, const Coordinate& position)
{
    QList<Coordinate> reversed(path.rbegin(), path.rend());
    const double forwardGap = Geo::distance(Geo::along(path, traveled).coordinate, position);
    const double backwardGap = Geo::distance(Geo::along(reversed, traveled).coordinate, position);
    return backwardGap < forwardGap;
}

// ---- the update's restore and the quit ----------------------------------------------------------------------------

QCoro::Task<> SessionLifecycle::restoreBeforeUpdate()
{
    QPointer<SessionLifecycle> self(this);
    stopMotionAndJoystick();
    m_host.cancelResumedRoadLookup();
    // Held until this restore has ended, whatever other stop ends meanwhile.
    const StopClaim claim(*this);
    // The session is judged once this stop has its turn: a start that was on its way has given its phone back
    // by then, and a restore or drop that went first has ended its session.
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    if (!m_model.session()) {
        // The Android engine still stops whatever it runs: a first start may have just set a phone up.
        (void)co_await quietly(m_androidEngine.stop(std::nullopt), "stopping the Android location");
        if (!self) {
            co_return;
        }
        co_await quietly(m_engine.shutdown(), "shutting the iPhone engine down");
        co_return;
    }
    co_await quietly(m_engine.stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return;
    }
    (void)co_await quietly(m_androidEngine.stop(sessionAndroidSerial()), "stopping the Android location");
    if (!self) {
        co_return;
    }
    forgetSession();
    co_await quietly(m_engine.shutdown(), "shutting the iPhone engine down");
}

QCoro::Task<> SessionLifecycle::shutdownForQuit()
{
    QPointer<SessionLifecycle> self(this);
    cancelMotionTask();
    // A claim never given back: the application is about to terminate, and no start may follow the shutdown.
    ++m_stopClaims;
    m_quitting = true;
    {
        // After any start in flight (a recovery or a resume), so that none can hold the phone after the quit.
        const LocationGate::Turn turn = co_await m_locationGate.enter();
        if (!self) {
            co_return;
        }
        co_await quietly(m_engine.shutdown(), "shutting the iPhone engine down");
        if (!self) {
            co_return;
        }
        (void)co_await quietly(m_androidEngine.stop(std::nullopt), "stopping the Android location");
        if (!self) {
            co_return;
        }
    }
    // Nothing is offered for resuming at the next launch.
    forgetSession();
}

} // namespace quillo
