#pragma once
// The live session on its own: the session class on the scripted engines and a fake of the rest of the app, with
// no model. The rig plays the little the model adds around the session's operations: the clock's tick, the
// poll's questions to the session (the operations the device poll calls), and the quit.
#include "core_basics.h"
#include "fake_engines.h"
#include "session_probe.h"
#include "settle.h"

#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_lifecycle.h"
#include "app/core/appmodel/session/session_reports.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace coretest {

// The rest of the app as the session sees it: plain values a test sets and reads, which the session's reports
// change as the model's would. It holds no rule of the model's: the session applies the same rules to these values
// as the model does to its own. A passing banner stays until the test looks: nothing dismisses it.
class FakeSessionHost final : public SessionHost, public SessionReports {
public:
    FakeSessionHost(Store& store, std::function<QDateTime()> clock);

    QDateTime currentTime() const override { return m_clock(); }
    QDateTime now() const override { return m_now; }
    double randomUniform(double low, double) override { return low; }

    const std::optional<ConnectedPhone>& phone() const override { return m_phone; }
    const DevicePhase& phase() const override { return m_phase; }
    Busy busy() const override { return m_busy; }
    const std::optional<Banner>& banner() const override { return m_banner; }

    const std::optional<Place>& selected() const override { return m_selected; }
    const MapRegion& mapRegion() const override { return m_mapRegion; }
    SessionLength length() const override { return m_store.length; }
    qint64 customHours() const override { return m_store.customHours; }
    qint64 customMinutes() const override { return m_store.customMinutes; }

    // Routes follow their stops: no road path is ever found.
    const QList<Place>& routeStops() const override { return m_routeStops; }
    RoutePathMode routePathMode() const override { return m_store.routePathMode; }
    const QList<Coordinate>& resolvedRoadPath() const override { return m_noRoadPath; }
    RouteLoopMode routeLoopMode() const override { return RouteLoopMode::once; }
    TravelPace pace() const override { return m_pace; }
    double customKmh() const override { return m_customKmh; }
    bool naturalDrift() const override { return m_store.naturalDrift; }

    // ---- what the session reports, taken up as the model takes it up ------------------------------------------
    void reportPhase(const DevicePhase& phase) override { m_phase = phase; }
    void reportBusy(Busy busy) override { m_busy = busy; }
    void reportBanner(const std::optional<Banner>& banner) override { m_banner = banner; }
    void askBannerDismiss() override { ++m_bannerDismissals; }
    void reportTechnical(const QString& text) override { m_technical = text; }
    void reportSelected(const Place& place) override { m_selected = place; }
    void reportMapRegion(const MapRegion& region) override { m_mapRegion = region; }
    void askMapFocus() override { ++m_mapFocus; }
    // The store's history is the one the session wrote: nothing to copy.
    void reportPlaceRemembered() override {}
    void reportRouteStopsResumed(const QList<Place>& stops) override { m_routeStops = stops; }
    void reportPaceResumed(TravelPace pace) override { m_pace = pace; }
    void reportCustomKmhResumed(double kmh) override { m_customKmh = kmh; }
    // No road path is ever found, so none is cleared or looked up.
    void reportRoadPathCleared() override {}
    void askResumedRoadLookup() override {}
    void askResumedRoadLookupCancelled() override {}

    // ---- what the model's own code sets ----------------------------------------------------------------------
    void showPhone(const std::optional<ConnectedPhone>& phone) { m_phone = phone; }
    void setPhase(const DevicePhase& phase) { m_phase = phase; }
    void setBusy(Busy busy) { m_busy = busy; }
    void setSelected(const Place& place) { m_selected = place; }
    void setRouteStops(const QList<Place>& stops) { m_routeStops = stops; }
    void setPace(TravelPace pace, double customKmh)
    {
        m_pace = pace;
        m_customKmh = customKmh;
    }
    // The clock's tick renews `now`.
    void renewNow() { m_now = m_clock(); }
    QString technical() const { return m_technical; }
    // Dismissals asked for, and map focus asked for.
    qint64 bannerDismissals() const { return m_bannerDismissals; }
    qint64 mapFocus() const { return m_mapFocus; }

private:
    Store& m_store;
    std::function<QDateTime()> m_clock;
    QDateTime m_now;
    std::optional<ConnectedPhone> m_phone;
    DevicePhase m_phase = DevicePhase::scanning();
    Busy m_busy = Busy::idle;
    std::optional<Banner> m_banner;
    QString m_technical;
    qint64 m_bannerDismissals = 0;
    qint64 m_mapFocus = 0;
    std::optional<Place> m_selected;
    MapRegion m_mapRegion;
    QList<Place> m_routeStops;
    QList<Coordinate> m_noRoadPath;
    TravelPace m_pace = TravelPace::walk;
    double m_customKmh = 18.0;
};

// The session class on the scripted engines, the fake host, a settable clock and a temporary state folder.
struct SessionRig {
    explicit SessionRig(const std::function<void(Store&)>& prepare = {}, AppModelTiming timing = fastTiming());

    // A phone on USB with Developer Mode on, shown as ready.
    void showReadyPhone(DevicePlatform platform = DevicePlatform::ios);
    // A live session at the place, as a confirmed start on the phone shown leaves it.
    void goLive(const Place& place, std::optional<QDateTime> expiresAt = std::nullopt);
    Place place(const QString& title, double latitude, double longitude) const;

    // ---- the model's part around the session ---------------------------------------------------------------
    // The clock's tick: `now` renewed, then the session's turn.
    void tick();
    // The session's part of a poll that listed the shown phone on USB, as the poll asks for it: the missed polls start
    // over and the stored session is offered.
    QCoro::Task<> pollFindingThePhone();
    // The session's part of a poll that listed no phone; when the session did not count it a missed poll, no phone
    // is shown.
    QCoro::Task<> pollFindingNoPhone();
    // The quit, once the model has stopped its loops.
    QCoro::Task<> quit() { return lifecycle.shutdownForQuit(); }
    // The live session written to the state file, as its start and every few steps write it.
    void persistSession(SessionSave save = SessionSave::now)
    {
        SessionProbe::record(lifecycle).persist(lifecycle.motion(), save);
    }

    QTemporaryDir folder;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    AppModelTiming timing;
    Store store;
    FakeDeviceEngine engine;
    FakeAndroidEngine android;
    FakeSessionHost host;
    SessionLifecycle lifecycle;
};

} // namespace coretest
