#pragma once
// usbmuxd client and device lookup.
//
//   getUsbmuxdSocket()                     "unix:///var/run/usbmuxd" unless USBMUXD_SOCKET_ADDRESS says otherwise
//   getDeviceWithAddress(udid, addr, rsd)  lists devices on a socket of its own and picks the phone:
//                                          udid (or env `udid`) must match a SerialNumber exactly; without one the
//                                          first device is used. Fails "Device '%s' not found. Is it attached to
//                                          the machine?" / "no iOS devices are attached to this host".
//   UsbMuxConnection                       one socket to the daemon: send/readMessage frames, listDevices,
//                                          connect(deviceId, port), readPair/connectLockdown (lockdown.h)
//
// DeviceEntry is a plain value; a callee's changes never reach the caller.
#include "tetherkit/base/error.h"
#include "tetherkit/ios/device_connection.h"
#include "tetherkit/ios/plist_codec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tetherkit::ios {

class LockDownConnection;

// Looks up a device's service ports; 0 for a service it does not know.
class RsdPortProvider {
public:
    virtual ~RsdPortProvider() = default;
    virtual int getPort(const std::string& service) const = 0;
};

struct DeviceProperties {
    std::uint64_t ConnectionSpeed = 0;
    std::string ConnectionType;
    std::uint64_t DeviceID = 0;
    std::uint64_t LocationID = 0;
    std::uint64_t ProductID = 0;
    std::string SerialNumber;
};

struct DeviceEntry {
    std::uint64_t DeviceID = 0;
    std::string MessageType;
    DeviceProperties Properties;
    std::string Address;                        // the phone's address inside the developer tunnel
    std::shared_ptr<const RsdPortProvider> Rsd; // absent until the service-discovery handshake answered
    bool UserspaceTUN = false;
    std::string UserspaceTUNHost;
    int UserspaceTUNPort = 0;

    bool supportsRsd() const { return Rsd != nullptr; }
};

struct DeviceList {
    std::vector<DeviceEntry> DeviceList;
    // Every SerialNumber followed by a line feed.
    std::string text() const;
};

struct UsbMuxHeader {
    std::uint32_t Length = 0;
    std::uint32_t Version = 0;
    std::uint32_t Request = 0;
    std::uint32_t Tag = 0;
};

struct UsbMuxMessage {
    UsbMuxHeader Header;
    base::Bytes Payload;
};

inline constexpr std::uint32_t kUsbMuxMaxLength = 16 * 1024 * 1024;
inline constexpr const char* kUsbMuxProgName = "tetherkit-client";
inline constexpr const char* kUsbMuxClientVersion = "tetherkit-client-0.0.1";
inline constexpr const char* kUsbMuxBundleID = "tether.kit.control";

// The request records (XML property lists).
PlistRequest readDevicesType();
PlistRequest connectMessage(std::uint32_t deviceId, std::uint16_t port);
PlistRequest readPairRequest(const std::string& udid);
std::string toPlistBytes(const PlistRequest& request);
// usbmuxd wants the device port in network byte order inside a little-endian field: 62078 goes out as 32498.
std::uint16_t swapPortBytes(std::uint16_t port);
// The device list of a "ListDevices" reply; a reply that is not a device list is a failure.
base::Result<DeviceList> decodeDeviceList(base::ByteView payload);
// The "Number" of a "Connect" reply (0: success); a reply without one is a failure.
base::Result<std::uint64_t> decodeMuxResult(base::ByteView payload);

class UsbMuxConnection {
public:
    explicit UsbMuxConnection(std::unique_ptr<DeviceConnectionInterface> conn);
    ~UsbMuxConnection();

    // Encodes the record and writes one frame (the first frame carries tag 1).
    base::Error send(const PlistRequest& request);
    base::Result<UsbMuxMessage> readMessage();
    base::Error close();
    // Hands the stream to the caller and forgets it.
    std::unique_ptr<DeviceConnectionInterface> releaseDeviceConnection();

    base::Result<std::vector<DeviceEntry>> listDevices();
    // After success this socket carries the bytes of that port on the device.
    base::Error connect(std::uint32_t deviceId, std::uint16_t port);
    base::Result<PairRecord> readPair(const std::string& udid);
    base::Result<std::unique_ptr<LockDownConnection>> connectLockdown(std::uint32_t deviceId);

    std::uint32_t tag() const { return m_tag; }

private:
    std::uint32_t m_tag = 0;
    std::unique_ptr<DeviceConnectionInterface> m_deviceConn;
};

std::string getUsbmuxdSocket();
base::Result<std::unique_ptr<UsbMuxConnection>> newUsbMuxConnectionSimple();
base::Result<std::vector<DeviceEntry>> listDevices();
base::Result<DeviceEntry> getDeviceWithAddress(std::string udid, const std::string& address,
                                               std::shared_ptr<const RsdPortProvider> provider);
base::Result<DeviceEntry> getDevice(const std::string& udid);

} // namespace tetherkit::ios
