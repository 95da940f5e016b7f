#pragma once
// Plain geographic values the map widget speaks in; the app converts its own region type at the edge.
#include <QMetaType>

namespace quillo {

struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;

    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// A centre and the spans shown around it, in degrees.
struct GeoRegion {
    double centerLatitude = 0.0;
    double centerLongitude = 0.0;
    double latitudeDelta = 0.0;
    double longitudeDelta = 0.0;

    friend bool operator==(const GeoRegion&, const GeoRegion&) = default;
};

} // namespace quillo

Q_DECLARE_METATYPE(quillo::GeoPoint)
Q_DECLARE_METATYPE(quillo::GeoRegion)
