#pragma once
// Reaches what only a test of the live session may: its counters and flags, the stop claims, the motion task, a
// session begun or saved without a start, and its published values forced to a state a view test shows.
#include "app/core/appmodel/session_lifecycle.h"

namespace quillo {

class SessionProbe {
public:
    // ---- counters and flags ------------------------------------------------------------------------------------
    static bool recovering(const SessionLifecycle& s) { return s.m_recovering; }
    // Failed recoveries in a row.
    static qint64 recoverAttempts(const SessionLifecycle& s) { return s.m_recoverAttempts; }
    static qint64 missedPolls(const SessionLifecycle& s) { return s.m_absentPolls; }
    static bool resumeStarted(const SessionLifecycle& s) { return s.m_resumeStarted; }
    static bool hasMotionTask(const SessionLifecycle& s) { return s.m_motionTask.has_value(); }
    // Steps taken since the session class was created.
    static qint64 motionSteps(const SessionLifecycle& s) { return s.m_motionSteps; }
    static bool routeReversed(const SessionLifecycle& s) { return s.m_routeReversed; }
    // The distant past until the first step.
    static QDateTime lastMotionStep(const SessionLifecycle& s) { return s.m_lastMotionStep; }
    static SessionLifecycle::StopClaim claimStop(SessionLifecycle& s) { return s.claimStop(); }
    // A live session, as a confirmed start on the phone leaves it.
    static void beginSession(SessionLifecycle& s, const LiveSession& session, const ConnectedPhone& phone)
    {
        s.beginSession(session, phone);
    }
    // The live session written to the state file, as its start and every few steps write it.
    static void persistSession(SessionLifecycle& s,
                               SessionLifecycle::SessionSave save = SessionLifecycle::SessionSave::now)
    {
        s.persistSession(save);
    }

    static void setRecovering(SessionLifecycle& s, bool value) { s.m_recovering = value; }
    static void setRecoverAttempts(SessionLifecycle& s, qint64 value) { s.m_recoverAttempts = value; }
    static void setMissedPolls(SessionLifecycle& s, qint64 value) { s.m_absentPolls = value; }
    static void setMotionTask(SessionLifecycle& s, CancelToken token) { s.m_motionTask = token; }

    // ---- published values ----------------------------------------------------------------------------------------
    static void setSession(SessionLifecycle& s, const std::optional<LiveSession>& value) { s.m_session.set(value); }
    static void setMotion(SessionLifecycle& s, const MotionMode& value) { s.m_motion.set(value); }
    static void setRoutePaused(SessionLifecycle& s, bool value) { s.m_isRoutePaused.set(value); }
    static void setTraveledMeters(SessionLifecycle& s, double value) { s.m_traveledMeters.set(value); }
    static void setLiveMoveTick(SessionLifecycle& s, qint64 value) { s.m_liveMoveTick.set(value); }
    static void setJoystickLocked(SessionLifecycle& s, bool value) { s.m_joystickLocked.set(value); }
    static void setJoystickBearing(SessionLifecycle& s, const std::optional<double>& value)
    {
        s.m_joystickBearing.set(value);
    }
    static void setJoystickFraction(SessionLifecycle& s, double value) { s.m_joystickFraction.set(value); }
};

} // namespace quillo
