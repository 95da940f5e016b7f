#pragma once
// Editing rules of the route's stop list, applied by the model once its gates have passed.
#include <QList>

#include "app/core/model/modes.h"
#include "app/core/model/place.h"

namespace quillo {

inline constexpr qsizetype kMostStopsAdded = 32;

// Shape two keeps start and destination (a third stop replaces the destination at index 1); shape many appends
// up to 32 stops and then replaces the last one.
void addStopByShape(QList<Place>& stops, const Place& place, RouteShape shape);

// Swaps the stops at index and index + delta; false (and nothing changed) when either lies outside the list.
bool swapStops(QList<Place>& stops, qsizetype index, qsizetype delta);

// Removes every stop with the place's id, keeping the others in order.
void removeStopsWithId(QList<Place>& stops, const Place& place);

// A loaded or imported route of n stops: two stops keep the start-and-destination shape, more need many.
RouteShape shapeForStopCount(qsizetype count);

} // namespace quillo
