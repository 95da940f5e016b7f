#pragma once
// Reaches what only a test may: the objects the model is built of (the live session's parts and the device poll),
// which a test then drives through their own public operations, the model's private steps, and every published
// value forced to the state a test needs before it acts (a setter for each line of the value lists).
#include "app/core/appmodel/app_model.h"
#include "tests/app/core/appmodel/session/support/session_probe.h"

namespace quillo {

class AppModelProbe {
public:
    // ---- the objects the model is built of -----------------------------------------------------------------------
    static SessionLifecycle& sessions(AppModel& m) { return m.m_sessions; }
    static DevicePoll& devices(AppModel& m) { return m.m_devices; }
    static Store& store(AppModel& m) { return m.m_store; }
    static const AppModelTiming& timing(const AppModel& m) { return m.m_timing; }

    // ---- the model's private steps and state ---------------------------------------------------------------
    static QCoro::Task<> refresh(AppModel& m) { return m.m_devices.refresh(); }
    static void tick(AppModel& m) { m.tick(); }
    static void scheduleBannerDismiss(AppModel& m) { m.m_bannerDisplay.scheduleDismiss(); }
    static bool hasClock(const AppModel& m) { return m.m_clockTimer != nullptr; }
    static bool roadLookupCancelled(const AppModel& m)
    {
        return m.m_roadPath.m_task && m.m_roadPath.m_task->isCancelled();
    }

    // ---- the phone in use -------------------------------------------------------------------------------------------
    static void setPhase(AppModel& m, const DevicePhase& phase) { m.m_devices.m_phase.set(phase); }
    static void setPhone(AppModel& m, const std::optional<ConnectedPhone>& phone) { m.m_devices.m_phone.set(phone); }
    static void setAvailableDevices(AppModel& m, const QList<ListedDevice>& devices)
    {
        m.m_devices.m_availableDevices.set(devices);
    }
    static void setSelectedUDID(AppModel& m, const std::optional<QString>& udid)
    {
        m.m_devices.m_selectedUDID.set(udid);
    }

    // ---- the route being edited and its road path --------------------------------------------------------------
    static void setRouteStops(AppModel& m, const QList<Place>& stops) { m.m_route.m_routeStops.set(stops); }
    static void setResolvedRoadPath(AppModel& m, const QList<Coordinate>& path)
    {
        m.m_roadPath.m_resolvedRoadPath.set(path);
    }

    // ---- the Android tools' install ---------------------------------------------------------------------------------
    // Ready, the tools are Google's Platform-Tools in the install folder, unless another adb is given.
    static void setAndroidToolsReady(AppModel& m, bool ready, std::optional<AdbInUse> adb = std::nullopt)
    {
        if (ready && !adb) {
            adb = AdbInUse{QStringLiteral("/home/ada/.local/share/Quillo/android-tools/platform-tools/adb"), true};
        }
        m.m_androidTools.m_adbInUse.set(ready ? adb : std::nullopt);
        m.m_androidTools.m_androidToolsReady.set(ready);
    }
    static void setAndroidToolsInstalling(AppModel& m, bool installing)
    {
        m.m_androidTools.m_androidToolsInstalling.set(installing);
    }
    static void setAndroidToolsStatus(AppModel& m, const QString& status)
    {
        m.m_androidTools.m_androidToolsStatus.set(status);
    }
    static void setAndroidToolsError(AppModel& m, const QString& error)
    {
        m.m_androidTools.m_androidToolsError.set(error);
    }

    // ---- every published value ---------------------------------------------------------------------------------
    // The model's own that only it writes (the views write the others through the model's setters).
    static void setBusy(AppModel& m, Busy value) { m.m_busy.set(value); }
    static void setNow(AppModel& m, const QDateTime& value) { m.m_now.set(value); }
    static void setTechnical(AppModel& m, const QString& value) { m.m_technical.set(value); }
    static void setSelected(AppModel& m, const std::optional<Place>& value) { m.m_placeChoice.m_selected.set(value); }
    static void setBanner(AppModel& m, const std::optional<Banner>& value) { m.m_bannerDisplay.m_banner.set(value); }
    // A preference as the views would see it, without the store keeping it.
    static void setLength(AppModel& m, SessionLength value) { m.m_preferences.m_length.set(value); }
    static void setCustomHours(AppModel& m, qint64 value) { m.m_preferences.m_customHours.set(value); }
    static void setCustomMinutes(AppModel& m, qint64 value) { m.m_preferences.m_customMinutes.set(value); }
    static void setRoutePathMode(AppModel& m, RoutePathMode value) { m.m_preferences.m_routePathMode.set(value); }
    static void setSidebarCollapsed(AppModel& m, bool value) { m.m_preferences.m_sidebarCollapsed.set(value); }
    // A library list as the views would see it, without the store holding it.
    static void setFavorites(AppModel& m, const QList<Place>& value) { m.m_library.m_favorites.set(value); }
    static void setSavedRoutes(AppModel& m, const QList<SavedRoute>& value) { m.m_library.m_savedRoutes.set(value); }
    static void setHistory(AppModel& m, const QList<HistoryEntry>& value) { m.m_library.m_history.set(value); }
    // The live session's.
    static void setSession(AppModel& m, const std::optional<LiveSession>& value)
    {
        m.m_sessions.m_record.m_session.set(value);
    }
    static void setMotion(AppModel& m, const MotionMode& value) { m.m_sessions.m_motion.m_motion.set(value); }
    static void setIsRoutePaused(AppModel& m, bool value) { m.m_sessions.m_motion.m_isRoutePaused.set(value); }
    static void setTraveledMeters(AppModel& m, double value) { m.m_sessions.m_motion.m_traveledMeters.set(value); }
    static void setLiveMoveTick(AppModel& m, qint64 value) { m.m_sessions.m_motion.m_liveMoveTick.set(value); }
    static void setJoystickLocked(AppModel& m, bool value) { m.m_sessions.m_joystick.m_joystickLocked.set(value); }
    static void setJoystickBearing(AppModel& m, const std::optional<double>& value)
    {
        m.m_sessions.m_joystick.m_joystickBearing.set(value);
    }
    static void setJoystickFraction(AppModel& m, double value)
    {
        m.m_sessions.m_joystick.m_joystickFraction.set(value);
    }
};

} // namespace quillo
