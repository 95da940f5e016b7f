/*
 * Turns the views' pad input into session motion. setJoystick keeps the bearing, deflection and
 * knob; with no session it asks for one through sessionWanted, and with one it hands the bearing
 * to the motion's steering. A released pad moves the motion to hold and saves the session, unless
 * Auto-Move keeps it moving. The lock replays its locked input through setJoystick, and arrow-key
 * nudges move the live place once by a distance taken from the pace.
 */
#include "app/core/appmodel/session/session_joystick.h"

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/joystick_math.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_rules.h"

namespace quillo {

SessionJoystick::SessionJoystick(const SessionHost& host, SessionRecord& record, SessionMotion& motion,
                                 const SessionGate& gate)
    : m_host(host)
    , m_record(record)
    , m_motion(motion)
    , m_gate(gate)
{}

void SessionJoystick::setJoystick(std::optional<double> bearing, double fraction, QSizeF offset)
{
    // Clamped first, so the stop-input test and the stored fraction both see the same value.
    fraction = clampJoystickFraction(fraction);
    if (isJoystickStopInput(bearing, fraction)) {
        // Auto-Move ignores a released pad.
        if (joystickLocked()) {
            return;
        }
        release();
        // Saved only when the motion was steering; a pad released over a route or a hold changes
        // nothing worth storing.
        if (m_motion.endSteering()) {
            m_record.persist(m_motion);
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
    // The pad's values are kept even without a session, so the start that sessionWanted triggers
    // can read the bearing; it is asked for only when idle and the phone's phase allows the pad.
    if (!m_record.session()) {
        if (m_host.busy() == Busy::idle && canUseJoystick()) {
            Q_EMIT sessionWanted();
        }
        return;
    }
    m_motion.steer(*bearing, fraction);
}

void SessionJoystick::toggleJoystickLock()
{
    if (!canUseJoystick()) {
        return;
    }
    m_joystickLocked.set(!joystickLocked());
    if (joystickLocked()) {
        // Passing through setJoystick gives the locked input the same gates, including the request
        // for a session.
        const JoystickInput input = lockedJoystickInput(joystickBearing(), joystickFraction());
        setJoystick(input.bearing, input.fraction, input.offset);
        return;
    }
    release();
    // Unlocking puts a steering motion on hold but does not save the session, unlike a released
    // pad.
    m_motion.endSteering();
}

void SessionJoystick::nudgeJoystick(double dx, double dy)
{
    if (!canUseJoystick()) {
        return;
    }
    const double bearing = nudgeBearing(dx, dy);
    // Without a session the nudge does not move anything: it keeps its bearing with no deflection
    // for the session it asks for.
    if (!m_record.session()) {
        m_joystickBearing.set(bearing);
        m_joystickFraction.set(0.0);
        Q_EMIT sessionWanted();
        return;
    }
    if (m_host.busy() != Busy::idle || m_gate.stopping()) {
        return;
    }
    const double meters = nudgeDistance(paceSpeed(m_host.pace(), m_host.customKmh()));
    Place place = m_record.session()->place;
    const Coordinate moved = Geo::destination(place.coordinate(), bearing, meters);
    place.latitude = moved.latitude;
    place.longitude = moved.longitude;
    place.subtitle = nudgeSubtitle(bearing, meters);
    m_record.moveTo(place);
    m_joystickBearing.set(bearing);
    m_motion.countMove();
    // A nudge is a single jump: a refused one is neither retried nor a reason to recover the channel.
    [[maybe_unused]] const bool taken = m_motion.pushPosition(place);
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
    return quillo::canUseJoystick(m_host.phase());
}

} // namespace quillo
