#pragma once
// A live session whose phone the user does not control: the recovery of an iPhone's or Android phone's live channel
// that ended without being asked to, the polls that miss the session's phone, and the drop of a session whose phone
// or channel is gone for good.

#include <QCoroTask>
#include <QObject>

namespace quillo {

class SessionGate;
class SessionHost;
class SessionJoystick;
class SessionMotion;
class SessionRecord;
class SessionReports;

class SessionRecovery final : public QObject {
    Q_OBJECT

public:
    SessionRecovery(const SessionHost& host, SessionReports& reports, SessionRecord& record, SessionGate& gate,
                    SessionMotion& motion, SessionJoystick& joystick);

    // ---- recovery -----------------------------------------------------------------------------------------------
    // Recovers a dropped live channel, `recovering` set until it ends (recoveryEnded). A failure counts; the second
    // in a row drops the session.
    QCoro::Task<> recover();
    // At most one recovery runs at a time.
    bool recovering() const { return m_recovering; }
    // Failed recoveries in a row.
    qint64 failedAttempts() const { return m_failedAttempts; }
    // A restore, or the start of a route or Move Freely session, begins the count afresh.
    void resetFailedAttempts() { m_failedAttempts = 0; }

    // ---- the poll ---------------------------------------------------------------------------------------------------
    // A poll that did not find the session's phone. While a session runs, the model is idle and no stop runs, it
    // counts as a missed poll (the phone shows as reconnecting; the session survives two in a row and is dropped on
    // the third), and true says the poll ends there. Otherwise the missed polls start over, and the poll goes on to
    // show that no phone is there.
    QCoro::Task<bool> missPoll();
    // A poll that found the session's phone.
    void resetMissedPolls() { m_missedPolls = 0; }
    qint64 missedPolls() const { return m_missedPolls; }

    // ---- drop -------------------------------------------------------------------------------------------------------
    // Ends the session whose phone or channel is gone: the motion stops, both engines are stopped, the session and
    // the stored one are forgotten, and the dropped banner says so (or that the stop went unconfirmed).
    QCoro::Task<> dropSession();

Q_SIGNALS:
    // A recovery has ended, however it went: `recovering` is false again.
    void recoveryEnded();

private:
    friend class SessionProbe; // tests force the counters

    QCoro::Task<> recoverActiveSession();
    // Whether the session's own phone is the one shown: only that phone is brought back.
    bool holdsShownPhone() const;

    const SessionHost& m_host;
    SessionReports& m_reports;
    SessionRecord& m_record;
    SessionGate& m_gate;
    SessionMotion& m_motion;
    SessionJoystick& m_joystick;

    bool m_recovering = false;
    qint64 m_failedAttempts = 0;
    qint64 m_missedPolls = 0;
};

} // namespace quillo
