#pragma once
// Reaches the model's private steps and plain state for the tests of the core.
#include "app/appmodel/app_model.h"

namespace quillo {

class AppModelProbe {
public:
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
    static QString explain(const AppModel& m, std::exception_ptr e) { return m.explain(e); }
    static void persistSession(AppModel& m) { m.persistSession(); }
    static void scheduleBannerDismiss(AppModel& m) { m.scheduleBannerDismiss(); }

    static bool& stopping(AppModel& m) { return m.m_stopping; }
    static bool& recovering(AppModel& m) { return m.m_recovering; }
    static bool& refreshing(AppModel& m) { return m.m_refreshing; }
    static bool& resumeStarted(AppModel& m) { return m.m_resumeStarted; }
    static qint64& recoverAttempts(AppModel& m) { return m.m_recoverAttempts; }
    static qint64& absentPolls(AppModel& m) { return m.m_absentPolls; }
    static bool& routeReversed(AppModel& m) { return m.m_routeReversed; }
    static bool hasPoll(const AppModel& m) { return m.m_poll.has_value(); }
    static bool hasClock(const AppModel& m) { return m.m_clockTimer != nullptr; }
    static bool hasMotionTask(const AppModel& m) { return m.m_motionTask.has_value(); }
    static void setMotionTask(AppModel& m, CancelToken token) { m.m_motionTask = token; }
    static const AppModelTiming& timing(const AppModel& m) { return m.m_timing; }
};

} // namespace quillo
