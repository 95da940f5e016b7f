/*
 * Talks to the usbmuxd daemon over one stream. Request records are built as property lists, and
 * send frames each one behind a 16-byte little-endian header; readMessage reads replies back one
 * frame at a time, and they are decoded into device lists or result numbers. listDevices and
 * connect each pair one send with one readMessage on the same UsbMuxConnection, so calls on one
 * connection must not interleave. The free functions open a fresh connection to the address from
 * getUsbmuxdSocket, list the devices, close it, and getDeviceWithAddress then picks one device by
 * serial number.
 */
#include "tetherkit/ios/usbmux.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/log_module.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tetherkit::ios {

namespace {

std::string envValue(const char* name)
{
    // An unset variable reads as an empty string, so callers treat unset and empty alike.
    const char* v = std::getenv(name);
    return v ? v : "";
}

base::Error endOfFile()
{
    return base::errEOF();
}

DeviceEntry decodeDeviceEntry(const PlistValue& dict)
{
    // Each field goes through value_or, so a field whose accessor yields nothing becomes 0 or
    // empty instead of failing the decode. Address, Rsd and the UserspaceTUN fields keep their
    // defaults for callers to fill in.
    DeviceEntry entry;
    entry.DeviceID = dict.at("DeviceID").uint().value_or(0);
    entry.MessageType = dict.at("MessageType").text().value_or("");
    PlistValue props = dict.at("Properties");
    entry.Properties.ConnectionSpeed = props.at("ConnectionSpeed").uint().value_or(0);
    entry.Properties.ConnectionType = props.at("ConnectionType").text().value_or("");
    entry.Properties.DeviceID = props.at("DeviceID").uint().value_or(0);
    entry.Properties.LocationID = props.at("LocationID").uint().value_or(0);
    entry.Properties.ProductID = props.at("ProductID").uint().value_or(0);
    entry.Properties.SerialNumber = props.at("SerialNumber").text().value_or("");
    return entry;
}

// The identification fields shared by Connect and ReadPairRecord; readDevicesType builds its own
// shorter record without BundleID or kLibUSBMuxVersion.
PlistRequest clientRecord(const char* messageType)
{
    PlistRequest r;
    r.text("BundleID", kUsbMuxBundleID)
        .text("ClientVersionString", kUsbMuxClientVersion)
        .text("MessageType", messageType)
        .text("ProgName", kUsbMuxProgName)
        .uint("kLibUSBMuxVersion", 3);
    return r;
}

} // namespace

std::string DeviceList::text() const
{
    std::string out;
    for (const DeviceEntry& e : DeviceList) {
        out += e.Properties.SerialNumber;
        out += '\n';
    }
    return out;
}

PlistRequest readDevicesType()
{
    PlistRequest r;
    r.text("MessageType", "ListDevices")
        .text("ProgName", kUsbMuxProgName)
        .text("ClientVersionString", kUsbMuxClientVersion);
    return r;
}

PlistRequest connectMessage(std::uint32_t deviceId, std::uint16_t port)
{
    PlistRequest r = clientRecord("Connect");
    r.uint("DeviceID", deviceId).uint("PortNumber", swapPortBytes(port));
    return r;
}

PlistRequest readPairRequest(const std::string& udid)
{
    PlistRequest r = clientRecord("ReadPairRecord");
    r.text("PairRecordID", udid);
    return r;
}

std::string toPlistBytes(const PlistRequest& request)
{
    return request.toXml();
}

std::uint16_t swapPortBytes(std::uint16_t port)
{
    // Shifts in the widened int: 0xF27E << 8 is 0xF27E00, ORed with 0xF2 gives 0xF27EF2, and the
    // cast keeps the low 16 bits, 0x7EF2.
    return static_cast<std::uint16_t>((port << 8) | (port >> 8));
}

base::Result<DeviceList> decodeDeviceList(base::ByteView payload)
{
    PlistValue items = PlistValue::parse(payload).at("DeviceList");
    // Only the "DeviceList" key is examined, and anything other than an array there is refused. An
    // empty array gives an empty list with no error.
    if (items.kind() != "array") {
        return {{}, base::Error::make("usbmuxd reply is not a device list")};
    }
    DeviceList list;
    for (const PlistValue& item : items.elements()) {
        list.DeviceList.push_back(decodeDeviceEntry(item));
    }
    return {std::move(list), {}};
}

