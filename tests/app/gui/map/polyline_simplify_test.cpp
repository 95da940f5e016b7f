/*
 * Tests simplifiedPolyline on three kinds of input. A path with one sharp corner must shrink to
 * its two ends and the corner. A sampled sine wave must keep fewer than 400 of its 2000 points,
 * with every original point still within tolerance of the kept line. Two-point lines and zero
 * tolerance must come back unchanged. distanceToLine checks that tolerance by taking the shortest
 * distance from a point to any segment of the kept line.
 */
#include "app/gui/map/polyline_simplify.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace quillo {
namespace {

double distanceToLine(QPointF point, const QList<QPointF>& line)
{
    double best = INFINITY;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF ab = line[i + 1] - line[i];
        const double length = QPointF::dotProduct(ab, ab);
        // The projection is clamped to 0..1 so the nearest point stays on the segment, and a
        // zero-length segment falls back to its start. Example: point (5,3) against (0,0)-(10,0)
        // gives t=0.5, an offset of (0,3) and a distance of 3.
        const double t = length > 0 ? std::clamp(QPointF::dotProduct(point - line[i], ab) / length, 0.0, 1.0) : 0.0;
        const QPointF off = point - (line[i] + ab * t);
        best = std::min(best, std::hypot(off.x(), off.y()));
    }
    return best;
}

TEST(PolylineSimplify, KeepsEndsAndCornersAndDropsWhatCannotShow)
{
    // A straight run with a sharp corner: only the ends and the corner matter.
    QList<QPointF> corner;
    for (int i = 0; i <= 100; ++i) {
        corner.append(QPointF(i, 0));
    }
    for (int i = 1; i <= 100; ++i) {
        corner.append(QPointF(100, i));
    }
    EXPECT_EQ(simplifiedPolyline(corner, 0.2), (QList<QPointF>{{0, 0}, {100, 0}, {100, 100}}));

    // A smooth wave keeps far fewer points, and none of the dropped ones strays past the tolerance.
    QList<QPointF> wave;
    for (int i = 0; i < 2000; ++i) {
        wave.append(QPointF(i * 0.75, 40 * std::sin(i / 150.0)));
    }
    const QList<QPointF> kept = simplifiedPolyline(wave, 0.2);
    EXPECT_LT(kept.size(), 400);
    EXPECT_EQ(kept.front(), wave.front());
    EXPECT_EQ(kept.back(), wave.back());
    for (const QPointF& point : wave) {
        // The 1e-9 slack absorbs floating-point rounding when a kept segment sits exactly at the
        // tolerance.
        EXPECT_LE(distanceToLine(point, kept), 0.2 + 1e-9);
    }
}

TEST(PolylineSimplify, ShortLinesAndNoToleranceStayAsTheyAre)
{
    const QList<QPointF> two{{0, 0}, {5, 5}};
    EXPECT_EQ(simplifiedPolyline(two, 1.0), two);
    const QList<QPointF> three{{0, 0}, {1, 0.01}, {2, 0}};
    EXPECT_EQ(simplifiedPolyline(three, 0.0), three);
    // The middle point lies 0.01 off the chord, under the 0.1 tolerance, so only the two ends
    // remain.
    EXPECT_EQ(simplifiedPolyline(three, 0.1).size(), 2);
}

} // namespace
} // namespace quillo
