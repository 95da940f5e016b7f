#pragma once
// The one observable model of the app: every screen reads its published properties (each with a change
// signal, and `changed()` after any of them) and acts by calling its operations. It lives on the main thread,
// owns the two phone engines and keeps the store it was given. The live session, from its start to its end,
// is SessionLifecycle's: the model delegates those operations to it and publishes the session's own values as
// its properties.
//
// A published property is four lines here: its Q_PROPERTY, its getter, its signal and its value (a Published
// member, which notifies the views whenever it changes). A stored preference is declared once, in
// app/core/model/stored_preferences.h, which gives it its StoredPreference member here (it starts from the store's
// field and copies a chosen value back into it); this header adds its Q_PROPERTY, getter and signal. A value of
// the live session is declared once, in session_values.h, which gives it its Q_PROPERTY, getter and signal here
// (moc expands the list as the compiler does) and forwards its change from the session.
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/live_session.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/appmodel/model_services.h"
#include "app/core/appmodel/phase_rules.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/session_lifecycle.h"
#include "app/core/appmodel/session_values.h"
#include "app/core/engines/listed_device.h"
#include "app/core/model/geo.h"
#include "app/core/model/history_entry.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"
#include "app/core/model/saved_route.h"
#include "app/core/model/store.h"
#include "app/core/model/stored_preferences.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppSection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(DevicePhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(std::optional<ConnectedPhone> phone READ phone NOTIFY phoneChanged)
    Q_PROPERTY(QList<ListedDevice> availableDevices READ availableDevices NOTIFY availableDevicesChanged)
    Q_PROPERTY(std::optional<QString> selectedUDID READ selectedUDID NOTIFY selectedUDIDChanged)
    Q_PROPERTY(std::optional<Place> selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(SessionLength length READ length NOTIFY lengthChanged)
    Q_PROPERTY(qint64 customHours READ customHours NOTIFY customHoursChanged)
    Q_PROPERTY(qint64 customMinutes READ customMinutes NOTIFY customMinutesChanged)
    Q_PROPERTY(AppearanceMode appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(QList<Place> favorites READ favorites NOTIFY favoritesChanged)
    Q_PROPERTY(QList<SavedRoute> savedRoutes READ savedRoutes NOTIFY savedRoutesChanged)
    Q_PROPERTY(QList<HistoryEntry> history READ history NOTIFY historyChanged)
    Q_PROPERTY(std::optional<Banner> banner READ banner NOTIFY bannerChanged)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged)
    Q_PROPERTY(OnboardingStep onboardingStep READ onboardingStep WRITE setOnboardingStep NOTIFY onboardingStepChanged)
    Q_PROPERTY(Busy busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool focusSearch READ focusSearch WRITE setFocusSearch NOTIFY focusSearchChanged)
    Q_PROPERTY(MapStyleOption mapStyle READ mapStyle WRITE setMapStyle NOTIFY mapStyleChanged)
    Q_PROPERTY(QString engineVersion READ engineVersion NOTIFY engineVersionChanged)
    Q_PROPERTY(QString technical READ technical NOTIFY technicalChanged)
    Q_PROPERTY(QList<Place> routeStops READ routeStops NOTIFY routeStopsChanged)
    Q_PROPERTY(RouteShape routeShape READ routeShape WRITE setRouteShape NOTIFY routeShapeChanged)
    Q_PROPERTY(RoutePathMode routePathMode READ routePathMode NOTIFY routePathModeChanged)
    Q_PROPERTY(QList<Coordinate> resolvedRoadPath READ resolvedRoadPath NOTIFY resolvedRoadPathChanged)
    Q_PROPERTY(bool resolvingRoadRoute READ resolvingRoadRoute NOTIFY resolvingRoadRouteChanged)
    Q_PROPERTY(RouteLoopMode routeLoopMode READ routeLoopMode WRITE setRouteLoopMode NOTIFY routeLoopModeChanged)
    Q_PROPERTY(TravelPace pace READ pace WRITE setPace NOTIFY paceChanged)
    Q_PROPERTY(double customKmh READ customKmh WRITE setCustomKmh NOTIFY customKmhChanged)
    Q_PROPERTY(bool naturalDrift READ naturalDrift NOTIFY naturalDriftChanged)
    Q_PROPERTY(qint64 mapFocus READ mapFocus WRITE setMapFocus NOTIFY mapFocusChanged)
    Q_PROPERTY(MapRegion mapRegion READ mapRegion WRITE setMapRegion NOTIFY mapRegionChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(bool showAboutSheet READ showAboutSheet WRITE setShowAboutSheet NOTIFY showAboutSheetChanged)
    Q_PROPERTY(bool showTroubleshootingSheet READ showTroubleshootingSheet WRITE setShowTroubleshootingSheet NOTIFY
                   showTroubleshootingSheetChanged)
    Q_PROPERTY(bool showAndroidSetupSheet READ showAndroidSetupSheet WRITE setShowAndroidSetupSheet NOTIFY
                   showAndroidSetupSheetChanged)
    Q_PROPERTY(bool androidToolsReady READ androidToolsReady NOTIFY androidToolsReadyChanged)
    Q_PROPERTY(bool androidToolsInstalling READ androidToolsInstalling NOTIFY androidToolsInstallingChanged)
    Q_PROPERTY(QString androidToolsStatus READ androidToolsStatus NOTIFY androidToolsStatusChanged)
    Q_PROPERTY(QString androidToolsError READ androidToolsError NOTIFY androidToolsErrorChanged)
    Q_PROPERTY(bool followLivePin READ followLivePin WRITE setFollowLivePin NOTIFY followLivePinChanged)
    QUILLO_SESSION_VALUES(QUILLO_MODEL_SESSION_PROPERTY)

public:
    AppModel(Store& store, AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- published properties -------------------------------------------------------------------------
    AppSection section() const { return m_section(); }
    const DevicePhase& phase() const { return m_phase(); }
    const std::optional<ConnectedPhone>& phone() const { return m_phone(); }
    const QList<ListedDevice>& availableDevices() const { return m_availableDevices(); }
    const std::optional<QString>& selectedUDID() const { return m_selectedUDID(); }
    const std::optional<Place>& selected() const { return m_selected(); }
    SessionLength length() const { return m_length(); }
    qint64 customHours() const { return m_customHours(); }
    qint64 customMinutes() const { return m_customMinutes(); }
    AppearanceMode appearance() const { return m_appearance(); }
    const QList<Place>& favorites() const { return m_favorites(); }
    const QList<SavedRoute>& savedRoutes() const { return m_savedRoutes(); }
    const QList<HistoryEntry>& history() const { return m_history(); }
    const std::optional<Banner>& banner() const { return m_banner(); }
    bool showOnboarding() const { return m_showOnboarding(); }
    OnboardingStep onboardingStep() const { return m_onboardingStep(); }
    Busy busy() const { return m_busy(); }
    const QDateTime& now() const { return m_now(); }
    bool focusSearch() const { return m_focusSearch(); }
    MapStyleOption mapStyle() const { return m_mapStyle(); }
    const QString& engineVersion() const { return m_engineVersion(); }
    const QString& technical() const { return m_technical(); }
    const QList<Place>& routeStops() const { return m_routeStops(); }
    RouteShape routeShape() const { return m_routeShape(); }
    RoutePathMode routePathMode() const { return m_routePathMode(); }
    const QList<Coordinate>& resolvedRoadPath() const { return m_resolvedRoadPath(); }
    bool resolvingRoadRoute() const { return m_resolvingRoadRoute(); }
    RouteLoopMode routeLoopMode() const { return m_routeLoopMode(); }
    TravelPace pace() const { return m_pace(); }
    double customKmh() const { return m_customKmh(); }
    bool naturalDrift() const { return m_naturalDrift(); }
    qint64 mapFocus() const { return m_mapFocus(); }
    const MapRegion& mapRegion() const { return m_mapRegion(); }
    bool sidebarCollapsed() const { return m_sidebarCollapsed(); }
    bool showAboutSheet() const { return m_showAboutSheet(); }
    bool showTroubleshootingSheet() const { return m_showTroubleshootingSheet(); }
    bool showAndroidSetupSheet() const { return m_showAndroidSetupSheet(); }
    bool androidToolsReady() const { return m_androidToolsReady(); }
    bool androidToolsInstalling() const { return m_androidToolsInstalling(); }
    const QString& androidToolsStatus() const { return m_androidToolsStatus(); }
    const QString& androidToolsError() const { return m_androidToolsError(); }
    bool followLivePin() const { return m_followLivePin(); }
    // The live session's values are its own (session_values.h).
    QUILLO_SESSION_VALUES(QUILLO_MODEL_SESSION_GETTER)

    // Written directly by the views (the sidebar, the map pane, the inspectors, the sheets and the menus); every
    // other published property changes only through the operations below.
    void setSection(AppSection value) { m_section.set(value); }
    void setShowOnboarding(bool value) { m_showOnboarding.set(value); }
    void setOnboardingStep(OnboardingStep value) { m_onboardingStep.set(value); }
    void setFocusSearch(bool value) { m_focusSearch.set(value); }
    void setMapStyle(MapStyleOption value) { m_mapStyle.set(value); }
    void setRouteShape(RouteShape value) { m_routeShape.set(value); }
    void setRouteLoopMode(RouteLoopMode value) { m_routeLoopMode.set(value); }
    void setCustomKmh(double value) { m_customKmh.set(value); }
    void setMapFocus(qint64 value) { m_mapFocus.set(value); }
    void setMapRegion(const MapRegion& value) { m_mapRegion.set(value); }
    void setShowAboutSheet(bool value) { m_showAboutSheet.set(value); }
    void setShowTroubleshootingSheet(bool value) { m_showTroubleshootingSheet.set(value); }
    void setShowAndroidSetupSheet(bool value) { m_showAndroidSetupSheet.set(value); }
    void setFollowLivePin(bool value) { m_followLivePin.set(value); }
    QUILLO_SESSION_VALUES(QUILLO_MODEL_SESSION_SETTER)

    // ---- shared objects --------------------------------------------------------------------------------
    DeviceEngineInterface& engine() const { return *m_engine; }
    AndroidEngineInterface& androidEngine() const { return *m_androidEngine; }

    // ---- preferences kept in the state file (each sets the property, the store's copy, then saves) --------
    void chooseAppearance(AppearanceMode value); // then applies it
    void setNaturalDrift(bool value);
    // The sidebar's collapse control and its menu command.
    void toggleSidebar();

    // ---- start-up, loops, quit and update --------------------------------------------------------------
    // Applies `appearance` to the whole application.
    void applyAppearance();
    // Starts the one-second clock and the device poll; runs once per model.
    void start();
    // Stops the loops and both engines and clears the stored session before the application terminates.
    QCoro::Task<> shutdownForQuit();
    // Gives the phone its real location back before an update is installed.
    QCoro::Task<> restoreBeforeUpdate();

    // ---- devices and phase -----------------------------------------------------------------------------
    void retryDeviceCheck();
    void selectDevice(const QString& udid);
    void installAndroidTools();

    // ---- location change and timed sessions ------------------------------------------------------------
    // The duration selector's choice: sets `length`, the store's length, then saves.
    void chooseSessionLength(SessionLength value);
    void setCustom(qint64 hours, qint64 minutes);
    // The banner's close button: cancels the pending dismissal and hides the banner.
    void closeBanner();
    // A failure of the shell's own (no browser for a web page): a failed banner that stays until it is closed.
    void reportFailure(const QString& sentence);
    bool canChange() const;
    bool canTeleportLive() const;
    bool canRestore() const;
    QString remainingLabel() const;
    std::optional<QString> endsLabel() const;
    QString activityTitle() const;

    // ---- pairing, Developer Mode and the first-run guide -----------------------------------------------
    void pair();
    void revealDeveloperMode();
    void enableDeveloperMode();
    bool onboardingCanContinue() const;
    void advanceOnboarding();
    void retreatOnboarding();
    // Closes the guide for good without moving its step.
    void skipOnboarding();

    // ---- route editing, pace and road path -------------------------------------------------------------
    void addStop(const Place& place);
    void useSelectedAsRouteStart();
    void addStopFromLibrary(const Place& place);
    void removeStop(const Place& place);
    void moveStop(qint64 index, qint64 delta);
    void reverseStops();
    void clearStops();
    // The route inspector's shape choice: sets `routeShape`; choosing two stops without a session keeps only the
    // first two stops (the rest are dropped for good) and recalculates the road path.
    void chooseRouteShape(RouteShape shape);
    void recalculateRoadRoute();
    // Sets `routePathMode`, the store's preference, saves, then recalculates the road path.
    void chooseRoutePathMode(RoutePathMode value);
    // The pace is written through this operation (it also refreshes the road path when the walking rule
    // changes); it is also the property's setter.
    void setPace(TravelPace pace);
    double paceSpeed() const;
    QString paceKmhLabel() const;
    QList<Coordinate> activeRouteCoordinates() const;
    double routeProgress() const;
    bool canStartRoute() const;
    bool canUseJoystick() const;

    // ---- places, library and GPX -----------------------------------------------------------------------
    void pick(const Coordinate& coordinate);
    void requestSearchFocus();
    void select(const Place& place, bool moveMap);
    void use(const Place& place);
    bool isFavorite(const Place& place) const;
    void removeHistory(const HistoryEntry& entry);
    void clearHistory();
    void removeFavoritePlace(const Place& place);
    // Removes the place from the favorites when one lies at its spot, else adds it.
    void toggleFavoritePlace(const Place& place);
    void removeSavedRoute(const SavedRoute& route);
    void copyCoordinates(const Place& place);
    void saveCurrentRoute();
    void loadSavedRoute(const SavedRoute& route);
    void exportGPX(const std::optional<QString>& name = std::nullopt,
                   const std::optional<QList<Coordinate>>& coordinates = std::nullopt);
    void importGPX();

    // ---- the live session's operations: location change, restore, route motion and Move Freely ---------
    QUILLO_SESSION_OPERATIONS(QUILLO_MODEL_SESSION_OPERATION)

    // ---- pure rules, also used by the screens ----------------------------------------------------------
    // The phase a phone's record calls for.
    static DevicePhase resolve(const ConnectedPhone& phone);
    // The phase a failure sentence calls for.
    static DevicePhase classify(const QString& text);

Q_SIGNALS:
    void sectionChanged();
    void phaseChanged();
    void phoneChanged();
    void availableDevicesChanged();
    void selectedUDIDChanged();
    void selectedChanged();
    void lengthChanged();
    void customHoursChanged();
    void customMinutesChanged();
    void appearanceChanged();
    void favoritesChanged();
    void savedRoutesChanged();
    void historyChanged();
    void bannerChanged();
    void showOnboardingChanged();
    void onboardingStepChanged();
    void busyChanged();
    void nowChanged();
    void focusSearchChanged();
    void mapStyleChanged();
    void engineVersionChanged();
    void technicalChanged();
    void routeStopsChanged();
    void routeShapeChanged();
    void routePathModeChanged();
    void resolvedRoadPathChanged();
    void resolvingRoadRouteChanged();
    void routeLoopModeChanged();
    void paceChanged();
    void customKmhChanged();
    void naturalDriftChanged();
    void mapFocusChanged();
    void mapRegionChanged();
    void sidebarCollapsedChanged();
    void showAboutSheetChanged();
    void showTroubleshootingSheetChanged();
    void showAndroidSetupSheetChanged();
    void androidToolsReadyChanged();
    void androidToolsInstallingChanged();
    void androidToolsStatusChanged();
    void androidToolsErrorChanged();
    void followLivePinChanged();
    QUILLO_SESSION_VALUES(QUILLO_SESSION_SIGNAL)
    // After any published property changed.
    void changed();

private:
    friend class AppModelProbe; // tests of the model
    // What the session reads of the model (see session_host.h).
    class Host;
    // Applies what the session reports of the model's values.
    void applySessionReports();

    // ---- clock and time ---------------------------------------------------------------------------------
    QDateTime currentTime() const;
    double randomUniform(double low, double high);
    void tick();

    // ---- device poll and phone identity ----------------------------------------------------------------
    QCoro::Task<> refresh();
    QCoro::Task<> refreshStep();
    QCoro::Task<> pollLoop(CancelToken token);
    QCoro::Task<> loadIdentity(ListedDevice device);
    QCoro::Task<> refreshDeveloperMode(ConnectedPhone phone);
    // The phone's Developer Mode state, or the failure of the question. Touches nothing of the model.
    QCoro::Task<DeveloperModeAnswer> askDeveloperMode(QString udid);
    // Shows a newly read iPhone and the phase its record calls for; once its Developer Mode could not be read
    // `developerModeFailuresShown` times in a row, the phase the failure calls for instead.
    void showReadPhone(const ConnectedPhone& phone, const std::exception_ptr& developerModeFailure);
    // Names the helper copies the engine skipped for failing their digest check, when they changed.
    void showHelperRefusals();
    QCoro::Task<bool> adoptUSBAndroidIfPresent();
    // What `adb` lists (none without it, or when the listing fails), kept as this poll's listing.
    QCoro::Task<QList<ListedAndroidDevice>> listAndroidPhones();
    QCoro::Task<> runRetryDeviceCheck();
    QCoro::Task<> runAndroidToolsInstall();

    // ---- banners and failures ---------------------------------------------------------------------------
    // The user sentence for a failure; reads `phone` for the Wi-Fi advice.
    QString explain(const std::exception_ptr& error) const;
    void scheduleBannerDismiss();
    QCoro::Task<> runBannerDismiss(CancelToken token);

    // ---- pairing and Developer Mode --------------------------------------------------------------------
    // The phone known now, with `busy` set to the action; none, and nothing changed, unless a phone is known
    // and the model is idle.
    std::optional<ConnectedPhone> claimPhoneAction(Busy action);
    QCoro::Task<> runPair(ConnectedPhone phone);
    QCoro::Task<> runRevealDeveloperMode(ConnectedPhone phone);
    QCoro::Task<> runEnableDeveloperMode(ConnectedPhone phone);

    // ---- routes and the library -------------------------------------------------------------------------
    QCoro::Task<> runRoadLookup(CancelToken token, QList<Coordinate> stops, bool walking);
    // Looks the road path of a resumed route up, as after an edit.
    void lookUpResumedRoadPath();
    // Cancels that lookup while it is still out: a session that ends has no use for its answer.
    void cancelResumedRoadLookup();
    // Reads the chosen GPX file off the main thread, then makes its points the route.
    QCoro::Task<> runGPXImport(QString location);
    void refuseGPXImportDuringSession();
    QCoro::Task<> nameStopByGeocoding(Place place);
    QCoro::Task<> nameSelectionByGeocoding(Place place);
    // The names reverse geocoding gives the coordinate; none without a geocoder or when it failed. Touches
    // nothing of the model after its wait.
    QCoro::Task<std::optional<PlaceNames>> namesFor(Coordinate coordinate);

    // ---- services ----------------------------------------------------------------------------------------
    Store& m_store;
    std::unique_ptr<DeviceEngineInterface> m_engine;
    std::unique_ptr<AndroidEngineInterface> m_androidEngine;
    std::unique_ptr<AndroidToolsInstallerInterface> m_androidToolsInstaller;
    std::function<QCoro::Task<QList<Coordinate>>(QList<Coordinate>, bool)> m_resolveRoadPath;
    std::function<QCoro::Task<PlaceNames>(Coordinate)> m_reverseGeocode;
    std::unique_ptr<FilePanels> m_filePanels;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::function<void(AppearanceMode)> m_applyAppearance;
    AppModelTiming m_timing;
    std::function<QDateTime()> m_clock;
    std::function<double(double, double)> m_uniform;

    // ---- stored preferences: published, and kept in the state file by the store -------------------------
#define QUILLO_MODEL_PREFERENCE(name, Type, initial, presence)                                                         \
    StoredPreference<Type> m_##name{this, &AppModel::name##Changed, m_store.name};
    QUILLO_STORED_PREFERENCES(QUILLO_MODEL_PREFERENCE)
#undef QUILLO_MODEL_PREFERENCE

    // ---- published values, in the order of the properties (the session's own are its) -----------------
    Published<AppSection> m_section{this, &AppModel::sectionChanged, AppSection::change};
    Published<DevicePhase> m_phase{this, &AppModel::phaseChanged, DevicePhase::scanning()};
    Published<std::optional<ConnectedPhone>> m_phone{this, &AppModel::phoneChanged};
    Published<QList<ListedDevice>> m_availableDevices{this, &AppModel::availableDevicesChanged};
    Published<std::optional<QString>> m_selectedUDID{this, &AppModel::selectedUDIDChanged};
    Published<std::optional<Place>> m_selected{this, &AppModel::selectedChanged};
    Published<QList<Place>> m_favorites{this, &AppModel::favoritesChanged};
    Published<QList<SavedRoute>> m_savedRoutes{this, &AppModel::savedRoutesChanged};
    Published<QList<HistoryEntry>> m_history{this, &AppModel::historyChanged};
    Published<std::optional<Banner>> m_banner{this, &AppModel::bannerChanged};
    Published<bool> m_showOnboarding{this, &AppModel::showOnboardingChanged, false};
    Published<OnboardingStep> m_onboardingStep{this, &AppModel::onboardingStepChanged, OnboardingStep::welcome};
    Published<Busy> m_busy{this, &AppModel::busyChanged, Busy::idle};
    Published<QDateTime> m_now{this, &AppModel::nowChanged};
    Published<bool> m_focusSearch{this, &AppModel::focusSearchChanged, false};
    Published<MapStyleOption> m_mapStyle{this, &AppModel::mapStyleChanged, MapStyleOption::standard};
    Published<QString> m_engineVersion{this, &AppModel::engineVersionChanged};
    Published<QString> m_technical{this, &AppModel::technicalChanged};
    Published<QList<Place>> m_routeStops{this, &AppModel::routeStopsChanged};
    Published<RouteShape> m_routeShape{this, &AppModel::routeShapeChanged, RouteShape::two};
    Published<QList<Coordinate>> m_resolvedRoadPath{this, &AppModel::resolvedRoadPathChanged};
    Published<bool> m_resolvingRoadRoute{this, &AppModel::resolvingRoadRouteChanged, false};
    Published<RouteLoopMode> m_routeLoopMode{this, &AppModel::routeLoopModeChanged, RouteLoopMode::once};
    Published<TravelPace> m_pace{this, &AppModel::paceChanged, TravelPace::walk};
    Published<double> m_customKmh{this, &AppModel::customKmhChanged, 18.0};
    Published<qint64> m_mapFocus{this, &AppModel::mapFocusChanged, 0};
    Published<MapRegion> m_mapRegion{this, &AppModel::mapRegionChanged};
    Published<bool> m_showAboutSheet{this, &AppModel::showAboutSheetChanged, false};
    Published<bool> m_showTroubleshootingSheet{this, &AppModel::showTroubleshootingSheetChanged, false};
    Published<bool> m_showAndroidSetupSheet{this, &AppModel::showAndroidSetupSheetChanged, false};
    Published<bool> m_androidToolsReady{this, &AppModel::androidToolsReadyChanged, false};
    Published<bool> m_androidToolsInstalling{this, &AppModel::androidToolsInstallingChanged, false};
    Published<QString> m_androidToolsStatus{this, &AppModel::androidToolsStatusChanged};
    Published<QString> m_androidToolsError{this, &AppModel::androidToolsErrorChanged};
    Published<bool> m_followLivePin{this, &AppModel::followLivePinChanged, true};

    // ---- plain state -------------------------------------------------------------------------------------
    bool m_started = false;
    bool m_refreshing = false;
    DeveloperModeFailures m_developerModeFailures;
    QString m_shownHelperRefusals;
    // The Android phones the running poll has listed, once it has.
    std::optional<QList<ListedAndroidDevice>> m_androidListedThisPoll;
    std::optional<CancelToken> m_poll;
    std::unique_ptr<QTimer> m_clockTimer;
    std::optional<CancelToken> m_bannerTask;
    std::optional<CancelToken> m_roadRouteTask;
    // The road lookup a resumed route asked for, while it may still be out.
    std::optional<CancelToken> m_resumedRoadLookup;
    // Imports started so far; only the newest one's file becomes the route.
    quint64 m_gpxImports = 0;

    // ---- the live session --------------------------------------------------------------------------------
    std::unique_ptr<Host> m_host;
    SessionLifecycle m_sessions;
};

} // namespace quillo
