#pragma once
// The place chosen and where the views show it: the chosen place, named by reverse geocoding when it was picked on the
// map; the section shown; the map's region and the requests to bring the chosen place into view; and the request to
// focus the search field. The session and the route change these through the model, as the views do.
#include "app/core/appmodel/map_region.h"
#include "app/core/appmodel/model_services.h"
#include "app/core/appmodel/published.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"
#include "app/core/model/place.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace quillo {

class PlaceChoice final : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppSection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(std::optional<Place> selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool focusSearch READ focusSearch WRITE setFocusSearch NOTIFY focusSearchChanged)
    Q_PROPERTY(qint64 mapFocus READ mapFocus WRITE setMapFocus NOTIFY mapFocusChanged)
    Q_PROPERTY(MapRegion mapRegion READ mapRegion WRITE setMapRegion NOTIFY mapRegionChanged)

public:
    using ReverseGeocode = std::function<QCoro::Task<PlaceNames>(Coordinate)>;
    // Without a geocoder no place is named.
    explicit PlaceChoice(ReverseGeocode reverseGeocode);

    // The section the sidebar shows.
    AppSection section() const { return m_section(); }
    void setSection(AppSection value) { m_section.set(value); }
    // The chosen place, if any.
    const std::optional<Place>& selected() const { return m_selected(); }
    // Set while the search field should take the keyboard focus.
    bool focusSearch() const { return m_focusSearch(); }
    void setFocusSearch(bool value) { m_focusSearch.set(value); }
    // Counts the requests to bring the chosen place into view.
    qint64 mapFocus() const { return m_mapFocus(); }
    void setMapFocus(qint64 value) { m_mapFocus.set(value); }
    // The region the map shows.
    const MapRegion& mapRegion() const { return m_mapRegion(); }
    void setMapRegion(const MapRegion& value) { m_mapRegion.set(value); }

    // The first place shown, with the map around it; without one the map shows its default region.
    void startAt(const std::optional<Place>& place);
    // A spot picked on the map becomes the chosen place, named once reverse geocoding answers.
    void pick(const Coordinate& coordinate);
    // The search field asks for focus, out of the library's sections.
    void requestSearchFocus();
    // Moving the map to the place also leaves the library's sections.
    void select(const Place& place, bool moveMap);
    // The place chosen, shown on the map in the change section.
    void use(const Place& place);
    // The first stop of a route just loaded, shown on the map in the route section.
    void showLoadedRoute(const QList<Place>& stops);
    // The map brings the chosen place into view.
    void focusMap() { m_mapFocus.set(mapFocus() + 1); }
    // The names reverse geocoding gives the coordinate; none without a geocoder or when it failed. Touches nothing
    // of the choice after its wait.
    QCoro::Task<std::optional<PlaceNames>> namesFor(Coordinate coordinate);

Q_SIGNALS:
    void sectionChanged();
    void selectedChanged();
    void focusSearchChanged();
    void mapFocusChanged();
    void mapRegionChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    QCoro::Task<> nameSelectionByGeocoding(Place place);

    ReverseGeocode m_reverseGeocode;
    Published<AppSection, PlaceChoice> m_section{this, &PlaceChoice::sectionChanged, AppSection::change};
    Published<std::optional<Place>, PlaceChoice> m_selected{this, &PlaceChoice::selectedChanged, std::nullopt};
    Published<bool, PlaceChoice> m_focusSearch{this, &PlaceChoice::focusSearchChanged, false};
    Published<qint64, PlaceChoice> m_mapFocus{this, &PlaceChoice::mapFocusChanged, 0};
    Published<MapRegion, PlaceChoice> m_mapRegion{this, &PlaceChoice::mapRegionChanged, MapRegion()};
};

} // namespace quillo
