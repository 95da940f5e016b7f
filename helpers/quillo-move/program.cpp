#include "helpers/quillo-move/mover.h"

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillo::mover {

void runProgram(int argc, char** argv, const MoverTimings& timings)
{
    // A closed pipe must show up as a failed write, never end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run(parseOptions(args), timings);
    // The input reader may still be blocked on standard input; the connections are closed, so leave now.
    _exit(status);
}

} // namespace quillo::mover
