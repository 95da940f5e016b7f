#pragma once
// Animated camera moves: the centre glides in world units along the shorter way round the world and the zoom
// (the logarithm of the span) changes linearly, so zooming feels even at every scale. How the progress eases is
// the window's own motion (app/gui/kit/motion.h).
#include "app/gui/map/map_camera.h"

namespace quillo {

// The camera a fraction `progress` (0...1) of the way from `from` to `to`.
CameraState interpolatedCamera(const CameraState& from, const CameraState& to, double progress);

} // namespace quillo
