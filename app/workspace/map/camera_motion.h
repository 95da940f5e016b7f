#pragma once
// Animated camera moves: the centre glides in world units along the shorter way round the world and the zoom
// (the logarithm of the span) changes linearly, so zooming feels even at every scale.
#include "app/workspace/map/map_camera.h"

namespace quillo {

enum class CameraCurve {
    linear,
    easeInOut, // the standard ease-in-out timing curve, control points (0.42, 0) and (0.58, 1)
    easeOut,   // control points (0, 0) and (0.58, 1)
};

// Progress along `curve` at time fraction `t` (0...1).
double curveProgress(CameraCurve curve, double t);

// The camera a fraction `progress` (0...1) of the way from `from` to `to`.
CameraState interpolatedCamera(const CameraState& from, const CameraState& to, double progress);

} // namespace quillo
