// Location changes, timed sessions, the stored session and banner dismissal.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"

#include "app/appmodel/attempt.h"
#include "app/appmodel/error_explanation.h"
#include "app/appmodel/session_texts.h"
#include "app/engines/engine_error.h"
#include "app/model/store.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillo {

// Turns a caught failure into the sentence shown to the user, worded with the shown phone in mind.
QString AppModel::explain(const std::exception_ptr& error) const
{
    return explainFailureText(failureDescription(error), m_phone);
}

std::optional<QDateTime> AppModel::sessionEndTime(const QDateTime& from) const
{
    return quillo::sessionEndTime(from, m_length, m_customHours, m_customMinutes);
}

// Without a session this starts one. With a live session it sends the new place over the running
// channel, and falls back to a full start whenever the live write is refused.
void AppModel::changeLocation()
{
    if (m_busy != Busy::idle || startsRefused() || !m_phase.is(DevicePhase::Kind::ready) || !m_phone || !m_selected) {
        return;
    }
    const Place place = *m_selected;
    const ConnectedPhone phone = *m_phone;
    if (!m_session) {
        fullStart(phone, place, false);
        return;
    }

    // Already live: move the running session over the open channel.
    stopMotionAndJoystick();
    if (phone.platform != DevicePlatform::android) {
        // On an iPhone the channel must be open and the write accepted. Either failure restarts
        // the phone at the new place while keeping the session's route progress.
        if (!m_engine->liveChannelOpen() || !m_engine->writeLive(place.latitude, place.longitude)) {
            fullStart(phone, place, true);
            return;
        }
    } else if (!m_androidEngine->enqueueLiveUpdate(phone.udid, place.latitude, place.longitude, place.title)) {
        fullStart(phone, place, true);
        return;
    }
    LiveSession moved = *m_session;
    moved.place = place; // a timed session keeps its start and end
    setSession(moved);
    // The place joins the stored history, and the published list is refreshed from the store.
    m_store.remember(place);
    setHistory(m_store.history);
    // The stored session is updated so a relaunch resumes at the new place.
    persistSession();
    setMapFocus(m_mapFocus + 1);
    setBanner(Banner::info(QStringLiteral("Location changed to ") + place.title));
    scheduleBannerDismiss();
}

void AppModel::fullStart(const ConnectedPhone& phone, const Place& place, bool hadSession)
{
    // The end is fixed when the change is requested; the start when the phone has confirmed.
    const std::optional<QDateTime> endTime = sessionEndTime(currentTime());
    setBusy(Busy::changing);
    setBanner(Banner::working(QStringLiteral("Changing location to ") + place.title + QStringLiteral("…")));
    detach(runFullStart(phone, place, endTime, hadSession), "the location start");
}

QCoro::Task<> AppModel::runFullStart(ConnectedPhone phone, Place place, std::optional<QDateTime> endTime,
                                     bool hadSession)
{
    QPointer<AppModel> self(this);
    const Attempt started = co_await attempt(applyDeviceStart(phone, place));
    if (!self) {
        co_return;
    }
    // A quit or update that arrived during the start ends this start without beginning a session.
    if (startsRefused()) {
        abandonStart();
        co_return;
    }
    if (!started.succeeded()) {
        setBusy(Busy::idle);
        const QString sentence = explain(started.failure);
        setTechnical(sentence);
        setBanner(Banner::failed(sentence));
        co_return;
    }
    beginSession(LiveSession{place, currentTime(), endTime}, phone);
    setMotion(MotionMode::hold());
    // A restart of a live session keeps its route progress and paused state. Only a first start
    // resets them.
    if (!hadSession) {
        setRoutePaused(false);
        setTraveledMeters(0.0);
    }
    m_store.remember(place);
    setHistory(m_store.history);
    persistSession();
    setBusy(Busy::idle);
    setBanner(std::nullopt);
}

