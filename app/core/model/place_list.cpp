/*
 * Turns an ordered list of places into the coordinate path the geometry functions take, keeping
 * their order.
 */
#include "app/core/model/place_list.h"

namespace quillo {

namespace PlaceList {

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

} // namespace quillo
