#pragma once
// The one observable model of the app: every screen reads its published properties (each with a change
// signal, and `changed()` after any of them) and acts by calling its operations. It lives on the main thread,
// owns the two phone engines and keeps the store it was given.
#include "app/appmodel/busy.h"
#include "app/appmodel/cancel_token.h"
#include "app/appmodel/drift_source.h"
#include "app/appmodel/live_session.h"
#include "app/appmodel/location_gate.h"
#include "app/appmodel/map_region.h"
#include "app/appmodel/measured_path.h"
#include "app/appmodel/model_services.h"
#include "app/engines/listed_device.h"
#include "app/model/geo.h"
#include "app/model/history_entry.h"
#include "app/model/modes.h"
#include "app/model/phone.h"
#include "app/model/place.h"
#include "app/model/saved_route.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillo {

class Store;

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
    Q_PROPERTY(std::optional<LiveSession> session READ session NOTIFY sessionChanged)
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
    Q_PROPERTY(bool isRoutePaused READ isRoutePaused NOTIFY isRoutePausedChanged)
    Q_PROPERTY(TravelPace pace READ pace WRITE setPace NOTIFY paceChanged)
    Q_PROPERTY(double customKmh READ customKmh WRITE setCustomKmh NOTIFY customKmhChanged)
    Q_PROPERTY(bool naturalDrift READ naturalDrift NOTIFY naturalDriftChanged)
    Q_PROPERTY(MotionMode motion READ motion NOTIFY motionChanged)
    Q_PROPERTY(double traveledMeters READ traveledMeters NOTIFY traveledMetersChanged)
    Q_PROPERTY(qint64 mapFocus READ mapFocus WRITE setMapFocus NOTIFY mapFocusChanged)
    Q_PROPERTY(qint64 liveMoveTick READ liveMoveTick NOTIFY liveMoveTickChanged)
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
    Q_PROPERTY(bool joystickLocked READ joystickLocked NOTIFY joystickLockedChanged)
    Q_PROPERTY(std::optional<double> joystickBearing READ joystickBearing NOTIFY joystickBearingChanged)
    Q_PROPERTY(double joystickFraction READ joystickFraction NOTIFY joystickFractionChanged)
    Q_PROPERTY(QSizeF joystickOffset READ joystickOffset WRITE setJoystickOffset NOTIFY joystickOffsetChanged)
    Q_PROPERTY(bool followLivePin READ followLivePin WRITE setFollowLivePin NOTIFY followLivePinChanged)

