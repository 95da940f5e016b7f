// The session's phone and stop claims, the starts of the three kinds of session, and the stored session.
#include "app/core/appmodel/session_lifecycle.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/joystick_math.h"
#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/route_motion.h"
#include "app/core/appmodel/session_rules.h"
#include "app/core/appmodel/session_texts.h"
#include "app/core/engines/engine_error.h"

namespace quillo {

namespace {

// "The distant past" of the last motion step: any real step time is far later.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

const QString kJoystickReadySubtitle = QStringLiteral("Ready \u00B7 Drag directional pad to move");
constexpr double kJoystickStartSpan = 0.006; // degrees of map around a new Move Freely session

} // namespace

void notifyPublished(SessionLifecycle& lifecycle, SessionSignal signal)
{
    Q_EMIT(lifecycle.*signal)();
}

SessionLifecycle::SessionLifecycle(SessionHost& host, Store& store, DeviceEngineInterface& engine,
                                   AndroidEngineInterface& androidEngine, const AppModelTiming& timing)
    : m_host(host)
    , m_store(store)
    , m_engine(engine)
    , m_androidEngine(androidEngine)
    , m_timing(timing)
    , m_lastMotionStep(distantPast())
{
    // Read before this run can store a session of its own: a stored Android session means the last run ended
    // without its quit while that phone was simulated. A file an older app wrote records it only there.
    const std::optional<StoredSession> stored = m_store.session();
    if (stored && stored->platform == DevicePlatform::android && stored->udid && !stored->udid->isEmpty() &&
        !m_store.androidStopsOwed.contains(*stored->udid)) {
        m_store.androidStopsOwed.append(*stored->udid);
    }
}

SessionLifecycle::~SessionLifecycle()
{
    // A motion loop left asleep would keep its frame, its timer and its sleep for the rest of the run; woken, it
    // finds the session gone and ends.
    if (m_motionTask) {
        m_motionTask->cancel();
    }
}

// ---- the phone that holds the session -------------------------------------------------------------------------

std::optional<SessionLifecycle::SessionPhone> SessionLifecycle::sessionPhone() const
{
    if (m_sessionPhone) {
        return m_sessionPhone;
    }
    if (const std::optional<ConnectedPhone>& phone = m_host.phone()) {
        return SessionPhone{phone->udid, phone->platform};
    }
    return std::nullopt;
}

void SessionLifecycle::beginSession(const LiveSession& session, const ConnectedPhone& phone)
{
    m_sessionPhone = SessionPhone{phone.udid, phone.platform};
    m_session.set(session);
}

std::optional<QString> SessionLifecycle::sessionAndroidSerial() const
{
    const std::optional<SessionPhone> phone = sessionPhone();
    if (phone && phone->platform == DevicePlatform::android) {
        return phone->udid;
    }
    return std::nullopt;
}

// ---- stop claims ------------------------------------------------------------------------------------------------

SessionLifecycle::StopClaim::StopClaim(SessionLifecycle& lifecycle)
    : m_lifecycle(&lifecycle)
{
    ++lifecycle.m_stopClaims;
}

SessionLifecycle::StopClaim::StopClaim(StopClaim&& other) noexcept
    : m_lifecycle(std::exchange(other.m_lifecycle, nullptr))
{}

void SessionLifecycle::StopClaim::release()
{
    if (m_lifecycle) {
        --m_lifecycle->m_stopClaims;
    }
    m_lifecycle = nullptr;
}

// ---- starts -----------------------------------------------------------------------------------------------------

void SessionLifecycle::changeLocation()
{
    const std::optional<ConnectedPhone>& shownPhone = m_host.phone();
    const std::optional<Place>& selected = m_host.selected();
    if (m_host.busy() != Busy::idle || startsRefused() || !m_host.phase().is(DevicePhase::Kind::ready) || !shownPhone ||
        !selected) {
        return;
    }
    const Place place = *selected;
    const ConnectedPhone phone = *shownPhone;
    const auto fullStart = [&](bool hadSession) {
        // The end is fixed when the change is requested; the start when the phone has confirmed.
        launchStart(SessionStart{StartKind::location, phone, place, sessionEndTime(), hadSession, QString()},
                    QStringLiteral("Changing location to ") + place.title + QStringLiteral("…"));
    };
    if (!m_session()) {
        fullStart(false);
        return;
    }

    // Already live: move the running session over the open channel.
    stopMotionAndJoystick();
    if (phone.platform != DevicePlatform::android) {
        if (!m_engine.liveChannelOpen() || !m_engine.writeLive(place.latitude, place.longitude)) {
            fullStart(true);
            return;
        }
    } else if (!m_androidEngine.enqueueLiveUpdate(phone.udid, place.latitude, place.longitude, place.title)) {
        fullStart(true);
        return;
    }
    LiveSession moved = *m_session();
    moved.place = place; // a timed session keeps its start and end
    m_session.set(moved);
    remember(place);
    persistSession();
    Q_EMIT mapFocusAsked();
    Q_EMIT bannerReported(Banner::info(QStringLiteral("Location changed to ") + place.title));
    Q_EMIT bannerDismissAsked();
}

void SessionLifecycle::startRoute()
{
    if (!canStartRoute() || !m_host.phone() || startsRefused()) {
        return;
    }
    const QList<Place>& stops = m_host.routeStops();
    SessionStart start{StartKind::route, *m_host.phone(), stops.front(), sessionEndTime(), false, stops.back().title};
    launchStart(std::move(start), QStringLiteral("Starting route simulation\u2026"));
}

void SessionLifecycle::startJoystickSession()
{
    if (m_host.busy() != Busy::idle || !canUseJoystick() || !m_host.phone() || m_session() || startsRefused()) {
        return;
    }
    Place place;
    if (m_host.selected()) {
        place = *m_host.selected();
    } else if (!m_host.routeStops().isEmpty()) {
        place = m_host.routeStops().front();
    } else {
        place = Place::picked(m_host.mapRegion().centerLatitude, m_host.mapRegion().centerLongitude);
    }
    Q_EMIT selectedReported(place);
    launchStart(SessionStart{StartKind::joystick, *m_host.phone(), place, sessionEndTime(), false, QString()},
                QStringLiteral("Starting Move Freely\u2026"));
}

void SessionLifecycle::launchStart(SessionStart start, const QString& workingText)
{
    Q_EMIT busyReported(Busy::changing);
    Q_EMIT bannerReported(Banner::working(workingText));
    if (start.kind == StartKind::route) {
        // The previous loop takes no further step; its handle stays until the new loop replaces it.
        if (m_motionTask) {
            m_motionTask->cancel();
        }
        m_routeReversed = false;
        m_isRoutePaused.set(false);
    }
    const char* what = start.kind == StartKind::location ? "the location start"
                       : start.kind == StartKind::route  ? "the route start"
                                                         : "the Move Freely start";
    detach(runStart(std::move(start)), what);
}

QCoro::Task<> SessionLifecycle::runStart(SessionStart start)
{
    QPointer<SessionLifecycle> self(this);
    const Attempt started = co_await attempt(applyDeviceStart(start.phone, start.place));
    if (!self) {
        co_return;
    }
    if (startsRefused()) {
        if (start.kind == StartKind::joystick) {
            releaseJoystick();
        }
        abandonStart();
        co_return;
    }
    if (!started.succeeded()) {
        failStart(start.kind, started.failure);
        co_return;
    }
    confirmStart(start);
    // The first move of a session that starts steering goes at once.
    if (start.kind == StartKind::joystick && m_motion().is(MotionMode::Kind::joystick)) {
        co_await stepMotion(m_timing.motionStepSeconds);
    }
}

void SessionLifecycle::confirmStart(const SessionStart& start)
{
    Place shown = start.place;
    switch (start.kind) {
    case StartKind::location:
        break;
    case StartKind::route:
        shown.title = QStringLiteral("To ") + start.destinationTitle;
        shown.subtitle = routeStartSubtitle(m_host.routeStops().size(), m_host.pace());
        break;
    case StartKind::joystick:
        shown.subtitle = kJoystickReadySubtitle;
        break;
    }
    beginSession(LiveSession{shown, m_host.currentTime(), start.endTime}, start.phone);

    switch (start.kind) {
    case StartKind::location:
        m_motion.set(MotionMode::hold());
        // A start that replaces a live session keeps the route's pause and distance as they are.
        if (!start.hadSession) {
            m_isRoutePaused.set(false);
            m_traveledMeters.set(0.0);
        }
        break;
    case StartKind::route:
        m_motion.set(MotionMode::route());
        m_traveledMeters.set(0.0);
        m_recoverAttempts = 0;
        break;
    case StartKind::joystick: {
        const std::optional<double>& bearing = joystickBearing();
        const bool steering = bearing && joystickFraction() >= kJoystickDeadZone;
        m_motion.set(steering ? MotionMode::joystick(*bearing, joystickFraction()) : MotionMode::hold());
        m_recoverAttempts = 0;
        break;
    }
    }
    remember(start.place);
    persistSession();
    if (start.kind == StartKind::joystick) {
        Q_EMIT mapRegionReported(regionAround(start.place.latitude, start.place.longitude, kJoystickStartSpan));
        m_liveMoveTick.set(liveMoveTick() + 1);
    }
    if (start.kind != StartKind::location) {
        beginMotionLoop();
    }
    Q_EMIT busyReported(Busy::idle);
    Q_EMIT bannerReported(std::nullopt);
}

void SessionLifecycle::failStart(StartKind kind, const std::exception_ptr& failure)
{
    // The stick lets go; the Auto-Move lock is the user's setting and stays.
    if (kind == StartKind::joystick) {
        releaseJoystick();
    }
    Q_EMIT busyReported(Busy::idle);
    if (kind != StartKind::location) {
        m_motion.set(MotionMode::hold());
    }
    const QString sentence = explain(failure);
    Q_EMIT technicalReported(sentence);
    Q_EMIT bannerReported(Banner::failed(sentence));
}

void SessionLifecycle::abandonStart()
{
    m_motion.set(MotionMode::hold());
    Q_EMIT busyReported(Busy::idle);
    Q_EMIT bannerReported(std::nullopt);
}

QCoro::Task<> SessionLifecycle::applyDeviceStart(ConnectedPhone phone, Place place)
{
    QPointer<SessionLifecycle> self(this);
    const LocationGate::Turn turn = co_await m_locationGate.enter();
    if (!self) {
        co_return;
    }
    // A quit or update that came first has stopped the phone for good: starting it again would leave it on a
    // simulated location that nothing ends.
    if (startsRefused()) {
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
            (void)co_await stopAndroid(phone.udid);
        } else {
            co_await quietly(m_engine.stopSimulation(), "stopping the iPhone location");
        }
        throw EngineError::failed(QStringLiteral("Quillo is shutting down."));
    }
}

