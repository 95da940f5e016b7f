#pragma once
// The stops the user and the app ask for: the restore of the real location (by the user, or by the clock at the end
// of a timed session), the restore before an update is installed, and the quit. Each holds its claim at the gate for
// as long as it runs, so that no start can set the phone up again behind it.
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/engines/device_engine_interface.h"

#include <QCoroTask>
#include <QObject>

namespace quillo {

class SessionHost;
class SessionJoystick;
class SessionMotion;
class SessionRecord;
class SessionRecovery;
class SessionReports;

class SessionStops final : public QObject {
    Q_OBJECT

public:
    SessionStops(SessionHost& host, SessionReports& reports, SessionGate& gate, SessionRecord& record,
                 SessionMotion& motion, SessionJoystick& joystick, SessionRecovery& recovery,
                 DeviceEngineInterface& engine);

    // Gives the phone its real location back; the end banner says whether the phone confirmed it.
    void restore();
    // Gives the phone its real location back before an update is installed, and shuts the iPhone engine down.
    QCoro::Task<> restoreBeforeUpdate();
    // Stops both engines for good and clears the stored session; the model has stopped its loops.
    QCoro::Task<> shutdownForQuit();

private:
    QCoro::Task<> runRestore(SessionGate::StopClaim claim);
    // Ends the banner of a restore that found the session already ended by a stop before it.
    void endRestoreOfEndedSession();
    // The quit's stop of whatever the Android engine runs, and one more try for the listed phones still owed one.
    QCoro::Task<> stopOwedPhones();

    SessionHost& m_host;
    SessionReports& m_reports;
    SessionGate& m_gate;
    SessionRecord& m_record;
    SessionMotion& m_motion;
    SessionJoystick& m_joystick;
    SessionRecovery& m_recovery;
    DeviceEngineInterface& m_engine;
};

} // namespace quillo
