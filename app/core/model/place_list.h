#pragma once
#include "app/core/model/place.h"

#include <QList>

namespace quillo {

namespace PlaceList {

// The stops' coordinates in order, as the geometry functions take a path.
QList<Coordinate> coordinates(const QList<Place>& places);

} // namespace PlaceList

} // namespace quillo
