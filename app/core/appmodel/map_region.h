#pragma once
// The map camera's region, in degrees.
#include <QString>

namespace quillo {

struct MapRegion {
    double centerLatitude = 0.0;
    double centerLongitude = 0.0;
    double latitudeDelta = 0.0;
    double longitudeDelta = 0.0;

    friend bool operator==(const MapRegion&, const MapRegion&) = default;
};

// A square region around a point.
MapRegion regionAround(double latitude, double longitude, double span);

// The start-up region for a two-letter region code ("US", "SG"); unknown or empty codes give the world view.
MapRegion defaultRegionForCode(const QString& regionCode);

// The start-up region for the current locale's region.
MapRegion defaultRegion();

} // namespace quillo
