#pragma once
// The live session from its start to its end. Its state lies in parts of one job each: the gate of the phone's starts
// and stops with the stops' claims and the phones owed a stop (SessionGate), the session and its stored copy
// (SessionRecord), the motion loop with the route's values (SessionMotion), Move Freely's pad (SessionJoystick), the
// recovery of a dropped channel with missed polls and drop (SessionRecovery), and the resume of an earlier run's
// session with its stranded phones (SessionResume). The starts (SessionStarts) and the stops (SessionStops) hold no
// state: they change those parts in the gate's turns. What the session's buttons and texts show is read from them
// (SessionControls). This object builds the parts, adds the clock's part, and answers the device poll through
// operations of its own.
//
// The parts read the rest of the app as values through SessionHost and change it through SessionReports, both of
// which the model implements. Those that act across the session reach the rest of the app, the engines and each
// other through the one SessionContext this object builds beside them; the gate and the record, below them all, and
// the controls, which only read, take the few references they use.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/session/session_context.h"
#include "app/core/appmodel/session/session_controls.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_joystick.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_recovery.h"
#include "app/core/appmodel/session/session_resume.h"
#include "app/core/appmodel/session/session_starts.h"
#include "app/core/appmodel/session/session_stops.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_listed_device.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace quillo {

class SessionHost;
class SessionReports;

class SessionLifecycle final {
public:
    SessionLifecycle(SessionHost& host, SessionReports& reports, Store& store, DeviceEngineInterface& engine,
                     AndroidEngineInterface& androidEngine, const AppModelTiming& timing);
    SessionLifecycle(const SessionLifecycle&) = delete;
    SessionLifecycle& operator=(const SessionLifecycle&) = delete;

    // Makes the parts that are QObjects children of `owner`, the object that holds this one.
    void setPartsParent(QObject* owner);

    // ---- the parts ------------------------------------------------------------------------------------------------
    // Changed from outside only through the operations the model hands the views (the motion's, the pad's, the
    // starts' and the stops'); the others are read.
    const SessionGate& gate() const { return m_gate; }
    const SessionRecord& record() const { return m_record; }
    SessionMotion& motion() { return m_motion; }
    const SessionMotion& motion() const { return m_motion; }
    SessionJoystick& joystick() { return m_joystick; }
    const SessionJoystick& joystick() const { return m_joystick; }
    const SessionRecovery& recovery() const { return m_recovery; }
    const SessionResume& resume() const { return m_resume; }
    SessionStarts& starts() { return m_starts; }
    SessionStops& stops() { return m_stops; }
    const SessionControls& controls() const { return m_controls; }

    // After the clock renewed `now`: ends an expired session, or starts the recovery of a dropped channel.
    void clockTick();

    // ---- what the device poll asks of the session -------------------------------------------------------------------
    // A session is live: the phone cannot be switched.
    bool sessionLive() const { return m_record.session().has_value(); }
    // During a session only its own phone is shown: whether the poll may show the listed iPhone it chose.
    bool showsListedIPhone(const QString& udid) const { return m_record.showsListedIPhone(udid); }
    // The Android phone the poll may adopt among those listed: the first, or during a session only its own.
    std::optional<qsizetype> adoptableAndroid(const QList<ListedAndroidDevice>& phones) const
    {
        return m_record.adoptableAndroid(phones);
    }
    // The poll shows the phone it found, which during a session is the session's own: the missed polls start over.
    void phoneFound() { m_recovery.resetMissedPolls(); }
    // The poll did not find the session's phone. During a session it counts as a missed poll (the third in a row drops
    // the session), and true says the poll ends there; otherwise the poll goes on to show that no phone is there.
    QCoro::Task<bool> missPoll() { return m_recovery.missPoll(); }
    // Offers the stored session once per run, once the phone is ready.
    QCoro::Task<> maybeResume() { return m_resume.maybeResume(); }
    // Some Android phone is still owed a stop that no session of this run holds, and that stop may begin now.
    bool owesStrandedStops() const { return m_resume.strandedStopsDue(); }
    // Begins the stop of each of those that `adb` lists ready for commands, beside the poll: the poll never waits for
    // one.
    void stopStrandedAndroid(const QList<ListedAndroidDevice>& listed) { m_resume.stopStrandedAndroid(listed); }

private:
    friend class AppModelProbe; // tests and benchmarks set a session up without a start
    friend class SessionProbe;  // tests drive the parts only the session calls

    // Handed to the parts, which it names: declared first, it refers to them before they are built.
    SessionContext m_context;
    SessionGate m_gate;
    SessionRecord m_record;
    SessionMotion m_motion;
    SessionJoystick m_joystick;
    SessionRecovery m_recovery;
    SessionResume m_resume;
    SessionStarts m_starts;
    SessionStops m_stops;
    SessionControls m_controls;
};

} // namespace quillo
