#pragma once
// The live session from its start to its end: the one turn at a time for starting and stopping the phone's
// location, the stops that refuse new starts, the phone that holds the session, the starts of a location, a
// route and Move Freely, restore, recovery of a dropped channel, drop, resume after a relaunch, the stops of an
// update and of the quit, the motion loop of routes and the joystick, and what a poll means for the session.
//
// It owns the session's state, its published values among them (each with its change signal), and reads and
// changes the rest of the app through SessionHost.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/drift_source.h"
#include "app/core/appmodel/live_session.h"
#include "app/core/appmodel/location_gate.h"
#include "app/core/appmodel/measured_path.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/session_host.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/engines/listed_device.h"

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
    SessionLifecycle(SessionHost& host, DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine,
                     const AppModelTiming& timing);
    ~SessionLifecycle() override;

    // ---- published values -----------------------------------------------------------------------------------
    const std::optional<LiveSession>& session() const { return m_session(); }
    const MotionMode& motion() const { return m_motion(); }
    bool isRoutePaused() const { return m_isRoutePaused(); }
    double traveledMeters() const { return m_traveledMeters(); }
    qint64 liveMoveTick() const { return m_liveMoveTick(); }
    bool joystickLocked() const { return m_joystickLocked(); }
    const std::optional<double>& joystickBearing() const { return m_joystickBearing(); }
    double joystickFraction() const { return m_joystickFraction(); }
    const QSizeF& joystickOffset() const { return m_joystickOffset(); }
    // The pad's knob, as the view draws it.
    void setJoystickOffset(const QSizeF& value) { m_joystickOffset.set(value); }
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
    // Publishes a session whose start the phone has just confirmed.
    void beginSession(const LiveSession& session, const ConnectedPhone& phone);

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
    // Writes the live session to the state file.
    void persistSession();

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
    // Whether a poll that did not find the session's phone counts as missing it: only while the model is idle
    // and no stop runs.
    bool missedPollCounts() const;
    // A poll that did not find the session's phone: the session survives two in a row and is dropped on the third.
    QCoro::Task<> countMissedPoll();
    void resetMissedPolls() { m_absentPolls = 0; }
    QCoro::Task<> dropSession();
    // Offers the stored session once per run, once the phone is ready.
    QCoro::Task<> maybeResume();

    // ---- an Android phone the last run left on its test location ------------------------------------------------
    // The Android phone that held the stored session when Quillo last ended without its quit (a crash, a kill): it
    // keeps its test provider until it takes a stop. Cleared once it has, or once a session holds that phone again
    // (that session's stops end it).
    const std::optional<QString>& strandedAndroid() const { return m_strandedAndroid; }
    // Gives that phone its stop when `adb` lists it ready for commands, whichever phone a session runs on. Refused or
    // unanswered, it is tried again at the next poll (and, while the stored session still names it, at the next
    // launch); an expired stored session it held goes only once the phone took the stop.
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
    void sessionChanged();
    void motionChanged();
    void isRoutePausedChanged();
    void traveledMetersChanged();
    void liveMoveTickChanged();
    void joystickLockedChanged();
    void joystickBearingChanged();
    void joystickFractionChanged();
    void joystickOffsetChanged();

private:
    friend class SessionProbe; // tests read and force the counters, the flags and the motion task

    StopClaim claimStop() { return StopClaim(*this); }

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
    // The start on the phone's own engine, without waiting for a turn (the caller holds one).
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
    // Whether the stored session is one whose phone still waits for its stop: a file that records no phone took the
    // stranded phone from the Android phone shown at its expiry.
    bool heldByStrandedAndroid(const StoredSession& stored) const;
    // After the stranded phone took its stop: an expired stored session it held is over.
    void forgetExpiredStoredSession();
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
    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    const AppModelTiming& m_timing;

    template <typename T>
    using Value = Published<T, SessionLifecycle>;
    Value<std::optional<LiveSession>> m_session{this, &SessionLifecycle::sessionChanged};
    Value<MotionMode> m_motion{this, &SessionLifecycle::motionChanged, MotionMode::hold()};
    Value<bool> m_isRoutePaused{this, &SessionLifecycle::isRoutePausedChanged, false};
    Value<double> m_traveledMeters{this, &SessionLifecycle::traveledMetersChanged, 0.0};
    Value<qint64> m_liveMoveTick{this, &SessionLifecycle::liveMoveTickChanged, 0};
    Value<bool> m_joystickLocked{this, &SessionLifecycle::joystickLockedChanged, false};
    Value<std::optional<double>> m_joystickBearing{this, &SessionLifecycle::joystickBearingChanged};
    Value<double> m_joystickFraction{this, &SessionLifecycle::joystickFractionChanged, 0.0};
    // QSizeF() is the invalid -1 x -1.
    Value<QSizeF> m_joystickOffset{this, &SessionLifecycle::joystickOffsetChanged, QSizeF(0.0, 0.0)};

    // Every start and stop of either engine takes its turn here; see location_gate.h.
    LocationGate m_locationGate;
    int m_stopClaims = 0;
    bool m_quitting = false;
    std::optional<SessionPhone> m_sessionPhone;
    std::optional<QString> m_strandedAndroid;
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
