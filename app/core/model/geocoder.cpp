/*
 * Turns typed or pasted text into places and names bare coordinates. parseCoordinate tries the
 * map-link patterns first and then plain "latitude, longitude" text with optional hemisphere
 * letters. search sends a query that reads as a coordinate to reverse for its label, and sends any
 * other query to the place search service. Both service calls treat a thrown exception like an
 * empty answer, so neither coroutine fails. addressText and unique build the subtitles from a
 * placemark's fields.
 */
#include "app/core/model/geocoder.h"

#include "common/posix_number.h"

#include <QRegularExpression>
#include <cmath>

namespace quillo {

namespace Geocoder {
namespace {

const QString selectedLocation = QStringLiteral("Selected location");

// Any character above ASCII is refused before parsing, so only plain ASCII text reaches
// parseFiniteDouble.
std::optional<double> readPosixNumber(QStringView text)
{
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    return quillo::parseFiniteDouble(ascii);
}

bool inRange(double latitude, double longitude)
{
    return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

// The patterns are tried in order: "@lat,lon", then "ll=", "q=" or "query=". A match whose numbers
// are out of range falls through to the next pattern. For ".../@48.8584,2.2945,17z" the first
// pattern captures 48.8584 and 2.2945, and ",17z" is ignored.
std::optional<Coordinate> parseMapLink(const QString& text)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("@(-?[0-9]+(?:\\.[0-9]+)?),(-?[0-9]+(?:\\.[0-9]+)?)")),
        QRegularExpression(QStringLiteral("(?:ll|q|query)=(-?[0-9]+(?:\\.[0-9]+)?),(-?[0-9]+(?:\\.[0-9]+)?)")),
    };
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        const auto latitude = readPosixNumber(match.capturedView(1));
        const auto longitude = readPosixNumber(match.capturedView(2));
        if (latitude && longitude && inRange(*latitude, *longitude)) {
            return Coordinate{*latitude, *longitude};
        }
    }
    return std::nullopt;
}

// The S and W letters are noted before every mark is blanked. "33.8688° S, 151.2093° E" leaves
// "33.8688" and "151.2093", and the S turns the latitude into -33.8688. A number that is already
// negative keeps its sign.
std::optional<Coordinate> parsePlain(const QString& trimmed)
{
    QString text = trimmed.toUpper();
    const bool south = text.contains(QLatin1Char('S'));
    const bool west = text.contains(QLatin1Char('W'));
    for (const QChar mark :
         {QChar(0x00B0), QChar('('), QChar(')'), QChar(','), QChar('N'), QChar('S'), QChar('E'), QChar('W')}) {
        text.replace(mark, QLatin1Char(' '));
    }
    // Any Unicode white space separates, like the trimming before: pasted text brings no-break and thin spaces.
    const QStringList pieces = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Exactly two numbers are needed, so "48.8584 2.2945 17" is refused.
    if (pieces.size() != 2) {
        return std::nullopt;
    }
    auto latitude = readPosixNumber(pieces[0]);
    auto longitude = readPosixNumber(pieces[1]);
    if (!latitude || !longitude || !inRange(*latitude, *longitude)) {
        return std::nullopt;
    }
    if (south && *latitude > 0) {
        *latitude = -*latitude;
    }
    if (west && *longitude > 0) {
        *longitude = -*longitude;
    }
    return Coordinate{*latitude, *longitude};
}

QString addressText(const Placemark& placemark)
{
    QStringList parts;
    // Absent fields are skipped, and a locality equal to the administrative area appears once.
    for (const auto* part :
         {&placemark.thoroughfare, &placemark.locality, &placemark.administrativeArea, &placemark.country}) {
        if (*part) {
            parts.append(**part);
        }
    }
    return unique(parts).join(QStringLiteral(", "));
}

Place placeFromItem(const MapItem& item)
{
    const Coordinate c = item.placemark.coordinate;
    // The title falls back from the item's name to the placemark's name, then to "Place".
    const QString title = item.name.value_or(item.placemark.name.value_or(QStringLiteral("Place")));
    QString subtitle = addressText(item.placemark);
    if (subtitle.isEmpty()) {
        subtitle = coordinateText(c.latitude, c.longitude);
    }
    // Every call makes a fresh id, so the same item found twice gives two distinct places.
    return Place{QUuid::createUuid(), title, subtitle, c.latitude, c.longitude};
}

} // namespace

std::optional<Coordinate> parseCoordinate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Links go first because the other text inside a link would make plain parsing refuse it.
    if (const auto linked = parseMapLink(trimmed)) {
        return linked;
    }
    return parsePlain(trimmed);
}

QCoro::Task<QList<Place>> search(PlaceSearchService& placeSearch, ReverseGeocodingService& reverseGeocoding,
                                 QString query, std::optional<SearchRegion> near)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        co_return QList<Place>{};
    }
    // A coordinate query never reaches the place search and gives exactly one place.
    if (const auto coordinate = parseCoordinate(trimmed)) {
        const PlaceLabel label = co_await reverse(reverseGeocoding, *coordinate);
        co_return QList<Place>{
            Place{QUuid::createUuid(), label.title, label.subtitle, coordinate->latitude, coordinate->longitude}};
    }
    std::optional<QList<MapItem>> items;
    try {
        items = co_await placeSearch.search(trimmed, near);
    } catch (...) {
        // A service that throws counts as one that failed.
        items.reset();
    }
    QList<Place> places;
    if (!items) {
        co_return places;
    }
    // At most the first six items are kept, or fewer when the service returns fewer.
    for (const MapItem& item : items->mid(0, maximumResults)) {
        places.append(placeFromItem(item));
    }
    co_return places;
}

QCoro::Task<PlaceLabel> reverse(ReverseGeocodingService& reverseGeocoding, Coordinate coordinate)
{
    const QString fallbackSubtitle = coordinateText(coordinate.latitude, coordinate.longitude);
    std::optional<QList<Placemark>> placemarks;
    try {
        placemarks = co_await reverseGeocoding.reverseGeocode(coordinate);
    } catch (...) {
        placemarks.reset();
    }
    if (!placemarks || placemarks->isEmpty()) {
        co_return PlaceLabel{selectedLocation, fallbackSubtitle};
    }
    const Placemark& first = placemarks->front();
    // The title falls back from name to locality, then to "Selected location".
    const QString title = first.name.value_or(first.locality.value_or(selectedLocation));
    const QString address = addressText(first);
    // When the address repeats the title, the coordinate text is used instead. A placemark holding
    // only locality "Paris" gets title "Paris" and the coordinate text as its subtitle.
    co_return PlaceLabel{title, !address.isEmpty() && address != title ? address : fallbackSubtitle};
}

QStringList unique(const QStringList& texts)
{
    QStringList kept;
    // Each text is checked against the kept ones by a linear search.
    for (const QString& text : texts) {
        if (!kept.contains(text)) {
            kept.append(text);
        }
    }
    return kept;
}

} // namespace Geocoder

} // namespace quillo
