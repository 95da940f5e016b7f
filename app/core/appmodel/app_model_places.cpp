// Choosing places, and a route the library loads.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/detached_task.h"

#include <QPointer>

namespace quillo {

namespace {

// These are the sections that list stored items instead of the map. Actions that need the map or
// search leave them for the change section.
bool isLibrarySection(AppSection section)
{
    return section == AppSection::favorites || section == AppSection::history || section == AppSection::settings;
}

} // namespace

void AppModel::pick(const Coordinate& coordinate)
{
    // The selection is published at once with the bare coordinate, then renamed when reverse
    // geocoding answers.
    const Place picked = Place::picked(coordinate);
    m_selected.set(picked);
    detach(nameSelectionByGeocoding(picked), "naming the selection");
}

QCoro::Task<> AppModel::nameSelectionByGeocoding(Place place)
{
    QPointer<AppModel> self(this);
    // Nullopt when there is no geocoder or the lookup threw. The picked place then keeps its
    // original title.
    const std::optional<PlaceNames> names = co_await namesFor(place.coordinate());
    // Another place chosen meanwhile keeps its own name.
    if (!self || !names || !selected() || selected()->id != place.id) {
        co_return;
    }
    place.title = names->title;
    place.subtitle = names->subtitle;
    m_selected.set(place);
}

void AppModel::requestSearchFocus()
{
    if (isLibrarySection(section())) {
        m_section.set(AppSection::change);
    }
    m_focusSearch.set(true);
}

void AppModel::select(const Place& place, bool moveMap)
{
    m_selected.set(place);
    if (!moveMap) {
        return;
    }
    if (isLibrarySection(section())) {
        m_section.set(AppSection::change);
    }
    // mapFocus is a counter. Each increment is a new request to move the map, even to the place
    // already shown.
    m_mapFocus.set(mapFocus() + 1);
}

void AppModel::use(const Place& place)
{
    m_selected.set(place);
    // Unlike select(), this always switches to the change section and moves the map.
    m_section.set(AppSection::change);
    m_mapFocus.set(mapFocus() + 1);
}

void AppModel::loadRoute(const QList<Place>& stops)
{
    m_route.load(stops);
    // An empty route clears the selection. Otherwise its first stop becomes the selected place.
    m_selected.set(stops.isEmpty() ? std::nullopt : std::optional<Place>(stops.front()));
    m_section.set(AppSection::route);
    m_mapFocus.set(mapFocus() + 1);
    // Runs after the route is loaded, so the road path is computed from the new stops.
    recalculateRoadRoute();
}

} // namespace quillo
