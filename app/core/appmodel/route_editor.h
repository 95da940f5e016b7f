#pragma once
// The route being edited: its stops, shape and loop, and the pace it is travelled at. Each edit, refused while a
// session is live, asks the road path lookup for the new stops' path; a stop picked on the map is named by reverse
// geocoding once it is added. The chosen place, the section, the map and the banner are the model's (RouteEditorHost).
#include "app/core/appmodel/model_services.h"
#include "app/core/appmodel/published.h"
#include "app/core/appmodel/road_path_lookup.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"
#include "app/core/model/place.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The values the route publishes, one line each (see published.h).
#define QUILLO_ROUTE_VALUES(X)                                                                                         \
    X(routeStops, RouteStops, QList<Place>, {}, readOnly)                                                              \
    X(routeShape, RouteShape, RouteShape, RouteShape::two, writable)                                                   \
    X(routeLoopMode, RouteLoopMode, RouteLoopMode, RouteLoopMode::once, writable)                                      \
    X(pace, Pace, TravelPace, TravelPace::walk, ownSetter)                                                             \
    X(customKmh, CustomKmh, double, 18.0, writable)
// The operations and readings the model offers the views as they are, one line each (see published.h).
#define QUILLO_ROUTE_OPERATIONS(X)                                                                                     \
    X(addStop, (const Place& place), (place))                                                                          \
    X(useSelectedAsRouteStart, (), ())                                                                                 \
    X(addStopFromLibrary, (const Place& place), (place))                                                               \
    X(removeStop, (const Place& place), (place))                                                                       \
    X(moveStop, (qint64 index, qint64 delta), (index, delta))                                                          \
    X(reverseStops, (), ())                                                                                            \
    X(clearStops, (), ())                                                                                              \
    X(chooseRouteShape, (RouteShape shape), (shape))                                                                   \
    X(recalculateRoadRoute, (), ())                                                                                    \
    X(setPace, (TravelPace pace), (pace))
#define QUILLO_ROUTE_READINGS(X)                                                                                       \
    X(paceSpeed, double)                                                                                               \
    X(paceKmhLabel, QString)                                                                                           \
    X(activeRouteCoordinates, QList<Coordinate>)

namespace quillo {

// What the route reads of the rest of the app and changes of it.
class RouteEditorHost {
public:
    virtual bool sessionLive() const = 0;
    virtual const std::optional<Place>& selected() const = 0;
    virtual RoutePathMode routePathMode() const = 0;
    // The names reverse geocoding gives the coordinate; none without a geocoder or when it failed. Touches nothing
    // of the host after its wait.
    virtual QCoro::Task<std::optional<PlaceNames>> namesFor(Coordinate coordinate) = 0;

    virtual void reportSelected(const Place& place) = 0;
    virtual void reportSection(AppSection section) = 0;
    virtual void askMapFocus() = 0;
    virtual void reportBanner(const std::optional<Banner>& banner) = 0;
    // The banner just shown goes after a while.
    virtual void askBannerDismiss() = 0;
    // The route's stops are gone: so is the progress along them.
    virtual void askRouteProgressCleared() = 0;

protected:
    ~RouteEditorHost() = default;
};

class RouteEditor final : public QObject {
    Q_OBJECT

public:
    RouteEditor(RouteEditorHost& host, RoadPathLookup& roadPath);
    ~RouteEditor() override;

    QUILLO_ROUTE_VALUES(QUILLO_PUBLISHED_GETTER)
    QUILLO_ROUTE_VALUES(QUILLO_PUBLISHED_SETTER)

    void addStop(const Place& place);
    void useSelectedAsRouteStart();
    void addStopFromLibrary(const Place& place);
    void removeStop(const Place& place);
    void moveStop(qint64 index, qint64 delta);
    void reverseStops();
    void clearStops();
    // Choosing two stops without a session keeps only the first two stops (the rest are dropped for good) and
    // recalculates the road path.
    void chooseRouteShape(RouteShape shape);
    void recalculateRoadRoute();
    // Also refreshes the road path when the walking rule changes.
    void setPace(TravelPace value);
    double paceSpeed() const;
    QString paceKmhLabel() const;
    // The route's points as it is followed: the road path when roads are chosen, else the stops.
    QList<Coordinate> activeRouteCoordinates() const;

    // The stops of a saved or imported route, with the shape their number calls for; the caller looks the road
    // path up.
    void load(const QList<Place>& stops);
    // A resumed session's route and pace, shown as they were.
    void showResumedStops(const QList<Place>& stops) { m_routeStops.set(stops); }
    void showResumedPace(TravelPace pace) { m_pace.set(pace); }
    void showResumedCustomKmh(double kmh) { m_customKmh.set(kmh); }
    // Looks the road path of a resumed route up, as after an edit.
    void lookUpResumedRoadPath();

Q_SIGNALS:
    QUILLO_ROUTE_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = RouteEditor;

    // The stops become the route's, and its road path is looked up again.
    void setStopsAndRecalculate(const QList<Place>& stops);
    bool walking() const;
    QCoro::Task<> nameStopByGeocoding(Place place);

    RouteEditorHost& m_host;
    RoadPathLookup& m_roadPath;

    QUILLO_ROUTE_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
