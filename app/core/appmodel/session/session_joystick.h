#pragma once
// Move Freely's pad: its bearing, deflection and knob, the Auto-Move lock that keeps the phone moving after the pad
// is released, and the nudges of the arrow keys. Steering hands the bearing to the motion; used without a session,
// the pad starts one.
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/session/session_context.h"

#include <QObject>
#include <QSizeF>

#include <optional>

// The values the pad publishes, one line each (see published.h). QSizeF() is the invalid -1 x -1: the knob starts in
// the centre.
#define QUILLO_JOYSTICK_VALUES(X)                                                                                      \
    X(joystickLocked, JoystickLocked, bool, false, readOnly)                                                           \
    X(joystickBearing, JoystickBearing, std::optional<double>, std::nullopt, readOnly)                                 \
    X(joystickFraction, JoystickFraction, double, 0.0, readOnly)                                                       \
    X(joystickOffset, JoystickOffset, QSizeF, QSizeF(0.0, 0.0), writable)

namespace quillo {

class SessionJoystick final : public QObject {
    Q_OBJECT

public:
    explicit SessionJoystick(SessionContext& session);

    QUILLO_JOYSTICK_VALUES(QUILLO_PUBLISHED_GETTER)
    // The views' own values.
    QUILLO_JOYSTICK_VALUES(QUILLO_PUBLISHED_SETTER)

    // ---- as the views ask -----------------------------------------------------------------------------------------
    void setJoystick(std::optional<double> bearing, double fraction, QSizeF offset);
    void toggleJoystickLock();
    void nudgeJoystick(double dx, double dy);

    // ---- what the starts and the stops ask of the pad --------------------------------------------------------------
    // No bearing, no deflection, the knob back in the centre.
    void release();
    // No Auto-Move any more.
    void unlock() { m_joystickLocked.set(false); }
    // No Auto-Move, and the pad released: a live move or a restore ends what moved the phone.
    void letGo();

Q_SIGNALS:
    QUILLO_JOYSTICK_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = SessionJoystick;

    bool canUseJoystick() const;

    SessionContext& m_session;

    QUILLO_JOYSTICK_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
