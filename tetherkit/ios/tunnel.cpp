/*
 * Opens TCP connections to a phone address inside the tunnel. With a kernel tunnel the address and
 * port are dialled directly. With a userspace tunnel the local tunnel endpoint is dialled, and a
 * 20-byte preamble (a 16-byte IPv6 address, then the port as 4 little-endian bytes) names the
 * destination. Both paths turn on keepalive with a one-second period and close the socket if any
 * later set-up step fails. Dial timeouts are wrapped so callers can match errDialTimeout.
 */
#include "tetherkit/ios/tunnel.h"

#include "tetherkit/base/format.h"

#include <arpa/inet.h>
#include <cstring>

namespace tetherkit::ios {

namespace {

constexpr std::chrono::seconds kKeepAlivePeriod{1};

base::Error enableKeepAlive(base::Socket& socket)
{
    if (base::Error err = socket.setKeepAlive(true)) {
        return base::errorf("ConnectUserSpaceTunnel: failed to set keepalive: %w", err);
    }
    if (base::Error err = socket.setKeepAlivePeriod(kKeepAlivePeriod)) {
        return base::errorf("ConnectUserSpaceTunnel: failed to set keepalive period: %w", err);
    }
    return {};
}

} // namespace

// A single shared instance, so errors wrapping it can be matched with is().
const base::Error& errDialTimeout()
{
    static const base::Error e = base::Error::make("dial timed out");
    return e;
}

base::Result<std::unique_ptr<base::Socket>> dialTCP(const std::string& hostPort, std::chrono::milliseconds timeout)
{
    return base::Socket::dial("tcp", hostPort, timeout);
}

base::Result<std::unique_ptr<base::Socket>>
dialTunnelTCPWithTimeout(const std::string& hostPort, std::chrono::milliseconds timeout, const TCPDialer& dial)
{
    auto dialled = dial(hostPort, timeout);
    // The result wraps both the timeout marker and the dialler's own error, so either can be
    // matched.
    if (dialled.err && dialled.err.is(base::errTimeout())) {
        return {nullptr, base::errorf("%w after %v: %w", errDialTimeout(), timeout, dialled.err)};
    }
    return dialled;
}

std::optional<base::Bytes> tunnelPreamble(const std::string& address, std::uint32_t port)
{
    std::uint8_t raw[16] = {};
    in_addr v4{};
    if (inet_pton(AF_INET6, address.c_str(), raw) != 1) {
        if (inet_pton(AF_INET, address.c_str(), &v4) != 1) {
            return std::nullopt;
        }
        raw[10] = 0xFF;
        raw[11] = 0xFF;
        std::memcpy(raw + 12, &v4.s_addr, 4); // s_addr is already in network order
    }
    base::Bytes out(raw, raw + 16);
    // Example: port 8080 (0x1F90) is appended as 90 1F 00 00, giving 20 bytes in all.
    base::appendU32LE(out, port);
    return out;
}

base::Result<std::unique_ptr<base::Socket>>
connectTUNDevice(const std::string& address, int port, const DeviceEntry& entry, std::chrono::milliseconds dialTimeout)
{
    // Uses the real TCP dialler; the overload below accepts any dialler.
    return connectTUNDevice(address, port, entry, dialTCP, dialTimeout);
}

base::Result<std::unique_ptr<base::Socket>> connectTUNDevice(const std::string& address, int port,
                                                             const DeviceEntry& entry, const TCPDialer& dial,
                                                             std::chrono::milliseconds dialTimeout)
{
    // Catches the negative ports that parsePort keeps and the 0 that stands for a missing service.
    if (port <= 0) {
        return {nullptr,
                base::errorf("ConnectTUNDevice: invalid port %d for %s \xE2\x80\x94 the service is not available "
                             "in RSD (is the developer disk image mounted and recent enough?)",
                             port, address)};
    }
    // Built on both paths, so a non-IP address is refused even when no preamble will be sent.
    auto preamble = tunnelPreamble(address, static_cast<std::uint32_t>(port));
    if (!preamble) {
        return {nullptr, base::errorf("ConnectTUNDevice: device address %q is not an IP address", address)};
    }
    if (!entry.UserspaceTUN) {
        auto dialled = dialTunnelTCPWithTimeout(base::format("[%s]:%d", address, port), dialTimeout, dial);
        if (dialled.err) {
            return {nullptr, base::errorf("ConnectToHttp2WithAddr: failed to dial: %w", dialled.err)};
        }
        if (base::Error err = enableKeepAlive(*dialled.value)) {
            base::ignoreFailure(dialled.value->close(), base::kEarlierFailureReported);
            return {nullptr, err};
        }
        return dialled;
    }
    auto dialled = dialTunnelTCPWithTimeout(base::format("%s:%d", entry.UserspaceTUNHost, entry.UserspaceTUNPort),
                                            dialTimeout, dial);
    if (dialled.err) {
        return {nullptr, base::errorf("ConnectUserSpaceTunnel: failed to dial: %w", dialled.err)};
    }
    base::Socket& socket = *dialled.value;
    if (base::Error err = enableKeepAlive(socket)) {
        base::ignoreFailure(socket.close(), base::kEarlierFailureReported);
        return {nullptr, err};
    }
    base::ByteView bytes(*preamble);
    // Both writes are attempted and their errors joined: the address goes first, then the port.
    base::Error addressError = socket.write(bytes.first(16)).err;
    base::Error portError = socket.write(bytes.subspan(16)).err;
    if (addressError || portError) {
        base::ignoreFailure(socket.close(), base::kEarlierFailureReported);
        return {nullptr, base::Error::join({addressError, portError})};
    }
    // Returns the same socket, now past the preamble, ready for the service's own protocol.
    return dialled;
}

} // namespace tetherkit::ios
