#pragma once
// The one observable model of the app: every screen reads its published properties (each with a change
// signal, and `changed()` after any of them) and acts by calling its operations. It lives on the main thread,
// owns the two phone engines and keeps the store it was given. The live session, from its start to its end, is
// SessionLifecycle's; the phone in use with its phase is the device poll's; pairing, Developer Mode and the
// first-run guide are the phone setup's; the route being edited with its pace is the route editor's; the route's
// road path is the road path lookup's; the install of the Android tools is AndroidToolsSetup's; the favorites,
// history, saved routes and GPX files are the place library's; the banner over the map with its dismissal is the
// banner display's. The model passes those operations on and publishes their values as its own.
//
// Every published property is one line of a list (published.h), kept beside the object that owns the value.
#include "app/core/appmodel/android_tools_setup.h"
#include "app/core/appmodel/banner_display.h"
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/live_session.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/appmodel/model_services.h"
#include "app/core/appmodel/phone_setup.h"
#include "app/core/appmodel/place_library.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/road_path_lookup.h"
#include "app/core/appmodel/route_editor.h"
#include "app/core/appmodel/session_lifecycle.h"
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

// The model's own published values, one line each (see published.h).
#define QUILLO_MODEL_VALUES(X)                                                                                         \
    X(section, Section, AppSection, AppSection::change, writable)                                                      \
    X(selected, Selected, std::optional<Place>, std::nullopt, readOnly)                                                \
    X(busy, Busy, Busy, Busy::idle, readOnly)                                                                          \
    X(now, Now, QDateTime, QDateTime(), readOnly)                                                                      \
    X(focusSearch, FocusSearch, bool, false, writable)                                                                 \
    X(mapStyle, MapStyle, MapStyleOption, MapStyleOption::standard, writable)                                          \
    X(technical, Technical, QString, {}, readOnly)                                                                     \
    X(mapFocus, MapFocus, qint64, 0, writable)                                                                         \
    X(mapRegion, MapRegion, MapRegion, MapRegion(), writable)                                                          \
    X(showAboutSheet, ShowAboutSheet, bool, false, writable)                                                           \
    X(showTroubleshootingSheet, ShowTroubleshootingSheet, bool, false, writable)                                       \
    X(showAndroidSetupSheet, ShowAndroidSetupSheet, bool, false, writable)                                             \
    X(followLivePin, FollowLivePin, bool, true, writable)

// The operations of the live session that the model offers the views as they are: a line gives the name, the part of
// the session that carries it out, the parameters and the arguments they pass on.
#define QUILLO_SESSION_OPERATIONS(X)                                                                                   \
    X(changeLocation, starts, (), ())                                                                                  \
    X(restore, stops, (), ())                                                                                          \
    X(startRoute, starts, (), ())                                                                                      \
    X(toggleRoutePause, motion, (), ())                                                                                \
    X(restartRoute, motion, (), ())                                                                                    \
    X(startJoystickSession, starts, (), ())                                                                            \
    X(setJoystick, joystick, (std::optional<double> bearing, double fraction, QSizeF offset),                          \
      (bearing, fraction, offset))                                                                                     \
    X(toggleJoystickLock, joystick, (), ())                                                                            \
    X(nudgeJoystick, joystick, (double dx, double dy), (dx, dy))

// A stored preference is published as a value only the model writes: its operation keeps it in the store.
#define QUILLO_PREFERENCE_PROPERTY(name, Name, Type, initial, presence)                                                \
    QUILLO_PUBLISHED_PROPERTY(name, Name, Type, initial, readOnly)
