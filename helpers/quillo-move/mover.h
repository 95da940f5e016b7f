#pragma once
#include "helpers/quillo-move/options.h"

#include <chrono>

namespace quillo::mover {

struct MoverTimings {
    // How long each position waits for the phone's reply: the channel's own time-out.
    std::chrono::milliseconds positionReply = std::chrono::seconds(5);
    // How long the stop at the end waits for the phone's reply: the channel's own time-out.
    std::chrono::milliseconds stopReply = std::chrono::seconds(5);
};

// Connects to the phone, applies every queued position and stops the simulation at the end of input or on a stop
// request. Returns the exit status (0 once the phone confirmed the stop); every failure, a refused or unanswered
// stop included, ends the process through fail() with status 1.
int run(const MoverOptions& options, const MoverTimings& timings = {});

// The whole program for main(): options from the arguments, the run, and the exit with its status.
[[noreturn]] void runProgram(int argc, char** argv, const MoverTimings& timings = {});

} // namespace quillo::mover
