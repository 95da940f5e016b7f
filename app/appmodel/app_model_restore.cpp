// Restore, recovery of a dropped live channel, dropping a session and resuming one after a relaunch.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"

#include "app/appmodel/attempt.h"
#include "app/appmodel/scope_exit.h"
#include "app/model/place_list.h"
#include "app/model/store.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillo {

void AppModel::restore()
{
    if (m_busy != Busy::idle || !m_session) {
        return;
    }
    setBusy(Busy::restoring);
    setBanner(Banner::working(QStringLiteral("Restoring real location…")));
    StopClaim claim(*this);
    stopMotionAndJoystick();
    detach(runRestore(std::move(claim)), "the restore");
}

QCoro::Task<> AppModel::runRestore(StopClaim claim)
{
    QPointer<AppModel> self(this);
    // A recovery's start may be in flight (it runs while the model is idle): the stop waits for it, so the
    // phone cannot take the simulated location again after this restore.
    LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // The channel as the stop finds it, so that a recovery that just brought it back counts as up.
    // The phone that holds the session, which need not be the one shown by now.
    const std::optional<QString> serial = sessionAndroidSerial();
    const bool android = serial.has_value();
    const bool channelUp = !android && m_engine->health().alive;
    const bool iPhoneConfirmed = co_await quietly(m_engine->stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return;
    }
    const AndroidStopResult androidStop =
        co_await quietly(m_androidEngine->stop(serial), "stopping the Android location");
    if (!self) {
        co_return;
    }
    turn = {};
    forgetSession();
    setBusy(Busy::idle);
    claim.release();
    m_recoverAttempts = 0;
    // "Restored" only when the phone that held the session took the stop: an iPhone through its live mover's
    // clean exit (a channel that had already ended confirms nothing), an Android phone through the removal of
    // its provider. Otherwise the phone may still report the simulated position, and says so until closed.
    const StopOutcome outcome = judgeStop(android, channelUp && iPhoneConfirmed, androidStop);
    showStopEnd(outcome, Banner::restored());
    if (outcome.confirmed) {
        scheduleBannerDismiss();
    }
}

QCoro::Task<> AppModel::recoverActiveSession()
{
    QPointer<AppModel> self(this);
    ScopeExit clearRecovering([self] {
        if (self) {
            self->m_recovering = false;
        }
    });
    if (startsRefused() || !m_session || !m_phone) {
        co_return;
    }
    if (m_busy != Busy::idle && m_busy != Busy::changing) {
        co_return;
    }
    if (!m_phase.is(DevicePhase::Kind::ready) && !m_phase.is(DevicePhase::Kind::reconnecting)) {
        co_await dropSession();
        co_return;
    }
    LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // A restore, drop or quit that took its turn first has ended the session: there is nothing to bring back,
    // and a start now would hold the phone with no session shown.
    if (startsRefused() || !m_session || !m_phone) {
        co_return;
    }
    // Only the session's own phone is brought back: one shown in its place was never chosen for it.
    const std::optional<SessionPhone> held = sessionPhone();
    if (!held || held->udid != m_phone->udid || held->platform != m_phone->platform) {
        turn = {};
        co_await dropSession();
        co_return;
    }
    // The session and phone as they are now: a change made while waiting is where the phone belongs.
    const ConnectedPhone phone = *m_phone;
    const Place place = m_session->place;
    // Through the platform's own start, so an Android session recovers too.
    const Attempt restarted = co_await attempt(startOnEngine(phone, place));
    if (!self) {
        co_return;
    }
    turn = {};
    if (restarted.succeeded()) {
        m_recoverAttempts = 0;
        // A stop queued behind this start ends the session; the motion stays put for it.
        if (m_session && !stopping() && !m_motionTask && !m_motion.is(MotionMode::Kind::hold)) {
            beginMotionLoop();
        }
        co_return;
    }
    ++m_recoverAttempts;
    setTechnical(explain(restarted.failure));
    // A restore or quit under way ends the session itself.
    if (m_recoverAttempts > 1 && m_session && !stopping()) {
        co_await dropSession();
    }
}

