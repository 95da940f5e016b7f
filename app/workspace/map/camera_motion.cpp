#include "app/workspace/map/camera_motion.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// One coordinate of a cubic Bézier from (0,0) to (1,1) with control values a and b.
double bezier(double a, double b, double s)
{
    const double inverse = 1.0 - s;
    return 3.0 * inverse * inverse * s * a + 3.0 * inverse * s * s * b + s * s * s;
}

// The y of the timing curve at x, solving x(s) = t by bisection: exact enough and branch-free of edge cases.
double timingCurve(double x1, double y1, double x2, double y2, double t)
{
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2.0;
        if (bezier(x1, x2, middle) < t) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return bezier(y1, y2, (low + high) / 2.0);
}

} // namespace

double curveProgress(CameraCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case CameraCurve::linear:
        return t;
    case CameraCurve::easeInOut:
        return timingCurve(0.42, 0.0, 0.58, 1.0, t);
    case CameraCurve::easeOut:
        return timingCurve(0.0, 0.0, 0.58, 1.0, t);
    }
    return t;
}

CameraState interpolatedCamera(const CameraState& from, const CameraState& to, double progress)
{
    double dx = to.center.x() - from.center.x();
    dx -= std::round(dx); // the shorter way, across the antimeridian when that is nearer
    CameraState camera;
    camera.center =
        QPointF(from.center.x() + dx * progress, from.center.y() + (to.center.y() - from.center.y()) * progress);
    camera.zoom = from.zoom + (to.zoom - from.zoom) * progress;
    return clampedCamera(camera);
}

} // namespace quillo
