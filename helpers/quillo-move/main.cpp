// quillo-move: applies every "latitude longitude" line of standard input to the phone's simulated location.
#include "helpers/quillo-move/mover.h"

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A closed pipe must show up as a failed write, never end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = quillo::mover::run(quillo::mover::parseOptions(args));
    // The input reader may still be blocked on standard input; the connections are closed, so leave now.
    _exit(status);
}
