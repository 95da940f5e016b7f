#pragma once
#include "helpers/quillo-move/coordinate_input.h"

#include <memory>

namespace quillo::mover {

// From now on SIGINT, SIGTERM and SIGHUP no longer end the process: each becomes a stop request on the queue (one
// pending at most). Before this call all three keep their default action. The thread that turns signals into requests
// lives as long as the process and shares ownership of the queue.
void catchStopSignals(std::shared_ptr<CoordinateQueue> queue);

} // namespace quillo::mover
