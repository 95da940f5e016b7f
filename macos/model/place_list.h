#pragma once
// JSON arrays of places, as saved routes and the stored session hold them.
#include "macos/model/place.h"

#include <QJsonArray>
#include <QList>

namespace PlaceList {

std::optional<QJsonArray> toJson(const QList<Place>& places);
// Fails as a whole when the value is no array or any element is no valid place.
std::optional<QList<Place>> fromJson(const QJsonValue& value);
QList<Coordinate> coordinates(const QList<Place>& places);

} // namespace PlaceList
