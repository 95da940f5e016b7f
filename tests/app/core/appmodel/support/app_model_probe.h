#pragma once
// Reaches what only a test may: the model's private steps, the published values the views only read, and the
// counters of the live session that a test forces before it acts. The live session itself is driven through
// its own interface (sessions()).
#include "app/core/appmodel/app_model.h"
#include "tests/app/core/appmodel/support/session_probe.h"

namespace quillo {

class AppModelProbe {
public:
    // ---- the model's private steps and state ---------------------------------------------------------------
    static QCoro::Task<> refresh(AppModel& m) { return m.refresh(); }
    static void tick(AppModel& m) { m.tick(); }
    static void scheduleBannerDismiss(AppModel& m) { m.scheduleBannerDismiss(); }
    static bool& refreshing(AppModel& m) { return m.m_refreshing; }
    static bool hasPoll(const AppModel& m) { return m.m_poll.has_value(); }
    static bool hasClock(const AppModel& m) { return m.m_clockTimer != nullptr; }
    static bool roadLookupCancelled(const AppModel& m) { return m.m_roadRouteTask && m.m_roadRouteTask->isCancelled(); }
    static const AppModelTiming& timing(const AppModel& m) { return m.m_timing; }
    static Store& store(AppModel& m) { return m.m_store; }

    // ---- the live session ----------------------------------------------------------------------------------
    static SessionLifecycle& sessions(AppModel& m) { return m.m_sessions; }
    static void setRecovering(AppModel& m, bool value) { SessionProbe::setRecovering(m.m_sessions, value); }
    static void setRecoverAttempts(AppModel& m, qint64 value) { SessionProbe::setRecoverAttempts(m.m_sessions, value); }
    static void setMissedPolls(AppModel& m, qint64 value) { SessionProbe::setMissedPolls(m.m_sessions, value); }
    static void setMotionTask(AppModel& m, CancelToken token) { SessionProbe::setMotionTask(m.m_sessions, token); }

    // ---- published properties the views only read ------------------------------------------------------------
    static void setPhase(AppModel& m, const DevicePhase& value) { m.m_phase.set(value); }
    static void setPhone(AppModel& m, const std::optional<ConnectedPhone>& value) { m.m_phone.set(value); }
    static void setAvailableDevices(AppModel& m, const QList<ListedDevice>& value) { m.m_availableDevices.set(value); }
    static void setSelectedUDID(AppModel& m, const std::optional<QString>& value) { m.m_selectedUDID.set(value); }
    static void setSelected(AppModel& m, const std::optional<Place>& value) { m.m_selected.set(value); }
    static void setLength(AppModel& m, SessionLength value) { m.m_length.set(value); }
    static void setCustomHours(AppModel& m, qint64 value) { m.m_customHours.set(value); }
    static void setCustomMinutes(AppModel& m, qint64 value) { m.m_customMinutes.set(value); }
    static void setFavorites(AppModel& m, const QList<Place>& value) { m.m_favorites.set(value); }
    static void setSavedRoutes(AppModel& m, const QList<SavedRoute>& value) { m.m_savedRoutes.set(value); }
    static void setHistory(AppModel& m, const QList<HistoryEntry>& value) { m.m_history.set(value); }
    static void setSession(AppModel& m, const std::optional<LiveSession>& value)
    {
        SessionProbe::setSession(m.m_sessions, value);
    }
    static void setBanner(AppModel& m, const std::optional<Banner>& value) { m.m_banner.set(value); }
    static void setBusy(AppModel& m, Busy value) { m.m_busy.set(value); }
    static void setNow(AppModel& m, const QDateTime& value) { m.m_now.set(value); }
    static void setTechnical(AppModel& m, const QString& value) { m.m_technical.set(value); }
    static void setRouteStops(AppModel& m, const QList<Place>& value) { m.m_routeStops.set(value); }
    static void setRoutePathMode(AppModel& m, RoutePathMode value) { m.m_routePathMode.set(value); }
    static void setResolvedRoadPath(AppModel& m, const QList<Coordinate>& value) { m.m_resolvedRoadPath.set(value); }
    static void setRoutePaused(AppModel& m, bool value) { SessionProbe::setRoutePaused(m.m_sessions, value); }
    static void setMotion(AppModel& m, const MotionMode& value) { SessionProbe::setMotion(m.m_sessions, value); }
    static void setTraveledMeters(AppModel& m, double value) { SessionProbe::setTraveledMeters(m.m_sessions, value); }
    static void setLiveMoveTick(AppModel& m, qint64 value) { SessionProbe::setLiveMoveTick(m.m_sessions, value); }
    static void setSidebarCollapsed(AppModel& m, bool value) { m.m_sidebarCollapsed.set(value); }
    static void setAndroidToolsReady(AppModel& m, bool value) { m.m_androidToolsReady.set(value); }
    static void setAndroidToolsInstalling(AppModel& m, bool value) { m.m_androidToolsInstalling.set(value); }
    static void setAndroidToolsStatus(AppModel& m, const QString& value) { m.m_androidToolsStatus.set(value); }
    static void setAndroidToolsError(AppModel& m, const QString& value) { m.m_androidToolsError.set(value); }
    static void setJoystickLocked(AppModel& m, bool value) { SessionProbe::setJoystickLocked(m.m_sessions, value); }
    static void setJoystickBearing(AppModel& m, const std::optional<double>& value)
    {
        SessionProbe::setJoystickBearing(m.m_sessions, value);
    }
    static void setJoystickFraction(AppModel& m, double value)
    {
        SessionProbe::setJoystickFraction(m.m_sessions, value);
    }
};

} // namespace quillo
