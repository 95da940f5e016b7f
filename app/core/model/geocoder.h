#pragma once
// Turns what the user types into places: typed coordinates and coordinates inside pasted map links, place
// search through the search service, and a title and subtitle for a bare coordinate.
#include "app/core/model/map_services.h"
#include "app/core/model/place.h"

#include <QStringList>

namespace quillo {

namespace Geocoder {

inline constexpr qsizetype maximumResults = 6;

struct PlaceLabel {
    QString title;
    QString subtitle;

    friend bool operator==(const PlaceLabel&, const PlaceLabel&) = default;
};

// "48.8584, 2.2945", "33.8688° S, 151.2093° E", ".../@48.8584,2.2945,17z", "...?ll=48.8584,2.2945"; none for
// anything else or out of range.
std::optional<Coordinate> parseCoordinate(const QString& text);

// Up to six places: the typed coordinate itself (named by a reverse lookup) or the search service's answers.
// A blank query asks no service. Never fails; the services must outlive the call.
QCoro::Task<QList<Place>> search(PlaceSearchService& placeSearch, ReverseGeocodingService& reverseGeocoding,
                                 QString query, std::optional<SearchRegion> near);

// The first placemark's name (or locality) and address; "Selected location" and the coordinate text when the
// lookup fails or says nothing more.
QCoro::Task<PlaceLabel> reverse(ReverseGeocodingService& reverseGeocoding, Coordinate coordinate);

// The texts with repeats removed, first occurrences kept in order.
QStringList unique(const QStringList& texts);

} // namespace Geocoder

} // namespace quillo
