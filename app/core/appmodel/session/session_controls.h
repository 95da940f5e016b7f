#pragma once
// What the session's controls show, worked out from the session's parts and the values the host lends whenever a
// view asks: whether each button may act (a new session, a move of the live one, a restore, a route start, Move
// Freely), and the texts of a running session (its countdown, its end, what the phone is doing) with the route's
// progress. It changes nothing and keeps nothing of its own, so a reading never lags behind the values it reads.
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_joystick.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"

#include <QString>

#include <optional>

namespace quillo {

class SessionControls {
public:
    SessionControls(const SessionHost& host, const SessionRecord& record, const SessionMotion& motion,
                    const SessionJoystick& joystick);
    SessionControls(const SessionControls&) = delete;
    SessionControls& operator=(const SessionControls&) = delete;

    // ---- the buttons' gates (the rules are session_rules.h's) ------------------------------------------------
    // A new session at the chosen place.
    bool canChange() const;
    // The live session moved to the chosen place.
    bool canTeleportLive() const;
    // The phone given its real location back: a session, and nothing else under way.
    bool canRestore() const;
    bool canStartRoute() const;
    bool canUseJoystick() const;

    // ---- the texts of a running session (session_texts.h) -----------------------------------------------------
    // The countdown at the clock's last tick.
    QString remainingLabel() const;
    std::optional<QString> endsLabel() const;
    // What the phone is doing, for the session pill and the menu.
    QString activityTitle() const;
    // The share of the route's path travelled, 0 to 1; 0 for a path shorter than a metre.
    double routeProgress() const;

private:
    const SessionHost& m_host;
    const SessionRecord& m_record;
    const SessionMotion& m_motion;
    const SessionJoystick& m_joystick;
};

} // namespace quillo
