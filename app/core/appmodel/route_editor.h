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
    Q_PROPERTY(QList<Place> routeStops READ routeStops NOTIFY routeStopsChanged)
    Q_PROPERTY(RouteShape routeShape READ routeShape WRITE setRouteShape NOTIFY routeShapeChanged)
    Q_PROPERTY(RouteLoopMode routeLoopMode READ routeLoopMode WRITE setRouteLoopMode NOTIFY routeLoopModeChanged)
    Q_PROPERTY(TravelPace pace READ pace WRITE setPace NOTIFY paceChanged)
    Q_PROPERTY(double customKmh READ customKmh WRITE setCustomKmh NOTIFY customKmhChanged)

public:
    RouteEditor(RouteEditorHost& host, RoadPathLookup& roadPath);
    ~RouteEditor() override;

    // The route's stops, in travel order.
    const QList<Place>& routeStops() const { return m_routeStops(); }
    // Whether the route is a start and a destination or many stops.
    RouteShape routeShape() const { return m_routeShape(); }
    void setRouteShape(RouteShape value) { m_routeShape.set(value); }
    // Whether the route is followed once, over and over, or there and back.
    RouteLoopMode routeLoopMode() const { return m_routeLoopMode(); }
    void setRouteLoopMode(RouteLoopMode value) { m_routeLoopMode.set(value); }
    // The pace the route is travelled at.
    TravelPace pace() const { return m_pace(); }
    // The speed of the custom pace, in km/h.
    double customKmh() const { return m_customKmh(); }
    void setCustomKmh(double value) { m_customKmh.set(value); }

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
    void routeStopsChanged();
    void routeShapeChanged();
    void routeLoopModeChanged();
    void paceChanged();
    void customKmhChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    // The stops become the route's, and its road path is looked up again.
    void setStopsAndRecalculate(const QList<Place>& stops);
    bool walking() const;
    QCoro::Task<> nameStopByGeocoding(Place place);

    RouteEditorHost& m_host;
    RoadPathLookup& m_roadPath;

    Published<QList<Place>, RouteEditor> m_routeStops{this, &RouteEditor::routeStopsChanged};
    Published<RouteShape, RouteEditor> m_routeShape{this, &RouteEditor::routeShapeChanged, RouteShape::two};
    Published<RouteLoopMode, RouteEditor> m_routeLoopMode{this, &RouteEditor::routeLoopModeChanged,
                                                          RouteLoopMode::once};
    Published<TravelPace, RouteEditor> m_pace{this, &RouteEditor::paceChanged, TravelPace::walk};
    Published<double, RouteEditor> m_customKmh{this, &RouteEditor::customKmhChanged, 18.0};
};

} // namespace quillo
