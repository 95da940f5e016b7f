#pragma once
// Service discovery (RSD) through the tunnel: HTTP/2 + RemoteXPC, the phone's Handshake message, service ports.
//
//   auto rsd = newWithAddrPortDevice(address, rsdPort, entry);   // dial, preamble, HTTP/2, XPC initialisation
//   auto handshake = rsd.value->handshake();                      // udid + service ports (an RsdPortProvider)
//   entry.Rsd = std::make_shared<RsdHandshakeResponse>(handshake.value);
//   auto stream = connectToServiceTunnelIface("com.apple.instruments.dtservicehub", entry);
//
// When the entry names the phone (SerialNumber from usbmuxd), the handshake's UDID must be the same phone.
#include "tetherkit/ios/device_connection.h"
#include "tetherkit/ios/http/connection.h"
#include "tetherkit/ios/tunnel.h"
#include "tetherkit/ios/usbmux.h"
#include "tetherkit/ios/xpc/connection.h"

#include <map>
#include <memory>
#include <string>

namespace tetherkit::ios {

struct RsdServiceEntry {
    std::uint32_t Port = 0;
};

class RsdHandshakeResponse final : public RsdPortProvider {
public:
    std::string Udid;
    std::map<std::string, RsdServiceEntry> Services;

    int getPort(const std::string& service) const override;
};

// Reads a Handshake message body (pure; the checks of handshake() except the UDID comparison).
base::Result<RsdHandshakeResponse> parseHandshake(const xpc::Dictionary& body);

class RsdService {
public:
    RsdService(std::unique_ptr<http::HttpConnection> carrier, std::string expectedUdid);
    RsdService(const RsdService&) = delete;
    RsdService& operator=(const RsdService&) = delete;

    base::Result<RsdHandshakeResponse> handshake();
    base::Error close();
    // Runs the XPC initialisation on this service's streams.
    base::Error initialize();

    xpc::Connection& xpc() { return m_xpc; }

private:
    std::unique_ptr<http::HttpConnection> m_c;
    http::HttpStreamReadWriter m_clientServer;
    http::HttpStreamReadWriter m_serverClient;
    xpc::Connection m_xpc;
    std::string m_expectedUdid;
};

// The XPC initialisation on a fresh carrier's two streams (three messages with id 0, each answered).
base::Error createXpcConnection(base::ReadWriter& clientServer, base::ReadWriter& serverClient);

base::Result<std::unique_ptr<RsdService>>
newWithAddrPortDevice(const std::string& address, int port, const DeviceEntry& entry,
                      std::chrono::milliseconds dialTimeout = kTunnelDialTimeout);

base::Result<int> rsdPortForService(const RsdPortProvider& provider, const std::string& service);

base::Result<std::unique_ptr<DeviceConnectionInterface>>
connectToServiceTunnelIface(const std::string& service, const DeviceEntry& entry,
                            std::chrono::milliseconds dialTimeout = kTunnelDialTimeout);

} // namespace tetherkit::ios
