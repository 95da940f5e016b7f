#pragma once
// Animated camera moves: the centre glides in world units along the shorter way round the world and the zoom
// (the logarithm of the span) changes linearly, so zooming feels even at every scale. How the progress eases is
// the window's own motion (app/gui/kit/motion.h).
#include "app/gui/kit/motion.h"
#include "app/gui/map/map_camera.h"

#include <optional>

namespace quillo {

// The camera a fraction `progress` (0...1) of the way from `from` to `to`.
CameraState interpolatedCamera(const CameraState& from, const CameraState& to, double progress);

// When a glide from `from` to `to` along `curve` next brings the camera to another whole device pixel (at `ratio`)
// from `shown` (see pixelStepFrom), in seconds from the glide's start and later than `after`, to the millisecond;
// none before the glide's end.
std::optional<double> nextPixelStep(const CameraState& from, const CameraState& to, const Curve& curve,
                                    const CameraState& shown, double ratio, double after);

} // namespace quillo
