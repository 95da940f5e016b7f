#pragma once
// A listening TCP socket on 127.0.0.1 with a port of the system's choosing, for socket-level tests.
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

struct LoopbackListener {
    int fd = -1;
    int port = 0;

    explicit LoopbackListener(int backlog = 4)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = address(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~LoopbackListener()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int accept() { return ::accept(fd, nullptr, nullptr); }
    // Stops listening; connects to the port are then refused.
    void stop()
    {
        ::close(fd);
        fd = -1;
    }

    static sockaddr_in address(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        return a;
    }
};

} // namespace testsupport
