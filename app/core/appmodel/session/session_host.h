#pragma once
// What a live session reads of the rest of the app, as plain values: the time and chance, the phone shown and its
// phase, the one long action and the banner, the chosen place, map and length, and the route and its pace. The
// rules over these values are plain functions the session and the model both call (session_rules.h, pace_rules.h),
// and what the session changes of the rest of the app it reports through SessionReports (session_reports.h). The
// model implements both; tests give the session a fake that holds the values.
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace quillo {

class SessionHost {
public:
    // ---- time and chance ----------------------------------------------------------------------------------------
    virtual QDateTime currentTime() const = 0;
    // The clock's time as its last tick renewed it.
    virtual QDateTime now() const = 0;
    virtual double randomUniform(double low, double high) = 0;

    // ---- the phone shown, the one long action and the banner ------------------------------------------------------
    virtual const std::optional<ConnectedPhone>& phone() const = 0;
    virtual const DevicePhase& phase() const = 0;
    virtual Busy busy() const = 0;
    virtual const std::optional<Banner>& banner() const = 0;

    // ---- the chosen place, the map and the chosen length ----------------------------------------------------------
    virtual const std::optional<Place>& selected() const = 0;
    virtual const MapRegion& mapRegion() const = 0;
    virtual SessionLength length() const = 0;
    virtual qint64 customHours() const = 0;
    virtual qint64 customMinutes() const = 0;

    // ---- the route and the pace -----------------------------------------------------------------------------------
    virtual const QList<Place>& routeStops() const = 0;
    virtual RoutePathMode routePathMode() const = 0;
    virtual const QList<Coordinate>& resolvedRoadPath() const = 0;
    virtual RouteLoopMode routeLoopMode() const = 0;
    virtual TravelPace pace() const = 0;
    virtual double customKmh() const = 0;
    virtual bool naturalDrift() const = 0;

protected:
    ~SessionHost() = default;
};

} // namespace quillo