base::Result<std::uint64_t> decodeMuxResult(base::ByteView payload)
{
    auto number = PlistValue::parse(payload).at("Number").uint();
    if (!number) {
        return {0, base::Error::make("usbmuxd reply carries no result number")};
    }
    return {*number, {}};
}

UsbMuxConnection::UsbMuxConnection(std::unique_ptr<DeviceConnectionInterface> conn)
    : m_deviceConn(std::move(conn))
{}

UsbMuxConnection::~UsbMuxConnection() = default;

base::Error UsbMuxConnection::send(const PlistRequest& request)
{
    // Once the stream has been released, send and readMessage report end of file instead of using
    // a null stream.
    if (!m_deviceConn) {
        return endOfFile();
    }
    // The tag is bumped before the frame is built, so it counts attempts: it also advances when
    // the write below fails.
    ++m_tag;
    golog::trace("UsbMux send", "module", kModule);
    std::string payload = toPlistBytes(request);
    base::Bytes frame;
    frame.reserve(16 + payload.size());
    // The length field counts the 16 header bytes too, so a 100-byte plist goes out as 116. The
    // fixed values 1 and 8 follow in the version and request fields.
    base::appendU32LE(frame, static_cast<std::uint32_t>(payload.size() + 16));
    base::appendU32LE(frame, 1);
    base::appendU32LE(frame, 8);
    base::appendU32LE(frame, m_tag);
    base::appendBytes(frame, base::asBytes(payload));
    // Header and payload leave in one write so a failure can never leave half a frame behind unnoticed.
    base::Error err = m_deviceConn->send(frame);
    if (err) {
        golog::error("Error sending mux", "module", kModule, "error", err);
    }
    return err;
}

base::Result<UsbMuxMessage> UsbMuxConnection::readMessage()
{
    if (!m_deviceConn) {
        return {{}, endOfFile()};
    }
    // The fixed 16-byte header comes first; its Length then sizes the payload read.
    std::uint8_t header[16];
    base::IoResult r = base::readFull(*m_deviceConn, header);
    if (r.err) {
        return {{}, r.err};
    }
    UsbMuxMessage msg;
    msg.Header.Length = base::loadU32LE(header);
    msg.Header.Version = base::loadU32LE(header + 4);
    msg.Header.Request = base::loadU32LE(header + 8);
    msg.Header.Tag = base::loadU32LE(header + 12);
    // Both bounds are checked before the resize, so a bogus length can neither underflow Length -
    // 16 nor allocate more than kUsbMuxMaxLength. A header length of 116 gives a 100-byte payload.
    if (msg.Header.Length < 16) {
        return {{}, base::errorf("invalid usbmux header length %d, must be at least 16", msg.Header.Length)};
    }
    if (msg.Header.Length > kUsbMuxMaxLength) {
        return {{},
                base::errorf("usbmux message length %d exceeds maximum allowed size %d", msg.Header.Length,
                             kUsbMuxMaxLength)};
    }
    msg.Payload.resize(msg.Header.Length - 16);
    r = base::readFull(*m_deviceConn, msg.Payload);
    if (r.err) {
        // The message reports how many payload bytes arrived before the stream failed.
        return {{},
                base::errorf("Error '%s' while reading usbmux package. Only %d bytes received instead of %d", r.err,
                             r.n, msg.Payload.size())};
    }
    golog::trace("UsbMux Receive", "module", kModule);
    return {std::move(msg), {}};
}

base::Error UsbMuxConnection::close()
{
    if (!m_deviceConn) {
        // With no stream there is nothing to close, so this is not an error.
        return {};
    }
    return m_deviceConn->close();
}

std::unique_ptr<DeviceConnectionInterface> UsbMuxConnection::releaseDeviceConnection()
{
    // Afterwards m_deviceConn is null, so send and readMessage return end of file and close
    // returns no error.
    return std::move(m_deviceConn);
}

