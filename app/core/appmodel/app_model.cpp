// Construction, and what the model lends its session.
#include "app/core/appmodel/app_model.h"

#include <optional>
#include <random>
#include <utility>

namespace quillo {

void notifyPublished(AppModel& model, PropertySignal signal)
{
    Q_EMIT(model.*signal)();
    Q_EMIT model.changed();
}

class AppModel::Host final : public SessionHost {
public:
    explicit Host(AppModel& model)
        : m_model(model)
    {}

    QDateTime currentTime() const override { return m_model.currentTime(); }
    QDateTime now() const override { return m_model.now(); }
    double randomUniform(double low, double high) override { return m_model.randomUniform(low, high); }

    const std::optional<ConnectedPhone>& phone() const override { return m_model.phone(); }
    const DevicePhase& phase() const override { return m_model.phase(); }
    void setPhase(const DevicePhase& phase) override { m_model.m_phase.set(phase); }

    Busy busy() const override { return m_model.busy(); }
    void setBusy(Busy busy) override { m_model.m_busy.set(busy); }
    const std::optional<Banner>& banner() const override { return m_model.banner(); }
    void setBanner(const std::optional<Banner>& banner) override { m_model.m_banner.set(banner); }
    void scheduleBannerDismiss() override { m_model.scheduleBannerDismiss(); }
    void setTechnical(const QString& text) override { m_model.m_technical.set(text); }
    QString explain(const std::exception_ptr& failure) const override { return m_model.explain(failure); }

    const std::optional<Place>& selected() const override { return m_model.selected(); }
    void setSelected(const Place& place) override { m_model.m_selected.set(place); }
    const MapRegion& mapRegion() const override { return m_model.mapRegion(); }
    void setMapRegion(const MapRegion& region) override { m_model.m_mapRegion.set(region); }
    void focusMap() override { m_model.m_mapFocus.set(m_model.mapFocus() + 1); }
    SessionLength length() const override { return m_model.length(); }
    qint64 customHours() const override { return m_model.customHours(); }
    qint64 customMinutes() const override { return m_model.customMinutes(); }

    const QList<Place>& routeStops() const override { return m_model.routeStops(); }
    QList<Coordinate> activeRouteCoordinates() const override { return m_model.activeRouteCoordinates(); }
    RouteLoopMode routeLoopMode() const override { return m_model.routeLoopMode(); }
    TravelPace pace() const override { return m_model.pace(); }
    double paceSpeed() const override { return m_model.paceSpeed(); }
    QString paceKmhLabel() const override { return m_model.paceKmhLabel(); }
    bool naturalDrift() const override { return m_model.naturalDrift(); }
    bool canStartRoute() const override { return m_model.canStartRoute(); }
    bool canUseJoystick() const override { return m_model.canUseJoystick(); }
    void setRouteStops(const QList<Place>& stops) override { m_model.m_routeStops.set(stops); }
    void setStoredPace(TravelPace pace) override { m_model.m_pace.set(pace); }
    void setCustomKmh(double kmh) override { m_model.m_customKmh.set(kmh); }
    void clearRoadPath() override { m_model.m_resolvedRoadPath.set({}); }

    void lookUpResumedRoadPath() override
    {
        m_model.recalculateRoadRoute();
        m_resumedLookup.reset();
        if (m_model.resolvingRoadRoute() && m_model.m_roadRouteTask) {
            m_resumedLookup = *m_model.m_roadRouteTask;
        }
    }

    void cancelResumedRoadLookup() override
    {
        std::optional<CancelToken> lookup = std::exchange(m_resumedLookup, std::nullopt);
        // Only while it is the lookup still out: a later one was asked for by something else.
        if (!lookup || !m_model.resolvingRoadRoute() || !m_model.m_roadRouteTask ||
            !m_model.m_roadRouteTask->sameAs(*lookup)) {
            return;
        }
        lookup->cancel();
        m_model.m_roadRouteTask.reset();
        m_model.m_resolvingRoadRoute.set(false);
    }

