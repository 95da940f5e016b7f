#pragma once
#include "helpers/quillo-move/coordinate_input.h"

namespace quillo::mover {

// From now on SIGINT and SIGTERM no longer end the process: each becomes a stop request on the queue (one pending
// at most). Before this call both keep their default action.
void catchStopSignals(CoordinateQueue& queue);

} // namespace quillo::mover
