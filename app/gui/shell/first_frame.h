#pragma once
// How long after the process started a window showed its first frame. The origin is the kernel's record of the
// process start, so the figure takes in loading the program and its libraries as well as making the window.
#include <functional>

class QWidget;

namespace quillo {

// Seconds since this process started; negative when the kernel's record cannot be read.
double secondsSinceProcessStart();

// Calls `report` once with the milliseconds since the process started, as soon as the window's first frame has been
// painted (the window and everything in it).
void onFirstFrame(QWidget& window, std::function<void(double milliseconds)> report);

} // namespace quillo
