/*
 * Blends two camera states and finds when a glide next changes what is drawn. interpolatedCamera
 * moves the centre and the zoom linearly by progress, going the short way across the world's seam,
 * and clamps the result. nextPixelStep samples the eased curve at 1 ms steps through
 * interpolatedCamera until pixelStepFrom gives a camera other than the one shown.
 */
#include "app/gui/map/camera_motion.h"

#include <cmath>

namespace quillo {

CameraState interpolatedCamera(const CameraState& from, const CameraState& to, double progress)
{
    double dx = to.center.x() - from.center.x();
    // x is in world widths, so dx is wrapped into roughly −0.5…0.5. For example, going from 0.9 to
    // 0.1 gives −0.8, and −0.8 − round(−0.8) = 0.2, a glide forward across the edge.
    dx -= std::round(dx); // the shorter way, across the antimeridian when that is nearer
    CameraState camera;
    camera.center =
        QPointF(from.center.x() + dx * progress, from.center.y() + (to.center.y() - from.center.y()) * progress);
    camera.zoom = from.zoom + (to.zoom - from.zoom) * progress;
    // The result goes through clampedCamera because from.x + dx·progress can leave the world's
    // range.
    return clampedCamera(camera);
}

std::optional<double> nextPixelStep(const CameraState& from, const CameraState& to, const Curve& curve,
                                    const CameraState& shown, double ratio, double after)
{
    constexpr double kResolution = 0.001;
    const double duration = curve.seconds();
    // Time starts at the next whole millisecond strictly after `after`. For example, after =
    // 0.0123 gives 0.013, and after = 0.012 also gives 0.013. Sampling stops before the duration
    // ends, and if no step moves a pixel the result is nullopt.
    for (double time = (std::floor(after / kResolution) + 1) * kResolution; time < duration; time += kResolution) {
        const CameraState camera = interpolatedCamera(from, to, curve.valueAt(time / duration));
        if (pixelStepFrom(shown, camera, ratio) != shown) {
            return time;
        }
    }
    return std::nullopt;
}

} // namespace quillo
