#include "app/core/engines/tunnel_keeper.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

void say(const std::string& line)
{
    const std::string text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

sigset_t watchedSignals()
{
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, SIGINT);
    ::sigaddset(&set, SIGTERM);
    ::sigaddset(&set, SIGCHLD);
    return set;
}

// The tunnel's wait status once it has ended, or nothing when the deadline passes first.
std::optional<int> reapBy(pid_t tunnel, Clock::time_point deadline)
{
    sigset_t childEnded;
    ::sigemptyset(&childEnded);
    ::sigaddset(&childEnded, SIGCHLD);
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(tunnel, &status, WNOHANG);
        if (reaped == tunnel) {
            return status;
        }
        if (reaped < 0 && errno != EINTR) {
            return 0; // not our child any more: nothing left to wait for
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return std::nullopt;
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec pause{
            static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
        ::sigtimedwait(&childEnded, nullptr, &pause);
    }
}

// Ends the keeper the way the tunnel ended, so the app sees the tunnel's own ending.
int endLike(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        ::signal(signal, SIG_DFL);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        return 128 + signal;
    }
    return 1;
}

// The app has died, and the mover got the same signal: it is stopping the phone through this tunnel. The tunnel stays
// for the mover's whole stop (or until it ends by itself), then ends.
int endAfterTheMoversStop(pid_t tunnel, const TunnelKeeperTimings& timings)
{
    if (auto status = reapBy(tunnel, Clock::now() + timings.afterAppDied)) {
        return endLike(*status);
    }
    ::kill(tunnel, SIGTERM);
    if (auto status = reapBy(tunnel, Clock::now() + timings.killGrace)) {
        return endLike(*status);
    }
    ::kill(tunnel, SIGKILL);
    return endLike(reapBy(tunnel, Clock::time_point::max()).value_or(0));
}

[[noreturn]] void becomeTheTunnel(pid_t keeper, char** command, const sigset_t& originalMask)
{
    ::sigprocmask(SIG_SETMASK, &originalMask, nullptr);
    // Killed or not, the keeper never leaves the tunnel behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != keeper) {
        ::_exit(127);
    }
    ::execvp(command[0], command);
    say(std::string("cannot start ") + command[0] + ": " + std::strerror(errno));
    ::_exit(127);
}

} // namespace

bool isTunnelKeeperCall(int argc, char** argv)
{
    return argc >= 2 && std::strcmp(argv[1], tunnelKeeperFlag) == 0;
}

int runTunnelKeeper(int argc, char** argv, TunnelKeeperTimings timings)
{
    if (argc < 3) {
        say(std::string("usage: ") + (argc > 0 ? argv[0] : "keeper") + " " + tunnelKeeperFlag +
            " <command> [arguments...]");
        return 2;
    }
    // Known now, while the app is alive: a parent-death signal finds the keeper handed to another parent.
    const pid_t app = ::getppid();
    const pid_t keeper = ::getpid();

    // Blocked before the fork, so no signal is lost between it and the wait; default actions, since an ignored
    // signal may be dropped even while blocked.
    const sigset_t watched = watchedSignals();
    sigset_t originalMask;
    ::sigprocmask(SIG_BLOCK, &watched, &originalMask);
    for (int signal : {SIGINT, SIGTERM, SIGCHLD}) {
        ::signal(signal, SIG_DFL);
    }

    const pid_t tunnel = ::fork();
    if (tunnel < 0) {
        say(std::string("cannot start ") + argv[2] + ": " + std::strerror(errno));
        return 127;
    }
    if (tunnel == 0) {
        becomeTheTunnel(keeper, argv + 2, originalMask);
    }

    for (;;) {
        siginfo_t info;
        const int signal = ::sigwaitinfo(&watched, &info);
        if (signal == SIGCHLD) {
            if (auto status = reapBy(tunnel, Clock::now())) {
                return endLike(*status);
            }
        } else if (signal == SIGTERM && ::getppid() != app) {
            return endAfterTheMoversStop(tunnel, timings);
        } else if (signal > 0) {
            ::kill(tunnel, signal); // the app's own request
        }
    }
}

} // namespace quillo
