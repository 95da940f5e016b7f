#pragma once
#include "common/mover_deadlines.h"
#include "helpers/quillo-move/options.h"

#include <chrono>

namespace quillo::mover {

struct MoverTimings {
    // How long each position waits for the phone's reply.
    std::chrono::milliseconds positionReply = moverReplyDeadline;
    // How long the stop at the end waits for the phone's reply.
    std::chrono::milliseconds stopReply = moverReplyDeadline;
};

// Connects to the phone, applies every queued position and stops the simulation at the end of input or on a stop
// request, without waiting out the answer to a position still pending then. A position the phone refuses or leaves
// unanswered ends the loop too: the stop is tried once, then the position's failure is reported. Returns the exit
// status (0 once the phone confirmed the stop); every failure, a refused or unanswered stop included, ends the
// process through fail() with status 1.
int run(const MoverOptions& options, const MoverTimings& timings = {});

// The whole program for main(): options from the arguments, the run, and the exit with its status.
[[noreturn]] void runProgram(int argc, char** argv, const MoverTimings& timings = {});

} // namespace quillo::mover
