#pragma once
// A path measured once: the segment lengths are summed up front so that finding the point at a travelled
// distance is a binary search instead of a walk over every segment. Motion steps ask this thousands of times
// per path, and road paths run to thousands of points.
#include <QList>
#include <cstddef>
#include <vector>

#include "app/core/model/geo.h"

namespace quillo {

class MeasuredPath {
public:
    MeasuredPath() = default;
    explicit MeasuredPath(QList<Coordinate> points);

    const QList<Coordinate>& points() const { return m_points; }
    // The same sum as Geo::length: every segment counts, the short ones too.
    double length() const { return m_length; }
    // The same answer as Geo::along: segments under half a metre are stepped over without using up distance,
    // and the point is interpolated linearly in degrees inside the segment that holds the distance.
    Geo::AlongResult along(double distance) const;

private:
    struct CountedSegment {
        qsizetype from = 0; // index of the segment's first point
        double start = 0.0; // counted distance before the segment
        double length = 0.0;
    };

    QList<Coordinate> m_points;
    std::vector<CountedSegment> m_counted;
    double m_length = 0.0;
};

} // namespace quillo
