#pragma once
// Rounded rectangles with continuous (smoothed) corners: the curvature eases into the straight edges instead of
// jumping as a circular arc does. Every rounded shape of the window is drawn through this one path.
#include <QPainterPath>
#include <QRectF>

namespace quillo {

// The smoothed corner reaches this many radii along each edge.
inline constexpr qreal continuousCornerReach = 1.52866483;

// A rounded rectangle with continuous corners. Where the rectangle is too small for the smoothed corner (a capsule),
// the radius is clamped to half the short side and the corners are circular.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// A capsule (radius half the short side).
QPainterPath capsulePath(const QRectF& rect);

} // namespace quillo
