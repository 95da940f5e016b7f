#pragma once
// DTX connections to a phone service through the developer tunnel.
#include "tetherkit/ios/dtx_codec/connection.h"
#include "tetherkit/ios/usbmux.h"

namespace tetherkit::dtx {

// The byte stream to the named service through the tunnel; the tunnel layer's failure comes back unchanged.
base::Result<std::unique_ptr<ios::DeviceConnectionInterface>> openTunnelStream(const std::string& serviceName,
                                                                               const ios::DeviceEntry& device);

// Opens the stream and wraps it in a new connection.
base::Result<std::unique_ptr<Connection>>
newTunnelConnection(const std::string& serviceName, const ios::DeviceEntry& device, ConnectionOptions options = {});

} // namespace tetherkit::dtx