base::Result<std::vector<DeviceEntry>> UsbMuxConnection::listDevices()
{
    // Each stage wraps its failure with its own prefix, so the caller can tell a send failure from
    // a bad or missing reply.
    if (base::Error err = send(readDevicesType())) {
        return {{}, base::errorf("Failed sending to usbmux requesting devicelist: %v", err)};
    }
    auto reply = readMessage();
    if (reply.err) {
        return {{}, base::errorf("Failed getting devicelist: %v", reply.err)};
    }
    auto list = decodeDeviceList(reply.value.Payload);
    if (list.err) {
        return {{}, base::errorf("Failed getting devicelist: %v", list.err)};
    }
    return {std::move(list.value.DeviceList), {}};
}

base::Error UsbMuxConnection::connect(std::uint32_t deviceId, std::uint16_t port)
{
    if (base::Error err = send(connectMessage(deviceId, port))) {
        return err;
    }
    auto reply = readMessage();
    if (reply.err) {
        return reply.err;
    }
    auto number = decodeMuxResult(reply.value.Payload);
    if (number.err) {
        return base::errorf("Failed connecting to service: %w", number.err);
    }
    // A nonzero Number is the daemon's refusal code and is passed on as is. Only 0 leaves this
    // stream attached to the device port.
    if (number.value != 0) {
        return base::errorf("Failed connecting to service, error code:%d", number.value);
    }
    return {};
}

std::string getUsbmuxdSocket()
{
    std::string value = envValue("USBMUXD_SOCKET_ADDRESS");
    if (value.empty()) {
        return "unix:///var/run/usbmuxd";
    }
    std::size_t sep = value.find("://");
    if (sep != std::string::npos) {
        for (std::size_t i = 0; i < sep; ++i) {
            value[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(value[i])));
        }
        return value;
    }
    return (value.find(':') != std::string::npos ? "tcp://" : "unix://") + value;
}

base::Result<std::unique_ptr<UsbMuxConnection>> newUsbMuxConnectionSimple()
{
    auto conn = DeviceConnection::connectToSocketAddress(getUsbmuxdSocket());
    if (conn.err) {
        return {nullptr, conn.err};
    }
    return {std::make_unique<UsbMuxConnection>(std::move(conn.value)), {}};
}

base::Result<std::vector<DeviceEntry>> listDevices()
{
    // Opens a connection of its own and closes it whether or not listing worked; a close failure
    // never replaces the listing result.
    auto mux = newUsbMuxConnectionSimple();
    if (mux.err) {
        return {{}, mux.err};
    }
    auto devices = mux.value->listDevices();
    base::ignoreFailure(mux.value->close(), "the device list is read; the connection has done its job");
    return devices;
}

base::Result<DeviceEntry> getDeviceWithAddress(std::string udid, const std::string& address,
                                               std::shared_ptr<const RsdPortProvider> provider)
{
    // An explicit udid wins; the env variable is read only when the argument is empty.
    if (udid.empty()) {
        udid = envValue("udid");
        if (!udid.empty()) {
            golog::info("using udid from env.udid variable", "module", kModule, "udid", udid);
        }
    }
    golog::debug("Looking for device", "module", kModule, "udid", udid);
    auto devices = listDevices();
    if (devices.err) {
        return {{}, devices.err};
    }
    DeviceEntry chosen;
    if (!udid.empty()) {
        // The match on SerialNumber is exact, and with duplicates the first in the daemon's order
        // is taken.
        auto it = std::find_if(devices.value.begin(), devices.value.end(),
                               [&](const DeviceEntry& e) { return e.Properties.SerialNumber == udid; });
        if (it == devices.value.end()) {
            return {{}, base::errorf("Device '%s' not found. Is it attached to the machine?", udid)};
        }
        chosen = *it;
    } else {
        if (devices.value.empty()) {
            return {{}, base::Error::make("no iOS devices are attached to this host")};
        }
        chosen = devices.value.front();
        golog::info("no udid specified using first device in list", "module", kModule, "udid",
                    chosen.Properties.SerialNumber);
    }
    // Set on the copy that is returned. getDevice passes an empty address and no provider, so
    // supportsRsd() is false on its result.
    chosen.Address = address;
    chosen.Rsd = std::move(provider);
    return {std::move(chosen), {}};
}

base::Result<DeviceEntry> getDevice(const std::string& udid)
{
    return getDeviceWithAddress(udid, "", nullptr);
}

} // namespace tetherkit::ios
