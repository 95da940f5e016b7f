#pragma once
// What an earlier run left behind: the stored session, offered for resuming once per run when the phone is ready,
// and the Android phones still on a test location that no session of this run holds, which get their stop as soon
// as `adb` lists them, beside the poll (see stranded_stop_schedule.h). A stored session that ended without its phone's
// confirmed stop (it expired, or a quit marked it as ending) is never resumed.
#include "app/core/appmodel/session/stranded_stop_schedule.h"
#include "app/core/engines/android_listed_device.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>

namespace quillo {

class SessionGate;
class SessionHost;
class SessionMotion;
class SessionRecord;
class SessionReports;

class SessionResume final : public QObject {
    Q_OBJECT

public:
    // The store is only read: the record writes the session it keeps.
    SessionResume(const SessionHost& host, SessionReports& reports, const Store& store, SessionRecord& record,
                  SessionGate& gate, SessionMotion& motion);

    // ---- the stored session -------------------------------------------------------------------------------------
    // Offers the stored session once per run, once the phone is ready.
    QCoro::Task<> maybeResume();
    // The stored session was offered in this run (whether or not one was stored).
    bool resumeStarted() const { return m_resumeStarted; }

    // ---- Android phones left on their test location ---------------------------------------------------------------
    // The Android phones still owed a stop that no session of this run holds: one that an earlier run left simulated
    // (it ended without its quit, or the phone was away when the stop came), or one whose stop this run saw refused.
    // The state file keeps every phone given a test location until that phone confirms a stop, across launches,
    // quits and crashes. A phone a start is under way for is not among them.
    QStringList strandedAndroid() const;
    // Whether the stop of some stranded phone may begin now (none of its own under way, no pause to wait out).
    bool strandedStopsDue() const;
    // Begins the stop of each of them that `adb` lists ready for commands and whose turn has come, whichever phone a
    // session runs on, and returns without waiting for any. Refused or unanswered, it is tried again after a pause, at
    // the quit and after the next launch; an ended stored session one of them held goes only once the phone took the
    // stop.
    void stopStrandedAndroid(const QList<ListedAndroidDevice>& listed);

private:
    // The offer's gates: a ready phone, no session, an idle model, not offered yet, and no stop under way.
    bool mayOffer() const;
    // A stored session that has ended: the phone it was held by is owed its stop, and the session goes once no
    // stranded phone holds it.
    void settleEndedStoredSession(const StoredSession& stored);
    QCoro::Task<> resume(ConnectedPhone phone, StoredSession stored);
    // Shows the resumed session and takes up its route where it was.
    void takeUp(const StoredSession& stored, const ConnectedPhone& phone);
    // A resume that meets a quit or update: nothing is shown as live, the stop queued behind it ends the phone's
    // location, and the stored session is left to the quit or to the next launch.
    void abandonResume();
    // Whether the stored session has ended without its phone's confirmed stop: it expired, or a quit marked it as
    // ending. It is never resumed.
    bool storedSessionEnded(const StoredSession& stored) const;
    // Whether the stored session is one whose phone still waits for its stop: a file that records no phone took the
    // stranded phone from the Android phone shown at its expiry.
    bool heldByStrandedAndroid(const StoredSession& stored) const;
    // Forgets an ended stored session; an expired one says so, one a quit was ending goes silently.
    void forgetEndedStoredSession(const StoredSession& stored);
    // Gives one stranded phone its stop, beside whatever else runs: a start on that phone waits for it.
    QCoro::Task<> stopStranded(QString serial);

    const SessionHost& m_host;
    SessionReports& m_reports;
    const Store& m_store;
    SessionRecord& m_record;
    SessionGate& m_gate;
    SessionMotion& m_motion;
    StrandedStopSchedule m_strandedStops;

    bool m_resumeStarted = false;
    // The unconfirmed-stop banner of the stranded phone is shown once; later refusals only renew the detail.
    bool m_strandedRefusalShown = false;
};

} // namespace quillo