QCoro::Task<> AppModel::applyDeviceStart(ConnectedPhone phone, Place place)
{
    QPointer<AppModel> self(this);
    // The turn is held until this coroutine ends, so starts and stops pass through the gate one at
    // a time.
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // A quit or update that came first has stopped the phone for good: starting it again would leave it on a
    // simulated location that nothing ends.
    if (startsRefused()) {
        // The throw makes the caller's Attempt report a failure instead of a session.
        throw EngineError::failed(QStringLiteral("Quillo is shutting down."));
    }
    co_await startOnEngine(phone, std::move(place));
    if (!self) {
        co_return;
    }
    // A stop asked for while the phone was starting: the phone goes back before the turn passes on, so nothing
    // is left simulated whatever that stop decides.
    if (startsRefused()) {
        if (phone.platform == DevicePlatform::android) {
            (void)co_await quietly(m_androidEngine->stop(phone.udid), "stopping the Android location");
        } else {
            co_await quietly(m_engine->stopSimulation(), "stopping the iPhone location");
        }
        throw EngineError::failed(QStringLiteral("Quillo is shutting down."));
    }
}

QCoro::Task<> AppModel::startOnEngine(ConnectedPhone phone, Place place)
{
    if (phone.platform == DevicePlatform::android) {
        co_await m_androidEngine->startOrUpdate(phone.udid, place.latitude, place.longitude, place.title);
    } else {
        co_await m_engine->startSimulation(phone.udid, place.latitude, place.longitude);
    }
}

void AppModel::persistSession()
{
    // Nothing is stored without both a session and a shown phone.
    if (!m_session || !m_phone) {
        return;
    }
    StoredSession stored;
    stored.place = m_session->place;
    stored.startedAt = m_session->startedAt;
    stored.expiresAt = m_session->expiresAt;
    stored.deviceName = m_phone->name;
    stored.iosVersion = m_phone->iosVersion;
    stored.motion = motionKindText(m_motion);
    stored.stops = m_routeStops;
    stored.pace = m_pace;
    // The speed is stored in metres per second. On resume it is multiplied by 3.6 to give km/h for
    // a custom pace.
    stored.paceMetersPerSecond = paceSpeed();
    stored.traveledMeters = m_traveledMeters;
    // A bearing is stored only for joystick motion.
    if (m_motion.is(MotionMode::Kind::joystick)) {
        stored.bearing = m_motion.bearing;
    }
    m_store.setSession(stored);
    m_store.save();
}

void AppModel::setCustom(qint64 hours, qint64 minutes)
{
    // Hours are clamped to 0–72 and minutes to 0–59, and a zero total becomes one minute. For
    // example, (0, 0) becomes 0 h 1 min, (80, 75) becomes 72 h 59 min, and (-3, 30) becomes 0 h 30
    // min.
    const qint64 clampedHours = std::clamp<qint64>(hours, 0, 72);
    qint64 clampedMinutes = std::clamp<qint64>(minutes, 0, 59);
    if (clampedHours == 0 && clampedMinutes == 0) {
        clampedMinutes = 1;
    }
    setCustomHours(clampedHours);
    setCustomMinutes(clampedMinutes);
    m_store.customHours = clampedHours;
    m_store.customMinutes = clampedMinutes;
    m_store.save();
}

void AppModel::scheduleBannerDismiss()
{
    // The older timer is cancelled so every new banner gets the full delay rather than being
    // cleared early by an earlier schedule.
    if (m_bannerTask) {
        m_bannerTask->cancel();
    }
    CancelToken token;
    m_bannerTask = token; // kept until the next dismissal replaces it
    detach(runBannerDismiss(token), "the banner dismissal");
}

QCoro::Task<> AppModel::runBannerDismiss(CancelToken token)
{
    QPointer<AppModel> self(this);
    const bool slept = co_await cancellableSleep(token, m_timing.bannerDismiss);
    // A false sleep result, a cancelled token or a destroyed model each leave the banner in place.
    if (!slept || token.isCancelled() || !self) {
        co_return;
    }
    // Whatever banner shows by now goes, also one shown after this dismissal was scheduled.
    self->setBanner(std::nullopt);
}

void AppModel::closeBanner()
{
    // The pending timer is cancelled as well, so it cannot fire against a banner shown later.
    if (m_bannerTask) {
        m_bannerTask->cancel();
    }
    setBanner(std::nullopt);
}

void AppModel::cancelMotionTask()
{
    if (m_motionTask) {
        m_motionTask->cancel();
        m_motionTask.reset();
    }
}

