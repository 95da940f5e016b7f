#pragma once
// The live session from its start to its end. Its state lies in parts of one job each: the gate of the phone's starts
// and stops with the stops' claims and the phones owed a stop (SessionGate), the session and its stored copy
// (SessionRecord), the motion loop with the route's values (SessionMotion), Move Freely's pad (SessionJoystick), the
// recovery of a dropped channel with missed polls and drop (SessionRecovery), and the resume of an earlier run's
// session with its stranded phones (SessionResume). What the session's buttons and texts show is read from them
// (SessionControls). This object builds the parts and owns what holds no state of its own and only sequences them:
// the starts (session_starts.cpp) and the stops (session_stops.cpp), which change the parts in the gate's turns, the
// clock's part, and the answers to the device poll (PolledSession).
//
// The parts read the rest of the app as values through SessionHost and change it through SessionReports, both of
// which the model implements. Each part names in its constructor the neighbours it uses, read-only where it only reads
// them; none calls back into a part that calls it. What a part notices that another part's owner decides on, it
// reports as a signal this object reacts to: the motion's refused position starts the recovery (which may end the
// motion), and the pad used without a session starts Move Freely (whose start releases the pad).
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/polled_session.h"
#include "app/core/appmodel/session/session_controls.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_joystick.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_recovery.h"
#include "app/core/appmodel/session/session_resume.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_listed_device.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace quillo {

class SessionHost;
class SessionReports;

class SessionLifecycle final : public QObject, public PolledSession {
    Q_OBJECT

public:
    SessionLifecycle(SessionHost& host, SessionReports& reports, Store& store, DeviceEngineInterface& engine,
                     AndroidEngineInterface& androidEngine, const AppModelTiming& timing);
    SessionLifecycle(const SessionLifecycle&) = delete;
    SessionLifecycle& operator=(const SessionLifecycle&) = delete;

    // ---- the parts ------------------------------------------------------------------------------------------------
    // Changed from outside only through the operations the model hands the views (the motion's, the pad's and this
    // object's starts and stops); the others are read.
    const SessionGate& gate() const { return m_gate; }
    const SessionRecord& record() const { return m_record; }
    SessionMotion& motion() { return m_motion; }
    const SessionMotion& motion() const { return m_motion; }
    SessionJoystick& joystick() { return m_joystick; }
    const SessionJoystick& joystick() const { return m_joystick; }
    const SessionRecovery& recovery() const { return m_recovery; }
    const SessionResume& resume() const { return m_resume; }
    const SessionControls& controls() const { return m_controls; }

    // ---- the starts (session_starts.cpp) --------------------------------------------------------------------------
    // Each runs in its turn at the gate, shows a working banner meanwhile, and publishes the session once the phone
    // has confirmed it; a stop that came first, or meanwhile, leaves nothing shown as live.
    // Moves the phone to the chosen place: a new session, or the live one moved over its open channel (a full start
    // when the channel is gone).
    void changeLocation();
    void startRoute();
    void startJoystickSession();

    // ---- the stops (session_stops.cpp) ----------------------------------------------------------------------------
    // Each holds its claim at the gate for as long as it runs, so that no start can set the phone up again behind it.
    // Gives the phone its real location back; the end banner says whether the phone confirmed it.
    void restore();
    // Gives the phone its real location back before an update is installed, and shuts the iPhone engine down.
    QCoro::Task<> restoreBeforeUpdate();
    // Stops both engines for good and clears the stored session; the model has stopped its loops.
    QCoro::Task<> shutdownForQuit();

    // After the clock renewed `now`: ends an expired session, or starts the recovery of a dropped channel.
    void clockTick();

    // ---- what the device poll asks of the session (PolledSession) ---------------------------------------------------
    bool sessionLive() const override { return m_record.session().has_value(); }
    bool showsListedIPhone(const QString& udid) const override { return m_record.showsListedIPhone(udid); }
    std::optional<qsizetype> adoptableAndroid(const QList<ListedAndroidDevice>& phones) const override
    {
        return m_record.adoptableAndroid(phones);
    }
    void phoneFound() override { m_recovery.resetMissedPolls(); }
    QCoro::Task<bool> missPoll() override { return m_recovery.missPoll(); }
    QCoro::Task<> maybeResume() override { return m_resume.maybeResume(); }
    bool owesStrandedStops() const override { return m_resume.strandedStopsDue(); }
    void stopStrandedAndroid(const QList<ListedAndroidDevice>& listed) override
    {
        m_resume.stopStrandedAndroid(listed);
    }

private:
    friend class AppModelProbe; // tests and benchmarks set a session up without a start
    friend class SessionProbe;  // tests drive the parts only the session calls

    // ---- one start ------------------------------------------------------------------------------------------------
    enum class StartKind { location, route, joystick };
    struct SessionStart {
        StartKind kind = StartKind::location;
        ConnectedPhone phone;
        Place place; // where the phone goes
        std::optional<QDateTime> endTime;
        bool hadSession = false;  // a location start that replaces a live session
        QString destinationTitle; // a route's last stop
    };
    // Moves the live session over its open channel; false when the channel is gone or refused it.
    bool moveLiveSession(const ConnectedPhone& phone, const Place& place);
    void launchStart(SessionStart start, const QString& workingText);
    QCoro::Task<> runStart(SessionStart start);
    void confirmStart(const SessionStart& start);
    void failStart(StartKind kind, const std::exception_ptr& failure);
    // A start that met a stop on its way: nothing new is shown as live and the model is free again.
    void abandonStart();
    std::optional<QDateTime> sessionEndTime() const;

    // ---- one stop -------------------------------------------------------------------------------------------------
    QCoro::Task<> runRestore(SessionGate::StopClaim claim);
    // Ends the banner of a restore that found the session already ended by a stop before it.
    void endRestoreOfEndedSession();
    // The quit's stop of whatever the Android engine runs, and one more try for the listed phones still owed one.
    QCoro::Task<> stopOwedPhones();

    // The motion's position was refused: the channel is gone, and the recovery starts under its own gates.
    void recoverRefusedChannel();

    // ---- the rest of the app --------------------------------------------------------------------------------------
    const SessionHost& m_host;
    SessionReports& m_reports;
    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    const AppModelTiming& m_timing;

    // ---- the parts, each built after those it names (the motion reads the recovery, built after it) -------------
    SessionGate m_gate;
    SessionRecord m_record;
    SessionMotion m_motion;
    SessionJoystick m_joystick;
    SessionRecovery m_recovery;
    SessionResume m_resume;
    SessionControls m_controls;
};

} // namespace quillo
