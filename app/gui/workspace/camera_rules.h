#pragma once
// The pane's camera rules as pure functions: each takes the model's region and what it needs, and gives the
// region to write and glide to, or none when the rule has no target.
#include "app/core/appmodel/map_region.h"
#include "app/core/model/place.h"

#include <optional>

namespace quillo {

// Centre on the selection, else the live place; each delta capped at 0.04.
std::optional<MapRegion> focusRegion(const MapRegion& current, const std::optional<Place>& selected,
                                     const std::optional<Place>& live);

// Centre on the live place with the span unchanged.
MapRegion followRegion(const MapRegion& current, const Place& live);

// Both deltas scaled by the factor and held to kMinimumSpan...kMaximumSpan, centre unchanged.
MapRegion zoomRegion(const MapRegion& current, double factor);

// Centre on the live place, else the selection; a latitude delta above 0.2 becomes 0.04 x 0.04.
std::optional<MapRegion> recenterRegion(const MapRegion& current, const std::optional<Place>& live,
                                        const std::optional<Place>& selected);

// The selection pin is left out when the live place lies on the same spot (closer than 0.00001 degrees in both).
bool pinHiddenByLiveMarker(const Place& selected, const std::optional<Place>& live);

} // namespace quillo
