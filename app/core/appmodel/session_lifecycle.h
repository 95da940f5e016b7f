#pragma once
// The live session from its start to its end: the one turn at a time for starting and stopping the phone's
// location, the stops that refuse new starts, the phone that holds the session, the starts of a location, a
// route and Move Freely, restore, recovery of a dropped channel, drop, resume after a relaunch, the stops of an
// update and of the quit, the motion loop of routes and the joystick, and what a poll means for the session.
//
// It owns the session's state, its published values among them (each with its change signal), and the stored
// session in the store. It reads the rest of the app as values through SessionHost, and reports what it changes
// there through its signals, which the model applies at once.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/drift_source.h"
#include "app/core/appmodel/live_session.h"
#include "app/core/appmodel/location_gate.h"
#include "app/core/appmodel/measured_path.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/session_host.h"
#include "app/core/appmodel/session_values.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/engines/listed_device.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <exception>
#include <optional>

namespace quillo {

class SessionLifecycle;

using SessionSignal = void (SessionLifecycle::*)();

// Emits the value's signal.
void notifyPublished(SessionLifecycle& lifecycle, SessionSignal signal);

class SessionLifecycle final : public QObject {
    Q_OBJECT

public:
    SessionLifecycle(SessionHost& host, Store& store, DeviceEngineInterface& engine,
                     AndroidEngineInterface& androidEngine, const AppModelTiming& timing);
    ~SessionLifecycle() override;

    // ---- published values (session_values.h) ----------------------------------------------------------------
    QUILLO_SESSION_VALUES(QUILLO_SESSION_VALUE_GETTER)
    // The views' own values, which the model passes on.
    QUILLO_SESSION_VALUES(QUILLO_SESSION_VALUE_SETTER)
    // The stops were cleared: no distance is travelled along them.
    void clearRouteProgress() { m_traveledMeters.set(0.0); }

    // ---- the phone that holds the session ---------------------------------------------------------------------
    // Recorded when the session's start is confirmed: every stop of the session ends this phone, whatever phone is
    // shown by then.
    struct SessionPhone {
        QString udid;
        DevicePlatform platform = DevicePlatform::ios;
    };
    // The recorded phone, else (a session set up without a start) the phone shown.
    std::optional<SessionPhone> sessionPhone() const;

    // ---- stops, and the starts they refuse ----------------------------------------------------------------------
    // One stop's hold on `stopping`: while any stop holds its claim, no start may begin and the clock and the poll
    // leave the session alone. Each stop holds a claim of its own, so the end of one never lifts another's.
    class StopClaim {
    public:
        explicit StopClaim(SessionLifecycle& lifecycle);
        StopClaim(StopClaim&& other) noexcept;
        StopClaim(const StopClaim&) = delete;
        StopClaim& operator=(const StopClaim&) = delete;
        StopClaim& operator=(StopClaim&&) = delete;
        ~StopClaim() { release(); }
        void release();

    private:
        QPointer<SessionLifecycle> m_lifecycle;
    };
    bool stopping() const { return m_stopClaims > 0; }
    // A restore, the update's restore or the quit is ending the phone's location: no start may begin, and one
    // that was on its way is abandoned.
    bool startsRefused() const { return stopping() || m_quitting; }

    // ---- starts -------------------------------------------------------------------------------------------------
    void changeLocation();
    void startRoute();
    void startJoystickSession();
    // How the stored session reaches the state file: written before the call returns, or in the background (the
    // saves of a moving session, which must not hold up the window).
    enum class SessionSave { now, inBackground };

    // ---- stops --------------------------------------------------------------------------------------------------
    void restore();
    QCoro::Task<> restoreBeforeUpdate();
    // Stops both engines for good and clears the stored session; the model has stopped its loops.
    QCoro::Task<> shutdownForQuit();

    // ---- the clock's and the poll's part ------------------------------------------------------------------------
    // After the clock renewed `now`: ends an expired session, or starts the recovery of a dropped channel.
    void clockTick();
    // Recovers a dropped live channel, `recovering` set until it ends.
    QCoro::Task<> recover();
    // During a session only its own phone is shown: whether the poll may show the listed iPhone it chose.
    bool showsListedIPhone(const QString& udid) const;
    // The Android phone the poll may adopt among those listed: the first, or during a session only its own.
    std::optional<qsizetype> adoptableAndroid(const QList<ListedAndroidDevice>& phones) const;
    // A poll that did not find the session's phone. While a session runs, the model is idle and no stop runs, it
    // counts as a missed poll (the phone shows as reconnecting; the session survives two in a row and is dropped on
    // the third), and true says the poll ends there. Otherwise the missed polls start over, and the poll goes on to
    // show that no phone is there.
    QCoro::Task<bool> missPoll();
    // A poll that found the session's phone.
    void resetMissedPolls() { m_absentPolls = 0; }
    QCoro::Task<> dropSession();
    // Offers the stored session once per run, once the phone is ready.
    QCoro::Task<> maybeResume();

