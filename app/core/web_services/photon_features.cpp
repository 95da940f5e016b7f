/*
 * Turns each GeoJSON feature of a Photon answer into a map item. The point geometry becomes the
 * coordinate, and selected properties fill the placemark, with blank or missing texts left unset.
 * Any malformed feature makes the whole parse fail.
 */
#include "app/core/web_services/photon_features.h"

#include "app/core/web_services/geojson.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillo {

namespace PhotonFeatures {
namespace {

std::optional<QString> text(const QJsonObject& properties, QLatin1StringView key)
{
    // Because the value is trimmed first, a value of only spaces counts as absent, just like a
    // missing key or a non-string value, which toString turns into an empty string.
    const QString value = properties.value(key).toString().trimmed();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

// Settlements are their own locality; everything else lies in the city Photon names.
std::optional<QString> locality(const QJsonObject& properties)
{
    if (auto city = text(properties, QLatin1StringView("city"))) {
        return city;
    }
    // For example, a feature of type "town" named "Arles" with no "city" property gets the
    // locality "Arles". A shop with no "city" gets none.
    const QString type = properties.value(QLatin1StringView("type")).toString();
    if (type == QLatin1StringView("city") || type == QLatin1StringView("town") ||
        type == QLatin1StringView("village")) {
        return text(properties, QLatin1StringView("name"));
    }
    return std::nullopt;
}

// A bare address has no name of its own: "12 Rue de Rivoli", or the street alone.
std::optional<QString> name(const QJsonObject& properties)
{
    if (auto own = text(properties, QLatin1StringView("name"))) {
        return own;
    }
    const auto street = text(properties, QLatin1StringView("street"));
    const auto number = text(properties, QLatin1StringView("housenumber"));
    if (street && number) {
        // A house number with no street gives none, because the number alone is never used as a
        // name.
        return *number + QLatin1Char(' ') + *street;
    }
    return street;
}

std::optional<MapItem> readFeature(const QJsonValue& value)
{
    const QJsonObject feature = value.toObject();
    const auto position = readGeoJsonPosition(
        feature.value(QLatin1StringView("geometry")).toObject().value(QLatin1StringView("coordinates")));
    if (!position) {
        return std::nullopt;
    }
    const QJsonObject properties = feature.value(QLatin1StringView("properties")).toObject();
    Placemark placemark;
    placemark.coordinate = *position;
    placemark.name = name(properties);
    placemark.thoroughfare = text(properties, QLatin1StringView("street"));
    placemark.locality = locality(properties);
    placemark.administrativeArea = text(properties, QLatin1StringView("state"));
    placemark.country = text(properties, QLatin1StringView("country"));
    // The item's title is the placemark's name, so both are unset together.
    return MapItem{placemark.name, placemark};
}

} // namespace

std::optional<QList<MapItem>> parse(const QJsonDocument& document)
{
    const QJsonValue features = document.object().value(QLatin1StringView("features"));
    // An empty "features" array is a valid answer with no items, not a failure.
    if (!features.isArray()) {
        return std::nullopt;
    }
    QList<MapItem> items;
    for (const QJsonValue& feature : features.toArray()) {
        auto item = readFeature(feature);
        if (!item) {
            return std::nullopt;
        }
        items.append(std::move(*item));
    }
    return items;
}

} // namespace PhotonFeatures

} // namespace quillo
