/*
 * Opens a byte stream to a named service through the developer tunnel and wraps it in a new DTX
 * connection, which starts its reader thread at once. A tunnel failure comes back unchanged with a
 * null connection.
 */
#include "tetherkit/ios/dtx_codec/tunnel_connection.h"

#include "tetherkit/ios/rsd.h"

namespace tetherkit::dtx {

base::Result<std::unique_ptr<ios::DeviceConnectionInterface>> openTunnelStream(const std::string& serviceName,
                                                                               const ios::DeviceEntry& device)
{
    return ios::connectToServiceTunnelIface(serviceName, device);
}

base::Result<std::unique_ptr<Connection>> newTunnelConnection(const std::string& serviceName,
                                                              const ios::DeviceEntry& device, ConnectionOptions options)
{
    auto stream = openTunnelStream(serviceName, device);
    if (stream.err) {
        // No connection object is created when the stream could not be opened.
        return {nullptr, stream.err};
    }
    return {Connection::newDtxConnection(std::move(stream.value), options), {}};
}

} // namespace tetherkit::dtx
