#pragma once
// The live session on its own: the session class on the scripted engines and a fake of the rest of the app, with
// no model. The rig plays the little the model adds around the session's operations: the clock's tick, the
// session's part of a poll, and the quit.
#include "core_basics.h"
#include "fake_engines.h"
#include "session_probe.h"
#include "settle.h"

#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/session_host.h"
#include "app/core/appmodel/session_lifecycle.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace coretest {

// The rest of the app as the session sees it: plain values a test sets and reads, and the state file of a store.
// A passing banner stays until the test looks: nothing dismisses it.
class FakeSessionHost final : public SessionHost {
public:
    FakeSessionHost(Store& store, std::function<QDateTime()> clock);

    // The session whose start the route button waits for.
    void attach(const SessionLifecycle& lifecycle) { m_lifecycle = &lifecycle; }

    QDateTime currentTime() const override { return m_clock(); }
    QDateTime now() const override { return m_now; }
    double randomUniform(double low, double) override { return low; }

    const std::optional<ConnectedPhone>& phone() const override { return m_phone; }
    const DevicePhase& phase() const override { return m_phase; }
    void setPhase(const DevicePhase& phase) override { m_phase = phase; }

    Busy busy() const override { return m_busy; }
    void setBusy(Busy busy) override { m_busy = busy; }
    const std::optional<Banner>& banner() const override { return m_banner; }
    void setBanner(const std::optional<Banner>& banner) override { m_banner = banner; }
    void scheduleBannerDismiss() override {}
    void setTechnical(const QString& text) override { m_technical = text; }
    QString explain(const std::exception_ptr& failure) const override;

    const std::optional<Place>& selected() const override { return m_selected; }
    void setSelected(const Place& place) override { m_selected = place; }
    const MapRegion& mapRegion() const override { return m_mapRegion; }
    void setMapRegion(const MapRegion& region) override { m_mapRegion = region; }
    void focusMap() override {}
    SessionLength length() const override { return m_store.length; }
    qint64 customHours() const override { return m_store.customHours; }
    qint64 customMinutes() const override { return m_store.customMinutes; }

    // Routes follow their stops: there is no road path.
    const QList<Place>& routeStops() const override { return m_routeStops; }
    QList<Coordinate> activeRouteCoordinates() const override;
    RouteLoopMode routeLoopMode() const override { return RouteLoopMode::once; }
    TravelPace pace() const override { return m_pace; }
    double paceSpeed() const override;
    QString paceKmhLabel() const override;
    bool naturalDrift() const override { return m_store.naturalDrift; }
    bool canStartRoute() const override;
    bool canUseJoystick() const override { return m_phase.is(DevicePhase::Kind::ready); }
    void setRouteStops(const QList<Place>& stops) override { m_routeStops = stops; }
    void setStoredPace(TravelPace pace) override { m_pace = pace; }
    void setCustomKmh(double kmh) override { m_customKmh = kmh; }
    void clearRoadPath() override {}
    void lookUpResumedRoadPath() override {}
    void cancelResumedRoadLookup() override {}

    std::optional<StoredSession> storedSession() const override { return m_store.session(); }
    void storeSession(const std::optional<StoredSession>& stored) override;
    void storeSessionInBackground(const StoredSession& stored) override;
    void remember(const Place& place) override { m_store.remember(place); }

    // ---- what the model's own code sets ----------------------------------------------------------------------
    void showPhone(const std::optional<ConnectedPhone>& phone) { m_phone = phone; }
    // The clock's tick renews `now`.
    void renewNow() { m_now = m_clock(); }
    QString technical() const { return m_technical; }

private:
    Store& m_store;
    std::function<QDateTime()> m_clock;
    const SessionLifecycle* m_lifecycle = nullptr;
    QDateTime m_now;
    std::optional<ConnectedPhone> m_phone;
    DevicePhase m_phase = DevicePhase::scanning();
    Busy m_busy = Busy::idle;
    std::optional<Banner> m_banner;
    QString m_technical;
    std::optional<Place> m_selected;
    MapRegion m_mapRegion;
    QList<Place> m_routeStops;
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
    // The session's part of a poll that listed the shown phone on USB: the missed polls start over and the
    // stored session is offered.
    QCoro::Task<> pollFindingThePhone();
    // The session's part of a poll that listed no phone: a missed poll while that counts, else no phone shown.
    QCoro::Task<> pollFindingNoPhone();
    // The quit, once the model has stopped its loops.
    QCoro::Task<> quit() { return lifecycle.shutdownForQuit(); }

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
