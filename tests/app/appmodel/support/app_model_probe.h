/*
 * Lets tests reach into AppModel through static forwarders. They run its private coroutine steps
 * and hand out its internal flags and counters by reference, so a test can read or overwrite them.
 * They also call the private setters of properties the views only read. Each member takes the
 * model as an argument, and the probe keeps no state of its own. Tests put the model in a state
 * through these setters, then run one private step and inspect what it changed.
 */
#pragma once
// Reaches the model's private steps, plain state and the setters of its read-only properties, for tests that
// must put the model in a state before they act.
#include "app/appmodel/app_model.h"

namespace quillo {

class AppModelProbe {
public:
    // The step forwarders hand back the model's own task, so the test chooses how to await it.
    static QCoro::Task<> refresh(AppModel& m) { return m.refresh(); }
    static void tick(AppModel& m) { m.tick(); }
    static QCoro::Task<> maybeResume(AppModel& m) { return m.maybeResume(); }
    static QCoro::Task<> dropSession(AppModel& m) { return m.dropSession(); }
    // As the clock and the motion step do: the flag is set before the recovery starts.
    static QCoro::Task<> recover(AppModel& m)
    {
        m.m_recovering = true;
        return m.recoverActiveSession();
    }
    static QCoro::Task<> loadIdentity(AppModel& m, ListedDevice d) { return m.loadIdentity(std::move(d)); }
    static QCoro::Task<bool> adoptAndroid(AppModel& m) { return m.adoptUSBAndroidIfPresent(); }
    // Goes through the model's own explain, so the wording matches what the model would show for
    // the same exception.
    static QString explain(const AppModel& m, std::exception_ptr e) { return m.explain(e); }
    static void persistSession(AppModel& m) { m.persistSession(); }
    static void scheduleBannerDismiss(AppModel& m) { m.scheduleBannerDismiss(); }

    static bool stopping(const AppModel& m) { return m.stopping(); }
    // As one stop holding its claim, or none.
    static void setStopping(AppModel& m, bool value) { m.m_stopClaims = value ? 1 : 0; }
    static bool quitting(const AppModel& m) { return m.m_quitting; }
    // As a confirmed start does: the phone shown now holds the session.
    static void recordSessionPhone(AppModel& m)
    {
        // A phone must be shown first: m_phone is dereferenced without a check, so call this only
        // after setPhone with a value.
        m.m_sessionPhone = AppModel::SessionPhone{m.m_phone->udid, m.m_phone->platform};
    }
    // These references let a test both read a flag or counter and preset it before a step, e.g.
    // setting recoverAttempts before calling recover.
    static bool& recovering(AppModel& m) { return m.m_recovering; }
    static bool& refreshing(AppModel& m) { return m.m_refreshing; }
    static bool& resumeStarted(AppModel& m) { return m.m_resumeStarted; }
    static qint64& recoverAttempts(AppModel& m) { return m.m_recoverAttempts; }
    static qint64& absentPolls(AppModel& m) { return m.m_absentPolls; }
    static bool& routeReversed(AppModel& m) { return m.m_routeReversed; }
    // These report only whether a poll, clock timer or motion task exists, so tests can check that
    // a step started or tore one down.
    static bool hasPoll(const AppModel& m) { return m.m_poll.has_value(); }
    static bool hasClock(const AppModel& m) { return m.m_clockTimer != nullptr; }
    static bool hasMotionTask(const AppModel& m) { return m.m_motionTask.has_value(); }
    // Installs a token as the current motion task without starting any motion, as if one were
    // running.
    static void setMotionTask(AppModel& m, CancelToken token) { m.m_motionTask = token; }
    static const AppModelTiming& timing(const AppModel& m) { return m.m_timing; }
    static Store& store(AppModel& m) { return m.m_store; }

    // Published properties the views only read: tests force them here.
    static void setPhase(AppModel& m, const DevicePhase& value) { m.setPhase(value); }
    static void setPhone(AppModel& m, const std::optional<ConnectedPhone>& value) { m.setPhone(value); }
    static void setAvailableDevices(AppModel& m, const QList<ListedDevice>& value) { m.setAvailableDevices(value); }
    static void setSelectedUDID(AppModel& m, const std::optional<QString>& value) { m.setSelectedUDID(value); }
    static void setSelected(AppModel& m, const std::optional<Place>& value) { m.setSelected(value); }
    static void setLength(AppModel& m, SessionLength value) { m.setLength(value); }
    static void setCustomHours(AppModel& m, qint64 value) { m.setCustomHours(value); }
    static void setCustomMinutes(AppModel& m, qint64 value) { m.setCustomMinutes(value); }
    static void setAppearance(AppModel& m, AppearanceMode value) { m.setAppearance(value); }
    static void setFavorites(AppModel& m, const QList<Place>& value) { m.setFavorites(value); }
    static void setSavedRoutes(AppModel& m, const QList<SavedRoute>& value) { m.setSavedRoutes(value); }
    static void setHistory(AppModel& m, const QList<HistoryEntry>& value) { m.setHistory(value); }
    static void setSession(AppModel& m, const std::optional<LiveSession>& value) { m.setSession(value); }
    static void setBanner(AppModel& m, const std::optional<Banner>& value) { m.setBanner(value); }
    static void setBusy(AppModel& m, Busy value) { m.setBusy(value); }
    static void setNow(AppModel& m, const QDateTime& value) { m.setNow(value); }
    static void setEngineVersion(AppModel& m, const QString& value) { m.setEngineVersion(value); }
    static void setTechnical(AppModel& m, const QString& value) { m.setTechnical(value); }
    static void setRouteStops(AppModel& m, const QList<Place>& value) { m.setRouteStops(value); }
    static void setRoutePathMode(AppModel& m, RoutePathMode value) { m.setRoutePathMode(value); }
    static void setResolvedRoadPath(AppModel& m, const QList<Coordinate>& value) { m.setResolvedRoadPath(value); }
    static void setResolvingRoadRoute(AppModel& m, bool value) { m.setResolvingRoadRoute(value); }
    static void setRoutePaused(AppModel& m, bool value) { m.setRoutePaused(value); }
    static void publishNaturalDrift(AppModel& m, bool value) { m.publishNaturalDrift(value); }
    static void setMotion(AppModel& m, const MotionMode& value) { m.setMotion(value); }
    static void setTraveledMeters(AppModel& m, double value) { m.setTraveledMeters(value); }
    static void setLiveMoveTick(AppModel& m, qint64 value) { m.setLiveMoveTick(value); }
    static void setSidebarCollapsed(AppModel& m, bool value) { m.setSidebarCollapsed(value); }
    static void setAndroidToolsReady(AppModel& m, bool value) { m.setAndroidToolsReady(value); }
    static void setAndroidToolsInstalling(AppModel& m, bool value) { m.setAndroidToolsInstalling(value); }
    static void setAndroidToolsStatus(AppModel& m, const QString& value) { m.setAndroidToolsStatus(value); }
    static void setAndroidToolsError(AppModel& m, const QString& value) { m.setAndroidToolsError(value); }
    static void setJoystickLocked(AppModel& m, bool value) { m.setJoystickLocked(value); }
    static void setJoystickBearing(AppModel& m, const std::optional<double>& value) { m.setJoystickBearing(value); }
    static void setJoystickFraction(AppModel& m, double value) { m.setJoystickFraction(value); }
};

} // namespace quillo
