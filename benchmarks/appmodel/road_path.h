#pragma once
// The benchmarks' road: a winding street path of about 5 m segments, like a road lookup returns for a long
// drive, and the number of 0.35 s steps in an hour.
#include <random>

#include <QList>

#include "app/core/model/geo.h"

namespace benchpath {

inline constexpr int kPathPoints = 10000;
inline constexpr int kStepsPerHour = 10286; // 3600 s / 0.35 s

inline QList<quillo::Coordinate> roadPath(int points)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> turn(-0.4, 0.4);
    QList<quillo::Coordinate> path;
    path.reserve(points);
    path.append({48.137, 11.575});
    double bearing = 0.7;
    for (int i = 1; i < points; ++i) {
        bearing += turn(random);
        path.append(quillo::Geo::destination(path.back(), bearing, 5.0));
    }
    return path;
}

} // namespace benchpath