QCoro::Task<> SessionLifecycle::startOnEngine(ConnectedPhone phone, Place place)
{
    if (phone.platform == DevicePlatform::android) {
        QPointer<SessionLifecycle> self(this);
        co_await m_androidEngine.startOrUpdate(phone.udid, place.latitude, place.longitude, place.title);
        // The phone keeps its test location until it takes a stop, however this run ends.
        if (self) {
            oweStop(phone.udid);
        }
    } else {
        co_await m_engine.startSimulation(phone.udid, place.latitude, place.longitude);
    }
}

std::optional<QDateTime> SessionLifecycle::sessionEndTime() const
{
    return quillo::sessionEndTime(m_host.currentTime(), m_host.length(), m_host.customHours(), m_host.customMinutes());
}

// ---- the stored session -------------------------------------------------------------------------------------------

void SessionLifecycle::persistSession(SessionSave save)
{
    if (m_quitting) {
        return; // the stored session is marked as ending, and stays so
    }
    const std::optional<LiveSession>& session = m_session();
    const std::optional<ConnectedPhone>& phone = m_host.phone();
    const std::optional<SessionPhone> holder = sessionPhone();
    if (!session || !phone || !holder) {
        return;
    }
    const MotionMode& motion = m_motion();
    StoredSession stored;
    stored.place = session->place;
    stored.startedAt = session->startedAt;
    stored.expiresAt = session->expiresAt;
    stored.deviceName = phone->name;
    stored.iosVersion = phone->iosVersion;
    stored.motion = motionKindText(motion);
    stored.stops = m_host.routeStops();
    stored.pace = m_host.pace();
    stored.paceMetersPerSecond = paceSpeed();
    stored.traveledMeters = traveledMeters();
    if (motion.is(MotionMode::Kind::joystick)) {
        stored.bearing = motion.bearing;
    }
    stored.udid = holder->udid;
    stored.platform = holder->platform;
    storeSession(stored, save);
}