    // ---- Android phones left on their test location -----------------------------------------------------------
    // The Android phones still owed a stop that no session of this run holds: one that an earlier run left simulated
    // (it ended without its quit, or the phone was away when the stop came), or one whose stop this run saw refused.
    // The state file keeps every phone given a test location until that phone confirms a stop, across launches,
    // quits and crashes.
    QStringList strandedAndroid() const;
    // Gives each of them its stop when `adb` lists it ready for commands, whichever phone a session runs on. Refused or
    // unanswered, it is tried again at the next poll, at the quit and after the next launch; an ended stored session
    // one of them held goes only once the phone took the stop.
    QCoro::Task<> stopStrandedAndroid(QList<ListedAndroidDevice> listed);

    // ---- route motion and Move Freely ---------------------------------------------------------------------------
    void toggleRoutePause();
    void restartRoute();
    void setJoystick(std::optional<double> bearing, double fraction, QSizeF offset);
    void toggleJoystickLock();
    void nudgeJoystick(double dx, double dy);
    // One step of `interval` seconds of the motion loop.
    QCoro::Task<> stepMotion(double interval);

Q_SIGNALS:
    QUILLO_SESSION_VALUES(QUILLO_SESSION_SIGNAL)

    // ---- what the session changes of the rest of the app, for the model to apply at once ------------------------
    void phaseReported(const DevicePhase& phase);
    void busyReported(Busy busy);
    void bannerReported(const std::optional<Banner>& banner);
    // The banner just shown goes after a while.
    void bannerDismissAsked();
    // The text kept for the troubleshooting sheet.
    void technicalReported(const QString& text);
    void selectedReported(const Place& place);
    void mapRegionReported(const MapRegion& region);
    // The map centres again.
    void mapFocusAsked();
    // A started place went into the store's history.
    void placeRemembered();
    // What a resumed route takes up: its stops, its pace as stored (no road path lookup of its own), and no road
    // path until its lookup answers.
    void routeStopsResumed(const QList<Place>& stops);
    void paceResumed(TravelPace pace);
    void customKmhResumed(double kmh);
    void roadPathCleared();
    // The road path of a resumed route is looked up, as after an edit.
    void resumedRoadLookupAsked();
    // That lookup is cancelled while it is still out: a session that ends has no use for its answer.
    void resumedRoadLookupCancelled();

private:
    friend class SessionProbe; // tests read and force the counters, the flags and the motion task, and begin or
                               // save a session without a start

    StopClaim claimStop() { return StopClaim(*this); }

    // Publishes a session whose start the phone has just confirmed.
    void beginSession(const LiveSession& session, const ConnectedPhone& phone);
    // Writes the live session to the state file; nothing once the quit has begun.
    void persistSession(SessionSave save = SessionSave::now);
    // The quit's first step: the stored session is marked as ending, so that a launch after a quit cut short never
    // resumes it.
    void markStoredSessionEnding();
    // Sets the stored session and writes the state file, in the background when asked; a later write waits for it.
    void storeSession(const std::optional<StoredSession>& stored, SessionSave save = SessionSave::now);
    // Records a started place in the history, and writes the state file.
    void remember(const Place& place);
    // ---- the rest of the app's values, through the rules the model applies to its own --------------------------
    // The user sentence for a failure.
    QString explain(const std::exception_ptr& failure) const;
    double paceSpeed() const;
    QString paceKmhLabel() const;
    QList<Coordinate> activeRouteCoordinates() const;
    bool canStartRoute() const;
    bool canUseJoystick() const;

