#pragma once
// Natural drift draws uniform values in closed ranges [low, high]. The model hands in its injectable source,
// so tests choose the values.
#include <functional>

namespace quillo {

using DriftDraw = std::function<double(double low, double high)>;

} // namespace quillo
