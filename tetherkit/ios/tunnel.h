#pragma once
// Service streams through the userspace developer tunnel.
//
//   auto s = connectTUNDevice("fd00::1", 52000, entry);   // TCP to entry.UserspaceTUNHost:Port, then the preamble:
//                                                         // 16 address bytes (IPv4 mapped) + port as u32 LE
//   s.err.is(errDialTimeout())                             // the 15 s connect time-out ran out
//
// The address must be an IP address: anything else is refused before connecting (a preamble without its
// 16 address bytes would corrupt the tunnel's framing).
#include "tetherkit/base/socket.h"
#include "tetherkit/ios/usbmux.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tetherkit::ios {

inline constexpr std::chrono::milliseconds kTunnelDialTimeout{15000};

// "dial timed out", wrapped into every dial time-out.
const base::Error& errDialTimeout();

// Opens a TCP stream to "host:port", giving up after the time-out with an error that is errTimeout(). The real
// one connects a socket; tests hand in one that answers at once.
using TCPDialer = std::function<base::Result<std::unique_ptr<base::Socket>>(const std::string& hostPort,
                                                                            std::chrono::milliseconds timeout)>;
// The real dialer: base::Socket::dial over TCP.
base::Result<std::unique_ptr<base::Socket>> dialTCP(const std::string& hostPort, std::chrono::milliseconds timeout);

base::Result<std::unique_ptr<base::Socket>> dialTunnelTCPWithTimeout(const std::string& hostPort,
                                                                     std::chrono::milliseconds timeout,
                                                                     const TCPDialer& dial = dialTCP);
// The 20-byte preamble; nullopt when the address is not an IP address.
std::optional<base::Bytes> tunnelPreamble(const std::string& address, std::uint32_t port);

base::Result<std::unique_ptr<base::Socket>>
connectTUNDevice(const std::string& address, int port, const DeviceEntry& entry,
                 std::chrono::milliseconds dialTimeout = kTunnelDialTimeout);
// The same through the given dialer.
base::Result<std::unique_ptr<base::Socket>>
connectTUNDevice(const std::string& address, int port, const DeviceEntry& entry, const TCPDialer& dial,
                 std::chrono::milliseconds dialTimeout = kTunnelDialTimeout);

} // namespace tetherkit::ios