    // ---- one start of the three kinds ---------------------------------------------------------------------------
    enum class StartKind { location, route, joystick };
    struct SessionStart {
        StartKind kind = StartKind::location;
        ConnectedPhone phone;
        Place place; // where the phone goes
        std::optional<QDateTime> endTime;
        bool hadSession = false;  // a location start that replaces a live session
        QString destinationTitle; // a route's last stop
    };
    void launchStart(SessionStart start, const QString& workingText);
    QCoro::Task<> runStart(SessionStart start);
    void confirmStart(const SessionStart& start);
    void failStart(StartKind kind, const std::exception_ptr& failure);
    // A start that met a stop on its way: nothing new is shown as live and the model is free again.
    void abandonStart();
    // The start on the phone's own engine, in its turn; a stop asked for meanwhile gives the phone back.
    QCoro::Task<> applyDeviceStart(ConnectedPhone phone, Place place);
    // The start on the phone's own engine, without waiting for a turn (the caller holds one). An Android phone that
    // took it is owed a stop from then on.
    QCoro::Task<> startOnEngine(ConnectedPhone phone, Place place);
    std::optional<QDateTime> sessionEndTime() const;

    // ---- stops --------------------------------------------------------------------------------------------------
    // Whether the phone that held the session took its stop, and if not, why (for the troubleshooting text).
    struct StopOutcome {
        bool confirmed = true;
        QString cause;
    };
    QCoro::Task<> runRestore(StopClaim claim);
    // Stops the iPhone's live channel, then the Android provider of the serial (none: whatever it runs).
    QCoro::Task<StopOutcome> stopPhoneSession(std::optional<QString> androidSerial);
    // Every stop of an Android test provider: of the serial, or without one of whatever the engine runs. A phone that
    // took it is owed no stop any more.
    QCoro::Task<AndroidStopResult> stopAndroid(std::optional<QString> serial);
    // The state file's record of the phones owed a stop, written at once.
    void oweStop(const QString& serial);
    void settleStop(const QString& serial);
    // Judges the two engines' stops for a session on an Android phone or (androidSession false) an iPhone.
    StopOutcome judgeStop(bool androidSession, bool iPhoneConfirmed, const AndroidStopResult& androidStop) const;
    // The end banner of a stop: the given one when the phone confirmed it, else the unconfirmed one with the cause
    // kept for the troubleshooting text.
    void showStopEnd(const StopOutcome& outcome, const Banner& confirmedBanner);
    // Clears the live session and the stored one and writes the state file.
    void forgetSession();
    // The serial for the Android stop of the session: its phone's when that is an Android phone, else none (which
    // stops whatever the Android engine runs).
    std::optional<QString> sessionAndroidSerial() const;
    QCoro::Task<> recoverActiveSession();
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
    // Whether the position lies on the reversed path rather than the forward one at that distance.
    static bool travelsBackwards(const QList<Coordinate>& path, double traveled, const Coordinate& position);

    // ---- motion -------------------------------------------------------------------------------------------------
    void beginMotionLoop();
    QCoro::Task<> runMotionLoop(CancelToken token);
    void cancelMotionTask();
    void stopMotionAndJoystick();
    // The pad lets go: no bearing, no deflection, the knob back in the centre.
    void releaseJoystick();
    void stepRoute(Place& place, double interval);
    void stepJoystick(Place& place, double interval);
    // Hands a position to the phone of the session; true without a phone.
    [[nodiscard]] bool pushLivePosition(const Place& place);
    DriftDraw driftDraw();
    // The active route path in the direction of travel, measured once per path.
    const MeasuredPath& measuredRoute();

    SessionHost& m_host;
    Store& m_store;
    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    const AppModelTiming& m_timing;

    template <typename T>
    using Value = Published<T, SessionLifecycle>;
    QUILLO_SESSION_VALUES(QUILLO_SESSION_VALUE_MEMBER)

    // Every start and stop of either engine takes its turn here; see location_gate.h.
    LocationGate m_locationGate;
    int m_stopClaims = 0;
    bool m_quitting = false;
    std::optional<SessionPhone> m_sessionPhone;
    // The unconfirmed-stop banner of the stranded phone is shown once; later refusals only renew the detail.
    bool m_strandedRefusalShown = false;
    bool m_resumeStarted = false;
    bool m_recovering = false;
    qint64 m_recoverAttempts = 0;
    qint64 m_absentPolls = 0;
    qint64 m_motionSteps = 0;
    bool m_routeReversed = false;
    QDateTime m_lastMotionStep; // the distant past until the first step
    std::optional<CancelToken> m_motionTask;

    struct MeasuredRoute {
        QList<Coordinate> source;
        bool reversed = false;
        MeasuredPath path;
    };
    std::optional<MeasuredRoute> m_measuredRoute;
};

} // namespace quillo
