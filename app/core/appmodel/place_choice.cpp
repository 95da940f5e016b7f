/*
 * Holds the chosen place and where the views show it: the section, the map region and two focus
 * requests. pick shows an unnamed place at once and names it later through the reverse geocoder.
 * The other choosers set the place, may leave the library's sections, and bump a counter that asks
 * the map to bring the place into view.
 */
#include "app/core/appmodel/place_choice.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/failure_log.h"

#include <QPointer>

#include <utility>

namespace quillo {

namespace {

bool isLibrarySection(AppSection section)
{
    // Any other section stays as it is when the map is brought forward.
    return section == AppSection::favorites || section == AppSection::history || section == AppSection::settings;
}

} // namespace

PlaceChoice::PlaceChoice(ReverseGeocode reverseGeocode)
    : m_reverseGeocode(std::move(reverseGeocode))
{}

void PlaceChoice::startAt(const std::optional<Place>& place)
{
    // Without a place the earlier selection stays, and the map centres on it at a 0.05 span if
    // there is one.
    if (place) {
        m_selected.set(place);
    }
    m_mapRegion.set(selected() ? regionAround(selected()->latitude, selected()->longitude, 0.05) : defaultRegion());
}

void PlaceChoice::pick(const Coordinate& coordinate)
{
    // The place is shown at once under its picked names, and renamed only if it is still the
    // selection when geocoding answers.
    const Place picked = Place::picked(coordinate);
    m_selected.set(picked);
    detach(nameSelectionByGeocoding(picked), "naming the selection");
}

QCoro::Task<> PlaceChoice::nameSelectionByGeocoding(Place place)
{
    QPointer<PlaceChoice> self(this);
    const std::optional<PlaceNames> names = co_await namesFor(place.coordinate());
    // Another place chosen meanwhile keeps its own name.
    if (!self || !names || !selected() || selected()->id != place.id) {
        co_return;
    }
    place.title = names->title;
    place.subtitle = names->subtitle;
    m_selected.set(place);
}

QCoro::Task<std::optional<PlaceNames>> PlaceChoice::namesFor(Coordinate coordinate)
{
    if (!m_reverseGeocode) {
        co_return std::nullopt;
    }
    // The geocoder is copied into the task, so the awaited call does not rely on the member.
    const auto geocode = m_reverseGeocode;
    try {
        co_return co_await geocode(coordinate);
    } catch (...) {
        logCaughtFailure("reverse geocoding");
        co_return std::nullopt;
    }
}

void PlaceChoice::requestSearchFocus()
{
    if (isLibrarySection(section())) {
        m_section.set(AppSection::change);
    }
    // Only set here; clearing it is left to the setter.
    m_focusSearch.set(true);
}

void PlaceChoice::select(const Place& place, bool moveMap)
{
    m_selected.set(place);
    if (!moveMap) {
        return;
    }
    if (isLibrarySection(section())) {
        m_section.set(AppSection::change);
    }
    focusMap();
}

void PlaceChoice::use(const Place& place)
{
    m_selected.set(place);
    m_section.set(AppSection::change);
    focusMap();
}

void PlaceChoice::showLoadedRoute(const QList<Place>& stops)
{
    // An empty list clears the selection but still switches to the route section.
    m_selected.set(stops.isEmpty() ? std::nullopt : std::optional<Place>(stops.front()));
    m_section.set(AppSection::route);
    focusMap();
}

} // namespace quillo