    std::optional<StoredSession> storedSession() const override { return m_model.m_store.session(); }
    void storeSession(const std::optional<StoredSession>& stored) override
    {
        m_model.m_store.setSession(stored);
        m_model.m_store.save();
    }
    void storeSessionInBackground(const StoredSession& stored) override
    {
        m_model.m_store.setSession(stored);
        m_model.m_store.saveInBackground();
    }
    void remember(const Place& place) override
    {
        m_model.m_store.remember(place);
        m_model.m_history.set(m_model.m_store.history);
    }

private:
    AppModel& m_model;
    std::optional<CancelToken> m_resumedLookup;
};

AppModel::AppModel(Store& store, AppModelServices services, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(std::move(services.engine))
    , m_androidEngine(std::move(services.androidEngine))
    , m_androidToolsInstaller(std::move(services.androidToolsInstaller))
    , m_resolveRoadPath(std::move(services.resolveRoadPath))
    , m_reverseGeocode(std::move(services.reverseGeocode))
    , m_filePanels(std::move(services.filePanels))
    , m_pasteboard(std::move(services.pasteboard))
    , m_applyAppearance(std::move(services.applyAppearance))
    , m_timing(services.timing)
    , m_clock(std::move(services.clock))
    , m_uniform(std::move(services.uniform))
    , m_host(std::make_unique<Host>(*this))
    , m_sessions(*m_host, *m_engine, *m_androidEngine, m_timing)
{
    // The session's own values are the model's properties: each change is the model's, in the same order.
    const std::pair<SessionSignal, PropertySignal> forwarded[] = {
        {&SessionLifecycle::sessionChanged, &AppModel::sessionChanged},
        {&SessionLifecycle::isRoutePausedChanged, &AppModel::isRoutePausedChanged},
        {&SessionLifecycle::motionChanged, &AppModel::motionChanged},
        {&SessionLifecycle::traveledMetersChanged, &AppModel::traveledMetersChanged},
        {&SessionLifecycle::liveMoveTickChanged, &AppModel::liveMoveTickChanged},
        {&SessionLifecycle::joystickLockedChanged, &AppModel::joystickLockedChanged},
        {&SessionLifecycle::joystickBearingChanged, &AppModel::joystickBearingChanged},
        {&SessionLifecycle::joystickFractionChanged, &AppModel::joystickFractionChanged},
        {&SessionLifecycle::joystickOffsetChanged, &AppModel::joystickOffsetChanged},
    };
    for (const auto& pair : forwarded) {
        const PropertySignal modelSignal = pair.second;
        connect(&m_sessions, pair.first, this, [this, modelSignal] { notifyPublished(*this, modelSignal); });
    }
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    }
    if (!m_uniform) {
        auto generator = std::make_shared<std::mt19937_64>(std::random_device{}());
        m_uniform = [generator](double low, double high) {
            return std::uniform_real_distribution<double>(low, std::nextafter(high, high + 1.0))(*generator);
        };
    }
    // The lists are the model's copies of the store's; each stored preference already holds its store field's
    // value, copied when its member was built.
    m_favorites.set(store.favorites);
    m_savedRoutes.set(store.savedRoutes);
    m_history.set(store.history);
    m_showOnboarding.set(!store.onboardingDone);
    m_now.set(currentTime());
    m_androidToolsReady.set(m_androidEngine->isAvailable());

    // Start where the user last was: the newest history place, else the first favorite.
    if (!history().isEmpty()) {
        m_selected.set(history().first().place);
    } else if (!favorites().isEmpty()) {
        m_selected.set(favorites().first());
    }
    m_mapRegion.set(selected() ? regionAround(selected()->latitude, selected()->longitude, 0.05) : defaultRegion());
}

void AppModel::applyAppearance()
{
    if (m_applyAppearance) {
        m_applyAppearance(appearance());
    }
}

AppModel::~AppModel()
{
    // Every task left waiting on a sleep wakes up and ends: it holds the model weakly and finds it gone. A task
    // left asleep would keep its frame, its timer and its sleep for the rest of the run.
    for (std::optional<CancelToken>* task : {&m_poll, &m_bannerTask, &m_roadRouteTask}) {
        if (*task) {
            (*task)->cancel();
        }
    }
}

QDateTime AppModel::currentTime() const
{
    return m_clock();
}

double AppModel::randomUniform(double low, double high)
{
    return m_uniform(low, high);
}

} // namespace quillo
