/*
 * Computes where the map camera goes. Each rule returns a new region centred on a chosen place or
 * scaled from the current one, and leaves the current region untouched.
 */
#include "app/gui/workspace/camera_rules.h"

#include "app/gui/map/map_camera.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

MapRegion centredOn(const Place& place, double latitudeDelta, double longitudeDelta)
{
    return {place.latitude, place.longitude, latitudeDelta, longitudeDelta};
}

} // namespace

std::optional<MapRegion> focusRegion(const MapRegion& current, const std::optional<Place>& selected,
                                     const std::optional<Place>& live)
{
    // The selection wins over the live place. Each delta is only ever lowered: a 0.5 by 0.3 view
    // becomes 0.04 by 0.04, and a 0.01 by 0.02 view becomes 0.01 by 0.02.
    const std::optional<Place>& target = selected ? selected : live;
    if (!target) {
        return std::nullopt;
    }
    return centredOn(*target, std::min(current.latitudeDelta, 0.04), std::min(current.longitudeDelta, 0.04));
}

MapRegion followRegion(const MapRegion& current, const Place& live)
{
    return centredOn(live, current.latitudeDelta, current.longitudeDelta);
}

MapRegion zoomRegion(const MapRegion& current, double factor)
{
    MapRegion region = current;
    // Each delta is clamped on its own. When one delta reaches a bound and the other does not, the
    // span's proportions change.
    region.latitudeDelta = std::clamp(current.latitudeDelta * factor, kMinimumSpan, kMaximumSpan);
    region.longitudeDelta = std::clamp(current.longitudeDelta * factor, kMinimumSpan, kMaximumSpan);
    return region;
}

std::optional<MapRegion> recenterRegion(const MapRegion& current, const std::optional<Place>& live,
                                        const std::optional<Place>& selected)
{
    const std::optional<Place>& target = live ? live : selected;
    if (!target) {
        return std::nullopt;
    }
    // Only the latitude delta decides. A 0.3 by 0.01 view resets both deltas to 0.04, while a view
    // of exactly 0.2 keeps its span.
    if (current.latitudeDelta > 0.2) {
        return centredOn(*target, 0.04, 0.04);
    }
    return centredOn(*target, current.latitudeDelta, current.longitudeDelta);
}

bool pinHiddenByLiveMarker(const Place& selected, const std::optional<Place>& live)
{
    // Both coordinates must be within the tolerance, and a missing live place never hides the pin.
    return live && std::abs(selected.latitude - live->latitude) < 0.00001 &&
           std::abs(selected.longitude - live->longitude) < 0.00001;
}

} // namespace quillo
