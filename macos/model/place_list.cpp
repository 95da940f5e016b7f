/*
 * Converts lists of places to and from JSON arrays and collects their coordinates. Both
 * conversions are all or nothing: one place that cannot be written or read makes the whole result
 * empty. Coordinates keep the list's order, one per place.
 */
#include "macos/model/place_list.h"

namespace PlaceList {

std::optional<QJsonArray> toJson(const QList<Place>& places)
{
    QJsonArray array;
    for (const Place& place : places) {
        const auto object = place.toJson();
        if (!object) {
            return std::nullopt;
        }
        array.append(*object);
    }
    return array;
}

std::optional<QList<Place>> fromJson(const QJsonValue& value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    QList<Place> places;
    places.reserve(array.size());
    for (const QJsonValue& element : array) {
        auto place = Place::fromJson(element);
        // One bad element anywhere, even the last of many, discards every place already read.
        if (!place) {
            return std::nullopt;
        }
        places.append(std::move(*place));
    }
    return places;
}

QList<Coordinate> coordinates(const QList<Place>& places)
{
    QList<Coordinate> path;
    path.reserve(places.size());
    for (const Place& place : places) {
        path.append(place.coordinate());
    }
    return path;
}

} // namespace PlaceList
