#include "app/core/appmodel/session/session_motion.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/joystick_math.h"
#include "app/core/appmodel/session/route_motion.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_recovery.h"
#include "app/core/appmodel/session/session_rules.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>

namespace quillo {

namespace {

constexpr qint64 kPersistEverySteps = 10;

// "The distant past" of the last motion step: any real step time is far later.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

SessionMotion::SessionMotion(SessionHost& host, SessionRecord& record, const SessionGate& gate,
                             const SessionRecovery& recovery, DeviceEngineInterface& engine,
                             AndroidEngineInterface& androidEngine, const AppModelTiming& timing)
    : m_host(host)
    , m_record(record)
    , m_gate(gate)
    , m_recovery(recovery)
    , m_engine(engine)
    , m_androidEngine(androidEngine)
    , m_timing(timing)
    , m_lastStepAt(distantPast())
{}

SessionMotion::~SessionMotion()
{
    // A motion loop left asleep would keep its frame, its timer and its sleep for the rest of the run; woken, it
    // finds the motion gone and ends.
    if (m_loop) {
        m_loop->cancel();
    }
}

// ---- route sessions -----------------------------------------------------------------------------------------------

void SessionMotion::toggleRoutePause()
{
    if (!m_record.session()) {
        return;
    }
    m_isRoutePaused.set(!isRoutePaused());
    if (!isRoutePaused() && m_motion().is(MotionMode::Kind::route) && !m_loop) {
        beginLoop();
    }
}

void SessionMotion::restartRoute()
{
    if (!m_record.session() || m_host.routeStops().size() < 2 || m_host.busy() != Busy::idle || m_gate.stopping()) {
        return;
    }
    const Place first = m_host.routeStops().front();
    m_traveledMeters.set(0.0);
    m_routeReversed = false;
    m_isRoutePaused.set(false);
    m_motion.set(MotionMode::route());

    Place place = m_record.session()->place;
    place.latitude = first.latitude;
    place.longitude = first.longitude;
    place.subtitle = routeProgressSubtitle(0.0, measuredRoute().length(), paceKmhLabel());
    m_record.moveTo(place);
    // The next step reaches any phone; only the iPhone's open channel is told at once. A write the channel refuses
    // needs nothing here: that step sends the route's position again and starts the recovery of a channel gone.
    [[maybe_unused]] const bool told = m_engine.writeLive(first.latitude, first.longitude);
    beginLoop();
}

// ---- the loop -----------------------------------------------------------------------------------------------------

void SessionMotion::beginLoop()
{
    if (m_loop) {
        m_loop->cancel();
    }
    CancelToken token;
    m_loop = token;
    detach(runLoop(token), "the motion loop");
}

QCoro::Task<> SessionMotion::runLoop(CancelToken token)
{
    QPointer<SessionMotion> self(this);
    const auto interval = m_timing.motionInterval;
    const double stepSeconds = m_timing.motionStepSeconds;
    while (true) {
        co_await cancellableSleep(token, interval);
        // A replaced or cancelled loop takes no further step.
        if (!self || token.isCancelled()) {
            co_return;
        }
        co_await step(stepSeconds);
        if (!self || token.isCancelled()) {
            co_return;
        }
    }
}

void SessionMotion::cancelLoop()
{
    if (m_loop) {
        m_loop->cancel();
        m_loop.reset();
    }
}

QCoro::Task<> SessionMotion::step(double interval)
{
    if (!m_record.session() || m_host.busy() != Busy::idle || m_gate.stopping() || m_recovery.recovering() ||
        isRoutePaused() || m_motion().is(MotionMode::Kind::hold)) {
        co_return;
    }
    const QDateTime now = m_host.currentTime();
    // An invalid time is the distant past of a motion that has not stepped yet.
    if (m_lastStepAt.isValid() && double(m_lastStepAt.msecsTo(now)) <= m_timing.motionMinimumGapSeconds * 1000.0) {
        co_return;
    }
    m_lastStepAt = now;

    Place place = m_record.session()->place;
    if (m_motion().is(MotionMode::Kind::route)) {
        stepRoute(place, interval);
    } else {
        stepJoystick(place, interval);
    }
    m_record.moveTo(place);
    countMove();

    if (!pushPosition(place)) {
        // A refused position means the channel is gone: the session starts its recovery, which the step waits for.
        Q_EMIT positionRefused();
        if (m_recovery.recovering()) {
            co_await qCoro(&m_recovery, &SessionRecovery::recoveryEnded);
        }
        co_return;
    }
    ++m_steps;
    if (m_steps % kPersistEverySteps == 0) {
        // Every few seconds for as long as the session moves: the window must not wait for the disk meanwhile.
        m_record.persist(*this, SessionSave::inBackground);
    }
}

void SessionMotion::stepRoute(Place& place, double interval)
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

void SessionMotion::stepJoystick(Place& place, double interval)
{
    const MotionMode& motion = m_motion();
    const JoystickStepOutcome out = quillo::stepJoystick(place.coordinate(), motion.bearing, motion.fraction, interval,
                                                         paceSpeed(), m_host.naturalDrift(), driftDraw());
    place.latitude = out.position.latitude;
    place.longitude = out.position.longitude;
    place.subtitle = out.subtitle;
}

bool SessionMotion::pushPosition(const Place& place)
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

double SessionMotion::paceSpeed() const
{
    return quillo::paceSpeed(m_host.pace(), m_host.customKmh());
}

QString SessionMotion::paceKmhLabel() const
{
    return quillo::paceKmhLabel(m_host.pace(), m_host.customKmh());
}

DriftDraw SessionMotion::driftDraw()
{
    return [this](double low, double high) { return m_host.randomUniform(low, high); };
}

const MeasuredPath& SessionMotion::measuredRoute()
{
    // Read afresh on every step, measured only when the path or the direction of travel changed. Comparing
    // the unchanged road path costs nothing: the copies share their data.
    const QList<Coordinate> active =
        activeRouteCoordinates(m_host.routePathMode(), m_host.resolvedRoadPath(), m_host.routeStops());
    if (!m_measuredRoute || m_measuredRoute->reversed != m_routeReversed || !(m_measuredRoute->source == active)) {
        QList<Coordinate> travelled = active;
        if (m_routeReversed) {
            std::reverse(travelled.begin(), travelled.end());
        }
        m_measuredRoute = MeasuredRoute{active, m_routeReversed, MeasuredPath(std::move(travelled))};
    }
    return m_measuredRoute->path;
}

// ---- what the pad asks of the motion ------------------------------------------------------------------------------

void SessionMotion::steer(double bearing, double fraction)
{
    const bool wasSteering = m_motion().is(MotionMode::Kind::joystick);
    m_motion.set(MotionMode::joystick(bearing, fraction));
    m_isRoutePaused.set(false);
    if (!m_loop) {
        beginLoop();
    }
    // The first move after holding goes at once instead of waiting for the next tick.
    if (!wasSteering) {
        detach(step(m_timing.motionStepSeconds), "a motion step");
    }
}

bool SessionMotion::endSteering()
{
    if (!m_motion().is(MotionMode::Kind::joystick)) {
        return false;
    }
    m_motion.set(MotionMode::hold());
    return true;
}

// ---- what the starts, the stops and the resume ask of the motion --------------------------------------------------

void SessionMotion::hold()
{
    m_motion.set(MotionMode::hold());
}

void SessionMotion::stop()
{
    cancelLoop();
    settleDropped();
}

void SessionMotion::settleDropped()
{
    m_motion.set(MotionMode::hold());
    m_isRoutePaused.set(false);
}

void SessionMotion::prepareRouteStart()
{
    if (m_loop) {
        m_loop->cancel();
    }
    m_routeReversed = false;
    m_isRoutePaused.set(false);
}

void SessionMotion::settleLocationStart(bool replacedSession)
{
    m_motion.set(MotionMode::hold());
    // A start that replaces a live session keeps the route's pause and distance as they are.
    if (!replacedSession) {
        m_isRoutePaused.set(false);
        m_traveledMeters.set(0.0);
    }
}

void SessionMotion::settleRouteStart()
{
    m_motion.set(MotionMode::route());
    m_traveledMeters.set(0.0);
}

void SessionMotion::settleJoystickStart(const std::optional<double>& bearing, double fraction)
{
    const bool steering = bearing && fraction >= kJoystickDeadZone;
    m_motion.set(steering ? MotionMode::joystick(*bearing, fraction) : MotionMode::hold());
}

void SessionMotion::countMove()
{
    m_liveMoveTick.set(liveMoveTick() + 1);
}

void SessionMotion::resumeDistance(double traveledMeters)
{
    m_traveledMeters.set(traveledMeters);
}

void SessionMotion::resumeMotion(bool continueRoute, bool reversed)
{
    m_routeReversed = continueRoute && reversed;
    if (continueRoute) {
        m_motion.set(MotionMode::route());
        beginLoop();
    } else {
        m_motion.set(MotionMode::hold());
    }
}

} // namespace quillo
