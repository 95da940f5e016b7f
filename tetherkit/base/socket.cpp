/*
 * Dials and wraps stream sockets and turns system failures into lower-case failure texts. dial()
 * parses the network and address and resolves TCP hosts with getaddrinfo. It connects through
 * connectWithin, which makes the descriptor non-blocking only for the connect so that poll can
 * enforce a deadline. The connected descriptor goes to adopt() and belongs to the Socket until it
 * is destroyed. read() and write() loop over recv and send and check the shared m_closed flag, so
 * a close() from another thread, which only shuts the socket down, is reported as errClosed.
 */
#include "tetherkit/base/socket.h"

#include "tetherkit/base/format.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tetherkit::base {

std::string systemErrorText(int errnum)
{
    const char* text = strerrordesc_np(errnum); // not translated, unlike strerror()
    std::string out = text ? text : format("errno %d", errnum);
    // Only the first letter is lowered, and only when the second is not a capital: "Connection
    // refused" becomes "connection refused", while a text opening with an acronym is left alone.
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z' && !(out.size() > 1 && out[1] >= 'A' && out[1] <= 'Z')) {
        out[0] = static_cast<char>(out[0] - 'A' + 'a');
    }
    return out;
}

bool splitHostPort(std::string_view address, std::string& host, std::string& port)
{
    // The last colon splits off the port: "[::1]:443" gives host "::1" and port "443". ":443"
    // gives an empty host, which dial() passes to getaddrinfo as null.
    std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string_view h = address.substr(0, colon);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
        h = h.substr(1, h.size() - 2);
    } else if (h.find(':') != std::string_view::npos) {
        return false; // a bare IPv6 address needs brackets
    }
    host = std::string(h);
    port = std::string(address.substr(colon + 1));
    return !port.empty();
}

namespace {

// Connects a non-blocking descriptor, waiting up to timeout (0: no limit). Returns 0 or an errno value;
// ETIMEDOUT stands for our own deadline.
int connectWithin(int fd, const sockaddr* addr, socklen_t length, std::chrono::milliseconds timeout)
{
    int flags = fcntl(fd, F_GETFL, 0);
    // The original flags are restored before returning, so later reads and writes block as before.
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, addr, length);
    int result = 0;
    if (rc != 0) {
        if (errno != EINPROGRESS) {
            result = errno;
        } else {
            auto deadline = std::chrono::steady_clock::now() + timeout;
            for (;;) {
                // -1 makes poll wait without limit when timeout is zero.
                int waitMs = -1;
                if (timeout.count() > 0) {
                    // Rounded up, so the wait never ends before the deadline.
                    auto left =
                        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                    if (left.count() <= 0) {
                        result = ETIMEDOUT;
                        break;
                    }
                    waitMs = static_cast<int>(left.count());
                }
                pollfd p{fd, POLLOUT, 0};
                int ready = ::poll(&p, 1, waitMs);
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                if (ready < 0) {
                    result = errno;
                    break;
                }
                if (ready == 0) {
                    continue; // loop re-checks the deadline
                }
                int soError = 0;
                socklen_t len = sizeof soError;
                // Once the descriptor is writable, SO_ERROR holds the connect's outcome: 0 on
                // success, otherwise the errno it failed with.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                result = soError;
                break;
            }
        }
    }
    fcntl(fd, F_SETFL, flags);
    return result;
}

} // namespace

Socket::Socket(int fd, std::string network, std::string address)
    : m_fd(fd)
    , m_network(std::move(network))
    , m_address(std::move(address))
{}

Socket::~Socket()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::unique_ptr<Socket> Socket::adopt(int fd, std::string network, std::string address)
{
    // new is needed because the constructor is private, out of std::make_unique's reach.
    return std::unique_ptr<Socket>(new Socket(fd, std::move(network), std::move(address)));
}

