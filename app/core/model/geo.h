#pragma once
// Spherical-earth geometry (radius 6,371,000 m) and the short texts for distances, directions and travel times.
// Coordinates in decimal degrees, bearings in radians clockwise from north, distances in metres.
#include <QList>
#include <QString>

namespace quillo {

struct Coordinate {
    double latitude = 0.0;
    double longitude = 0.0;

    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

namespace Geo {

inline constexpr double earthRadiusMeters = 6371000.0;

struct AlongResult {
    Coordinate coordinate;
    bool arrived = false;
};

// Haversine great-circle distance.
double distance(const Coordinate& a, const Coordinate& b);

// Sum of the distances between consecutive points; 0 for fewer than two.
double length(const QList<Coordinate>& path);

// The point reached after travelling `distance` metres along the path. Segments shorter than 0.5 m are
// skipped; within a segment the point is interpolated straight in degrees.
AlongResult along(const QList<Coordinate>& path, double distance);

// The point reached going `meters` from `start` on `bearing`; the longitude is folded into -180...180.
Coordinate destination(const Coordinate& start, double bearing, double meters);

// "850 m" below a kilometre, else "2.4 km".
QString distanceLabel(double meters);

// "NE · 47°".
QString compassLabel(double bearing);

// "42s", "7 min", "1h 5m", "2h"; "—" for speeds of 0.2 m/s or less.
QString durationLabel(double meters, double speed);

} // namespace Geo

} // namespace quillo
