// Construction, and what the model lends its session.
#include "app/appmodel/app_model.h"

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
    double randomUniform(double low, double high) override { return m_model.randomUniform(low, high); }
    QString explain(const std::exception_ptr& failure) const override { return m_model.explain(failure); }
    void scheduleBannerDismiss() override { m_model.scheduleBannerDismiss(); }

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
    , m_sessions(
          *this,
          SessionOutputs{m_session,          m_busy,           m_banner,       m_technical,        m_motion,
                         m_isRoutePaused,    m_traveledMeters, m_liveMoveTick, m_joystickLocked,   m_joystickBearing,
                         m_joystickFraction, m_joystickOffset, m_phase,        m_history,          m_selected,
                         m_mapFocus,         m_mapRegion,      m_routeStops,   m_resolvedRoadPath, m_pace,
                         m_customKmh},
          *m_host, *m_engine, *m_androidEngine, store, m_timing)
{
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