QCoro::Task<> AppModel::dropSession()
{
    QPointer<AppModel> self(this);
    cancelMotionTask();
    setMotion(MotionMode::hold());
    setRoutePaused(false);
    setJoystickLocked(false);
    const StopOutcome stopped = co_await stopPhoneSession(sessionAndroidSerial());
    if (!self) {
        co_return;
    }
    forgetSession();
    m_absentPolls = 0;
    showStopEnd(stopped, Banner::dropped());
    if (!m_phone) {
        setPhase(DevicePhase::noDevice());
    }
}

QCoro::Task<> AppModel::maybeResume()
{
    QPointer<AppModel> self(this);
    // A quit or update under way has stopped the phone for good; the offer waits for the next launch.
    if (!m_phase.is(DevicePhase::Kind::ready) || m_session || m_busy != Busy::idle || m_resumeStarted ||
        startsRefused()) {
        co_return;
    }
    // Offered once per run, whether or not a session was stored.
    m_resumeStarted = true;
    const std::optional<StoredSession> stored = m_store.session();
    if (!stored) {
        co_return;
    }
    if (stored->expiresAt && *stored->expiresAt <= currentTime()) {
        m_store.setSession(std::nullopt);
        m_store.save();
        setBanner(Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
        scheduleBannerDismiss();
        co_return;
    }
    if (!m_phone) {
        co_return;
    }
    const ConnectedPhone phone = *m_phone;
    setBusy(Busy::changing);
    setBanner(Banner::working(QStringLiteral("Resuming previous session…")));
    const Attempt resumed = co_await attempt(applyDeviceStart(phone, stored->place));
    if (!self) {
        co_return;
    }
    if (startsRefused()) {
        abandonResume();
        co_return;
    }
    if (!resumed.succeeded()) {
        setBusy(Busy::idle);
        m_store.setSession(std::nullopt);
        m_store.save();
        const QString sentence = explain(resumed.failure);
        setTechnical(sentence);
        setBanner(Banner::failed(QStringLiteral("Could not resume previous session. ") + sentence));
        co_return;
    }

    beginSession(LiveSession{stored->place, stored->startedAt, stored->expiresAt}, phone);
    setRouteStops(stored->stops.value_or(QList<Place>{}));
    setTraveledMeters(stored->traveledMeters.value_or(0.0));
    if (stored->pace) {
        assignPublished(m_pace, *stored->pace, &AppModel::paceChanged);
    }
    if (m_pace == TravelPace::custom && stored->paceMetersPerSecond && *stored->paceMetersPerSecond > 0) {
        // std::round takes halves away from zero.
        setCustomKmh(std::max(1.0, std::round(*stored->paceMetersPerSecond * 3.6)));
    }

    // A route goes on when distance is left on the straight segments between its stops. The road path is looked
    // up once the session runs, as after an edit, and the motion takes it up when it comes: a restore, an expiry
    // or a quit never waits for the lookup.
    setResolvedRoadPath({});
    const QList<Coordinate> straight = PlaceList::coordinates(m_routeStops);
    const bool continueRoute = stored->motion == QStringLiteral("route") && m_routeStops.size() >= 2 &&
                               m_traveledMeters < Geo::length(straight);
    // The direction of travel from the stored place, so that the first step continues where the phone is.
    m_routeReversed = continueRoute && travelsBackwards(straight, m_traveledMeters, stored->place.coordinate());
    if (continueRoute) {
        setMotion(MotionMode::route());
        beginMotionLoop();
    } else {
        setMotion(MotionMode::hold());
    }
    setSelected(stored->place);
    setMapFocus(m_mapFocus + 1);
    setBusy(Busy::idle);
    setBanner(Banner::info(QStringLiteral("Previous session resumed.")));
    scheduleBannerDismiss();
    recalculateRoadRoute();
}

void AppModel::abandonResume()
{
    cancelMotionTask();
    setMotion(MotionMode::hold());
    m_sessionPhone.reset();
    setSession(std::nullopt);
    setBusy(Busy::idle);
    setBanner(std::nullopt);
}

bool AppModel::travelsBackwards(const QList<Coordinate>& path, double traveled, const Coordinate& position)
{
    QList<Coordinate> reversed(path.rbegin(), path.rend());
    const double forwardGap = Geo::distance(Geo::along(path, traveled).coordinate, position);
    const double backwardGap = Geo::distance(Geo::along(reversed, traveled).coordinate, position);
    return backwardGap < forwardGap;
}

} // namespace quillo
