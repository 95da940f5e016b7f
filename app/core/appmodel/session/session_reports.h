#pragma once
// What a live session changes of the rest of the app, one operation each: the counterpart of SessionHost, which
// holds what it reads. The model applies each report to its own values at once; the tests' fake of the rest of the
// app applies them to its plain values. Both implement every report, so a new one reaches both or neither builds.
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillo {

class SessionReports {
public:
    // ---- the phone's phase, the one long action, the banner and the troubleshooting text --------------------------
    virtual void reportPhase(const DevicePhase& phase) = 0;
    virtual void reportBusy(Busy busy) = 0;
    virtual void reportBanner(const std::optional<Banner>& banner) = 0;
    // The banner just shown goes after a while.
    virtual void askBannerDismiss() = 0;
    virtual void reportTechnical(const QString& text) = 0;

    // ---- the chosen place, the map and the history ----------------------------------------------------------------
    virtual void reportSelected(const Place& place) = 0;
    virtual void reportMapRegion(const MapRegion& region) = 0;
    // The map centres again.
    virtual void askMapFocus() = 0;
    // A started place went into the store's history.
    virtual void reportPlaceRemembered() = 0;

    // ---- what a resumed route takes up -----------------------------------------------------------------------------
    // Its stops and its pace as stored (no road path lookup of its own), and no road path until its lookup answers.
    virtual void reportRouteStopsResumed(const QList<Place>& stops) = 0;
    virtual void reportPaceResumed(TravelPace pace) = 0;
    virtual void reportCustomKmhResumed(double kmh) = 0;
    virtual void reportRoadPathCleared() = 0;
    // The road path of a resumed route is looked up, as after an edit.
    virtual void askResumedRoadLookup() = 0;
    // That lookup is cancelled while it is still out: a session that ends has no use for its answer.
    virtual void askResumedRoadLookupCancelled() = 0;

protected:
    ~SessionReports() = default;
};

} // namespace quillo
