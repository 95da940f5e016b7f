// The ends of a session and what brings it back: restore, the clock's expiry and recovery, drop, resume after a
// relaunch, and the stops of an update and of the quit.
#include "app/core/appmodel/session_lifecycle.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/scope_exit.h"
#include "app/core/model/place_list.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

const QString restoringText = QStringLiteral("Restoring real location…");

} // namespace

// ---- restore ----------------------------------------------------------------------------------------------------

void SessionLifecycle::restore()
{
    if (m_host.busy() != Busy::idle || !m_session()) {
        return;
    }
    Q_EMIT busyReported(Busy::restoring);
    Q_EMIT bannerReported(Banner::working(restoringText));
    StopClaim claim(*this);
    stopMotionAndJoystick();
    Q_EMIT resumedRoadLookupCancelled();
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
    const bool endedBefore = !m_session();
    // The channel as the stop finds it, so that a recovery that just brought it back counts as up.
    // The phone that holds the session, which need not be the one shown by now.
    const std::optional<QString> serial = sessionAndroidSerial();
    const bool android = serial.has_value();
    const bool channelUp = !android && m_engine.health().alive;
    const bool iPhoneConfirmed = co_await quietly(m_engine.stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return;
    }
    const AndroidStopResult androidStop = co_await stopAndroid(serial);
    if (!self) {
        co_return;
    }
    turn = {};
    forgetSession();
    Q_EMIT busyReported(Busy::idle);
    claim.release();
    m_recoverAttempts = 0;
    if (endedBefore) {
        // This stop found nothing of the session left to end: it adds no banner of its own, and a stop it found
        // unconfirmed keeps saying so.
        if (m_host.banner() == Banner::working(restoringText)) {
            Q_EMIT bannerReported(std::nullopt);
        }
        co_return;
    }
    // "Restored" only when the phone that held the session took the stop: an iPhone through its live mover's
    // clean exit (a channel that had already ended confirms nothing), an Android phone through the removal of
    // its provider. Otherwise the phone may still report the simulated position, and says so until closed.
    const StopOutcome outcome = judgeStop(android, channelUp && iPhoneConfirmed, androidStop);
    showStopEnd(outcome, Banner::restored());
    if (outcome.confirmed) {
        Q_EMIT bannerDismissAsked();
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
    const AndroidStopResult androidStop = co_await stopAndroid(androidSerial);
    if (!self) {
        co_return StopOutcome{};
    }
    co_return judgeStop(androidSerial.has_value(), iPhoneConfirmed, androidStop);
}

QCoro::Task<AndroidStopResult> SessionLifecycle::stopAndroid(std::optional<QString> serial)
{
    QPointer<SessionLifecycle> self(this);
    const AndroidStopResult stop =
        co_await quietly(m_androidEngine.stop(std::move(serial)), "stopping the Android location");
    if (self && stop.confirmed && stop.serial) {
        settleStop(*stop.serial);
    }
    co_return stop;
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
        Q_EMIT bannerReported(confirmedBanner);
        return;
    }
    if (!outcome.cause.isEmpty()) {
        Q_EMIT technicalReported(outcome.cause);
    }
    Q_EMIT bannerReported(Banner::unconfirmed());
}

// ---- the clock: expiry and recovery ---------------------------------------------------------------------------

