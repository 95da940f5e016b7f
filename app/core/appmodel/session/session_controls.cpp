/*
 * Answers what the session's controls show by reading the host, record, motion and joystick given
 * at construction. Most answers pass these values to the free rules in session_rules.h and
 * session_texts.h. Only references are held, so those four objects must outlive this one.
 */
#include "app/core/appmodel/session/session_controls.h"

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/session_rules.h"
#include "app/core/appmodel/session/session_texts.h"

#include <algorithm>

namespace quillo {

namespace {

constexpr double kShortestMeasuredPath = 1.0; // metres; progress of a shorter path reads 0

} // namespace

SessionControls::SessionControls(const SessionHost& host, const SessionRecord& record, const SessionMotion& motion,
                                 const SessionJoystick& joystick)
    : m_host(host)
    , m_record(record)
    , m_motion(motion)
    , m_joystick(joystick)
{}

bool SessionControls::canChange() const
{
    // The quillo:: prefix picks the free rule of the same name. An unqualified call would find
    // this member and recurse.
    return quillo::canChange(m_host.phase(), m_host.busy(), m_host.selected(), m_record.session().has_value());
}

bool SessionControls::canTeleportLive() const
{
    return quillo::canTeleportLive(m_host.phase(), m_host.busy(), m_host.selected(), m_record.session());
}

bool SessionControls::canRestore() const
{
    return m_record.session() && m_host.busy() == Busy::idle;
}

bool SessionControls::canStartRoute() const
{
    // The rule gets the speed itself, worked out from the pace and the custom km/h.
    return quillo::canStartRoute(m_host.phase(), m_host.routeStops().size(), m_host.busy(),
                                 m_record.session().has_value(), paceSpeed(m_host.pace(), m_host.customKmh()));
}

bool SessionControls::canUseJoystick() const
{
    return quillo::canUseJoystick(m_host.phase());
}

QString SessionControls::remainingLabel() const
{
    return quillo::remainingLabel(m_record.session(), m_host.now());
}

std::optional<QString> SessionControls::endsLabel() const
{
    return quillo::endsLabel(m_record.session());
}

QString SessionControls::activityTitle() const
{
    return quillo::activityTitle(m_motion.motion(), m_motion.isRoutePaused(), m_joystick.joystickLocked());
}

double SessionControls::routeProgress() const
{
    // The path is measured again on every call from the host's current path mode, road path and
    // stops, so a change to any of them shows at the next reading.
    const double length =
        Geo::length(activeRouteCoordinates(m_host.routePathMode(), m_host.resolvedRoadPath(), m_host.routeStops()));
    // !(length > 1) also sends a NaN length to 0, so the division below never runs on it.
    if (!(length > kShortestMeasuredPath)) {
        return 0.0;
    }
    return std::clamp(m_motion.traveledMeters() / length, 0.0, 1.0);
}

} // namespace quillo
