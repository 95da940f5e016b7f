#include "app/core/appmodel/session/measured_path.h"

#include <algorithm>

namespace quillo {

namespace {
// Geo::along steps over shorter segments: a doubled point in a road path must not stall the motion.
constexpr double kShortestCountedSegment = 0.5;
} // namespace

MeasuredPath::MeasuredPath(QList<Coordinate> points)
    : m_points(std::move(points))
{
    double counted = 0.0;
    m_counted.reserve(m_points.size() > 1 ? std::size_t(m_points.size() - 1) : 0);
    for (qsizetype i = 0; i + 1 < m_points.size(); ++i) {
        const double d = Geo::distance(m_points.at(i), m_points.at(i + 1));
        m_length += d;
        if (d < kShortestCountedSegment) {
            continue;
        }
        m_counted.push_back({i, counted, d});
        counted += d;
    }
}

Geo::AlongResult MeasuredPath::along(double distance) const
{
    if (m_points.empty()) {
        return {Coordinate{0.0, 0.0}, true};
    }
    if (m_points.size() == 1) {
        return {m_points.front(), true};
    }
    if (distance <= 0.0) {
        return {m_points.front(), false};
    }
    // The first counted segment whose end reaches the distance holds the point.
    const auto it =
        std::lower_bound(m_counted.begin(), m_counted.end(), distance,
                         [](const CountedSegment& segment, double d) { return segment.start + segment.length < d; });
    if (it == m_counted.end()) {
        return {m_points.back(), true};
    }
    const Coordinate& a = m_points.at(it->from);
    const Coordinate& b = m_points.at(it->from + 1);
    const double f = std::clamp((distance - it->start) / it->length, 0.0, 1.0);
    return {Coordinate{a.latitude + (b.latitude - a.latitude) * f, a.longitude + (b.longitude - a.longitude) * f},
            false};
}

} // namespace quillo
