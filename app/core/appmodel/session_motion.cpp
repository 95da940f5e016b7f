// Route motion and Move Freely during a session: the motion loop and its step, pause, restart, the joystick, its
// lock and nudges.
#include "app/core/appmodel/session_lifecycle.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/joystick_math.h"
#include "app/core/appmodel/route_motion.h"
#include "app/core/appmodel/session_rules.h"

#include <algorithm>

namespace quillo {

namespace {

constexpr qint64 kPersistEverySteps = 10;

} // namespace

// ---- route sessions ---------------------------------------------------------------------------------------------

void SessionLifecycle::toggleRoutePause()
{
    if (!m_session()) {
        return;
    }
    m_isRoutePaused.set(!isRoutePaused());
    if (!isRoutePaused() && m_motion().is(MotionMode::Kind::route) && !m_motionTask) {
        beginMotionLoop();
    }
}

void SessionLifecycle::restartRoute()
{
    if (!m_session() || m_host.routeStops().size() < 2 || m_host.busy() != Busy::idle || stopping()) {
        return;
    }
    const Place first = m_host.routeStops().front();
    m_traveledMeters.set(0.0);
    m_routeReversed = false;
    m_isRoutePaused.set(false);
    m_motion.set(MotionMode::route());

    LiveSession session = *m_session();
    session.place.latitude = first.latitude;
    session.place.longitude = first.longitude;
    session.place.subtitle = routeProgressSubtitle(0.0, measuredRoute().length(), paceKmhLabel());
    m_session.set(session);
    // The next step reaches any phone; only the iPhone's open channel is told at once. A write the channel refuses
    // needs nothing here: that step sends the route's position again and starts the recovery of a channel gone.
    [[maybe_unused]] const bool told = m_engine.writeLive(first.latitude, first.longitude);
    beginMotionLoop();
}

// ---- the motion loop ----------------------------------------------------------------------------------------------

void SessionLifecycle::beginMotionLoop()
{
    if (m_motionTask) {
        m_motionTask->cancel();
    }
    CancelToken token;
    m_motionTask = token;
    detach(runMotionLoop(token), "the motion loop");
}

QCoro::Task<> SessionLifecycle::runMotionLoop(CancelToken token)
{
    QPointer<SessionLifecycle> self(this);
    const auto interval = m_timing.motionInterval;
    const double stepSeconds = m_timing.motionStepSeconds;
    while (true) {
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

void SessionLifecycle::cancelMotionTask()
{
    if (m_motionTask) {
        m_motionTask->cancel();
        m_motionTask.reset();
    }
}

void SessionLifecycle::stopMotionAndJoystick()
{
    cancelMotionTask();
    m_motion.set(MotionMode::hold());
    m_isRoutePaused.set(false);
    m_joystickLocked.set(false);
    releaseJoystick();
}

QCoro::Task<> SessionLifecycle::stepMotion(double interval)
{
    if (!m_session() || m_host.busy() != Busy::idle || stopping() || m_recovering || isRoutePaused() ||
        m_motion().is(MotionMode::Kind::hold)) {
        co_return;
    }
    const QDateTime now = m_host.currentTime();
    // An invalid time is the distant past of a model that has not stepped yet.
    if (m_lastMotionStep.isValid() &&
        double(m_lastMotionStep.msecsTo(now)) <= m_timing.motionMinimumGapSeconds * 1000.0) {
        co_return;
    }
    m_lastMotionStep = now;

    Place place = m_session()->place;
    if (m_motion().is(MotionMode::Kind::route)) {
        stepRoute(place, interval);
    } else {
        stepJoystick(place, interval);
    }
    LiveSession session = *m_session();
    session.place = place;
    m_session.set(session);
    m_liveMoveTick.set(liveMoveTick() + 1);

    if (!pushLivePosition(place)) {
        co_await recover();
        co_return;
    }
    ++m_motionSteps;
    if (m_motionSteps % kPersistEverySteps == 0) {
        // Every few seconds for as long as the session moves: the window must not wait for the disk meanwhile.
        persistSession(SessionSave::inBackground);
    }
}

void SessionLifecycle::stepRoute(Place& place, double interval)
{
    RouteStepInput input;
    input.traveledMeters = traveledMeters();
    input.interval = interval;
    input.speed = paceSpeed();
    input.loopMode = m_host.routeLoopMode();
    input.reversed = m_routeReversed;
    input.naturalDrift = m_host.naturalDrift();
    input.destinationName = routeDestinationName(m_host.routeStops(), m_routeReversed);
    input.kmhLabel = paceKmhLabel();

    const RouteStepOutcome out = stepAlongRoute(measuredRoute(), input, driftDraw());
    m_routeReversed = out.reversed;
    m_traveledMeters.set(out.traveledMeters);
    if (out.holdNow) {
        m_motion.set(MotionMode::hold());
    }
    place.latitude = out.position.latitude;
    place.longitude = out.position.longitude;
    place.subtitle = out.subtitle;
}

void SessionLifecycle::stepJoystick(Place& place, double interval)
{
    const MotionMode& motion = m_motion();
    const JoystickStepOutcome out = quillo::stepJoystick(place.coordinate(), motion.bearing, motion.fraction, interval,
                                                         paceSpeed(), m_host.naturalDrift(), driftDraw());
    place.latitude = out.position.latitude;
    place.longitude = out.position.longitude;
    place.subtitle = out.subtitle;
}

bool SessionLifecycle::pushLivePosition(const Place& place)
{
    const std::optional<ConnectedPhone>& phone = m_host.phone();
    if (!phone) {
        return true;
    }
    if (phone->platform == DevicePlatform::android) {
        return m_androidEngine.enqueueLiveUpdate(phone->udid, place.latitude, place.longitude, place.title);
    }
    return m_engine.writeLive(place.latitude, place.longitude);
}

DriftDraw SessionLifecycle::driftDraw()
{
    return [this](double low, double high) { return m_host.randomUniform(low, high); };
}

const MeasuredPath& SessionLifecycle::measuredRoute()
{
    // Read afresh on every step, measured only when the path or the direction of travel changed. Comparing
    // the unchanged road path costs nothing: the copies share their data.
    const QList<Coordinate> active = activeRouteCoordinates();
    if (!m_measuredRoute || m_measuredRoute->reversed != m_routeReversed || !(m_measuredRoute->source == active)) {
        QList<Coordinate> travelled = active;
        if (m_routeReversed) {
            std::reverse(travelled.begin(), travelled.end());
        }
        m_measuredRoute = MeasuredRoute{active, m_routeReversed, MeasuredPath(std::move(travelled))};
    }
    return m_measuredRoute->path;
}

// ---- Move Freely ------------------------------------------------------------------------------------------------

void SessionLifecycle::setJoystick(std::optional<double> bearing, double fraction, QSizeF offset)
{
    fraction = clampJoystickFraction(fraction);
    if (isJoystickStopInput(bearing, fraction)) {
        // Auto-Move ignores a released pad.
        if (joystickLocked()) {
            return;
        }
        releaseJoystick();
        if (m_motion().is(MotionMode::Kind::joystick)) {
            m_motion.set(MotionMode::hold());
            persistSession();
        }
        return;
    }
    // A stop under way ends the session: steering now would take up the motion it has just cancelled.
    if (m_session() && stopping()) {
        return;
    }
    m_joystickOffset.set(offset);
    m_joystickBearing.set(bearing);
    m_joystickFraction.set(fraction);
    if (!m_session()) {
        if (m_host.busy() == Busy::idle && canUseJoystick()) {
            startJoystickSession();
        }
        return;
    }
    const bool wasSteering = m_motion().is(MotionMode::Kind::joystick);
    m_motion.set(MotionMode::joystick(*bearing, fraction));
    m_isRoutePaused.set(false);
    if (!m_motionTask) {
        beginMotionLoop();
    }
    // The first move after holding goes at once instead of waiting for the next tick.
    if (!wasSteering) {
        detach(stepMotion(m_timing.motionStepSeconds), "a motion step");
    }
}

void SessionLifecycle::releaseJoystick()
{
    m_joystickOffset.set(QSizeF(0.0, 0.0));
    m_joystickBearing.set(std::nullopt);
    m_joystickFraction.set(0.0);
}

void SessionLifecycle::toggleJoystickLock()
{
    if (!canUseJoystick()) {
        return;
    }
    m_joystickLocked.set(!joystickLocked());
    if (joystickLocked()) {
        const JoystickInput input = lockedJoystickInput(joystickBearing(), joystickFraction());
        setJoystick(input.bearing, input.fraction, input.offset);
        return;
    }
    releaseJoystick();
    if (m_motion().is(MotionMode::Kind::joystick)) {
        m_motion.set(MotionMode::hold());
    }
}

void SessionLifecycle::nudgeJoystick(double dx, double dy)
{
    if (!canUseJoystick()) {
        return;
    }
    const double bearing = nudgeBearing(dx, dy);
    if (!m_session()) {
        m_joystickBearing.set(bearing);
        m_joystickFraction.set(0.0);
        startJoystickSession();
        return;
    }
    if (m_host.busy() != Busy::idle || stopping()) {
        return;
    }
    const double meters = nudgeDistance(paceSpeed());
    LiveSession session = *m_session();
    const Coordinate moved = Geo::destination(session.place.coordinate(), bearing, meters);
    session.place.latitude = moved.latitude;
    session.place.longitude = moved.longitude;
    session.place.subtitle = nudgeSubtitle(bearing, meters);
    m_session.set(session);
    m_joystickBearing.set(bearing);
    m_liveMoveTick.set(liveMoveTick() + 1);
    // A nudge is a single jump: a refused one is neither retried nor a reason to recover the channel.
    [[maybe_unused]] const bool taken = pushLivePosition(session.place);
}

} // namespace quillo
