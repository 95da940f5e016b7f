/*
 * Connects to the phone's service-discovery endpoint through the tunnel and turns its Handshake
 * message into a map from service name to port. newWithAddrPortDevice dials the endpoint, wraps
 * the socket in an HTTP/2 carrier and builds an RsdService over streams 1 and 3. It then runs the
 * three-message XPC initialisation, which must succeed before handshake() is called; if it fails,
 * the carrier is closed. handshake() reads one XPC body from the client-server stream,
 * parseHandshake checks it and runs parsePort on each port, and the UDID is compared with the
 * expected one. connectToServiceTunnelIface later looks a service up in that stored map and dials
 * its port through connectTUNDevice.
 */
#include "tetherkit/ios/rsd.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/log_module.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace tetherkit::ios {

namespace {

// One XPC initialisation message: the stream it goes on, its flags, whether it carries an empty
// dictionary body, and the format strings that wrap an encode or decode failure.
struct InitStep {
    bool onClientServer;
    std::uint32_t flags;
    bool withBody;
    const char* encodeFailure;
    const char* decodeFailure;
};

// createXpcConnection sends these in this order. Each step waits for the phone's reply on the same
// stream before the next is sent, and a reply is only checked to see that it decodes.
constexpr InitStep kInitSteps[] = {
    {true, 0x1, true, "initializeXpcConnection: failed to encode message: %w",
     "initializeXpcConnection: failed to decode message: %w"},
    {false, 0x400001, false, "initializeXpcConnection: failed to encode message 2: %w",
     "initializeXpcConnection: failed to decode message 2: %w"},
    {true, 0x201, false, "initializeXpcConnection: failed to encode message 3: %w",
     "initializeXpcConnection: failed to decode message 3: %w"},
};

// Any signed 32-bit decimal ("+" allowed) is a port text. A negative port is kept as it is: it fails only when
// that service is dialled ("invalid port"), not the whole list.
base::Error parsePort(const std::string& text, std::uint32_t& port)
{
    // Example: "+8080" becomes "8080". "-5" passes through as -5 and is stored as 4294967291,
    // which getPort turns back into -5.
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    std::int32_t value = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    // Out-of-range is checked first, so "99999999999" gets its own message rather than "invalid
    // syntax".
    if (r.ec == std::errc::result_out_of_range) {
        return base::errorf("parsing %q: value out of range", text);
    }
    // Rejects trailing characters ("80x"), an empty text, a lone "+", and a sign after the "+"
    // ("+-1"). Without that last test, from_chars would accept the "-1" left once the "+" is
    // removed.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || digits.empty() ||
        (digits.size() != text.size() && digits.starts_with('-'))) {
        return base::errorf("parsing %q: invalid syntax", text);
    }
    port = static_cast<std::uint32_t>(value);
    return {};
}

} // namespace

// 0 stands for a missing service, and rsdPortForService reports it as not available. The cast
// restores a negative port text, so connectTUNDevice later refuses it as an invalid port.
int RsdHandshakeResponse::getPort(const std::string& service) const
{
    auto it = Services.find(service);
    return it == Services.end() ? 0 : static_cast<std::int32_t>(it->second.Port);
}

base::Result<RsdHandshakeResponse> parseHandshake(const xpc::Dictionary& body)
{
    RsdHandshakeResponse response;
    const xpc::Value* properties = body.find("Properties");
    const xpc::Dictionary* props = properties ? properties->get<xpc::Dictionary>() : nullptr;
    const xpc::Value* udidValue = props ? props->find("UniqueDeviceID") : nullptr;
    const std::string* udid = udidValue ? udidValue->get<std::string>() : nullptr;
    // The UDID is checked before MessageType, so a body without Properties reports the UDID error
    // whatever its type.
    if (!udid || udid->empty()) {
        return {{}, base::Error::make("Handshake: could not read UDID")};
    }
    response.Udid = *udid;
    const xpc::Value* type = body.find("MessageType");
    if (!type || !type->get<std::string>() || *type->get<std::string>() != "Handshake") {
        return {{}, base::Error::make("Handshake: unknown response")};
    }
    const xpc::Value* servicesValue = body.find("Services");
    const xpc::Dictionary* services = servicesValue ? servicesValue->get<xpc::Dictionary>() : nullptr;
    if (!services) {
        return {{}, base::Error::make("Handshake: failed to parse services: \"Services\" is not a dictionary")};
    }
    // Any service whose entry is not a dictionary, has no string Port, or has a bad port text
    // fails the whole parse, not only that service.
    for (std::size_t i = 0; i < services->size(); ++i) {
        const std::string& name = services->keyAt(i);
        const xpc::Dictionary* entry = services->valueAt(i).get<xpc::Dictionary>();
        const xpc::Value* portValue = entry ? entry->find("Port") : nullptr;
        const std::string* portText = portValue ? portValue->get<std::string>() : nullptr;
        if (!portText) {
            return {{}, base::errorf("Handshake: failed to parse port: service %q has no port text", name)};
        }
        RsdServiceEntry parsed;
        if (base::Error err = parsePort(*portText, parsed.Port)) {
            return {{}, base::errorf("Handshake: failed to parse port: %w", err)};
        }
        response.Services[name] = parsed;
    }
    return {std::move(response), {}};
}

