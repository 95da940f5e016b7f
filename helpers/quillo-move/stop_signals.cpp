#include "helpers/quillo-move/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace quillo::mover {
namespace {

// Written by the signal handler: the only thing a handler may safely do here is write(2).
int signalPipeWrite = -1;

void onStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipeWrite, &byte, 1);
    errno = saved;
}

} // namespace

void catchStopSignals(std::shared_ptr<CoordinateQueue> queue)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return; // without the pipe the default actions stay, which still ends the mover
    }
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    signalPipeWrite = fds[1];
    // The watcher turns bytes from the handler into stop requests; it lives as long as the process.
    std::thread([readFd = fds[0], queue = std::move(queue)] {
        char byte;
        for (;;) {
            const ssize_t n = ::read(readFd, &byte, 1);
            if (n == 1) {
                queue->requestStop();
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return;
            }
        }
    }).detach();
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A hangup (the terminal the app ran in closed) is a request to stop like the others, never an end without
    // the stop.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace quillo::mover