// The values of the objects the model publishes as its own, passed on.
#define QUILLO_DEVICE_GETTER(...) QUILLO_FORWARDED_GETTER(m_devices, __VA_ARGS__)
#define QUILLO_RECORD_GETTER(...) QUILLO_FORWARDED_GETTER(m_sessions.record(), __VA_ARGS__)
#define QUILLO_MOTION_GETTER(...) QUILLO_FORWARDED_GETTER(m_sessions.motion(), __VA_ARGS__)
#define QUILLO_JOYSTICK_GETTER(...) QUILLO_FORWARDED_GETTER(m_sessions.joystick(), __VA_ARGS__)
#define QUILLO_JOYSTICK_SETTER(...) QUILLO_FORWARDED_SETTER(m_sessions.joystick(), __VA_ARGS__)
#define QUILLO_ANDROID_TOOLS_GETTER(...) QUILLO_FORWARDED_GETTER(m_androidTools, __VA_ARGS__)
#define QUILLO_ROAD_PATH_GETTER(...) QUILLO_FORWARDED_GETTER(m_roadPath, __VA_ARGS__)
#define QUILLO_LIBRARY_GETTER(...) QUILLO_FORWARDED_GETTER(m_library, __VA_ARGS__)
#define QUILLO_BANNER_GETTER(...) QUILLO_FORWARDED_GETTER(m_bannerDisplay, __VA_ARGS__)
#define QUILLO_PHONE_SETUP_GETTER(...) QUILLO_FORWARDED_GETTER(m_phoneSetup, __VA_ARGS__)
#define QUILLO_PHONE_SETUP_SETTER(...) QUILLO_FORWARDED_SETTER(m_phoneSetup, __VA_ARGS__)
#define QUILLO_ROUTE_GETTER(...) QUILLO_FORWARDED_GETTER(m_route, __VA_ARGS__)
#define QUILLO_ROUTE_SETTER(...) QUILLO_FORWARDED_SETTER(m_route, __VA_ARGS__)
#define QUILLO_SESSION_OPERATION(name, part, parameters, arguments)                                                    \
    void name parameters                                                                                               \
    {                                                                                                                  \
        m_sessions.part().name arguments;                                                                              \
    }