void SessionLifecycle::markStoredSessionEnding()
{
    std::optional<StoredSession> stored = m_store.session();
    if (stored && !stored->ending) {
        stored->ending = true;
        storeSession(stored);
    }
}

void SessionLifecycle::oweStop(const QString& serial)
{
    if (!m_store.androidStopsOwed.contains(serial)) {
        m_store.androidStopsOwed.append(serial);
        m_store.save();
    }
}

void SessionLifecycle::settleStop(const QString& serial)
{
    if (m_store.androidStopsOwed.removeAll(serial) > 0) {
        m_store.save();
    }
}

void SessionLifecycle::forgetSession()
{
    m_sessionPhone.reset();
    m_session.set(std::nullopt);
    storeSession(std::nullopt);
}

void SessionLifecycle::storeSession(const std::optional<StoredSession>& stored, SessionSave save)
{
    m_store.setSession(stored);
    if (save == SessionSave::inBackground) {
        m_store.saveInBackground();
    } else {
        m_store.save();
    }
}

void SessionLifecycle::remember(const Place& place)
{
    m_store.remember(place);
    Q_EMIT placeRemembered();
}

// ---- the rest of the app's values, through the rules the model applies to them too --------------------------------

QString SessionLifecycle::explain(const std::exception_ptr& failure) const
{
    return explainFailureText(failureDescription(failure), m_host.phone());
}

double SessionLifecycle::paceSpeed() const
{
    return quillo::paceSpeed(m_host.pace(), m_host.customKmh());
}

QString SessionLifecycle::paceKmhLabel() const
{
    return quillo::paceKmhLabel(m_host.pace(), m_host.customKmh());
}

QList<Coordinate> SessionLifecycle::activeRouteCoordinates() const
{
    return quillo::activeRouteCoordinates(m_host.routePathMode(), m_host.resolvedRoadPath(), m_host.routeStops());
}

bool SessionLifecycle::canStartRoute() const
{
    return quillo::canStartRoute(m_host.phase(), m_host.routeStops().size(), m_host.busy(), m_session().has_value(),
                                 paceSpeed());
}

bool SessionLifecycle::canUseJoystick() const
{
    return quillo::canUseJoystick(m_host.phase());
}

} // namespace quillo
