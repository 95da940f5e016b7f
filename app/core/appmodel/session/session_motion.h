#pragma once
// The motion of a live session: the loop that moves the phone every step along the route or the joystick's bearing,
// and the values of the route's travel that the views show. The loop runs until it is cancelled (a restore, a change
// of location, a drop, the quit, a new loop), also while its steps are skipped.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/session/drift_source.h"
#include "app/core/appmodel/session/measured_path.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/modes.h"
#include "app/core/model/place.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <optional>

namespace quillo {

class SessionGate;
class SessionHost;
class SessionRecovery;

class SessionMotion final : public QObject {
    Q_OBJECT
    Q_PROPERTY(MotionMode motion READ motion NOTIFY motionChanged)
    Q_PROPERTY(bool isRoutePaused READ isRoutePaused NOTIFY isRoutePausedChanged)
    Q_PROPERTY(double traveledMeters READ traveledMeters NOTIFY traveledMetersChanged)
    Q_PROPERTY(qint64 liveMoveTick READ liveMoveTick NOTIFY liveMoveTickChanged)

public:
    // The recovery is only read: whether one runs, and when it ends. The host is changed only by its random draws.
    SessionMotion(SessionHost& host, SessionRecord& record, const SessionGate& gate, const SessionRecovery& recovery,
                  DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine, const AppModelTiming& timing);
    ~SessionMotion() override;

    // What moves the phone: nothing (holding), the route, or the pad's bearing.
    const MotionMode& motion() const { return m_motion(); }
    // The route's travel is paused.
    bool isRoutePaused() const { return m_isRoutePaused(); }
    // The distance travelled along the route's path.
    double traveledMeters() const { return m_traveledMeters(); }
    // Counts the moves shown on the map, for the views that follow the live place.
    qint64 liveMoveTick() const { return m_liveMoveTick(); }

    // ---- route sessions, as the views ask -----------------------------------------------------------------------
    void toggleRoutePause();
    void restartRoute();

    // ---- the loop -------------------------------------------------------------------------------------------------
    // One step of `interval` seconds: the position moves, the phone is told, and every tenth step is stored. A
    // position the phone refused is reported (positionRefused), and the step ends with the recovery that started.
    QCoro::Task<> step(double interval);
    // Cancels any running loop and starts a new one.
    void beginLoop();
    // The loop takes no further step and is gone.
    void cancelLoop();
    bool hasLoop() const { return m_loop.has_value(); }
    // Steps taken since the motion was created.
    qint64 steps() const { return m_steps; }
    // The route's current leg runs from the last stop back to the first.
    bool routeReversed() const { return m_routeReversed; }
    // When the last step ran; the distant past until the first.
    const QDateTime& lastStepAt() const { return m_lastStepAt; }

    // ---- what the pad asks of the motion ----------------------------------------------------------------------------
    // Steers along the bearing: the loop runs, and the first move after holding goes at once.
    void steer(double bearing, double fraction);
    // Holds when steering; true when it was.
    bool endSteering();
    // Hands a position to the phone of the session; true without a phone.
    [[nodiscard]] bool pushPosition(const Place& place);

    // ---- what the starts, the stops and the resume ask of the motion -----------------------------------------------
    void hold();
    // No loop, no motion, no pause: a live move or a restore ends what moved the phone.
    void stop();
    // A dropped session: no motion, no pause (the loop is cancelled first).
    void settleDropped();
    // A route start is on its way: the previous loop takes no further step (its handle stays until the new loop
    // replaces it), and the route starts forwards and unpaused.
    void prepareRouteStart();
    // A location start confirmed: holding; a first one also starts the route's pause and distance afresh.
    void settleLocationStart(bool replacedSession);
    void settleRouteStart();
    // A Move Freely start confirmed: steering when the pad is out of its dead zone, else holding.
    void settleJoystickStart(const std::optional<double>& bearing, double fraction);
    // A move shown on the map.
    void countMove();
    // The stops were cleared: no distance is travelled along them.
    void clearRouteProgress() { m_traveledMeters.set(0.0); }
    // A resumed session's distance along its route.
    void resumeDistance(double traveledMeters);
    // A resumed session goes on along its route in the direction given, or holds.
    void resumeMotion(bool continueRoute, bool reversed);

Q_SIGNALS:
    void motionChanged();
    void isRoutePausedChanged();
    void traveledMetersChanged();
    void liveMoveTickChanged();
    // A step's position was refused: the channel is gone, and the session decides on its recovery.
    void positionRefused();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    friend class SessionProbe;  // tests force the loop's handle

    QCoro::Task<> runLoop(CancelToken token);
    void stepRoute(Place& place, double interval);
    void stepJoystick(Place& place, double interval);
    double paceSpeed() const;
    QString paceKmhLabel() const;
    DriftDraw driftDraw();
    // The active route path in the direction of travel, measured once per path.
    const MeasuredPath& measuredRoute();

    SessionHost& m_host;
    SessionRecord& m_record;
    const SessionGate& m_gate;
    const SessionRecovery& m_recovery;
    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    const AppModelTiming& m_timing;

    Published<MotionMode, SessionMotion> m_motion{this, &SessionMotion::motionChanged, MotionMode::hold()};
    Published<bool, SessionMotion> m_isRoutePaused{this, &SessionMotion::isRoutePausedChanged, false};
    Published<double, SessionMotion> m_traveledMeters{this, &SessionMotion::traveledMetersChanged, 0.0};
    Published<qint64, SessionMotion> m_liveMoveTick{this, &SessionMotion::liveMoveTickChanged, 0};
    qint64 m_steps = 0;
    bool m_routeReversed = false;
    QDateTime m_lastStepAt; // the distant past until the first step
    std::optional<CancelToken> m_loop;

    struct MeasuredRoute {
        QList<Coordinate> source;
        bool reversed = false;
        MeasuredPath path;
    };
    std::optional<MeasuredRoute> m_measuredRoute;
};

} // namespace quillo
