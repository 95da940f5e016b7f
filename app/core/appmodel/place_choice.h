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

// The values the choice publishes, one line each (see published.h).
#define QUILLO_PLACE_CHOICE_VALUES(X)                                                                                  \
    X(section, Section, AppSection, AppSection::change, writable)                                                      \
    X(selected, Selected, std::optional<Place>, std::nullopt, readOnly)                                                \
    X(focusSearch, FocusSearch, bool, false, writable)                                                                 \
    X(mapFocus, MapFocus, qint64, 0, writable)                                                                         \
    X(mapRegion, MapRegion, MapRegion, MapRegion(), writable)
// The operations the model offers the views as they are, one line each (see published.h).
#define QUILLO_PLACE_CHOICE_OPERATIONS(X)                                                                              \
    X(pick, (const Coordinate& coordinate), (coordinate))                                                              \
    X(requestSearchFocus, (), ())                                                                                      \
    X(select, (const Place& place, bool moveMap), (place, moveMap))                                                    \
    X(use, (const Place& place), (place))

namespace quillo {

class PlaceChoice final : public QObject {
    Q_OBJECT

public:
    using ReverseGeocode = std::function<QCoro::Task<PlaceNames>(Coordinate)>;
    // Without a geocoder no place is named.
    explicit PlaceChoice(ReverseGeocode reverseGeocode);

    QUILLO_PLACE_CHOICE_VALUES(QUILLO_PUBLISHED_GETTER)
    QUILLO_PLACE_CHOICE_VALUES(QUILLO_PUBLISHED_SETTER)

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
    QUILLO_PLACE_CHOICE_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = PlaceChoice;

    QCoro::Task<> nameSelectionByGeocoding(Place place);

    ReverseGeocode m_reverseGeocode;
    QUILLO_PLACE_CHOICE_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
