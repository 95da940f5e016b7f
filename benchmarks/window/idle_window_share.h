#pragma once
// The untouched window with a live one-hour hold, measured inside a process of this program (in-process model on
// engines that answer at once, the offscreen platform): its share of one core at a device pixel ratio, as this run
// measured it last, measuring it first when this run has not yet. None when the watched window did not finish.
#include <optional>

std::optional<double> inProcessIdleShare(int ratio);
