#pragma once
// Stream sockets (TCP and Unix-domain) as ReadWriteClosers with Go-style failure texts.
//
//   auto r = Socket::dial("tcp", "127.0.0.1:5000", 15s);   // r.err: "dial tcp 127.0.0.1:5000: connect: connection
//   refused" if (r.err.is(errTimeout())) ...                        // the connect time-out ran out ("... i/o timeout")
//   r.value->write(bytes);                                 // all bytes or an error, one caller at a time
//
// One reader thread and any number of writer threads may use a socket at the same time; writes are serialised
// so that one write() call's bytes never interleave with another's. close() shuts the socket down (waking a
// blocked reader with errClosed()); the descriptor itself is released when the object is destroyed, so no
// other thread can ever read from a recycled descriptor number.
#include "tetherkit/base/io.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tetherkit::base {

class Socket final : public ReadWriteCloser {
public:
    ~Socket() override;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // network: "tcp" (address "host:port" or "[v6]:port") or "unix" (address a path). A zero timeout waits as
    // long as the system does.
    static Result<std::unique_ptr<Socket>> dial(std::string_view network, std::string_view address,
                                                std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
    // Wraps an already connected descriptor (takes ownership).
    static std::unique_ptr<Socket> adopt(int fd, std::string network, std::string address);

    IoResult read(std::span<std::uint8_t> into) override;
    IoResult write(ByteView bytes) override;
    Error close() override;

    // Called on the reading thread after read() found the socket open and right before it waits in the system
    // for data; none by default. A test learns through it that a reader has reached its wait. Set it before the
    // reader starts.
    void setBeforeWaitingRead(std::function<void()> hook) { m_beforeWaitingRead = std::move(hook); }

    Error setKeepAlive(bool on);
    Error setKeepAlivePeriod(std::chrono::seconds period);

    int fd() const { return m_fd; }
    bool closed() const { return m_closed.load(); }
    // "tcp 127.0.0.1:5000", for log lines.
    std::string description() const { return m_network + " " + m_address; }

private:
    Socket(int fd, std::string network, std::string address);
    Error opError(const char* op, int errnum) const;

    int m_fd;
    std::string m_network;
    std::string m_address;
    std::atomic<bool> m_closed{false};
    std::mutex m_writeMutex;
    std::function<void()> m_beforeWaitingRead;
};

// The system's text for an errno value, in the lower-case form used inside failure chains ("connection refused").
std::string systemErrorText(int errnum);

// Splits "host:port" / "[v6]:port"; false when there is no port.
bool splitHostPort(std::string_view address, std::string& host, std::string& port);

} // namespace tetherkit::base
