#include "app/core/appmodel/session/session_joystick.h"

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/joystick_math.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_rules.h"
#include "app/core/appmodel/session/session_starts.h"

namespace quillo {

SessionJoystick::SessionJoystick(SessionContext& session)
    : m_session(session)
{}

void SessionJoystick::setJoystick(std::optional<double> bearing, double fraction, QSizeF offset)
{
    fraction = clampJoystickFraction(fraction);
    if (isJoystickStopInput(bearing, fraction)) {
        // Auto-Move ignores a released pad.
        if (joystickLocked()) {
            return;
        }
        release();
        if (m_session.motion.endSteering()) {
            m_session.record.persist(m_session.motion);
        }
        return;
    }
    // A stop under way ends the session: steering now would take up the motion it has just cancelled.
    if (m_session.record.session() && m_session.gate.stopping()) {
        return;
    }
    m_joystickOffset.set(offset);
    m_joystickBearing.set(bearing);
    m_joystickFraction.set(fraction);
    if (!m_session.record.session()) {
        if (m_session.host.busy() == Busy::idle && canUseJoystick()) {
            m_session.starts.startJoystickSession();
        }
        return;
    }
    m_session.motion.steer(*bearing, fraction);
}

void SessionJoystick::toggleJoystickLock()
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
    release();
    m_session.motion.endSteering();
}

void SessionJoystick::nudgeJoystick(double dx, double dy)
{
    if (!canUseJoystick()) {
        return;
    }
    const double bearing = nudgeBearing(dx, dy);
    if (!m_session.record.session()) {
        m_joystickBearing.set(bearing);
        m_joystickFraction.set(0.0);
        m_session.starts.startJoystickSession();
        return;
    }
    if (m_session.host.busy() != Busy::idle || m_session.gate.stopping()) {
        return;
    }
    const double meters = nudgeDistance(paceSpeed(m_session.host.pace(), m_session.host.customKmh()));
    Place place = m_session.record.session()->place;
    const Coordinate moved = Geo::destination(place.coordinate(), bearing, meters);
    place.latitude = moved.latitude;
    place.longitude = moved.longitude;
    place.subtitle = nudgeSubtitle(bearing, meters);
    m_session.record.moveTo(place);
    m_joystickBearing.set(bearing);
    m_session.motion.countMove();
    // A nudge is a single jump: a refused one is neither retried nor a reason to recover the channel.
    [[maybe_unused]] const bool taken = m_session.motion.pushPosition(place);
}

void SessionJoystick::release()
{
    m_joystickOffset.set(QSizeF(0.0, 0.0));
    m_joystickBearing.set(std::nullopt);
    m_joystickFraction.set(0.0);
}

void SessionJoystick::letGo()
{
    unlock();
    release();
}

bool SessionJoystick::canUseJoystick() const
{
    return quillo::canUseJoystick(m_session.host.phase());
}

} // namespace quillo
