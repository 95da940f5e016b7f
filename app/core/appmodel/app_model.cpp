// Construction, and what the model lends its session.
#include "app/core/appmodel/app_model.h"

#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_reports.h"
#include "app/core/appmodel/state_file_texts.h"

#include <initializer_list>
#include <optional>
#include <random>
#include <utility>

namespace quillo {

// One adapter that the model hands out under five interfaces. Each getter reads the current value
// from the part that owns it, and each report writes straight into that part, so the session,
// library, phone setup and route editor hold this Host rather than the model.
class AppModel::Host final : public SessionHost,
                             public SessionReports,
                             public LibraryHost,
                             public PhoneSetupHost,
                             public RouteEditorHost {
public:
    explicit Host(AppModel& model)
        : m_model(model)
    {}

    // ---- what the session reads ----------------------------------------------------------------------------------
    QDateTime currentTime() const override { return m_model.currentTime(); }
    QDateTime now() const override { return m_model.now(); }
    double randomUniform(double low, double high) override { return m_model.randomUniform(low, high); }

    const std::optional<ConnectedPhone>& phone() const override { return m_model.m_devices.phone(); }
    const DevicePhase& phase() const override { return m_model.m_devices.phase(); }
    Busy busy() const override { return m_model.busy(); }
    const std::optional<Banner>& banner() const override { return m_model.m_bannerDisplay.banner(); }

    const std::optional<Place>& selected() const override { return m_model.m_placeChoice.selected(); }
    const MapRegion& mapRegion() const override { return m_model.m_placeChoice.mapRegion(); }
    SessionLength length() const override { return m_model.m_preferences.length(); }
    qint64 customHours() const override { return m_model.m_preferences.customHours(); }
    qint64 customMinutes() const override { return m_model.m_preferences.customMinutes(); }

    const QList<Place>& routeStops() const override { return m_model.m_route.routeStops(); }
    RoutePathMode routePathMode() const override { return m_model.m_preferences.routePathMode(); }
    const QList<Coordinate>& resolvedRoadPath() const override { return m_model.m_roadPath.resolvedRoadPath(); }
    RouteLoopMode routeLoopMode() const override { return m_model.m_route.routeLoopMode(); }
    TravelPace pace() const override { return m_model.m_route.pace(); }
    double customKmh() const override { return m_model.m_route.customKmh(); }
    bool naturalDrift() const override { return m_model.m_preferences.naturalDrift(); }

    // ---- what the session reports, applied at once -----------------------------------------------------------------
    void reportPhase(const DevicePhase& phase) override { m_model.m_devices.showPhase(phase); }
    void reportBusy(Busy busy) override { m_model.m_busy.set(busy); }
    void reportBanner(const std::optional<Banner>& banner) override { m_model.m_bannerDisplay.show(banner); }
    void askBannerDismiss() override { m_model.m_bannerDisplay.scheduleDismiss(); }
    void reportTechnical(const QString& text) override { m_model.m_technical.set(text); }

    // A place the session reports is selected without moving the map (the false flag); focusing
    // the map is a separate ask, askMapFocus.
    void reportSelected(const Place& place) override { m_model.m_placeChoice.select(place, false); }
    void reportMapRegion(const MapRegion& region) override { m_model.m_placeChoice.setMapRegion(region); }
    void askMapFocus() override { m_model.m_placeChoice.focusMap(); }
    void reportPlaceRemembered() override { m_model.m_library.reloadHistory(); }

    void reportRouteStopsResumed(const QList<Place>& stops) override { m_model.m_route.showResumedStops(stops); }
    void reportPaceResumed(TravelPace pace) override { m_model.m_route.showResumedPace(pace); }
    void reportCustomKmhResumed(double kmh) override { m_model.m_route.showResumedCustomKmh(kmh); }
    void reportRoadPathCleared() override { m_model.m_roadPath.forgetPath(); }
    void askResumedRoadLookup() override { m_model.m_route.lookUpResumedRoadPath(); }
    void askResumedRoadLookupCancelled() override { m_model.m_roadPath.cancelResumedLookup(); }

    // ---- what the library reads and changes -----------------------------------------------------------------------
    bool sessionLive() const override { return m_model.m_sessions.sessionLive(); }
    QList<Coordinate> activeRouteCoordinates() const override { return m_model.m_route.activeRouteCoordinates(); }
    // A loaded route goes through the model because it touches both the route editor and the place
    // choice.
    void reportRouteLoaded(const QList<Place>& stops) override { m_model.loadRoute(stops); }

    // ---- what the route editor reads and changes --------------------------------------------------------------------
    QCoro::Task<std::optional<PlaceNames>> namesFor(Coordinate coordinate) override
    {
        return m_model.m_placeChoice.namesFor(coordinate);
    }
    void reportSection(AppSection section) override { m_model.m_placeChoice.setSection(section); }
    void askRouteProgressCleared() override { m_model.m_sessions.motion().clearRouteProgress(); }

private:
    AppModel& m_model;
};

// The initializer list runs in declaration order, so m_host exists before m_sessions takes it
// twice (as SessionHost and SessionReports), and m_devices is built before m_androidTools and
// m_phoneSetup, which both take it.
AppModel::AppModel(Store& store, AppModelServices services, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(std::move(services.engine))
    , m_androidEngine(std::move(services.androidEngine))
    , m_applyAppearance(std::move(services.applyAppearance))
    , m_fileLocations(std::move(services.fileLocations))
    , m_timing(services.timing)
    , m_clock(std::move(services.clock))
    , m_uniform(std::move(services.uniform))
    , m_placeChoice(std::move(services.reverseGeocode))
    , m_bannerDisplay(m_timing.bannerDismiss)
    , m_roadPath(std::move(services.resolveRoadPath))
    , m_host(std::make_unique<Host>(*this))
    , m_sessions(*m_host, *m_host, m_store, *m_engine, *m_androidEngine, m_timing)
    , m_devices(*m_engine, *m_androidEngine, m_sessions, m_timing,
                [this](const QString& text) { m_technical.set(text); })
    , m_androidTools(*m_androidEngine, std::move(services.androidToolsInstaller), m_devices)
    , m_phoneSetup(*m_host, *m_engine, m_devices, m_store)
    , m_route(*m_host, m_roadPath)
    , m_library(*m_host, m_store, std::move(services.filePanels), std::move(services.pasteboard))
{
    // The parts are the model's children, as Qt's objects are of the object that holds them: its object tree lists
    // them all.
    for (QObject* part :
         std::initializer_list<QObject*>{&m_preferences, &m_placeChoice, &m_bannerDisplay, &m_roadPath, &m_devices,
                                         &m_androidTools, &m_phoneSetup, &m_route, &m_library, &m_sessions}) {
        // setParent only links each member into the model's child list; members are still
        // destroyed as members, and each QObject removes itself from its parent when destroyed, so
        // Qt's child cleanup finds them already gone.
        part->setParent(this);
    }
    // A missing clock falls back to UTC wall time, so currentTime() always has a function to call.
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    }
    if (!m_uniform) {
        // One generator is seeded once from the device and shared by every copy of the lambda, so
        // successive draws continue the same sequence.
        auto generator = std::make_shared<std::mt19937_64>(std::random_device{}());
        m_uniform = [generator](double low, double high) {
            // uniform_real_distribution draws from [low, high); raising the upper bound by one
            // representable step lets high itself be drawn, e.g. (0, 1) can return 1.0.
            return std::uniform_real_distribution<double>(low, std::nextafter(high, high + 1.0))(*generator);
        };
    }
    // Each stored preference already holds its store field's value, copied when the preferences were built.
    m_now.set(currentTime());
    // Done in the constructor, so a failed save during start-up and a state file that could not be
    // read already reach the user.
    tellStateFileTrouble();

    // Start where the user last was: the newest history place, else the first favorite.
    if (!m_library.history().isEmpty()) {
        m_placeChoice.startAt(m_library.history().first().place);
    } else if (!m_library.favorites().isEmpty()) {
        m_placeChoice.startAt(m_library.favorites().first());
    } else {
        // When both lists are empty, nullopt leaves the starting point to PlaceChoice.
        m_placeChoice.startAt(std::nullopt);
    }
}

void AppModel::loadRoute(const QList<Place>& stops)
{
    // The stops enter the editor first, then the place choice shows them, and only then is the
    // road route recalculated from the stops just loaded.
    m_route.load(stops);
    m_placeChoice.showLoadedRoute(stops);
    m_route.recalculateRoadRoute();
}

void AppModel::tellStateFileTrouble()
{
    // A save that fails puts the user's changes at stake: it is told once, over the map (the store logs each).
    m_store.onSaveFailure([this](const QString& why) {
        // The same sentence goes to the troubleshooting text and to the banner; its wording comes
        // from the save's reason and the store's state folder.
        const QString sentence = unsavedChangesSentence(why, stateFolder(m_store));
        m_technical.set(sentence);
        m_bannerDisplay.showFailure(sentence);
    });
    showUnreadableStateNotice();
}

void AppModel::showUnreadableStateNotice()
{
    const std::optional<QString> sentence = unreadableStateSentence(m_store);
    if (!sentence) {
        return; // a file that read: nothing to do
    }
    // The path is copied into the banner's action, so a click still knows it after this function
    // returns.
    const QString kept = unreadableStatePath(m_store);
    m_technical.set(*sentence);
    m_bannerDisplay.showFailure(*sentence, showUnreadableStateTitle(), [this, kept] {
        // When there is no file-locations service, or it cannot show the folder, a second failure
        // banner replaces the notice.
        if (!m_fileLocations || !m_fileLocations->showFolderOf(kept)) {
            m_bannerDisplay.showFailure(unopenedFolderSentence(kept));
        }
    });
    // There is nothing more to do if the first-run guide was not going to show.
    if (!m_phoneSetup.showOnboarding()) {
        return;
    }
    // Until the banner over the map has been closed (or has gone by itself), whatever banner replaced the notice:
    // one that says why the folder did not open, say.
    m_phoneSetup.setShowOnboarding(false);
    // The connection is held in a shared pointer so the lambda can disconnect itself: it captures
    // the pointer before the connection is stored in it.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = connect(&m_bannerDisplay, &BannerDisplay::bannerChanged, this, [this, waiting] {
        // Only a change to no banner at all ends the wait; any replacement banner keeps it going.
        if (m_bannerDisplay.banner()) {
            return;
        }
        disconnect(*waiting);
        // The guide comes back only if the store has not marked onboarding done, as read at the
        // moment the banner closes.
        m_phoneSetup.setShowOnboarding(!m_store.onboardingDone);
    });
}

void AppModel::applyAppearance()
{
    if (m_applyAppearance) {
        m_applyAppearance(m_preferences.appearance());
    }
}

AppModel::~AppModel()
{
    // Clears the store's save-failure hook, whose lambda captures this; the store is not owned by
    // the model and can outlive it.
    m_store.onSaveFailure({});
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
