#pragma once
// The stops the user and the app ask for: the restore of the real location (by the user, or by the clock at the end
// of a timed session), the restore before an update is installed, and the quit. Each holds its claim at the gate for
// as long as it runs, so that no start can set the phone up again behind it.
#include "app/core/appmodel/session/session_context.h"
#include "app/core/appmodel/session/session_gate.h"

#include <QCoroTask>
#include <QObject>

namespace quillo {

class SessionStops final : public QObject {
    Q_OBJECT

public:
    explicit SessionStops(SessionContext& session);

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

    SessionContext& m_session;
};

} // namespace quillo
