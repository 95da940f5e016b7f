#include "app/gui/shell/termination_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace quillo {

namespace {

// The handler's only reach into the program: the write end of the pipe of the one installed instance.
std::atomic<int> handlerPipe{-1};
// The requests to terminate: an interrupt, a termination, and a hangup (the terminal the app was started from
// closed). Each is a quit like any other, with the phone given its real location back first.
constexpr int quitSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(quitSignals)]{};

void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const int fd = handlerPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds an unread request; losing this byte loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    int expected = -1;
    if (!handlerPipe.compare_exchange_strong(expected, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { drain(); });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(quitSignals); ++i) {
        ::sigaction(quitSignals[i], &action, &previousActions[i]);
    }
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed) {
        return;
    }
    for (std::size_t i = 0; i < std::size(quitSignals); ++i) {
        ::sigaction(quitSignals[i], &previousActions[i], nullptr);
    }
    handlerPipe.store(-1);
    m_notifier.reset();
    ::close(m_readFd);
    ::close(m_writeFd);
}

void TerminationSignals::drain()
{
    char buffer[64];
    bool any = false;
    while (::read(m_readFd, buffer, sizeof buffer) > 0) {
        any = true;
    }
    if (any) {
        Q_EMIT requested();
    }
}

} // namespace quillo
