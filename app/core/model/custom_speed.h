#pragma once
// The custom speeds the app moves at, in km/h: the range of its speed slider.

namespace quillo {

inline constexpr int customKmhMinimum = 1;
inline constexpr int customKmhMaximum = 120;

} // namespace quillo
