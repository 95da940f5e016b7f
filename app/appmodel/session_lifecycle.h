#pragma once
// The live session from its start to its end: the one turn at a time for starting and stopping the phone's
// location, the stops that refuse new starts, the phone that holds the session, the starts of a location, a
// route and Move Freely, restore, recovery of a dropped channel, drop, resume after a relaunch, the stops of an
// update and of the quit, and the motion loop of routes and the joystick.
//
// The model owns it and delegates its operations here. It reads the model as a view does, through its public
// properties, and reports back through two narrow channels: the published values it writes (SessionOutputs)
// and the few model operations it calls (SessionHost).
#include "app/appmodel/app_model_timing.h"
#include "app/appmodel/busy.h"
#include "app/appmodel/cancel_token.h"
#include "app/appmodel/drift_source.h"
#include "app/appmodel/live_session.h"
#include "app/appmodel/location_gate.h"
#include "app/appmodel/map_region.h"
#include "app/appmodel/measured_path.h"
#include "app/appmodel/published.h"
#include "app/engines/android_engine_interface.h"
#include "app/engines/device_engine_interface.h"
#include "app/model/history_entry.h"
#include "app/model/modes.h"
#include "app/model/phone.h"
#include "app/model/place.h"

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

class AppModel;
class Store;

// The model's published values that a session writes. The model owns them; every change notifies the views.
struct SessionOutputs {
    Published<std::optional<LiveSession>>& session;
    Published<Busy>& busy;
    Published<std::optional<Banner>>& banner;
    Published<QString>& technical;
    Published<MotionMode>& motion;
    Published<bool>& isRoutePaused;
    Published<double>& traveledMeters;
    Published<qint64>& liveMoveTick;
    Published<bool>& joystickLocked;
    Published<std::optional<double>>& joystickBearing;
    Published<double>& joystickFraction;
    Published<QSizeF>& joystickOffset;
    Published<DevicePhase>& phase;           // missed polls, and a drop without a phone
    Published<QList<HistoryEntry>>& history; // after the store remembers a started place
    Published<std::optional<Place>>& selected;
    Published<qint64>& mapFocus;
    Published<MapRegion>& mapRegion;
    // What a resumed route takes up.
    Published<QList<Place>>& routeStops;
    Published<QList<Coordinate>>& resolvedRoadPath;
    Published<TravelPace>& pace;
    Published<double>& customKmh;
};

// The model operations a session calls.
class SessionHost {
public:
    virtual QDateTime currentTime() const = 0;
    virtual double randomUniform(double low, double high) = 0;
    // The user sentence for a failure.
    virtual QString explain(const std::exception_ptr& failure) const = 0;
    virtual void scheduleBannerDismiss() = 0;
    // Looks the road path of a resumed route up, as after an edit.
    virtual void lookUpResumedRoadPath() = 0;
    // Cancels that lookup while it is still out: a session that ends has no use for its answer.
    virtual void cancelResumedRoadLookup() = 0;

protected:
    ~SessionHost() = default;
};

class SessionLifecycle final : public QObject {
public:
    SessionLifecycle(const AppModel& model, SessionOutputs outputs, SessionHost& host, DeviceEngineInterface& engine,
                     AndroidEngineInterface& androidEngine, Store& store, const AppModelTiming& timing);
    ~SessionLifecycle() override;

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
    StopClaim claimStop() { return StopClaim(*this); }
    bool stopping() const { return m_stopClaims > 0; }
    // Set by the quit and never cleared: nothing may start the phone once the application is terminating.
    bool quitting() const { return m_quitting; }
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
    bool recovering() const { return m_recovering; }
    // Failed recoveries in a row.
    qint64 recoverAttempts() const { return m_recoverAttempts; }
    // A poll that did not find the session's phone: the session survives two in a row and is dropped on the third.
    QCoro::Task<> countMissedPoll();
    void resetMissedPolls() { m_absentPolls = 0; }
    qint64 missedPolls() const { return m_absentPolls; }
    QCoro::Task<> dropSession();
    // Offers the stored session once per run, once the phone is ready.
    QCoro::Task<> maybeResume();
    bool resumeStarted() const { return m_resumeStarted; }

    // ---- route motion and Move Freely ---------------------------------------------------------------------------
    void toggleRoutePause();
    void restartRoute();
    void setJoystick(std::optional<double> bearing, double fraction, QSizeF offset);
    void toggleJoystickLock();
    void nudgeJoystick(double dx, double dy);
    // One step of `interval` seconds of the motion loop.
    QCoro::Task<> stepMotion(double interval);
    bool hasMotionTask() const { return m_motionTask.has_value(); }
    // Steps taken since the model was created.
    qint64 motionSteps() const { return m_motionSteps; }
    bool routeReversed() const { return m_routeReversed; }
    // The distant past until the first step.
    QDateTime lastMotionStep() const { return m_lastMotionStep; }

private:
    friend class AppModelProbe; // tests force the counters and the motion task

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
    // Records a started place in the history.
    void remember(const Place& place);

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
    bool pushLivePosition(const Place& place);
    DriftDraw driftDraw();
    // The active route path in the direction of travel, measured once per path.
    const MeasuredPath& measuredRoute();

    const AppModel& m_model;
    SessionOutputs m_out;
    SessionHost& m_host;
    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    Store& m_store;
    const AppModelTiming& m_timing;

    // Every start and stop of either engine takes its turn here; see location_gate.h.
    LocationGate m_locationGate;
    int m_stopClaims = 0;
    bool m_quitting = false;
    std::optional<SessionPhone> m_sessionPhone;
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