// Members are initialised in declaration order. m_c is set first so that the two streams (ids 1
// and 3) and the XPC connection can be built on it, and the carrier must outlive them.
RsdService::RsdService(std::unique_ptr<http::HttpConnection> carrier, std::string expectedUdid)
    : m_c(std::move(carrier))
    , m_clientServer(*m_c, 1)
    , m_serverClient(*m_c, 3)
    , m_xpc(m_c.get(), &m_clientServer, &m_serverClient)
    , m_expectedUdid(std::move(expectedUdid))
{}

base::Error createXpcConnection(base::ReadWriter& clientServer, base::ReadWriter& serverClient)
{
    // Keeps only the first failure. The loop stops there, so later steps are never sent.
    base::Error failure;
    for (const InitStep& step : kInitSteps) {
        base::ReadWriter& stream = step.onClientServer ? clientServer : serverClient;
        xpc::Message message{step.flags,
                             step.withBody ? std::optional<xpc::Dictionary>(xpc::Dictionary{}) : std::nullopt, 0};
        if (base::Error err = xpc::encodeMessage(stream, message)) {
            failure = base::errorf(step.encodeFailure, err);
            break;
        }
        if (auto reply = xpc::decodeMessage(stream); reply.err) {
            failure = base::errorf(step.decodeFailure, reply.err);
            break;
        }
    }
    if (failure) {
        return base::errorf("CreateXpcConnection: failed to initialize xpc connection: %w", failure);
    }
    return {};
}

base::Error RsdService::initialize()
{
    return createXpcConnection(m_clientServer, m_serverClient);
}

base::Result<RsdHandshakeResponse> RsdService::handshake()
{
    golog::debug("execute handshake", "module", kModule);
    // Expects the phone's Handshake to be the next body on the client-server stream, so
    // initialize() must have succeeded first.
    auto body = m_xpc.receiveOnStream(m_clientServer);
    if (body.err) {
        return {{}, base::errorf("Handshake: failed to receive handshake response. %w", body.err)};
    }
    auto response = parseHandshake(body.value);
    if (response.err) {
        return response;
    }
    // The endpoint answering must be the phone the caller looked up, not whatever the tunnel reaches.
    if (!m_expectedUdid.empty() && response.value.Udid != m_expectedUdid) {
        return {{},
                base::errorf("Handshake: the service-discovery endpoint belongs to the phone %q, not to the "
                             "requested phone %q",
                             response.value.Udid, m_expectedUdid)};
    }
    // An empty expected UDID skips the comparison, so any phone's handshake is returned.
    return response;
}

base::Error RsdService::close()
{
    return m_c->close();
}

base::Result<std::unique_ptr<RsdService>> newWithAddrPortDevice(const std::string& address, int port,
                                                                const DeviceEntry& entry,
                                                                std::chrono::milliseconds dialTimeout)
{
    auto stream = connectTUNDevice(address, port, entry, dialTimeout);
    if (stream.err) {
        return {nullptr, base::errorf("NewWithAddrPortTUNDevice: failed to connect to device: %w", stream.err)};
    }
    auto carrier = http::newHttpConnection(std::move(stream.value)); // a failed set-up drops (closes) the socket
    if (carrier.err) {
        return {nullptr, base::errorf("newRsdServiceFromTcpConn: failed to connect to http2: %w", carrier.err)};
    }
    // The entry's SerialNumber becomes the UDID that handshake() must see; an empty one turns the
    // check off.
    auto service = std::make_unique<RsdService>(std::move(carrier.value), entry.Properties.SerialNumber);
    // On failure the carrier is closed, and its close error is dropped in favour of the
    // initialisation error.
    if (base::Error err = service->initialize()) {
        base::ignoreFailure(service->close(), base::kEarlierFailureReported);
        return {nullptr, base::errorf("newRsdServiceFromTcpConn: failed to create xpc connection: %w", err)};
    }
    return {std::move(service), {}};
}

base::Result<int> rsdPortForService(const RsdPortProvider& provider, const std::string& service)
{
    int port = provider.getPort(service);
    // 0 means the name is absent from the handshake or listed with port "0". Negative ports pass
    // this check and are refused only when dialled.
    if (port == 0) {
        return {0, base::errorf("service '%s' is not available in RSD. If it is provided by the developer disk image, "
                                "make sure a recent image is mounted (run `quillo-ios image auto`) \xE2\x80\x94 an "
                                "outdated image can lack this service even when mounted",
                                service)};
    }
    return {port, {}};
}

base::Result<std::unique_ptr<DeviceConnectionInterface>>
connectToServiceTunnelIface(const std::string& service, const DeviceEntry& entry, std::chrono::milliseconds dialTimeout)
{
    // entry.Rsd holds the handshake result; without it there is no port map to look in.
    if (!entry.Rsd) {
        return {nullptr,
                base::errorf("ConnectToServiceTunnelIface: Cannot connect to %s, missing tunnel address and RSD "
                             "port. To start the tunnel, run `quillo-ios tunnel start`",
                             service)};
    }
    auto port = rsdPortForService(*entry.Rsd, service);
    if (port.err) {
        return {nullptr, base::errorf("ConnectToServiceTunnelIface: %w", port.err)};
    }
    auto stream = connectTUNDevice(entry.Address, port.value, entry, dialTimeout);
    if (stream.err) {
        return {nullptr, base::errorf("ConnectToServiceTunnelIface: failed to connect to tunnel: %w", stream.err)};
    }
    // The socket's ownership moves into the returned connection.
    return {std::make_unique<DeviceConnectionRWC>(std::move(stream.value)), {}};
}

} // namespace tetherkit::ios
