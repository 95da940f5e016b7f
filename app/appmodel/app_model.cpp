// Construction and the published properties' setters.
#include "app/appmodel/app_model.h"

#include "app/model/store.h"

#include <random>

namespace quillo {

namespace {

// "The distant past" of the last motion step: any real step time is far later.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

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
    , m_lastMotionStep(distantPast())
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
    m_length = store.length;
    m_customHours = store.customHours;
    m_customMinutes = store.customMinutes;
    m_appearance = store.appearance;
    m_favorites = store.favorites;
    m_savedRoutes = store.savedRoutes;
    m_history = store.history;
    m_routePathMode = store.routePathMode;
    m_naturalDrift = store.naturalDrift;
    m_sidebarCollapsed = store.sidebarCollapsed;
    m_showOnboarding = !store.onboardingDone;
    m_now = currentTime();
    m_androidToolsReady = m_androidEngine->isAvailable();

    // Start where the user last was: the newest history place, else the first favorite.
    if (!m_history.isEmpty()) {
        m_selected = m_history.first().place;
    } else if (!m_favorites.isEmpty()) {
        m_selected = m_favorites.first();
    }
    m_mapRegion = m_selected ? regionAround(m_selected->latitude, m_selected->longitude, 0.05) : defaultRegion();
}

void AppModel::applyAppearance()
{
    if (m_applyAppearance) {
        m_applyAppearance(m_appearance);
    }
}

AppModel::~AppModel()
{
    // Every task left waiting on a sleep wakes up and ends: it holds the model weakly and finds it gone. A task
    // left asleep would keep its frame, its timer and its sleep for the rest of the run.
    for (std::optional<CancelToken>* task : {&m_poll, &m_bannerTask, &m_motionTask, &m_roadRouteTask}) {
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

void AppModel::setSection(AppSection value)
{
    assignPublished(m_section, value, &AppModel::sectionChanged);
}

void AppModel::setPhase(const DevicePhase& value)
{
    assignPublished(m_phase, value, &AppModel::phaseChanged);
}

void AppModel::setPhone(const std::optional<ConnectedPhone>& value)
{
    assignPublished(m_phone, value, &AppModel::phoneChanged);
}

void AppModel::setAvailableDevices(const QList<ListedDevice>& value)
{
    assignPublished(m_availableDevices, value, &AppModel::availableDevicesChanged);
}

void AppModel::setSelectedUDID(const std::optional<QString>& value)
{
    assignPublished(m_selectedUDID, value, &AppModel::selectedUDIDChanged);
}

void AppModel::setSelected(const std::optional<Place>& value)
{
    assignPublished(m_selected, value, &AppModel::selectedChanged);
}

void AppModel::setLength(SessionLength value)
{
    assignPublished(m_length, value, &AppModel::lengthChanged);
}

void AppModel::setCustomHours(qint64 value)
{
    assignPublished(m_customHours, value, &AppModel::customHoursChanged);
}

void AppModel::setCustomMinutes(qint64 value)
{
    assignPublished(m_customMinutes, value, &AppModel::customMinutesChanged);
}

void AppModel::setAppearance(AppearanceMode value)
{
    assignPublished(m_appearance, value, &AppModel::appearanceChanged);
}

void AppModel::setFavorites(const QList<Place>& value)
{
    assignPublished(m_favorites, value, &AppModel::favoritesChanged);
}

void AppModel::setSavedRoutes(const QList<SavedRoute>& value)
{
    assignPublished(m_savedRoutes, value, &AppModel::savedRoutesChanged);
}

void AppModel::setHistory(const QList<HistoryEntry>& value)
{
    assignPublished(m_history, value, &AppModel::historyChanged);
}

void AppModel::setSession(const std::optional<LiveSession>& value)
{
    assignPublished(m_session, value, &AppModel::sessionChanged);
}

void AppModel::setBanner(const std::optional<Banner>& value)
{
    assignPublished(m_banner, value, &AppModel::bannerChanged);
}

void AppModel::setShowOnboarding(bool value)
{
    assignPublished(m_showOnboarding, value, &AppModel::showOnboardingChanged);
}

void AppModel::setOnboardingStep(OnboardingStep value)
{
    assignPublished(m_onboardingStep, value, &AppModel::onboardingStepChanged);
}

void AppModel::setBusy(Busy value)
{
    assignPublished(m_busy, value, &AppModel::busyChanged);
}

void AppModel::setNow(const QDateTime& value)
{
    assignPublished(m_now, value, &AppModel::nowChanged);
}

void AppModel::setFocusSearch(bool value)
{
    assignPublished(m_focusSearch, value, &AppModel::focusSearchChanged);
}

void AppModel::setMapStyle(MapStyleOption value)
{
    assignPublished(m_mapStyle, value, &AppModel::mapStyleChanged);
}

void AppModel::setEngineVersion(const QString& value)
{
    assignPublished(m_engineVersion, value, &AppModel::engineVersionChanged);
}

void AppModel::setTechnical(const QString& value)
{
    assignPublished(m_technical, value, &AppModel::technicalChanged);
}

void AppModel::setRouteStops(const QList<Place>& value)
{
    assignPublished(m_routeStops, value, &AppModel::routeStopsChanged);
}

void AppModel::setRouteShape(RouteShape value)
{
    assignPublished(m_routeShape, value, &AppModel::routeShapeChanged);
}

void AppModel::setRoutePathMode(RoutePathMode value)
{
    assignPublished(m_routePathMode, value, &AppModel::routePathModeChanged);
}

void AppModel::setResolvedRoadPath(const QList<Coordinate>& value)
{
    assignPublished(m_resolvedRoadPath, value, &AppModel::resolvedRoadPathChanged);
}

void AppModel::setResolvingRoadRoute(bool value)
{
    assignPublished(m_resolvingRoadRoute, value, &AppModel::resolvingRoadRouteChanged);
}

void AppModel::setRouteLoopMode(RouteLoopMode value)
{
    assignPublished(m_routeLoopMode, value, &AppModel::routeLoopModeChanged);
}

void AppModel::setRoutePaused(bool value)
{
    assignPublished(m_isRoutePaused, value, &AppModel::isRoutePausedChanged);
}

void AppModel::setCustomKmh(double value)
{
    assignPublished(m_customKmh, value, &AppModel::customKmhChanged);
}

void AppModel::publishNaturalDrift(bool value)
{
    assignPublished(m_naturalDrift, value, &AppModel::naturalDriftChanged);
}

void AppModel::setMotion(const MotionMode& value)
{
    assignPublished(m_motion, value, &AppModel::motionChanged);
}

void AppModel::setTraveledMeters(double value)
{
    assignPublished(m_traveledMeters, value, &AppModel::traveledMetersChanged);
}

void AppModel::setMapFocus(qint64 value)
{
    assignPublished(m_mapFocus, value, &AppModel::mapFocusChanged);
}

void AppModel::setLiveMoveTick(qint64 value)
{
    assignPublished(m_liveMoveTick, value, &AppModel::liveMoveTickChanged);
}

void AppModel::setMapRegion(const MapRegion& value)
{
    assignPublished(m_mapRegion, value, &AppModel::mapRegionChanged);
}

void AppModel::setSidebarCollapsed(bool value)
{
    assignPublished(m_sidebarCollapsed, value, &AppModel::sidebarCollapsedChanged);
}

void AppModel::setShowAboutSheet(bool value)
{
    assignPublished(m_showAboutSheet, value, &AppModel::showAboutSheetChanged);
}

void AppModel::setShowTroubleshootingSheet(bool value)
{
    assignPublished(m_showTroubleshootingSheet, value, &AppModel::showTroubleshootingSheetChanged);
}

void AppModel::setShowAndroidSetupSheet(bool value)
{
    assignPublished(m_showAndroidSetupSheet, value, &AppModel::showAndroidSetupSheetChanged);
}

void AppModel::setAndroidToolsReady(bool value)
{
    assignPublished(m_androidToolsReady, value, &AppModel::androidToolsReadyChanged);
}

void AppModel::setAndroidToolsInstalling(bool value)
{
    assignPublished(m_androidToolsInstalling, value, &AppModel::androidToolsInstallingChanged);
}

void AppModel::setAndroidToolsStatus(const QString& value)
{
    assignPublished(m_androidToolsStatus, value, &AppModel::androidToolsStatusChanged);
}

void AppModel::setAndroidToolsError(const QString& value)
{
    assignPublished(m_androidToolsError, value, &AppModel::androidToolsErrorChanged);
}

void AppModel::setJoystickLocked(bool value)
{
    assignPublished(m_joystickLocked, value, &AppModel::joystickLockedChanged);
}

void AppModel::setJoystickBearing(const std::optional<double>& value)
{
    assignPublished(m_joystickBearing, value, &AppModel::joystickBearingChanged);
}

void AppModel::setJoystickFraction(double value)
{
    assignPublished(m_joystickFraction, value, &AppModel::joystickFractionChanged);
}

void AppModel::setJoystickOffset(const QSizeF& value)
{
    assignPublished(m_joystickOffset, value, &AppModel::joystickOffsetChanged);
}

void AppModel::setFollowLivePin(bool value)
{
    assignPublished(m_followLivePin, value, &AppModel::followLivePinChanged);
}

} // namespace quillo
