#pragma once
// The live session as the app knows it: the published session, the phone that holds it, and its copy in the state
// file that a relaunch resumes. Every part of the session changes it here.
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/session/live_session.h"
#include "app/core/engines/android_listed_device.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/store.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quillo {

class SessionGate;
class SessionHost;
class SessionMotion;
class SessionReports;

// How the stored session reaches the state file: written before the call returns, or in the background (the saves
// of a moving session, which must not hold up the window).
enum class SessionSave { now, inBackground };

class SessionRecord final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<LiveSession> session READ session NOTIFY sessionChanged)

public:
    SessionRecord(const SessionHost& host, SessionReports& reports, Store& store, const SessionGate& gate);

    // The live session; none when the phone reports its real location.
    const std::optional<LiveSession>& session() const { return m_session(); }

    // ---- the session and its phone ------------------------------------------------------------------------------
    // Recorded when the session's start is confirmed: every stop of the session ends this phone, whatever phone is
    // shown by then.
    struct SessionPhone {
        QString udid;
        DevicePlatform platform = DevicePlatform::ios;
    };
    // The recorded phone, else (a session set up without a start) the phone shown.
    std::optional<SessionPhone> sessionPhone() const;
    // The serial for the Android stop of the session: its phone's when that is an Android phone, else none (which
    // stops whatever the Android engine runs).
    std::optional<QString> androidSerial() const;
    // Publishes a session whose start the phone has just confirmed.
    void begin(const LiveSession& session, const ConnectedPhone& phone);
    // The session's place changes; a timed session keeps its start and end.
    void moveTo(const Place& place);
    // No session is shown any more; the stored one stays as it is.
    void clear();
    // Clears the live session and the stored one and writes the state file.
    void forget();

    // ---- what the poll may show during a session ------------------------------------------------------------------
    // During a session only its own phone is shown: whether the poll may show the listed iPhone it chose.
    bool showsListedIPhone(const QString& udid) const;
    // The Android phone the poll may adopt among those listed: the first, or during a session only its own.
    std::optional<qsizetype> adoptableAndroid(const QList<ListedAndroidDevice>& phones) const;

    // ---- the stored session -----------------------------------------------------------------------------------------
    // Writes the live session, moving as the motion says, to the state file; nothing once the quit has begun.
    void persist(const SessionMotion& motion, SessionSave save = SessionSave::now);
    // The quit's first step: the stored session is marked as ending, so that a launch after a quit cut short never
    // resumes it.
    void markStoredSessionEnding();
    // Sets the stored session and writes the state file, in the background when asked; a later write waits for it.
    void store(const std::optional<StoredSession>& stored, SessionSave save = SessionSave::now);
    // Records a started place in the history, and writes the state file.
    void remember(const Place& place);

Q_SIGNALS:
    void sessionChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    const SessionHost& m_host;
    SessionReports& m_reports;
    Store& m_store;
    const SessionGate& m_gate;
    Published<std::optional<LiveSession>, SessionRecord> m_session{this, &SessionRecord::sessionChanged, std::nullopt};
    std::optional<SessionPhone> m_sessionPhone;
};

} // namespace quillo
