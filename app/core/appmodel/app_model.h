#pragma once
// The one observable model of the app. It lives on the main thread, owns the two phone engines and keeps the store it
// was given. Its state lies in parts of one job each, its QObject children, which the views reach through it and use
// directly (each part's properties have their own change signals):
//   placeChoice()       the chosen place, the section shown, the map's region: select, use, pick
//   library()           favorites, history, saved routes, GPX files: toggleFavoritePlace, saveCurrentRoute, importGPX
//   preferences()       what the state file keeps: length, appearance, routePathMode, naturalDrift, sidebarCollapsed
//   devicePoll()        the phone in use and its phase; it asks the session only what PolledSession holds
//   phoneSetup()        pairing, Developer Mode and the first-run guide: showOnboarding, onboardingStep
//   routeEditor()       the route being edited with its pace: routeStops, pace, customKmh
//   roadPathLookup()    the route's road path: resolvedRoadPath, resolvingRoadRoute
//   androidToolsSetup() the install of the Android tools: install, androidToolsReady, adbInUse
//   bannerDisplay()     the banner over the map and its dismissal: banner, close, showFailure
//   sessionRecord()     the live session: session (the session and its parts are SessionLifecycle's, in session/)
//   sessionMotion()     the route's travel: motion, isRoutePaused, traveledMeters, toggleRoutePause, restartRoute
//   joystick()          Move Freely's pad: joystickLocked, joystickOffset, setJoystick, nudgeJoystick
//   session()           the starts and stops: changeLocation, startRoute, startJoystickSession, restore
//   sessionControls()   what the session's buttons and texts show: canRestore, remainingLabel, routeProgress
// The model's own: busy, now, mapStyle, technical, the sheets, followLivePin. Operations that span parts stay here:
// chooseAppearance, chooseRoutePathMode.
#include "app/core/appmodel/android_tools_setup.h"
#include "app/core/appmodel/banner_display.h"
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/appmodel/model_services.h"
#include "app/core/appmodel/phone_setup.h"
#include "app/core/appmodel/place_choice.h"
#include "app/core/appmodel/place_library.h"
#include "app/core/appmodel/preferences.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/road_path_lookup.h"
#include "app/core/appmodel/route_editor.h"
#include "app/core/appmodel/session/live_session.h"
#include "app/core/appmodel/session/session_lifecycle.h"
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
    Q_PROPERTY(Busy busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(MapStyleOption mapStyle READ mapStyle WRITE setMapStyle NOTIFY mapStyleChanged)
    Q_PROPERTY(QString technical READ technical NOTIFY technicalChanged)
    Q_PROPERTY(bool showAboutSheet READ showAboutSheet WRITE setShowAboutSheet NOTIFY showAboutSheetChanged)
    Q_PROPERTY(bool showTroubleshootingSheet READ showTroubleshootingSheet WRITE setShowTroubleshootingSheet NOTIFY
                   showTroubleshootingSheetChanged)
    Q_PROPERTY(bool showAndroidSetupSheet READ showAndroidSetupSheet WRITE setShowAndroidSetupSheet NOTIFY
                   showAndroidSetupSheetChanged)
    Q_PROPERTY(bool followLivePin READ followLivePin WRITE setFollowLivePin NOTIFY followLivePinChanged)

public:
    AppModel(Store& store, AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- published properties ---------------------------------------------------------------------------------
    // What the phone is busy with: a start, a restore, a pairing, Developer Mode; idle otherwise.
    Busy busy() const { return m_busy(); }
    // The clock's last tick.
    const QDateTime& now() const { return m_now(); }
    // The map's style.
    MapStyleOption mapStyle() const { return m_mapStyle(); }
    // The technical detail of the last failure, for the troubleshooting sheet.
    const QString& technical() const { return m_technical(); }
    // Whether each sheet is shown.
    bool showAboutSheet() const { return m_showAboutSheet(); }
    bool showTroubleshootingSheet() const { return m_showTroubleshootingSheet(); }
    bool showAndroidSetupSheet() const { return m_showAndroidSetupSheet(); }
    // Whether the map follows the live session's pin.
    bool followLivePin() const { return m_followLivePin(); }

    // Written directly by the views (the sidebar, the map pane, the inspectors, the sheets and the menus); every
    // other published property changes only through the operations below.
    void setMapStyle(MapStyleOption value) { m_mapStyle.set(value); }
    void setShowAboutSheet(bool value) { m_showAboutSheet.set(value); }
    void setShowTroubleshootingSheet(bool value) { m_showTroubleshootingSheet.set(value); }
    void setShowAndroidSetupSheet(bool value) { m_showAndroidSetupSheet.set(value); }
    void setFollowLivePin(bool value) { m_followLivePin.set(value); }

    // ---- shared objects --------------------------------------------------------------------------------
    DeviceEngineInterface& engine() const { return *m_engine; }
    AndroidEngineInterface& androidEngine() const { return *m_androidEngine; }

    // ---- preferences kept in the state file (Preferences) ---------------------------------------------------
    // The preferences; an appearance or a route path mode is chosen through the model, which applies it.
    Preferences& preferences() { return m_preferences; }
    const Preferences& preferences() const { return m_preferences; }
    void chooseAppearance(AppearanceMode value)
    {
        m_preferences.chooseAppearance(value);
        applyAppearance();
    }
    void chooseRoutePathMode(RoutePathMode value)
    {
        m_preferences.chooseRoutePathMode(value);
        m_route.recalculateRoadRoute();
    }

    // ---- start-up, loops, quit and update --------------------------------------------------------------
    // Applies `appearance` to the whole application.
    void applyAppearance();
    // Starts the one-second clock and the device poll; runs once per model.
    void start();
    // Stops the loops and both engines and clears the stored session before the application terminates.
    QCoro::Task<> shutdownForQuit();
    // Gives the phone its real location back before an update is installed.
    QCoro::Task<> restoreBeforeUpdate();

    // ---- devices, the Android tools and the banner -----------------------------------------------------
    DevicePoll& devicePoll() { return m_devices; }
    const DevicePoll& devicePoll() const { return m_devices; }
    AndroidToolsSetup& androidToolsSetup() { return m_androidTools; }
    const AndroidToolsSetup& androidToolsSetup() const { return m_androidTools; }
    // The banner over the map: its close button, and the failures of the shell's own (no browser for a web page).
    BannerDisplay& bannerDisplay() { return m_bannerDisplay; }
    const BannerDisplay& bannerDisplay() const { return m_bannerDisplay; }

    // ---- pairing, Developer Mode and the first-run guide -------------------------------------------------
    PhoneSetup& phoneSetup() { return m_phoneSetup; }
    const PhoneSetup& phoneSetup() const { return m_phoneSetup; }

    // ---- route editing and pace, and the route's road path ----------------------------------------------
    RouteEditor& routeEditor() { return m_route; }
    const RouteEditor& routeEditor() const { return m_route; }
    RoadPathLookup& roadPathLookup() { return m_roadPath; }
    const RoadPathLookup& roadPathLookup() const { return m_roadPath; }

    // ---- places, library and GPX (PlaceChoice, PlaceLibrary) -----------------------------------------
    // The place chosen, the section shown and the map's region.
    PlaceChoice& placeChoice() { return m_placeChoice; }
    const PlaceChoice& placeChoice() const { return m_placeChoice; }
    // The favorites, the history, the saved routes and the GPX files.
    PlaceLibrary& library() { return m_library; }
    const PlaceLibrary& library() const { return m_library; }

    // ---- the live session: the parts of it the views show and ask (SessionLifecycle's) -------------------------
    // The session and the phone that holds it.
    const SessionRecord& sessionRecord() const { return m_sessions.record(); }
    // The route's travel: toggleRoutePause, restartRoute.
    SessionMotion& sessionMotion() { return m_sessions.motion(); }
    const SessionMotion& sessionMotion() const { return m_sessions.motion(); }
    // Move Freely's pad: setJoystick, toggleJoystickLock, nudgeJoystick.
    SessionJoystick& joystick() { return m_sessions.joystick(); }
    const SessionJoystick& joystick() const { return m_sessions.joystick(); }
    // The starts and the stop the views ask for: changeLocation, startRoute, startJoystickSession, restore.
    SessionLifecycle& session() { return m_sessions; }
    // What the session's buttons and texts show: canRestore, remainingLabel, routeProgress, ...
    const SessionControls& sessionControls() const { return m_sessions.controls(); }

Q_SIGNALS:
    void busyChanged();
    void nowChanged();
    void mapStyleChanged();
    void technicalChanged();
    void showAboutSheetChanged();
    void showTroubleshootingSheetChanged();
    void showAndroidSetupSheetChanged();
    void followLivePinChanged();

private:
    friend class AppModelProbe; // tests of the model
    // What the session reads of the model and reports to it (see session_host.h and session_reports.h).
    class Host;

    // ---- clock and time ---------------------------------------------------------------------------------
    QDateTime currentTime() const;
    double randomUniform(double low, double high);
    void tick();

    // The stops of a saved or imported route become the route being edited, shown in the route section.
    void loadRoute(const QList<Place>& stops);
    // What goes wrong with the state file is told where the user looks: a failed save once, and a file that could not
    // be read once, over the map, with where it was kept; the first-run guide, which would cover that, waits for it.
    void tellStateFileTrouble();
    void showUnreadableStateNotice();

    // ---- services ----------------------------------------------------------------------------------------
    Store& m_store;
    std::unique_ptr<DeviceEngineInterface> m_engine;
    std::unique_ptr<AndroidEngineInterface> m_androidEngine;
    std::function<void(AppearanceMode)> m_applyAppearance;
    std::unique_ptr<FileLocations> m_fileLocations;
    AppModelTiming m_timing;
    std::function<QDateTime()> m_clock;
    std::function<double(double, double)> m_uniform;

    // ---- the model's own published values, and the stored preferences --------------------------------------
    Published<Busy> m_busy{this, &AppModel::busyChanged, Busy::idle};
    Published<QDateTime> m_now{this, &AppModel::nowChanged};
    Published<MapStyleOption> m_mapStyle{this, &AppModel::mapStyleChanged, MapStyleOption::standard};
    Published<QString> m_technical{this, &AppModel::technicalChanged};
    Published<bool> m_showAboutSheet{this, &AppModel::showAboutSheetChanged, false};
    Published<bool> m_showTroubleshootingSheet{this, &AppModel::showTroubleshootingSheetChanged, false};
    Published<bool> m_showAndroidSetupSheet{this, &AppModel::showAndroidSetupSheetChanged, false};
    Published<bool> m_followLivePin{this, &AppModel::followLivePinChanged, true};
    Preferences m_preferences{m_store};
    PlaceChoice m_placeChoice;

    // ---- plain state -------------------------------------------------------------------------------------
    bool m_started = false;
    std::unique_ptr<QTimer> m_clockTimer;

    // ---- the road path, the live session, the device poll and the Android tools' install ------------------------
    BannerDisplay m_bannerDisplay;
    RoadPathLookup m_roadPath;
    std::unique_ptr<Host> m_host;
    SessionLifecycle m_sessions;
    DevicePoll m_devices;
    AndroidToolsSetup m_androidTools;
    PhoneSetup m_phoneSetup;
    RouteEditor m_route;
    PlaceLibrary m_library;
};

} // namespace quillo
