#pragma once
// What a live session reads of the rest of the app and the shared values it changes: the phone shown, the one
// long action, banners, the chosen place and length, the route and its pace, and the stored session. The model
// implements it; tests give the session a fake.
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"
#include "app/core/model/stored_session.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace quillo {

class SessionHost {
public:
    // ---- time and chance ----------------------------------------------------------------------------------------
    virtual QDateTime currentTime() const = 0;
    // The clock's time as its last tick renewed it.
    virtual QDateTime now() const = 0;
    virtual double randomUniform(double low, double high) = 0;

    // ---- the phone shown and what it needs ----------------------------------------------------------------------
    virtual const std::optional<ConnectedPhone>& phone() const = 0;
    virtual const DevicePhase& phase() const = 0;
    virtual void setPhase(const DevicePhase& phase) = 0;

    // ---- the one long action, banners and failures ----------------------------------------------------------------
    virtual Busy busy() const = 0;
    virtual void setBusy(Busy busy) = 0;
    virtual const std::optional<Banner>& banner() const = 0;
    virtual void setBanner(const std::optional<Banner>& banner) = 0;
    virtual void scheduleBannerDismiss() = 0;
    // The text kept for the troubleshooting sheet.
    virtual void setTechnical(const QString& text) = 0;
    // The user sentence for a failure.
    virtual QString explain(const std::exception_ptr& failure) const = 0;

    // ---- the chosen place, the map and the chosen length ----------------------------------------------------------
    virtual const std::optional<Place>& selected() const = 0;
    virtual void setSelected(const Place& place) = 0;
    virtual const MapRegion& mapRegion() const = 0;
    virtual void setMapRegion(const MapRegion& region) = 0;
    // Makes the map centre again.
    virtual void focusMap() = 0;
    virtual SessionLength length() const = 0;
    virtual qint64 customHours() const = 0;
    virtual qint64 customMinutes() const = 0;

    // ---- the route and the pace -----------------------------------------------------------------------------------
    virtual const QList<Place>& routeStops() const = 0;
    virtual QList<Coordinate> activeRouteCoordinates() const = 0;
    virtual RouteLoopMode routeLoopMode() const = 0;
    virtual TravelPace pace() const = 0;
    virtual double paceSpeed() const = 0;
    virtual QString paceKmhLabel() const = 0;
    virtual bool naturalDrift() const = 0;
    virtual bool canStartRoute() const = 0;
    virtual bool canUseJoystick() const = 0;
    // What a resumed route takes up: its stops, its pace as stored (no road path lookup of its own), and no road
    // path until its lookup answers.
    virtual void setRouteStops(const QList<Place>& stops) = 0;
    virtual void setStoredPace(TravelPace pace) = 0;
    virtual void setCustomKmh(double kmh) = 0;
    virtual void clearRoadPath() = 0;
    // Looks the road path of a resumed route up, as after an edit.
    virtual void lookUpResumedRoadPath() = 0;
    // Cancels that lookup while it is still out: a session that ends has no use for its answer.
    virtual void cancelResumedRoadLookup() = 0;

    // ---- the state file -------------------------------------------------------------------------------------------
    virtual std::optional<StoredSession> storedSession() const = 0;
    // Sets the stored session and writes the state file.
    virtual void storeSession(const std::optional<StoredSession>& stored) = 0;
    // Sets the stored session and has the state file written in the background; a later write waits for it.
    virtual void storeSessionInBackground(const StoredSession& stored) = 0;
    // Records a started place in the history, and writes the state file.
    virtual void remember(const Place& place) = 0;

protected:
    ~SessionHost() = default;
};

} // namespace quillo
