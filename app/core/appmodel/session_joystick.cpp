// Move Freely during a session: the pad, its Auto-Move lock and nudges.
#include "app/core/appmodel/session_motion.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/joystick_math.h"
#include "app/core/appmodel/session_gate.h"
#include "app/core/appmodel/session_host.h"

namespace quillo {

void SessionMotion::setJoystick(std::optional<double> bearing, double fraction, QSizeF offset)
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
            m_record.persist(*this);
        }
        return;
    }
    // A stop under way ends the session: steering now would take up the motion it has just cancelled.
    if (m_record.session() && m_gate.stopping()) {
        return;
    }
    m_joystickOffset.set(offset);
    m_joystickBearing.set(bearing);
    m_joystickFraction.set(fraction);
    if (!m_record.session()) {
        if (m_host.busy() == Busy::idle && canUseJoystick()) {
            m_needs.startJoystickSession();
        }
        return;
    }
    const bool wasSteering = m_motion().is(MotionMode::Kind::joystick);
    m_motion.set(MotionMode::joystick(*bearing, fraction));
    m_isRoutePaused.set(false);
    if (!m_loop) {
        beginLoop();
    }
    // The first move after holding goes at once instead of waiting for the next tick.
    if (!wasSteering) {
        detach(step(m_timing.motionStepSeconds), "a motion step");
    }
}

void SessionMotion::toggleJoystickLock()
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

void SessionMotion::nudgeJoystick(double dx, double dy)
{
    if (!canUseJoystick()) {
        return;
    }
    const double bearing = nudgeBearing(dx, dy);
    if (!m_record.session()) {
        m_joystickBearing.set(bearing);
        m_joystickFraction.set(0.0);
        m_needs.startJoystickSession();
        return;
    }
    if (m_host.busy() != Busy::idle || m_gate.stopping()) {
        return;
    }
    const double meters = nudgeDistance(paceSpeed());
    Place place = m_record.session()->place;
    const Coordinate moved = Geo::destination(place.coordinate(), bearing, meters);
    place.latitude = moved.latitude;
    place.longitude = moved.longitude;
    place.subtitle = nudgeSubtitle(bearing, meters);
    m_record.moveTo(place);
    m_joystickBearing.set(bearing);
    countMove();
    // A nudge is a single jump: a refused one is neither retried nor a reason to recover the channel.
    [[maybe_unused]] const bool taken = pushLivePosition(place);
}

} // namespace quillo
