#pragma once
#include "helpers/quillo-move/options.h"

namespace quillo::mover {

// Connects to the phone, applies every queued position and stops the simulation at the end of input or on a stop
// request. Returns the exit status (0); every failure ends the process through fail() with status 1.
int run(const MoverOptions& options);

} // namespace quillo::mover
