#include "app/appmodel/measured_path.h"

#include <algorithm>

namespace quillo {

namespace {
// Geo::along steps over shorter segments: a doubled point in a road path must not stall the motion.
constexpr double kShortestCountedSegment = 0.5;
} // namespace

MeasuredPath::MeasuredPath(QList<Coordinate> points)
    : points_(std::move(points))
{
    double counted = 0.0;
    counted_.reserve(points_.size() > 1 ? std::size_t(points_.size() - 1) : 0);
    for (qsizetype i = 0; i + 1 < points_.size(); ++i) {
        const double d = Geo::distance(points_.at(i), points_.at(i + 1));
        length_ += d;
        if (d < kShortestCountedSegment) {
            continue;
        }
        counted_.push_back({i, counted, d});
        counted += d;
    }
}

Geo::AlongResult MeasuredPath::along(double distance) const
{
    if (points_.empty()) {
        return {Coordinate{0.0, 0.0}, true};
    }
    if (points_.size() == 1) {
        return {points_.front(), true};
    }
    if (distance <= 0.0) {
        return {points_.front(), false};
    }
    // The first counted segment whose end reaches the distance holds the point.
    const auto it =
        std::lower_bound(counted_.begin(), counted_.end(), distance,
                         [](const CountedSegment& segment, double d) { return segment.start + segment.length < d; });
    if (it == counted_.end()) {
        return {points_.back(), true};
    }
    const Coordinate& a = points_.at(it->from);
    const Coordinate& b = points_.at(it->from + 1);
    const double f = std::clamp((distance - it->start) / it->length, 0.0, 1.0);
    return {Coordinate{a.latitude + (b.latitude - a.latitude) * f, a.longitude + (b.longitude - a.longitude) * f},
            false};
}

} // namespace quillo