void SessionLifecycle::clockTick()
{
    if (startsRefused()) {
        return;
    }
    const std::optional<LiveSession>& session = m_session();
    if (session && session->expiresAt && m_host.now() >= *session->expiresAt) {
        if (m_host.busy() == Busy::idle) {
            restore();
            return;
        }
        // Busy: the restore is tried again at the next tick.
    }
    const EngineHealth health = m_engine.health();
    if (!m_session()) {
        return;
    }
    if (health.droppedUnexpectedly) {
        if (m_host.busy() != Busy::idle || m_recovering || startsRefused()) {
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
    if (startsRefused() || !m_session() || !m_host.phone()) {
        co_return;
    }
    if (m_host.busy() != Busy::idle && m_host.busy() != Busy::changing) {
        co_return;
    }
    if (!m_host.phase().is(DevicePhase::Kind::ready) && !m_host.phase().is(DevicePhase::Kind::reconnecting)) {
        co_await dropSession();
        co_return;
    }
    LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // A restore, drop or quit that took its turn first has ended the session: there is nothing to bring back,
    // and a start now would hold the phone with no session shown.
    if (startsRefused() || !m_session() || !m_host.phone()) {
        co_return;
    }
    // Only the session's own phone is brought back: one shown in its place was never chosen for it.
    const std::optional<SessionPhone> held = sessionPhone();
    if (!held || held->udid != m_host.phone()->udid || held->platform != m_host.phone()->platform) {
        turn = {};
        co_await dropSession();
        co_return;
    }
    // The session and phone as they are now: a change made while waiting is where the phone belongs.
    const ConnectedPhone phone = *m_host.phone();
    const Place place = m_session()->place;
    // Through the platform's own start, so an Android session recovers too.
    const Attempt restarted = co_await attempt(startOnEngine(phone, place));
    if (!self) {
        co_return;
    }
    turn = {};
    if (restarted.succeeded()) {
        m_recoverAttempts = 0;
        // A stop queued behind this start ends the session; the motion stays put for it.
        if (m_session() && !stopping() && !m_motionTask && !m_motion().is(MotionMode::Kind::hold)) {
            beginMotionLoop();
        }
        co_return;
    }
    ++m_recoverAttempts;
    Q_EMIT technicalReported(explain(restarted.failure));
    // A restore or quit under way ends the session itself.
    if (m_recoverAttempts > 1 && m_session() && !stopping()) {
        co_await dropSession();
    }
}

// ---- the poll: the session's phone, missed polls and drop -----------------------------------------------------

bool SessionLifecycle::showsListedIPhone(const QString& udid) const
{
    // Another phone listed in the session's place counts as a missed poll, as choosing a phone refuses a switch
    // during a session.
    const std::optional<SessionPhone> held = m_session() ? sessionPhone() : std::nullopt;
    return !held || (held->platform == DevicePlatform::ios && udid == held->udid);
}

std::optional<qsizetype> SessionLifecycle::adoptableAndroid(const QList<ListedAndroidDevice>& phones) const
{
    if (phones.isEmpty()) {
        return std::nullopt;
    }
    if (!m_session()) {
        return 0;
    }
    const std::optional<SessionPhone> held = sessionPhone();
    for (qsizetype i = 0; held && held->platform == DevicePlatform::android && i < phones.size(); ++i) {
        if (phones[i].serial == held->udid) {
            return i;
        }
    }
    return std::nullopt;
}

QCoro::Task<bool> SessionLifecycle::missPoll()
{
    if (!m_session() || stopping() || m_host.busy() != Busy::idle) {
        m_absentPolls = 0;
        co_return false;
    }
    ++m_absentPolls;
    Q_EMIT phaseReported(DevicePhase::reconnecting());
    if (m_absentPolls > 2) {
        co_await dropSession();
    }
    co_return true;
}

QCoro::Task<> SessionLifecycle::dropSession()
{
    QPointer<SessionLifecycle> self(this);
    // Held for the whole stop, as every stop holds one: a move or start meanwhile would set the phone up again
    // behind the stop, with no session left to end it.
    const StopClaim claim(*this);
    cancelMotionTask();
    Q_EMIT resumedRoadLookupCancelled();
    m_motion.set(MotionMode::hold());
    m_isRoutePaused.set(false);
    m_joystickLocked.set(false);
    const StopOutcome stopped = co_await stopPhoneSession(sessionAndroidSerial());
    if (!self) {
        co_return;
    }
    forgetSession();
    m_absentPolls = 0;
    showStopEnd(stopped, Banner::dropped());
    if (!m_host.phone()) {
        Q_EMIT phaseReported(DevicePhase::noDevice());
    }
}

// ---- resume after a relaunch --------------------------------------------------------------------------------------

QCoro::Task<> SessionLifecycle::maybeResume()
{
    QPointer<SessionLifecycle> self(this);
    // A quit or update under way has stopped the phone for good; the offer waits for the next launch.
    if (!m_host.phase().is(DevicePhase::Kind::ready) || m_session() || m_host.busy() != Busy::idle || m_resumeStarted ||
        startsRefused()) {
        co_return;
    }
    // Offered once per run, whether or not a session was stored.
    m_resumeStarted = true;
    const std::optional<StoredSession> stored = m_store.session();
    if (!stored) {
        co_return;
    }
    if (storedSessionEnded(*stored)) {
        // A file that records no phone: the Android phone shown is taken for the one that held the session.
        const std::optional<ConnectedPhone>& shown = m_host.phone();
        if (!stored->platform && strandedAndroid().isEmpty() && shown && shown->platform == DevicePlatform::android) {
            oweStop(shown->udid);
        }
        // An Android phone keeps its test provider when Quillo ended without its quit: the session is over only
        // once that phone has taken its stop, which the poll gives it as soon as `adb` lists it.
        if (!heldByStrandedAndroid(*stored)) {
            forgetEndedStoredSession(*stored);
        }
        co_return;
    }
    if (!m_host.phone()) {
        co_return;
    }
    const ConnectedPhone phone = *m_host.phone();
    // A phone owed a stop by another session takes that stop; this session never resumes on it.
    const bool storedOnThisPhone = stored->platform == phone.platform && stored->udid == phone.udid;
    if (phone.platform == DevicePlatform::android && strandedAndroid().contains(phone.udid) && !storedOnThisPhone) {
        co_return;
    }
    Q_EMIT busyReported(Busy::changing);
    Q_EMIT bannerReported(Banner::working(QStringLiteral("Resuming previous session…")));
    const Attempt resumed = co_await attempt(applyDeviceStart(phone, stored->place));
    if (!self) {
        co_return;
    }
    if (startsRefused()) {
        abandonResume();
        co_return;
    }
    if (!resumed.succeeded()) {
        Q_EMIT busyReported(Busy::idle);
        storeSession(std::nullopt);
        const QString sentence = explain(resumed.failure);
        Q_EMIT technicalReported(sentence);
        Q_EMIT bannerReported(Banner::failed(QStringLiteral("Could not resume previous session. ") + sentence));
        co_return;
    }

    beginSession(LiveSession{stored->place, stored->startedAt, stored->expiresAt}, phone);
    Q_EMIT routeStopsResumed(stored->stops.value_or(QList<Place>{}));
    m_traveledMeters.set(stored->traveledMeters.value_or(0.0));
    if (stored->pace) {
        Q_EMIT paceResumed(*stored->pace);
    }
    if (m_host.pace() == TravelPace::custom && stored->paceMetersPerSecond && *stored->paceMetersPerSecond > 0) {
        // std::round takes halves away from zero.
        Q_EMIT customKmhResumed(std::max(1.0, std::round(*stored->paceMetersPerSecond * 3.6)));
    }

    // A route goes on when distance is left on the straight segments between its stops. The road path is looked
    // up once the session runs, as after an edit, and the motion takes it up when it comes: a restore, an expiry
    // or a quit never waits for the lookup.
    Q_EMIT roadPathCleared();
    const QList<Coordinate> straight = PlaceList::coordinates(m_host.routeStops());
    const bool continueRoute = stored->motion == QStringLiteral("route") && m_host.routeStops().size() >= 2 &&
                               traveledMeters() < Geo::length(straight);
    // The direction of travel from the stored place, so that the first step continues where the phone is.
    m_routeReversed = continueRoute && travelsBackwards(straight, traveledMeters(), stored->place.coordinate());
    if (continueRoute) {
        m_motion.set(MotionMode::route());
        beginMotionLoop();
    } else {
        m_motion.set(MotionMode::hold());
    }
    Q_EMIT selectedReported(stored->place);
    Q_EMIT mapFocusAsked();
    Q_EMIT busyReported(Busy::idle);
    Q_EMIT bannerReported(Banner::info(QStringLiteral("Previous session resumed.")));
    Q_EMIT bannerDismissAsked();
    Q_EMIT resumedRoadLookupAsked();
}

bool SessionLifecycle::storedSessionEnded(const StoredSession& stored) const
{
    return stored.ending || (stored.expiresAt && *stored.expiresAt <= m_host.currentTime());
}

bool SessionLifecycle::heldByStrandedAndroid(const StoredSession& stored) const
{
    const QStringList stranded = strandedAndroid();
    // A file without the phone is the one the stranded phone was taken for; every session of this run records it.
    if (!stored.platform) {
        return !stranded.isEmpty();
    }
    return *stored.platform == DevicePlatform::android && stored.udid && stranded.contains(*stored.udid);
}

void SessionLifecycle::forgetEndedStoredSession(const StoredSession& stored)
{
    storeSession(std::nullopt);
    if (stored.ending) {
        return; // the user quit: a quit leaves nothing to say at the next launch
    }
    Q_EMIT bannerReported(Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
    Q_EMIT bannerDismissAsked();
}

QStringList SessionLifecycle::strandedAndroid() const
{
    QStringList stranded = m_store.androidStopsOwed;
    // The live session's own phone is ended by that session's stops.
    if (const std::optional<QString> held = m_session() ? sessionAndroidSerial() : std::nullopt) {
        stranded.removeAll(*held);
    }
    return stranded;
}

QCoro::Task<> SessionLifecycle::stopStrandedAndroid(QList<ListedAndroidDevice> listed)
{
    QPointer<SessionLifecycle> self(this);
    for (const QString& serial : strandedAndroid()) {
        const bool reachable = std::any_of(listed.cbegin(), listed.cend(), [&](const ListedAndroidDevice& phone) {
            return phone.serial == serial && phone.state == QStringLiteral("device");
        });
        if (!reachable || startsRefused()) {
            continue;
        }
        // In its turn: a start on that phone asked for meanwhile comes after this stop, never before it.
        const LocationGate::Turn turn = co_await m_locationGate.enter();
        if (!self) {
            co_return;
        }
        // A session that took the phone up while this waited holds it now, and a quit gives it its own stop.
        if (!strandedAndroid().contains(serial) || startsRefused()) {
            continue;
        }
        const std::optional<StoredSession> stored = m_store.session();
        const bool heldEndedSession = stored && storedSessionEnded(*stored) && heldByStrandedAndroid(*stored);
        const AndroidStopResult stop = co_await stopAndroid(serial);
        if (!self) {
            co_return;
        }
        if (!stop.confirmed) {
            // Still on its simulated location: the next poll, the quit or the next launch tries again.
            Q_EMIT technicalReported(stop.failure);
            if (!m_strandedRefusalShown) {
                m_strandedRefusalShown = true;
                Q_EMIT bannerReported(Banner::unconfirmed());
            }
            continue;
        }
        if (heldEndedSession && stored == m_store.session() && !heldByStrandedAndroid(*stored)) {
            forgetEndedStoredSession(*stored);
        }
    }
}

void SessionLifecycle::abandonResume()
{
    cancelMotionTask();
    m_motion.set(MotionMode::hold());
    m_sessionPhone.reset();
    m_session.set(std::nullopt);
    Q_EMIT busyReported(Busy::idle);
    Q_EMIT bannerReported(std::nullopt);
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
    Q_EMIT resumedRoadLookupCancelled();
    // Held until this restore has ended, whatever other stop ends meanwhile.
    const StopClaim claim(*this);
    // The session is judged once this stop has its turn: a start that was on its way has given its phone back
    // by then, and a restore or drop that went first has ended its session.
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    if (!m_session()) {
        // The Android engine still stops whatever it runs: a first start may have just set a phone up.
        (void)co_await stopAndroid(std::nullopt);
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
    (void)co_await stopAndroid(sessionAndroidSerial());
    if (!self) {
        co_return;
    }
    forgetSession();
    co_await quietly(m_engine.shutdown(), "shutting the iPhone engine down");
}

QCoro::Task<> SessionLifecycle::shutdownForQuit()
{
    QPointer<SessionLifecycle> self(this);
    // A claim never given back: the application is about to terminate, and no start may follow the shutdown.
    ++m_stopClaims;
    m_quitting = true;
    // Before anything is stopped: when the desktop cuts a slow quit short (a logout's time-out), the next launch
    // finds the session ending and never puts the phone back where the user quit from.
    markStoredSessionEnding();
    cancelMotionTask();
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
        (void)co_await stopAndroid(std::nullopt);
        if (!self) {
            co_return;
        }
        // Every other phone still owed a stop gets one more try; one that does not take it stays owed.
        for (const QString& serial : QStringList(m_store.androidStopsOwed)) {
            (void)co_await stopAndroid(serial);
            if (!self) {
                co_return;
            }
        }
    }
    // Nothing is offered for resuming at the next launch.
    forgetSession();
}

} // namespace quillo
