#include "app/gui/shell/instance_socket.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillo {

namespace {

// How often a start that waits for an answer looks whether the copy it called has been stopped.
constexpr std::chrono::milliseconds kStoppedCheck{100};
// An answer is one short line.
constexpr std::size_t kAnswerLimit = 64;

// The socket's address; false when the name does not fit.
bool addressOf(const InstanceSocket& socket, sockaddr_un& address, socklen_t& length)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t room = sizeof(address.sun_path) - 1; // the leading zero byte, or the trailing one
    if (socket.name.isEmpty() || static_cast<std::size_t>(socket.name.size()) > room) {
        return false;
    }
    char* start = address.sun_path + (socket.abstract ? 1 : 0);
    std::memcpy(start, socket.name.constData(), static_cast<std::size_t>(socket.name.size()));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (socket.abstract ? 1 : 0) +
                                    static_cast<std::size_t>(socket.name.size()) + (socket.abstract ? 0 : 1));
    return true;
}

struct Peer {
    bool known = false;
    bool sameUser = false;
    qint64 pid = 0;
};

Peer peerOf(int descriptor)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) {
        return {true, credentials.uid == ::geteuid(), credentials.pid};
    }
#else
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(descriptor, &user, &group) == 0) {
        return {true, user == ::geteuid(), 0};
    }
#endif
    return {};
}

InstanceAnswer::Kind kindOf(const QByteArray& answer)
{
    if (answer == instanceCameForward) {
        return InstanceAnswer::Kind::cameForward;
    }
    if (answer == instanceQuitting) {
        return InstanceAnswer::Kind::quitting;
    }
    return InstanceAnswer::Kind::nobody; // not the app's words
}

// Reads the answer on a connected socket until it is whole, the copy closes, or the patience runs out.
InstanceAnswer::Kind readAnswer(int descriptor, qint64 pid, std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    QByteArray answer;
    for (;;) {
        pollfd readable{descriptor, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int ready = ::poll(&readable, 1, static_cast<int>(std::clamp(left, {}, kStoppedCheck).count()));
        if (ready < 0 && errno != EINTR) {
            return InstanceAnswer::Kind::nobody;
        }
        if (ready > 0) {
            char bytes[kAnswerLimit];
            const ssize_t n = ::recv(descriptor, bytes, sizeof(bytes), 0);
            if (n == 0) {
                // Closed without a word: how an earlier version answers once it has come forward.
                return answer.isEmpty() ? InstanceAnswer::Kind::cameForward : InstanceAnswer::Kind::nobody;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (n < 0) {
                return InstanceAnswer::Kind::nobody; // reset: the copy ended before it took the call
            }
            answer.append(bytes, n);
            if (answer.endsWith('\n') || static_cast<std::size_t>(answer.size()) > kAnswerLimit) {
                return kindOf(answer);
            }
            continue;
        }
        if (Clock::now() >= deadline || processStopped(pid)) {
            return InstanceAnswer::Kind::silent;
        }
    }
}

} // namespace

InstanceAnswer callInstance(const InstanceSocket& socket, std::chrono::milliseconds patience)
{
    sockaddr_un address{};
    socklen_t length = 0;
    if (!addressOf(socket, address, length)) {
        return {};
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return {};
    }
    InstanceAnswer answer;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // A full queue of calls: something listens there and takes none. Under the folder's name that may be anyone
        // on this computer, and a full queue cannot say who: only a socket in the user's own folders counts.
        answer.kind = errno == EAGAIN && !socket.abstract ? InstanceAnswer::Kind::silent : InstanceAnswer::Kind::nobody;
    } else if (const Peer peer = peerOf(descriptor); peer.known && !peer.sameUser) {
        answer.kind = InstanceAnswer::Kind::stranger;
    } else {
        answer.pid = peer.pid;
        answer.kind = readAnswer(descriptor, peer.pid, patience);
    }
    ::close(descriptor);
    return answer;
}

int listenAbstract(const QByteArray& name)
{
#ifdef Q_OS_LINUX
    sockaddr_un address{};
    socklen_t length = 0;
    if (!addressOf({name, true}, address, length)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return -1;
    }
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(descriptor, 16) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
#else
    Q_UNUSED(name);
    errno = EAFNOSUPPORT;
    return -1;
#endif
}

bool answerCall(int descriptor, const char* reply)
{
    const Peer peer = peerOf(descriptor);
    if (!peer.known || !peer.sameUser) {
        return false;
    }
    // A fresh connection takes a line at once; a caller that has gone is no matter.
    const auto size = std::strlen(reply);
    return ::send(descriptor, reply, size, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
}

bool processStopped(qint64 pid)
{
    if (pid <= 0) {
        return false;
    }
    // "pid (name) state ...": the name may hold spaces and parentheses, the state follows the last one.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.read(1024);
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0 || end + 2 >= line.size()) {
        return false;
    }
    const char state = line.at(end + 2);
    return state == 'T' || state == 't';
}

} // namespace quillo
