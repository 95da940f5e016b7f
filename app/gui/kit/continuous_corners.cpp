/*
 * Builds the outlines of rounded shapes. A smoothed rectangle is four straight edges joined by
 * three cubic pieces at each corner. Where the smoothed corner cannot fit, it falls back to square
 * or circular corners. A capsule is a plain rounded rectangle whose radius is half the short side.
 */
#include "app/gui/kit/continuous_corners.h"

#include <algorithm>

namespace quillo {

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal shortSide = std::min(rect.width(), rect.height());
    // A zero or negative radius, or an empty rectangle, gives square corners.
    if (radius <= 0 || shortSide <= 0) {
        path.addRect(rect);
        return path;
    }
    // Each edge must hold two corners of continuousCornerReach radii each. For a 100 by 40
    // rectangle, radius 12 reaches about 18.3 along an edge, which is within half the short side
    // (20), so it is smoothed. Radius 14 reaches about 21.4, so it falls back to circular corners
    // of radius min(14, 20) = 14.
    if (radius * continuousCornerReach > shortSide / 2) {
        const qreal r = std::min(radius, shortSide / 2);
        path.addRoundedRect(rect, r, r);
        return path;
    }
    // For a QRectF, right() is left plus width and bottom() is top plus height, so the outline
    // covers the whole rectangle.
    const qreal l = rect.left();
    const qreal t = rect.top();
    const qreal r = rect.right();
    const qreal b = rect.bottom();
    const qreal k = radius;
    // One smoothed corner is three cubic pieces; the factors place their points in units of the radius.
    path.moveTo(l + 1.52866483 * k, t);
    path.lineTo(r - 1.52866471 * k, t);
    path.cubicTo(r - 1.08849323 * k, t, r - 0.86840689 * k, t + 0.02229235 * k, r - 0.66993427 * k, t + 0.06549600 * k);
    path.cubicTo(r - 0.37282115 * k, t + 0.17778949 * k, r - 0.17778718 * k, t + 0.37282372 * k, r - 0.06549569 * k,
                 t + 0.66993493 * k);
    path.cubicTo(r - 0.02229172 * k, t + 0.86840914 * k, r, t + 1.08849423 * k, r, t + 1.52866483 * k);
    path.lineTo(r, b - 1.52866471 * k);
    path.cubicTo(r, b - 1.08849323 * k, r - 0.02229235 * k, b - 0.86840689 * k, r - 0.06549600 * k, b - 0.66993427 * k);
    path.cubicTo(r - 0.17778949 * k, b - 0.37282115 * k, r - 0.37282372 * k, b - 0.17778718 * k, r - 0.66993493 * k,
                 b - 0.06549569 * k);
    path.cubicTo(r - 0.86840914 * k, b - 0.02229172 * k, r - 1.08849423 * k, b, r - 1.52866483 * k, b);
    path.lineTo(l + 1.52866471 * k, b);
    path.cubicTo(l + 1.08849323 * k, b, l + 0.86840689 * k, b - 0.02229235 * k, l + 0.66993427 * k, b - 0.06549600 * k);
    path.cubicTo(l + 0.37282115 * k, b - 0.17778949 * k, l + 0.17778718 * k, b - 0.37282372 * k, l + 0.06549569 * k,
                 b - 0.66993493 * k);
    path.cubicTo(l + 0.02229172 * k, b - 0.86840914 * k, l, b - 1.08849423 * k, l, b - 1.52866483 * k);
    path.lineTo(l, t + 1.52866471 * k);
    path.cubicTo(l, t + 1.08849323 * k, l + 0.02229235 * k, t + 0.86840689 * k, l + 0.06549600 * k, t + 0.66993427 * k);
    path.cubicTo(l + 0.17778949 * k, t + 0.37282115 * k, l + 0.37282372 * k, t + 0.17778718 * k, l + 0.66993493 * k,
                 t + 0.06549569 * k);
    path.cubicTo(l + 0.86840914 * k, t + 0.02229172 * k, l + 1.08849423 * k, t, l + 1.52866483 * k, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    // Half the short side turns both short ends into full semicircles.
    const qreal r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace quillo
