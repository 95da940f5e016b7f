// Route motion and Move Freely: starting the sessions, the motion loop and its step, pause, restart, the
// joystick, its lock and nudges.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"

#include <QPointer>

#include "app/appmodel/attempt.h"
#include "app/appmodel/joystick_math.h"
#include "app/appmodel/route_motion.h"
#include "app/model/store.h"

namespace quillo {

namespace {

// Subtitle shown on a Move Freely session that has just started.
const QString kJoystickReadySubtitle = QStringLiteral("Ready \u00B7 Drag directional pad to move");
constexpr double kJoystickStartSpan = 0.006; // degrees of map around a new Move Freely session
// The session is saved after every tenth successful step, that is at steps 10, 20, 30 and so on.
constexpr qint64 kPersistEverySteps = 10;

} // namespace

// ---- route sessions -----------------------------------------------------------------------------------------

void AppModel::startRoute()
{
    // A route needs a phone and an allowed start; nothing is set busy when any check fails.
    if (!canStartRoute() || !m_phone || startsRefused()) {
        return;
    }
    // The first stop is where the phone is placed; the last stop's title names the destination.
    const Place start = m_routeStops.front();
    // The end time is fixed from the moment of the request, before the device start is awaited.
    const std::optional<QDateTime> endTime = sessionEndTime(currentTime());
    const QString destinationTitle = m_routeStops.back().title;

    // The busy state keeps motion steps, route restarts and nudges away until the start has
    // finished.
    setBusy(Busy::changing);
    setBanner(Banner::working(QStringLiteral("Starting route simulation\u2026")));
    // A running loop is told to stop; the new loop is begun only once the device start has
    // succeeded.
    if (m_motionTask) {
        m_motionTask->cancel();
    }
    m_routeReversed = false;
    setRoutePaused(false);
    // The phone and the places are passed by value, so the start works with the state at the
    // moment of the request.
    detach(runRouteStart(*m_phone, start, destinationTitle, endTime), "the route start");
}

QCoro::Task<> AppModel::runRouteStart(ConnectedPhone phone, Place start, QString destinationTitle,
                                      std::optional<QDateTime> endTime)
{
    QPointer<AppModel> self(this);
    const Attempt started = co_await attempt(applyDeviceStart(phone, start));
    if (!self) {
        co_return;
    }
    // A stop that began while the device was starting wins: the start is abandoned even if it
    // succeeded.
    if (startsRefused()) {
        abandonStart();
        co_return;
    }
    if (!started.succeeded()) {
        showStartFailure(started.failure);
        co_return;
    }
    Place shown = start;
    // Example: with a last stop titled "Park", the session is shown as "To Park".
    shown.title = QStringLiteral("To ") + destinationTitle;
    shown.subtitle = routeStartSubtitle(m_routeStops.size(), m_pace);
    beginSession(LiveSession{shown, currentTime(), endTime}, phone);
    setMotion(MotionMode::route());
    setTraveledMeters(0.0);
    m_recoverAttempts = 0;
    m_store.remember(start);
    setHistory(m_store.history);
    persistSession();
    beginMotionLoop();
    // Busy is cleared only after the session, history and loop are in place.
    setBusy(Busy::idle);
    setBanner(std::nullopt);
}

void AppModel::showStartFailure(const std::exception_ptr& failure)
{
    setBusy(Busy::idle);
    // A failed start leaves the motion on hold, and the explained failure goes both to the
    // technical text and to the banner.
    setMotion(MotionMode::hold());
    const QString sentence = explain(failure);
    setTechnical(sentence);
    setBanner(Banner::failed(sentence));
}

void AppModel::toggleRoutePause()
{
    if (!m_session) {
        return;
    }
    setRoutePaused(!m_isRoutePaused);
    // Resuming a route with no running loop begins one; pausing leaves the loop running, and
    // stepMotion skips its steps.
    if (!m_isRoutePaused && m_motion.is(MotionMode::Kind::route) && !m_motionTask) {
        beginMotionLoop();
    }
}

void AppModel::restartRoute()
{
    // A restart needs a session, a route of at least two stops and no change in progress.
    if (!m_session || m_routeStops.size() < 2 || m_busy != Busy::idle) {
        return;
    }
    const Place first = m_routeStops.front();
    setTraveledMeters(0.0);
    m_routeReversed = false;
    setRoutePaused(false);
    setMotion(MotionMode::route());

    LiveSession session = *m_session;
    session.place.latitude = first.latitude;
    session.place.longitude = first.longitude;
    // The subtitle shows zero metres travelled on the route's full length.
    session.place.subtitle = routeProgressSubtitle(0.0, measuredRoute().length(), paceKmhLabel());
    setSession(session);
    // The next step reaches any phone; only the iPhone's open channel is told at once.
    m_engine->writeLive(first.latitude, first.longitude);
    beginMotionLoop();
}

// ---- the motion loop ----------------------------------------------------------------------------------------

void AppModel::beginMotionLoop()
{
    // The old loop's token is cancelled and a new one is stored, so the old loop stops at its next
    // check and only the newest loop steps.
    if (m_motionTask) {
        m_motionTask->cancel();
    }
    CancelToken token;
    m_motionTask = token;
    detach(runMotionLoop(token), "the motion loop");
}

QCoro::Task<> AppModel::runMotionLoop(CancelToken token)
{
    QPointer<AppModel> self(this);
    // The timings are read once, so a change to them reaches only loops begun later.
    const auto interval = m_timing.motionInterval;
    const double stepSeconds = m_timing.motionStepSeconds;
    while (true) {
        // The loop sleeps before stepping, so its first step comes one interval after it begins.
        co_await cancellableSleep(token, interval);
        // A replaced or cancelled loop takes no further step.
        if (!self || token.isCancelled()) {
            co_return;
        }
        co_await stepMotion(stepSeconds);
        if (!self || token.isCancelled()) {
            co_return;
        }
    }
}

QCoro::Task<> AppModel::stepMotion(double interval)
{
    QPointer<AppModel> self(this);
    // A step does nothing without an idle, unpaused session, during a stop or recovery, or while
    // holding.
    if (!m_session || m_busy != Busy::idle || stopping() || m_recovering || m_isRoutePaused ||
        m_motion.is(MotionMode::Kind::hold)) {
        co_return;
    }
    const QDateTime now = currentTime();
    // An invalid time is the distant past of a model that has not stepped yet.
    if (m_lastMotionStep.isValid() &&
        double(m_lastMotionStep.msecsTo(now)) <= m_timing.motionMinimumGapSeconds * 1000.0) {
        co_return;
    }
    m_lastMotionStep = now;

    // The place is moved as a copy and written back as a whole session, and the tick tells the UI
    // that the position moved.
    Place place = m_session->place;
    if (m_motion.is(MotionMode::Kind::route)) {
        stepRoute(place, interval);
    } else {
        stepJoystick(place, interval);
    }
    LiveSession session = *m_session;
    session.place = place;
    setSession(session);
    setLiveMoveTick(m_liveMoveTick + 1);

    // A refused push starts recovery, and the step is not counted toward saving.
    if (!pushLivePosition(place)) {
        m_recovering = true;
        co_await recoverActiveSession();
        co_return;
    }
    ++m_motionSteps;
    if (m_motionSteps % kPersistEverySteps == 0) {
        persistSession();
    }
}

void AppModel::stepRoute(Place& place, double interval)
{
    RouteStepInput input;
    input.traveledMeters = m_traveledMeters;
    input.interval = interval;
    input.speed = paceSpeed();
    input.loopMode = m_routeLoopMode;
    input.reversed = m_routeReversed;
    input.naturalDrift = m_naturalDrift;
    input.destinationName = routeDestinationName(m_routeStops, m_routeReversed);
    input.kmhLabel = paceKmhLabel();

    const RouteStepOutcome out = stepAlongRoute(measuredRoute(), input, driftDraw());
    m_routeReversed = out.reversed;
    setTraveledMeters(out.traveledMeters);
    // A route that reaches its end under the loop mode switches to hold, and stepMotion then skips
    // every step until the motion changes.
    if (out.holdNow) {
        setMotion(MotionMode::hold());
    }
    place.latitude = out.position.latitude;
    place.longitude = out.position.longitude;
    place.subtitle = out.subtitle;
}

void AppModel::stepJoystick(Place& place, double interval)
{
    // The motion's bearing and fraction set the direction and the share of the pace speed.
    const JoystickStepOutcome out = quillo::stepJoystick(place.coordinate(), m_motion.bearing, m_motion.fraction,
                                                         interval, paceSpeed(), m_naturalDrift, driftDraw());
    place.latitude = out.position.latitude;
    place.longitude = out.position.longitude;
    place.subtitle = out.subtitle;
}

bool AppModel::pushLivePosition(const Place& place)
{
    // Without a phone there is nothing to reach, and the step counts as delivered.
    if (!m_phone) {
        return true;
    }
    if (m_phone->platform == DevicePlatform::android) {
        return m_androidEngine->enqueueLiveUpdate(m_phone->udid, place.latitude, place.longitude, place.title);
    }
    return m_engine->writeLive(place.latitude, place.longitude);
}

DriftDraw AppModel::driftDraw()
{
    // The draw captures the model and is used within the same step.
    return [this](double low, double high) { return randomUniform(low, high); };
}

const MeasuredPath& AppModel::measuredRoute()
{
    // Read afresh on every step, measured only when the path or the direction of travel changed. Comparing
    // the unchanged road path costs nothing: the copies share their data.
    const QList<Coordinate> active = activeRouteCoordinates();
    // The path is measured again only when the road path or the direction of travel changed. The
    // reference returned stays valid until a later call rebuilds it.
    if (!m_measuredRoute || m_measuredRoute->reversed != m_routeReversed || !(m_measuredRoute->source == active)) {
        QList<Coordinate> travelled = active;
        if (m_routeReversed) {
            std::reverse(travelled.begin(), travelled.end());
        }
        m_measuredRoute = MeasuredRoute{active, m_routeReversed, MeasuredPath(std::move(travelled))};
    }
    return m_measuredRoute->path;
}

// ---- Move Freely --------------------------------------------------------------------------------------------

void AppModel::startJoystickSession()
{
    if (m_busy != Busy::idle || !canUseJoystick() || !m_phone || m_session || startsRefused()) {
        return;
    }
    Place start;
    // The start is the selected place, else the first route stop, else the centre of the map.
    if (m_selected) {
        start = *m_selected;
    } else if (!m_routeStops.isEmpty()) {
        start = m_routeStops.front();
    } else {
        start = Place::picked(m_mapRegion.centerLatitude, m_mapRegion.centerLongitude);
    }
    setSelected(start);
    const std::optional<QDateTime> endTime = sessionEndTime(currentTime());
    setBusy(Busy::changing);
    setBanner(Banner::working(QStringLiteral("Starting Move Freely\u2026")));
    detach(runJoystickStart(*m_phone, start, endTime), "the Move Freely start");
}

QCoro::Task<> AppModel::runJoystickStart(ConnectedPhone phone, Place start, std::optional<QDateTime> endTime)
{
    QPointer<AppModel> self(this);
    const Attempt started = co_await attempt(applyDeviceStart(phone, start));
    if (!self) {
        co_return;
    }
    if (startsRefused()) {
        releaseJoystick();
        abandonStart();
        co_return;
    }
    if (!started.succeeded()) {
        // The stick lets go; the Auto-Move lock is the user's setting and stays.
        releaseJoystick();
        showStartFailure(started.failure);
        co_return;
    }
    Place shown = start;
    shown.subtitle = kJoystickReadySubtitle;
    beginSession(LiveSession{shown, currentTime(), endTime}, phone);
    // The pad is read when the session begins, so a drag made while the start was pending is
    // applied: steering at or above the dead zone moves, anything less holds.
    const bool steering = m_joystickBearing && m_joystickFraction >= kJoystickDeadZone;
    setMotion(steering ? MotionMode::joystick(*m_joystickBearing, m_joystickFraction) : MotionMode::hold());
    m_recoverAttempts = 0;
    m_store.remember(start);
    setHistory(m_store.history);
    persistSession();
    setMapRegion(regionAround(start.latitude, start.longitude, kJoystickStartSpan));
    setLiveMoveTick(m_liveMoveTick + 1);
    beginMotionLoop();
    setBusy(Busy::idle);
    setBanner(std::nullopt);
    // A session that begins while steering moves at once instead of waiting one loop interval.
    if (m_motion.is(MotionMode::Kind::joystick)) {
        co_await stepMotion(m_timing.motionStepSeconds);
    }
}

void AppModel::setJoystick(std::optional<double> bearing, double fraction, QSizeF offset)
{
    fraction = clampJoystickFraction(fraction);
    if (isJoystickStopInput(bearing, fraction)) {
        // Auto-Move ignores a released pad.
        if (m_joystickLocked) {
            return;
        }
        releaseJoystick();
        if (m_motion.is(MotionMode::Kind::joystick)) {
            setMotion(MotionMode::hold());
            persistSession();
        }
        return;
    }
    // The pad's values are stored before the session check, so a session started here picks them
    // up when its start completes.
    setJoystickOffset(offset);
    setJoystickBearing(bearing);
    setJoystickFraction(fraction);
    if (!m_session) {
        if (m_busy == Busy::idle && canUseJoystick()) {
            startJoystickSession();
        }
        return;
    }
    const bool wasSteering = m_motion.is(MotionMode::Kind::joystick);
    // Steering also ends a route pause, and starts a loop if none runs.
    setMotion(MotionMode::joystick(*bearing, fraction));
    setRoutePaused(false);
    if (!m_motionTask) {
        beginMotionLoop();
    }
    // The first move after holding goes at once instead of waiting for the next tick.
    if (!wasSteering) {
        // Detached, so the call returns before the step has reached the phone.
        detach(stepMotion(m_timing.motionStepSeconds), "a motion step");
    }
}

void AppModel::releaseJoystick()
{
    setJoystickOffset(QSizeF(0.0, 0.0));
    setJoystickBearing(std::nullopt);
    setJoystickFraction(0.0);
}

void AppModel::toggleJoystickLock()
{
    if (!canUseJoystick()) {
        return;
    }
    setJoystickLocked(!m_joystickLocked);
    if (m_joystickLocked) {
        // Locking applies its input through setJoystick, so it starts a session or begins steering
        // the same way a drag would.
        const JoystickInput input = lockedJoystickInput(m_joystickBearing, m_joystickFraction);
        setJoystick(input.bearing, input.fraction, input.offset);
        return;
    }
    releaseJoystick();
    if (m_motion.is(MotionMode::Kind::joystick)) {
        setMotion(MotionMode::hold());
    }
}

void AppModel::nudgeJoystick(double dx, double dy)
{
    if (!canUseJoystick()) {
        return;
    }
    const double bearing = nudgeBearing(dx, dy);
    // Without a session a nudge starts Move Freely from the current start place instead of moving.
    if (!m_session) {
        setJoystickBearing(bearing);
        setJoystickFraction(0.0);
        startJoystickSession();
        return;
    }
    // A nudge during a change or a stop is ignored.
    if (m_busy != Busy::idle || stopping()) {
        return;
    }
    // The jump length follows the pace, and the new point lies that many metres along the bearing
    // from the current place.
    const double meters = nudgeDistance(paceSpeed());
    LiveSession session = *m_session;
    const Coordinate moved = Geo::destination(session.place.coordinate(), bearing, meters);
    session.place.latitude = moved.latitude;
    session.place.longitude = moved.longitude;
    session.place.subtitle = nudgeSubtitle(bearing, meters);
    setSession(session);
    setJoystickBearing(bearing);
    setLiveMoveTick(m_liveMoveTick + 1);
    // A nudge is a single jump: a refused one is neither retried nor a reason to recover the channel.
    pushLivePosition(session.place);
}

} // namespace quillo
