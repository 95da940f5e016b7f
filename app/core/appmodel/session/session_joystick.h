#pragma once
// Move Freely's pad: its bearing, deflection and knob, the Auto-Move lock that keeps the phone moving after the pad
// is released, and the nudges of the arrow keys. Steering hands the bearing to the motion; used without a session,
// the pad asks for one (sessionWanted), which the session starts.
#include "app/core/appmodel/published.h"

#include <QObject>
#include <QSizeF>

#include <optional>

namespace quillo {

class SessionGate;
class SessionHost;
class SessionMotion;
class SessionRecord;

class SessionJoystick final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool joystickLocked READ joystickLocked NOTIFY joystickLockedChanged)
    Q_PROPERTY(std::optional<double> joystickBearing READ joystickBearing NOTIFY joystickBearingChanged)
    Q_PROPERTY(double joystickFraction READ joystickFraction NOTIFY joystickFractionChanged)
    Q_PROPERTY(QSizeF joystickOffset READ joystickOffset WRITE setJoystickOffset NOTIFY joystickOffsetChanged)

public:
    SessionJoystick(const SessionHost& host, SessionRecord& record, SessionMotion& motion, const SessionGate& gate);

    // Auto-Move: the phone keeps moving after the pad is released.
    bool joystickLocked() const { return m_joystickLocked(); }
    // The bearing steered; none while the pad is released.
    const std::optional<double>& joystickBearing() const { return m_joystickBearing(); }
    // How far the pad is pushed, 0 to 1.
    double joystickFraction() const { return m_joystickFraction(); }
    // Where the knob sits, from the pad's centre.
    const QSizeF& joystickOffset() const { return m_joystickOffset(); }
    // The views' own value.
    void setJoystickOffset(const QSizeF& value) { m_joystickOffset.set(value); }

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
    void joystickLockedChanged();
    void joystickBearingChanged();
    void joystickFractionChanged();
    void joystickOffsetChanged();
    // The pad was used without a session: the session starts Move Freely along the bearing the pad holds.
    void sessionWanted();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    bool canUseJoystick() const;

    const SessionHost& m_host;
    SessionRecord& m_record;
    SessionMotion& m_motion;
    const SessionGate& m_gate;

    Published<bool, SessionJoystick> m_joystickLocked{this, &SessionJoystick::joystickLockedChanged, false};
    Published<std::optional<double>, SessionJoystick> m_joystickBearing{this, &SessionJoystick::joystickBearingChanged,
                                                                        std::nullopt};
    Published<double, SessionJoystick> m_joystickFraction{this, &SessionJoystick::joystickFractionChanged, 0.0};
    // The knob starts in the centre (QSizeF() would be the invalid -1 x -1).
    Published<QSizeF, SessionJoystick> m_joystickOffset{this, &SessionJoystick::joystickOffsetChanged,
                                                        QSizeF(0.0, 0.0)};
};

} // namespace quillo
