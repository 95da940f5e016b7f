#pragma once
// Fewer points for a long line at a given scale: the points a line drawn at that scale cannot show.
#include <QList>
#include <QPointF>

namespace quillo {

// The line through a subset of the points (the first and the last always kept) that strays from the full line by
// no more than `tolerance`, in the points' units (Douglas-Peucker).
QList<QPointF> simplifiedPolyline(const QList<QPointF>& points, double tolerance);

} // namespace quillo
