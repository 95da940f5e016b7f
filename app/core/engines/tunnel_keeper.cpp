#include "app/core/engines/tunnel_keeper.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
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
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) {
        ::sigaddset(&set, signal);
    }
    return set;
}

// The tunnel's wait status once it has ended.
std::optional<int> endedTunnel(pid_t tunnel)
{
    int status = 0;
    const pid_t reaped = ::waitpid(tunnel, &status, WNOHANG);
    if (reaped == tunnel) {
        return status;
    }
    if (reaped < 0 && errno == ECHILD) {
        return 0; // not our child any more: nothing left to wait for
    }
    return std::nullopt;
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

// No deadline: the keeper waits for the next event however long it takes.
constexpr Clock::time_point noDeadline = Clock::time_point::max();

// The milliseconds poll() may wait before the deadline (rounded up, so it never wakes early), or -1 without one.
int millisecondsUntil(Clock::time_point deadline)
{
    if (deadline == noDeadline) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

[[noreturn]] void becomeTheTunnel(pid_t keeper, char** command, const sigset_t& originalMask)
{
    ::sigprocmask(SIG_SETMASK, &originalMask, nullptr);
    // An input of its own: the keeper's is the pipe whose end tells of the app's death, and a tunnel that ended at
    // the end of its input would end with the app, before the mover's stop.
    ::close(STDIN_FILENO);
    if (::open("/dev/null", O_RDONLY) != STDIN_FILENO) { // the lowest free descriptor
        say(std::string("cannot give the tunnel an input of its own: ") + std::strerror(errno));
        ::_exit(127);
    }
    // Killed or not, the keeper never leaves the tunnel behind. The keeper has one thread, so this comes only
    // when the keeper itself has ended.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != keeper) {
        ::_exit(127);
    }
    ::execvp(command[0], command);
    say(std::string("cannot start ") + command[0] + ": " + std::strerror(errno));
    ::_exit(127);
}

// Once the app is gone or the session hangs up, the tunnel stays for the mover's whole stop (or until it ends by
// itself), then gets SIGTERM, and SIGKILL when it ignores that.
class WindDown {
public:
    explicit WindDown(const TunnelKeeperTimings& timings)
        : m_timings(timings)
    {}

    void begin()
    {
        if (m_step == Step::serving) {
            m_step = Step::holding;
            m_deadline = Clock::now() + m_timings.afterAppDied;
        }
    }
    Clock::time_point deadline() const { return m_deadline; }
    // Called when the deadline has passed: the signal the tunnel gets now.
    int next()
    {
        if (m_step == Step::holding) {
            m_step = Step::terminated;
            m_deadline = Clock::now() + m_timings.killGrace;
            return SIGTERM;
        }
        m_deadline = noDeadline; // killed: only its end is left to wait for
        return SIGKILL;
    }

private:
    enum class Step { serving, holding, terminated };
    TunnelKeeperTimings m_timings;
    Step m_step = Step::serving;
    Clock::time_point m_deadline = noDeadline;
};

// Passes the app's signals on to the tunnel and winds it down once the app is gone or hangs up; the tunnel's own
// exit status once it ended.
int keepUntilTheTunnelEnds(pid_t tunnel, int signals, TunnelKeeperTimings timings)
{
    WindDown windDown(timings);
    bool appInputOpen = true;
    for (;;) {
        pollfd watches[2] = {{signals, POLLIN, 0}, {appInputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        if (::poll(watches, 2, millisecondsUntil(windDown.deadline())) < 0 && errno != EINTR) {
            say(std::string("cannot wait: ") + std::strerror(errno));
            return 1; // the tunnel ends with the keeper
        }
        if (Clock::now() >= windDown.deadline()) {
            ::kill(tunnel, windDown.next());
        }
        if (watches[1].revents != 0) {
            // The app writes nothing; only the end of its input means anything: the app is gone.
            char ignored[256];
            const ssize_t read = ::read(STDIN_FILENO, ignored, sizeof ignored);
            if (read == 0 || (read < 0 && errno != EINTR && errno != EAGAIN)) {
                appInputOpen = false;
                windDown.begin();
            }
        }
        signalfd_siginfo info;
        while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            switch (info.ssi_signo) {
            case SIGCHLD:
                if (auto status = endedTunnel(tunnel)) {
                    return endLike(*status);
                }
                break;
            case SIGHUP:
                windDown.begin(); // the session is ending: the mover stops on the same hangup
                break;
            default:
                ::kill(tunnel, static_cast<int>(info.ssi_signo)); // the app's own request
                break;
            }
        }
    }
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
    // A group of its own, which the tunnel joins: a terminal's signal to the app's group reaches neither.
    ::setpgid(0, 0);
    const pid_t keeper = ::getpid();

    // Blocked before the fork and read from a descriptor, so no signal is lost between the fork and the loop;
    // default actions, since an ignored signal may be dropped even while blocked.
    const sigset_t watched = watchedSignals();
    sigset_t originalMask;
    ::sigprocmask(SIG_BLOCK, &watched, &originalMask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) {
        ::signal(signal, SIG_DFL);
    }
    const int signals = ::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        say(std::string("cannot watch signals: ") + std::strerror(errno));
        return 127;
    }

    const pid_t tunnel = ::fork();
    if (tunnel < 0) {
        say(std::string("cannot start ") + argv[2] + ": " + std::strerror(errno));
        return 127;
    }
    if (tunnel == 0) {
        becomeTheTunnel(keeper, argv + 2, originalMask);
    }

    return keepUntilTheTunnelEnds(tunnel, signals, timings);
}

} // namespace quillo