Result<std::unique_ptr<Socket>> Socket::dial(std::string_view network, std::string_view address,
                                             std::chrono::milliseconds timeout)
{
    std::string prefix = format("dial %s %s: ", network, address);
    if (network == "unix") {
        sockaddr_un sun{};
        sun.sun_family = AF_UNIX;
        // The path must leave room for the terminating NUL that the zero-initialised sockaddr_un
        // supplies.
        if (address.size() >= sizeof sun.sun_path) {
            return {nullptr, Error::make(prefix + "invalid argument")};
        }
        std::memcpy(sun.sun_path, address.data(), address.size());
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return {nullptr, Error::make(prefix + "socket: " + systemErrorText(errno))};
        }
        int rc = connectWithin(fd, reinterpret_cast<sockaddr*>(&sun), sizeof sun, timeout);
        if (rc != 0) {
            ::close(fd);
            if (rc == ETIMEDOUT) {
                // %w keeps errTimeout() in the chain so callers can test for it.
                return {nullptr, errorf("%s%w", prefix, errTimeout())};
            }
            return {nullptr, Error::make(prefix + "connect: " + systemErrorText(rc))};
        }
        return {adopt(fd, "unix", std::string(address)), {}};
    }
    if (network != "tcp" && network != "tcp4" && network != "tcp6") {
        return {nullptr, Error::make(prefix + "unknown network " + std::string(network))};
    }
    std::string host, port;
    if (!splitHostPort(address, host, port)) {
        return {nullptr, Error::make(prefix + "address " + std::string(address) + ": missing port in address")};
    }
    addrinfo hints{};
    // tcp4 and tcp6 pin the address family, and AI_NUMERICSERV makes getaddrinfo accept only a
    // numeric port.
    hints.ai_family = network == "tcp4" ? AF_INET : network == "tcp6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int gai = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found);
    if (gai != 0) {
        return {nullptr, Error::make(prefix + "lookup " + host + ": " + gai_strerror(gai))};
    }
    // Addresses are tried in the order getaddrinfo returns them, against one shared deadline. Each
    // attempt gets only the time left, and a time-out ends the search instead of moving on to the
    // next address.
    int lastError = ECONNREFUSED;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        auto left = timeout;
        if (timeout.count() > 0) {
            left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                ::close(fd);
                lastError = ETIMEDOUT;
                break;
            }
        }
        int rc = connectWithin(fd, ai->ai_addr, ai->ai_addrlen, left);
        if (rc == 0) {
            ::freeaddrinfo(found);
            int one = 1;
            // TCP_NODELAY sends small writes at once, and a failure to set it is ignored. The
            // socket is named "tcp" whichever family was asked for.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return {adopt(fd, "tcp", std::string(address)), {}};
        }
        ::close(fd);
        lastError = rc;
        if (rc == ETIMEDOUT) {
            break;
        }
    }
    ::freeaddrinfo(found);
    if (lastError == ETIMEDOUT) {
        return {nullptr, errorf("%s%w", prefix, errTimeout())};
    }
    return {nullptr, Error::make(prefix + "connect: " + systemErrorText(lastError))};
}

Error Socket::opError(const char* op, int errnum) const
{
    return Error::make(format("%s %s %s: %s", op, m_network, m_address, systemErrorText(errnum)));
}

IoResult Socket::read(std::span<std::uint8_t> into)
{
    if (into.empty()) {
        return {};
    }
    for (;;) {
        if (m_closed.load()) {
            return {0, errorf("read %s %s: %w", m_network, m_address, errClosed())};
        }
        if (m_beforeWaitingRead) {
            m_beforeWaitingRead();
        }
        ssize_t n = ::recv(m_fd, into.data(), into.size(), 0);
        if (n > 0) {
            return {static_cast<std::size_t>(n), {}};
        }
        if (n == 0) {
            if (m_closed.load()) {
                continue; // our own shutdown woke us: report the close, not an end of stream
            }
            return {0, errEOF()};
        }
        if (errno == EINTR) {
            continue;
        }
        // A reset that follows our own close() is likewise reported as errClosed on the next pass.
        if (errno == ECONNRESET && m_closed.load()) {
            continue;
        }
        return {0, opError("read", errno)};
    }
}

IoResult Socket::write(ByteView bytes)
{
    // The lock is held for the whole loop, so a partial send is finished before another writer's
    // bytes go out.
    std::lock_guard lock(m_writeMutex);
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (m_closed.load()) {
            return {done, errorf("write %s %s: %w", m_network, m_address, errClosed())};
        }
        // MSG_NOSIGNAL turns a send to a peer-closed socket into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {done, opError("write", errno)};
        }
        done += static_cast<std::size_t>(n);
    }
    return {done, {}};
}

Error Socket::close()
{
    // exchange() lets only the first close() shut the socket down, and every later call gets
    // errClosed. shutdown() wakes a reader blocked in recv, which then sees zero bytes with the
    // flag set.
    if (m_closed.exchange(true)) {
        return errorf("close %s %s: %w", m_network, m_address, errClosed());
    }
    ::shutdown(m_fd, SHUT_RDWR);
    return {};
}

Error Socket::setKeepAlive(bool on)
{
    int value = on ? 1 : 0;
    if (setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) != 0) {
        return opError("set", errno);
    }
    return {};
}

Error Socket::setKeepAlivePeriod(std::chrono::seconds period)
{
    int secs = static_cast<int>(period.count());
    // The same seconds serve as the idle time before the first probe and as the gap between
    // probes; the first failing setsockopt is the one reported.
    if (setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &secs, sizeof secs) != 0 ||
        setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &secs, sizeof secs) != 0) {
        return opError("set", errno);
    }
    return {};
}

} // namespace tetherkit::base