// The returned outcome reports whether the phone that held the session confirmed the stop.
QCoro::Task<AppModel::StopOutcome> AppModel::stopPhoneSession(std::optional<QString> androidSerial)
{
    QPointer<AppModel> self(this);
    // After any start in flight, so that a start cannot finish after this stop and hold the phone again.
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return StopOutcome{};
    }
    // Both engines are asked to stop whatever platform held the session. judgeStop then decides
    // which answer counts.
    const bool iPhoneConfirmed = co_await quietly(m_engine->stopSimulation(), "stopping the iPhone location");
    if (!self) {
        co_return StopOutcome{};
    }
    const AndroidStopResult androidStop =
        co_await quietly(m_androidEngine->stop(androidSerial), "stopping the Android location");
    if (!self) {
        co_return StopOutcome{};
    }
    co_return judgeStop(androidSerial.has_value(), iPhoneConfirmed, androidStop);
}

AppModel::StopOutcome AppModel::judgeStop(bool androidSession, bool iPhoneConfirmed,
                                          const AndroidStopResult& androidStop) const
{
    // The iPhone engine has nothing to say about an Android session; the Android stop of an iPhone session ends
    // only what that engine still ran, and counts when it ran something that did not go.
    if (!androidSession && !iPhoneConfirmed) {
        // For an unconfirmed iPhone stop, the cause is the iPhone engine's current technical text.
        return StopOutcome{false, m_engine->health().technical};
    }
    // Every other case is decided by the Android stop result.
    return StopOutcome{androidStop.confirmed, androidStop.failure};
}

void AppModel::showStopEnd(const StopOutcome& outcome, const Banner& confirmedBanner)
{
    if (outcome.confirmed) {
        setBanner(confirmedBanner);
        return;
    }
    // An empty cause leaves the technical text as it was.
    if (!outcome.cause.isEmpty()) {
        setTechnical(outcome.cause);
    }
    setBanner(Banner::unconfirmed());
}

void AppModel::beginSession(const LiveSession& session, const ConnectedPhone& phone)
{
    // The phone is recorded so later stops and recoveries target the phone that holds the session,
    // even after another phone is shown.
    m_sessionPhone = SessionPhone{phone.udid, phone.platform};
    setSession(session);
}

std::optional<AppModel::SessionPhone> AppModel::sessionPhone() const
{
    // Without a recorded session phone, the shown phone stands in for it.
    if (m_sessionPhone) {
        return m_sessionPhone;
    }
    if (m_phone) {
        return SessionPhone{m_phone->udid, m_phone->platform};
    }
    return std::nullopt;
}

std::optional<QString> AppModel::sessionAndroidSerial() const
{
    const std::optional<SessionPhone> phone = sessionPhone();
    if (phone && phone->platform == DevicePlatform::android) {
        return phone->udid;
    }
    return std::nullopt;
}

void AppModel::abandonStart()
{
    setMotion(MotionMode::hold());
    setBusy(Busy::idle);
    setBanner(std::nullopt);
}

void AppModel::forgetSession()
{
    // Both the in-memory session and the stored copy are cleared, so a relaunch offers nothing to
    // resume.
    m_sessionPhone.reset();
    setSession(std::nullopt);
    m_store.setSession(std::nullopt);
    m_store.save();
}

void AppModel::stopMotionAndJoystick()
{
    cancelMotionTask();
    setMotion(MotionMode::hold());
    setRoutePaused(false);
    setJoystickLocked(false);
    releaseJoystick();
}

bool AppModel::canChange() const
{
    return m_phase.is(DevicePhase::Kind::ready) && m_selected && m_busy == Busy::idle && !m_session;
}

bool AppModel::canTeleportLive() const
{
    if (!m_phase.is(DevicePhase::Kind::ready) || m_busy != Busy::idle || !m_selected || !m_session) {
        return false;
    }
    // A teleport is offered only when either coordinate differs by at least 0.00001 degrees. For
    // example, latitudes 48.00000 and 48.000004 alone do not qualify.
    return std::abs(m_selected->latitude - m_session->place.latitude) >= 0.00001 ||
           std::abs(m_selected->longitude - m_session->place.longitude) >= 0.00001;
}

bool AppModel::canRestore() const
{
    return m_session && m_busy == Busy::idle;
}

QString AppModel::remainingLabel() const
{
    return quillo::remainingLabel(m_session, m_now);
}

std::optional<QString> AppModel::endsLabel() const
{
    return quillo::endsLabel(m_session);
}

QString AppModel::activityTitle() const
{
    return quillo::activityTitle(m_motion, m_isRoutePaused, m_joystickLocked);
}

} // namespace quillo