public:
    AppModel(Store& store, AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- published properties -------------------------------------------------------------------------
    AppSection section() const { return m_section; }
    const DevicePhase& phase() const { return m_phase; }
    const std::optional<ConnectedPhone>& phone() const { return m_phone; }
    const QList<ListedDevice>& availableDevices() const { return m_availableDevices; }
    const std::optional<QString>& selectedUDID() const { return m_selectedUDID; }
    const std::optional<Place>& selected() const { return m_selected; }
    SessionLength length() const { return m_length; }
    qint64 customHours() const { return m_customHours; }
    qint64 customMinutes() const { return m_customMinutes; }
    AppearanceMode appearance() const { return m_appearance; }
    const QList<Place>& favorites() const { return m_favorites; }
    const QList<SavedRoute>& savedRoutes() const { return m_savedRoutes; }
    const QList<HistoryEntry>& history() const { return m_history; }
    const std::optional<LiveSession>& session() const { return m_session; }
    const std::optional<Banner>& banner() const { return m_banner; }
    bool showOnboarding() const { return m_showOnboarding; }
    OnboardingStep onboardingStep() const { return m_onboardingStep; }
    Busy busy() const { return m_busy; }
    const QDateTime& now() const { return m_now; }
    bool focusSearch() const { return m_focusSearch; }
    MapStyleOption mapStyle() const { return m_mapStyle; }
    const QString& engineVersion() const { return m_engineVersion; }
    const QString& technical() const { return m_technical; }
    const QList<Place>& routeStops() const { return m_routeStops; }
    RouteShape routeShape() const { return m_routeShape; }
    RoutePathMode routePathMode() const { return m_routePathMode; }
    const QList<Coordinate>& resolvedRoadPath() const { return m_resolvedRoadPath; }
    bool resolvingRoadRoute() const { return m_resolvingRoadRoute; }
    RouteLoopMode routeLoopMode() const { return m_routeLoopMode; }
    bool isRoutePaused() const { return m_isRoutePaused; }
    TravelPace pace() const { return m_pace; }
    double customKmh() const { return m_customKmh; }
    bool naturalDrift() const { return m_naturalDrift; }
    const MotionMode& motion() const { return m_motion; }
    double traveledMeters() const { return m_traveledMeters; }
    qint64 mapFocus() const { return m_mapFocus; }
    qint64 liveMoveTick() const { return m_liveMoveTick; }
    const MapRegion& mapRegion() const { return m_mapRegion; }
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    bool showAboutSheet() const { return m_showAboutSheet; }
    bool showTroubleshootingSheet() const { return m_showTroubleshootingSheet; }
    bool showAndroidSetupSheet() const { return m_showAndroidSetupSheet; }
    bool androidToolsReady() const { return m_androidToolsReady; }
    bool androidToolsInstalling() const { return m_androidToolsInstalling; }
    const QString& androidToolsStatus() const { return m_androidToolsStatus; }
    const QString& androidToolsError() const { return m_androidToolsError; }
    bool joystickLocked() const { return m_joystickLocked; }
    const std::optional<double>& joystickBearing() const { return m_joystickBearing; }
    double joystickFraction() const { return m_joystickFraction; }
    const QSizeF& joystickOffset() const { return m_joystickOffset; }
    bool followLivePin() const { return m_followLivePin; }

    // Written directly by the views (the sidebar, the map pane, the inspectors, the sheets and the menus); every
    // other published property changes only through the operations below.
    void setSection(AppSection value);
    void setShowOnboarding(bool value);
    void setOnboardingStep(OnboardingStep value);
    void setFocusSearch(bool value);
    void setMapStyle(MapStyleOption value);
    void setRouteShape(RouteShape value);
    void setRouteLoopMode(RouteLoopMode value);
    void setCustomKmh(double value);
    void setMapFocus(qint64 value);
    void setMapRegion(const MapRegion& value);
    void setShowAboutSheet(bool value);
    void setShowTroubleshootingSheet(bool value);
    void setShowAndroidSetupSheet(bool value);
    void setJoystickOffset(const QSizeF& value);
    void setFollowLivePin(bool value);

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
    void changeLocation();
    // The duration selector's choice: sets `length`, the store's length, then saves.
    void chooseSessionLength(SessionLength value);
    void setCustom(qint64 hours, qint64 minutes);
    void restore();
    // The banner's close button: cancels the pending dismissal and hides the banner.
    void closeBanner();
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

    // ---- route motion and Move Freely ------------------------------------------------------------------
    void startRoute();
    void toggleRoutePause();
    void restartRoute();
    void startJoystickSession();
    void setJoystick(std::optional<double> bearing, double fraction, QSizeF offset);
    void toggleJoystickLock();
    void nudgeJoystick(double dx, double dy);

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
    void sessionChanged();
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
    void isRoutePausedChanged();
    void paceChanged();
    void customKmhChanged();
    void naturalDriftChanged();
    void motionChanged();
    void traveledMetersChanged();
    void mapFocusChanged();
    void liveMoveTickChanged();
    void mapRegionChanged();
    void sidebarCollapsedChanged();
    void showAboutSheetChanged();
    void showTroubleshootingSheetChanged();
    void showAndroidSetupSheetChanged();
    void androidToolsReadyChanged();
    void androidToolsInstallingChanged();
    void androidToolsStatusChanged();
    void androidToolsErrorChanged();
    void joystickLockedChanged();
    void joystickBearingChanged();
    void joystickFractionChanged();
    void joystickOffsetChanged();
    void followLivePinChanged();
    // After any published property changed.
    void changed();

private:
    friend class AppModelProbe; // tests of the core
    friend class MotionProbe;   // tests of motion, routes and the library
    // One stop's hold on the model's `stopping` state (defined with the plain state below).
    class StopClaim;

    // ---- setters of the properties the views only read ---------------------------------------------------
    void setPhase(const DevicePhase& value);
    void setPhone(const std::optional<ConnectedPhone>& value);
    void setAvailableDevices(const QList<ListedDevice>& value);
    void setSelectedUDID(const std::optional<QString>& value);
    void setSelected(const std::optional<Place>& value);
    void setLength(SessionLength value);
    void setCustomHours(qint64 value);
    void setCustomMinutes(qint64 value);
    void setAppearance(AppearanceMode value);
    void setFavorites(const QList<Place>& value);
    void setSavedRoutes(const QList<SavedRoute>& value);
    void setHistory(const QList<HistoryEntry>& value);
    void setSession(const std::optional<LiveSession>& value);
    void setBanner(const std::optional<Banner>& value);
    void setBusy(Busy value);
    void setNow(const QDateTime& value);
    void setEngineVersion(const QString& value);
    void setTechnical(const QString& value);
    void setRouteStops(const QList<Place>& value);
    void setRoutePathMode(RoutePathMode value);
    void setResolvedRoadPath(const QList<Coordinate>& value);
    void setResolvingRoadRoute(bool value);
    void setRoutePaused(bool value);
    void publishNaturalDrift(bool value);
    void setMotion(const MotionMode& value);
    void setTraveledMeters(double value);
    void setLiveMoveTick(qint64 value);
    void setSidebarCollapsed(bool value);
    void setAndroidToolsReady(bool value);
    void setAndroidToolsInstalling(bool value);
    void setAndroidToolsStatus(const QString& value);
    void setAndroidToolsError(const QString& value);
    void setJoystickLocked(bool value);
    void setJoystickBearing(const std::optional<double>& value);
    void setJoystickFraction(double value);

    template <typename T>
    void assignPublished(T& field, const T& value, void (AppModel::*signal)())
    {
        if (field == value) {
            return;
        }
        field = value;
        Q_EMIT(this->*signal)();
        Q_EMIT changed();
    }

    // ---- clock and time ---------------------------------------------------------------------------------
    QDateTime currentTime() const;
    double randomUniform(double low, double high);
    void tick();
    // The end time a session started now gets from `length`; none for unlimited.
    std::optional<QDateTime> sessionEndTime(const QDateTime& from) const;

    // ---- device poll and phone identity ----------------------------------------------------------------
    QCoro::Task<> refresh();
    QCoro::Task<> refreshStep();
    QCoro::Task<> countMissedPoll();
    QCoro::Task<> pollLoop(CancelToken token);
    QCoro::Task<> loadIdentity(ListedDevice device);
    QCoro::Task<> refreshDeveloperMode(ConnectedPhone phone);
    // The phone's Developer Mode state; none when the question failed. Touches nothing of the model.
    QCoro::Task<std::optional<bool>> askDeveloperMode(QString udid);
    QCoro::Task<bool> adoptUSBAndroidIfPresent();
    QCoro::Task<> runRetryDeviceCheck();
    QCoro::Task<> runAndroidToolsInstall();

    // ---- sessions ----------------------------------------------------------------------------------------
    // The user sentence for a failure; reads `phone` for the Wi-Fi advice.
    QString explain(const std::exception_ptr& error) const;
    QCoro::Task<> applyDeviceStart(ConnectedPhone phone, Place place);
    QCoro::Task<> runFullStart(ConnectedPhone phone, Place place, std::optional<QDateTime> endTime, bool hadSession);
    void fullStart(const ConnectedPhone& phone, const Place& place, bool hadSession);
    void persistSession();
    void scheduleBannerDismiss();
    QCoro::Task<> runBannerDismiss(CancelToken token);
    void stopMotionAndJoystick();
    // The pad lets go: no bearing, no deflection, the knob back in the centre.
    void releaseJoystick();
    void cancelMotionTask();
    // Whether the phone that held the session took its stop, and if not, why (for the troubleshooting text).
    struct StopOutcome {
        bool confirmed = true;
        QString cause;
    };
    // Stops the iPhone's live channel, then the Android provider of the serial (none: whatever it runs).
    QCoro::Task<StopOutcome> stopPhoneSession(std::optional<QString> androidSerial);
    // Judges the two engines' stops for a session on an Android phone or (androidSession false) an iPhone.
    StopOutcome judgeStop(bool androidSession, bool iPhoneConfirmed, const AndroidStopResult& androidStop) const;
    // The end banner of a stop: the given one when the phone confirmed it, else the unconfirmed one with the
    // cause kept for the troubleshooting text.
    void showStopEnd(const StopOutcome& outcome, const Banner& confirmedBanner);
    // Clears the live session and the stored one and writes the state file.
    void forgetSession();
    QCoro::Task<> runRestore(StopClaim claim);
    QCoro::Task<> runRecoveryTask();
    QCoro::Task<> recoverActiveSession();
    QCoro::Task<> dropSession();
    QCoro::Task<> maybeResume();
    // Whether the position lies on the reversed path rather than the forward one at that distance.
    static bool travelsBackwards(const QList<Coordinate>& path, double traveled, const Coordinate& position);
    // The phone known now, with `busy` set to the action; none, and nothing changed, unless a phone is known
    // and the model is idle.
    std::optional<ConnectedPhone> claimPhoneAction(Busy action);
    QCoro::Task<> runPair(ConnectedPhone phone);
    QCoro::Task<> runRevealDeveloperMode(ConnectedPhone phone);
    QCoro::Task<> runEnableDeveloperMode(ConnectedPhone phone);

    // ---- motion ------------------------------------------------------------------------------------------
    void beginMotionLoop();
    QCoro::Task<> stepMotion(double interval);

    // ---- published state ---------------------------------------------------------------------------------
    AppSection m_section = AppSection::change;
    DevicePhase m_phase = DevicePhase::scanning();
    std::optional<ConnectedPhone> m_phone;
    QList<ListedDevice> m_availableDevices;
    std::optional<QString> m_selectedUDID;
    std::optional<Place> m_selected;
    SessionLength m_length = SessionLength::oneHour;
    qint64 m_customHours = 0;
    qint64 m_customMinutes = 0;
    AppearanceMode m_appearance = AppearanceMode::system;
    QList<Place> m_favorites;
    QList<SavedRoute> m_savedRoutes;
    QList<HistoryEntry> m_history;
    std::optional<LiveSession> m_session;
    std::optional<Banner> m_banner;
    bool m_showOnboarding = false;
    OnboardingStep m_onboardingStep = OnboardingStep::welcome;
    Busy m_busy = Busy::idle;
    QDateTime m_now;
    bool m_focusSearch = false;
    MapStyleOption m_mapStyle = MapStyleOption::standard;
    QString m_engineVersion;
    QString m_technical;
    QList<Place> m_routeStops;
    RouteShape m_routeShape = RouteShape::two;
    RoutePathMode m_routePathMode = RoutePathMode::roads;
    QList<Coordinate> m_resolvedRoadPath;
    bool m_resolvingRoadRoute = false;
    RouteLoopMode m_routeLoopMode = RouteLoopMode::once;
    bool m_isRoutePaused = false;
    TravelPace m_pace = TravelPace::walk;
    double m_customKmh = 18.0;
    bool m_naturalDrift = false;
    MotionMode m_motion = MotionMode::hold();
    double m_traveledMeters = 0.0;
    qint64 m_mapFocus = 0;
    qint64 m_liveMoveTick = 0;
    MapRegion m_mapRegion;
    bool m_sidebarCollapsed = false;
    bool m_showAboutSheet = false;
    bool m_showTroubleshootingSheet = false;
    bool m_showAndroidSetupSheet = false;
    bool m_androidToolsReady = false;
    bool m_androidToolsInstalling = false;
    QString m_androidToolsStatus;
    QString m_androidToolsError;
    bool m_joystickLocked = false;
    std::optional<double> m_joystickBearing;
    double m_joystickFraction = 0.0;
    QSizeF m_joystickOffset{0.0, 0.0}; // QSizeF() would be the invalid size -1 x -1
    bool m_followLivePin = true;

    // ---- plain state -------------------------------------------------------------------------------------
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

    bool m_started = false;
    bool m_refreshing = false;
    // Stops of the session under way (a restore, the update's restore, the quit): while any holds its claim, no
    // start may begin and the clock and the poll leave the session alone. Each stop holds a claim of its own, so
    // the end of one never lifts another's.
    int m_stopClaims = 0;
    bool stopping() const { return m_stopClaims > 0; }
    class StopClaim {
    public:
        explicit StopClaim(AppModel& model)
            : m_model(&model)
        {
            ++model.m_stopClaims;
        }
        StopClaim(StopClaim&& other) noexcept
            : m_model(std::exchange(other.m_model, nullptr))
        {}
        StopClaim(const StopClaim&) = delete;
        StopClaim& operator=(const StopClaim&) = delete;
        StopClaim& operator=(StopClaim&&) = delete;
        ~StopClaim() { release(); }
        void release()
        {
            if (m_model) {
                --m_model->m_stopClaims;
            }
            m_model = nullptr;
        }

    private:
        QPointer<AppModel> m_model;
    };
    bool m_resumeStarted = false;
    bool m_recovering = false;
    qint64 m_recoverAttempts = 0;
    qint64 m_absentPolls = 0;
    qint64 m_motionSteps = 0;
    bool m_routeReversed = false;
    QDateTime m_lastMotionStep; // the distant past until the first step
    std::optional<CancelToken> m_poll;
    std::unique_ptr<QTimer> m_clockTimer;
    std::optional<CancelToken> m_bannerTask;
    std::optional<CancelToken> m_motionTask;
    std::optional<CancelToken> m_roadRouteTask;

    // ---- one start or stop of the phone's location at a time ------------------------------------------------
    // Every start and stop of either engine takes its turn here; see location_gate.h.
    LocationGate m_locationGate;
    // The start on the phone's own engine, without waiting for a turn (the caller holds one).
    QCoro::Task<> startOnEngine(ConnectedPhone phone, Place place);
    // A resume that meets a quit or update: nothing is shown as live, the stop queued behind it ends the phone's
    // location, and the stored session is left to the quit or to the next launch.
    void abandonResume();

    // ---- the phone that holds the session --------------------------------------------------------------------
    // Recorded when the session's start is confirmed: every stop of the session ends this phone, whatever phone
    // is shown by then.
    struct SessionPhone {
        QString udid;
        DevicePlatform platform = DevicePlatform::ios;
    };
    std::optional<SessionPhone> m_sessionPhone;
    // Publishes a session whose start the phone has just confirmed.
    void beginSession(const LiveSession& session, const ConnectedPhone& phone);
    // The recorded phone, else (a session set up without a start) the phone shown.
    std::optional<SessionPhone> sessionPhone() const;
    // The serial for the Android stop of the session: its phone's when that is an Android phone, else none
    // (which stops whatever the Android engine runs).
    std::optional<QString> sessionAndroidSerial() const;
    // Set by the quit and never cleared: nothing may start the phone once the application is terminating.
    bool m_quitting = false;
    // A restore, the update's restore or the quit is ending the phone's location: no start may begin, and one
    // that was on its way is abandoned.
    bool startsRefused() const { return stopping() || m_quitting; }
    // A start that met a stop on its way: nothing new is shown as live and the model is free again.
    void abandonStart();

    // ---- helpers of routes, motion and the library (kept below this line) --------------------------------
    QCoro::Task<> runRoadLookup(CancelToken token, QList<Coordinate> stops, bool walking);
    // Reads the chosen GPX file off the main thread, then makes its points the route.
    QCoro::Task<> runGPXImport(QString location);
    void refuseGPXImportDuringSession();
    // Imports started so far; only the newest one's file becomes the route.
    quint64 m_gpxImports = 0;
    QCoro::Task<> nameStopByGeocoding(Place place);
    QCoro::Task<> nameSelectionByGeocoding(Place place);
    // The names reverse geocoding gives the coordinate; none without a geocoder or when it failed. Touches
    // nothing of the model after its wait.
    QCoro::Task<std::optional<PlaceNames>> namesFor(Coordinate coordinate);
    QCoro::Task<> runRouteStart(ConnectedPhone phone, Place start, QString destinationTitle,
                                std::optional<QDateTime> endTime);
    QCoro::Task<> runJoystickStart(ConnectedPhone phone, Place start, std::optional<QDateTime> endTime);
    QCoro::Task<> runMotionLoop(CancelToken token);
    // A failed route or Move Freely start: busy ends, the phone holds, the sentence shows and is kept.
    void showStartFailure(const std::exception_ptr& failure);
    void stepRoute(Place& place, double interval);
    void stepJoystick(Place& place, double interval);
    // Hands a position to the phone of the session; true without a phone.
    bool pushLivePosition(const Place& place);
    DriftDraw driftDraw();
    // The active route path in the direction of travel, measured once per path.
    const MeasuredPath& measuredRoute();

    struct MeasuredRoute {
        QList<Coordinate> source;
        bool reversed = false;
        MeasuredPath path;
    };
    std::optional<MeasuredRoute> m_measuredRoute;
};

} // namespace quillo
