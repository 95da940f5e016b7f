/*
 * Simplifies a polyline by keeping only the points that stray farther than a tolerance from the
 * line between kept points. A flag per point marks what is kept, and an explicit stack holds the
 * spans still to check. Each span keeps its farthest interior point when that point lies beyond
 * the tolerance, and splits there into two spans. The result is the kept points in their original
 * order.
 */
#include "app/gui/map/polyline_simplify.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quillo {

namespace {

// Squared distance of a point from the segment a-b.
double squaredDistanceToSegment(QPointF point, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    // t is where the point's projection falls along a-b, as a fraction. For a zero-length segment
    // it is 0, which measures plain distance to a. Clamping sends points past an end to that end:
    // for a=(0,0), b=(2,0) and point (3,1), t=1.5 becomes 1, giving a squared distance of 1.
    double t = length > 0 ? QPointF::dotProduct(point - a, ab) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF off = point - (a + ab * t);
    return QPointF::dotProduct(off, off);
}

} // namespace

QList<QPointF> simplifiedPolyline(const QList<QPointF>& points, double tolerance)
{
    // Three points are the fewest that can lose one. A tolerance of zero or below, or NaN (which
    // the negated test also catches), returns the line unchanged.
    if (points.size() < 3 || !(tolerance > 0)) {
        return points;
    }
    // Distances are compared squared, so a tolerance of 2 gives a limit of 4 and no square root is
    // taken per point.
    const double limit = tolerance * tolerance;
    std::vector<bool> keep(points.size(), false);
    keep.front() = true;
    keep.back() = true;
    // An explicit stack: a line of many thousand points must not recurse as deep.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    spans.emplace_back(0, points.size() - 1);
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = -1;
        qsizetype index = -1;
        for (qsizetype i = first + 1; i < last; ++i) {
            const double distance = squaredDistanceToSegment(points[i], points[first], points[last]);
            if (distance > farthest) {
                farthest = distance;
                index = i;
            }
        }
        // A span with no interior point (index still -1), or none beyond the tolerance, ends here.
        // The split point closes one half and opens the other.
        if (index >= 0 && farthest > limit) {
            keep[index] = true;
            spans.emplace_back(first, index);
            spans.emplace_back(index, last);
        }
    }
    QList<QPointF> result;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (keep[i]) {
            result.append(points[i]);
        }
    }
    return result;
}

} // namespace quillo