namespace quillo {

class AppModel final : public QObject {
    Q_OBJECT
    QUILLO_MODEL_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_STORED_PREFERENCES(QUILLO_PREFERENCE_PROPERTY)
    QUILLO_DEVICE_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_SESSION_RECORD_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_MOTION_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_JOYSTICK_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_ANDROID_TOOLS_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_ROAD_PATH_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_LIBRARY_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_PHONE_SETUP_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_ROUTE_VALUES(QUILLO_PUBLISHED_PROPERTY)
    QUILLO_BANNER_VALUES(QUILLO_PUBLISHED_PROPERTY)

public:
    AppModel(Store& store, AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- published properties ---------------------------------------------------------------------------------
    QUILLO_MODEL_VALUES(QUILLO_PUBLISHED_GETTER)
    QUILLO_STORED_PREFERENCES(QUILLO_PUBLISHED_GETTER)
    QUILLO_DEVICE_VALUES(QUILLO_DEVICE_GETTER)
    QUILLO_SESSION_RECORD_VALUES(QUILLO_RECORD_GETTER)
    QUILLO_MOTION_VALUES(QUILLO_MOTION_GETTER)
    QUILLO_JOYSTICK_VALUES(QUILLO_JOYSTICK_GETTER)
    QUILLO_ANDROID_TOOLS_VALUES(QUILLO_ANDROID_TOOLS_GETTER)
    QUILLO_ROAD_PATH_VALUES(QUILLO_ROAD_PATH_GETTER)
    QUILLO_LIBRARY_VALUES(QUILLO_LIBRARY_GETTER)
    QUILLO_PHONE_SETUP_VALUES(QUILLO_PHONE_SETUP_GETTER)
    QUILLO_ROUTE_VALUES(QUILLO_ROUTE_GETTER)
    QUILLO_BANNER_VALUES(QUILLO_BANNER_GETTER)

    // Written directly by the views (the sidebar, the map pane, the inspectors, the sheets and the menus); every
    // other published property changes only through the operations below.
    QUILLO_MODEL_VALUES(QUILLO_PUBLISHED_SETTER)
    QUILLO_JOYSTICK_VALUES(QUILLO_JOYSTICK_SETTER)
    QUILLO_PHONE_SETUP_VALUES(QUILLO_PHONE_SETUP_SETTER)
    QUILLO_ROUTE_VALUES(QUILLO_ROUTE_SETTER)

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
    void retryDeviceCheck() { m_devices.retryDeviceCheck(); }
    void selectDevice(const QString& udid) { m_devices.selectDevice(udid); }
    void installAndroidTools() { m_androidTools.install(); }

    // ---- location change and timed sessions ------------------------------------------------------------
    // The duration selector's choice: sets `length`, the store's length, then saves.
    void chooseSessionLength(SessionLength value);
    void setCustom(qint64 hours, qint64 minutes);
    // The banner's close button: cancels the pending dismissal and hides the banner.
    void closeBanner() { m_bannerDisplay.close(); }
    // A failure of the shell's own (no browser for a web page): a failed banner that stays until it is closed.
    void reportFailure(const QString& sentence) { m_bannerDisplay.showFailure(sentence); }
    bool canChange() const;
    bool canTeleportLive() const;
    bool canRestore() const;
    QString remainingLabel() const;
    std::optional<QString> endsLabel() const;
    QString activityTitle() const;

    // ---- pairing, Developer Mode and the first-run guide -----------------------------------------------
    void pair() { m_phoneSetup.pair(); }
    void revealDeveloperMode() { m_phoneSetup.revealDeveloperMode(); }
    void enableDeveloperMode() { m_phoneSetup.enableDeveloperMode(); }
    bool onboardingCanContinue() const { return m_phoneSetup.onboardingCanContinue(); }
    void advanceOnboarding() { m_phoneSetup.advanceOnboarding(); }
    void retreatOnboarding() { m_phoneSetup.retreatOnboarding(); }
    // Closes the guide for good without moving its step.
    void skipOnboarding() { m_phoneSetup.skipOnboarding(); }

    // ---- route editing, pace and road path -------------------------------------------------------------
    void addStop(const Place& place) { m_route.addStop(place); }
    void useSelectedAsRouteStart() { m_route.useSelectedAsRouteStart(); }
    void addStopFromLibrary(const Place& place) { m_route.addStopFromLibrary(place); }
    void removeStop(const Place& place) { m_route.removeStop(place); }
    void moveStop(qint64 index, qint64 delta) { m_route.moveStop(index, delta); }
    void reverseStops() { m_route.reverseStops(); }
    void clearStops() { m_route.clearStops(); }
    // The route inspector's shape choice: sets `routeShape`; choosing two stops without a session keeps only the
    // first two stops (the rest are dropped for good) and recalculates the road path.
    void chooseRouteShape(RouteShape shape) { m_route.chooseRouteShape(shape); }
    void recalculateRoadRoute() { m_route.recalculateRoadRoute(); }
    // Sets `routePathMode`, the store's preference, saves, then recalculates the road path.
    void chooseRoutePathMode(RoutePathMode value);
    // The pace is written through this operation (it also refreshes the road path when the walking rule
    // changes); it is also the property's setter.
    void setPace(TravelPace pace) { m_route.setPace(pace); }
    double paceSpeed() const { return m_route.paceSpeed(); }
    QString paceKmhLabel() const { return m_route.paceKmhLabel(); }
    QList<Coordinate> activeRouteCoordinates() const { return m_route.activeRouteCoordinates(); }
    double routeProgress() const;
    bool canStartRoute() const;
    bool canUseJoystick() const;

    // ---- places, library and GPX -----------------------------------------------------------------------
    void pick(const Coordinate& coordinate);
    void requestSearchFocus();
    void select(const Place& place, bool moveMap);
    void use(const Place& place);
    bool isFavorite(const Place& place) const { return m_library.isFavorite(place); }
    void removeHistory(const HistoryEntry& entry) { m_library.removeHistory(entry); }
    void clearHistory() { m_library.clearHistory(); }
    void removeFavoritePlace(const Place& place) { m_library.removeFavoritePlace(place); }
    // Removes the place from the favorites when one lies at its spot, else adds it.
    void toggleFavoritePlace(const Place& place) { m_library.toggleFavoritePlace(place); }
    void removeSavedRoute(const SavedRoute& route) { m_library.removeSavedRoute(route); }
    void copyCoordinates(const Place& place) { m_library.copyCoordinates(place); }
    void saveCurrentRoute() { m_library.saveCurrentRoute(); }
    void loadSavedRoute(const SavedRoute& route) { m_library.loadSavedRoute(route); }
    void exportGPX(const std::optional<QString>& name = std::nullopt,
                   const std::optional<QList<Coordinate>>& coordinates = std::nullopt)
    {
        m_library.exportGPX(name, coordinates);
    }
    void importGPX() { m_library.importGPX(); }

    // ---- the live session's operations: location change, restore, route motion and Move Freely ---------
    QUILLO_SESSION_OPERATIONS(QUILLO_SESSION_OPERATION)

    // ---- pure rules, also used by the screens ----------------------------------------------------------
    // The phase a phone's record calls for.
    static DevicePhase resolve(const ConnectedPhone& phone);
    // The phase a failure sentence calls for.
    static DevicePhase classify(const QString& text);

Q_SIGNALS:
    QUILLO_MODEL_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_STORED_PREFERENCES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_DEVICE_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_SESSION_RECORD_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_MOTION_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_JOYSTICK_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_ANDROID_TOOLS_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_ROAD_PATH_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_LIBRARY_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_PHONE_SETUP_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_ROUTE_VALUES(QUILLO_PUBLISHED_SIGNAL)
    QUILLO_BANNER_VALUES(QUILLO_PUBLISHED_SIGNAL)
    // After any published property changed.
    void changed();

private:
    friend class AppModelProbe; // tests of the model
    using Self = AppModel;
    // What the session reads of the model and reports to it (see session_host.h and session_reports.h).
    class Host;
    // Publishes the values of the device poll, the session and its motion as the model's own.
    void forwardPublishedValues();

    // ---- clock and time ---------------------------------------------------------------------------------
    QDateTime currentTime() const;
    double randomUniform(double low, double high);
    void tick();

    // ---- routes and the library -------------------------------------------------------------------------
    // The stops of a saved or imported route become the route being edited, shown in the route section.
    void loadRoute(const QList<Place>& stops);
    QCoro::Task<> nameSelectionByGeocoding(Place place);
    // The names reverse geocoding gives the coordinate; none without a geocoder or when it failed. Touches
    // nothing of the model after its wait.
    QCoro::Task<std::optional<PlaceNames>> namesFor(Coordinate coordinate);

    // ---- services ----------------------------------------------------------------------------------------
    Store& m_store;
    std::unique_ptr<DeviceEngineInterface> m_engine;
    std::unique_ptr<AndroidEngineInterface> m_androidEngine;
    std::function<QCoro::Task<PlaceNames>(Coordinate)> m_reverseGeocode;
    std::function<void(AppearanceMode)> m_applyAppearance;
    AppModelTiming m_timing;
    std::function<QDateTime()> m_clock;
    std::function<double(double, double)> m_uniform;

    // ---- published values: the model's own, and the stored preferences, which start from the store's fields --
    QUILLO_MODEL_VALUES(QUILLO_PUBLISHED_MEMBER)
#define QUILLO_MODEL_PREFERENCE(name, Name, Type, initial, presence)                                                   \
    StoredPreference<Type> m_##name{this, &AppModel::name##Changed, m_store.name};
    QUILLO_STORED_PREFERENCES(QUILLO_MODEL_PREFERENCE)
#undef QUILLO_MODEL_PREFERENCE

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
