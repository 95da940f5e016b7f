/*
 * Builds lockdown property-list requests, frames them with a 4-byte big-endian length, and runs
 * the lockdown steps over usbmux connections. A lockdown connection is reached by reading the pair
 * record, asking usbmux to connect to the lockdown port and starting a session, which may switch
 * the connection to TLS; requests then go through exchange, which sends one request and reads one
 * dictionary reply. connectToService starts a service this way, closes that lockdown connection,
 * and opens a fresh usbmux connection to the port the reply named, with TLS when the reply asks
 * for it.
 */
#include "tetherkit/ios/lockdown.h"

#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/log_module.h"

#include <algorithm>

namespace tetherkit::ios {

namespace {

// Puts Label and then Request; callers add their own keys after them.
PlistRequest labelled(const char* request)
{
    PlistRequest r;
    r.text("Label", kLockdownLabel).text("Request", request);
    return r;
}

} // namespace

base::FmtValue StartSessionResponse::fmt() const
{
    const char* ssl = EnableSessionSSL ? "true" : "false";
    // The first form lists the fields in order without names, the second names each field, the
    // third names the type.
    return {base::format("{%s %s %s %s}", ssl, Request, SessionID, Error),
            base::format("{EnableSessionSSL:%s Request:%s SessionID:%s Error:%s}", ssl, Request, SessionID, Error),
            "StartSessionResponse"};
}

bool serviceNeedsHandshakeOnly(const std::string& service)
{
    static const char* const names[] = {"com.apple.instruments.remoteserver",
                                        "com.apple.accessibility.axAuditDaemon.remoteserver",
                                        "com.apple.testmanagerd.lockdown", "com.apple.debugserver"};
    // Names must match exactly; connectToService uses this to choose a handshake-only TLS setup.
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return service == n; });
}

PlistRequest startSessionRequest(const PairRecord& record)
{
    PlistRequest r;
    r.text("Label", kLockdownLabel)
        .text("ProtocolVersion", "2")
        .text("Request", "StartSession")
        .text("HostID", record.HostID)
        .text("SystemBUID", record.SystemBUID);
    return r;
}

PlistRequest stopSessionRequest(const std::string& sessionId)
{
    PlistRequest r = labelled("StopSession");
    r.text("SessionID", sessionId);
    return r;
}

PlistRequest getValueRequest(const std::string& key)
{
    PlistRequest r;
    r.text("Label", kLockdownLabel);
    // An empty key sends no Key entry, so the request holds only Label and Request.
    if (!key.empty()) {
        r.text("Key", key);
    }
    r.text("Request", "GetValue");
    return r;
}

PlistRequest startServiceRequest(const std::string& service)
{
    PlistRequest r = labelled("StartService");
    r.text("Service", service);
    return r;
}

base::Bytes PlistCodec::encode(const PlistRequest& request)
{
    golog::trace("Lockdown send", "module", kModule);
    std::string xml = request.toXml();
    base::Bytes frame;
    frame.reserve(4 + xml.size());
    // E.g. a 300-byte XML body goes out as 00 00 01 2C followed by the 300 bytes.
    base::appendU32BE(frame, static_cast<std::uint32_t>(xml.size()));
    base::appendBytes(frame, base::asBytes(xml));
    return frame;
}

base::Result<base::Bytes> PlistCodec::decode(base::Reader* reader)
{
    if (!reader) {
        return {{}, base::Error::make("Reader was nil")};
    }
    std::uint8_t lengthBytes[4];
    base::IoResult r = base::readFull(*reader, lengthBytes);
    if (r.err) {
        return {{}, r.err};
    }
    std::uint32_t length = base::loadU32BE(lengthBytes);
    // The limit is checked before the payload is allocated; a length of 0 gives an empty payload.
    if (length > kLockdownMaxPayload) {
        return {
            {},
            base::errorf("lockdown payload length %d exceeds maximum allowed size %d", length, kLockdownMaxPayload)};
    }
    base::Bytes payload(length);
    r = base::readFull(*reader, payload);
    if (r.err) {
        // The error reports how many bytes arrived against the length expected, e.g. 120 of 300,
        // along with the read failure.
        return {{},
                base::errorf("lockdown Payload had incorrect size: %d expected: %d original error: %s", r.n, length,
                             r.err)};
    }
    return {std::move(payload), {}};
}

LockDownConnection::LockDownConnection(std::unique_ptr<DeviceConnectionInterface> conn)
    : m_deviceConnection(std::move(conn))
{}

LockDownConnection::~LockDownConnection() = default;

base::Error LockDownConnection::send(const PlistRequest& request)
{
    return m_deviceConnection->send(PlistCodec::encode(request));
}

base::Result<base::Bytes> LockDownConnection::readMessage()
{
    return PlistCodec::decode(&m_deviceConnection->reader());
}

// Shared by startSession, getValue and startService: one request, one frame, and the reply must
// parse as a dictionary, or else the caller's unreadable text becomes the error.
base::Result<PlistValue> LockDownConnection::exchange(const PlistRequest& request, const char* unreadable)
{
    if (base::Error err = send(request)) {
        return {{}, err};
    }
    auto frame = readMessage();
    if (frame.err) {
        return {{}, frame.err};
    }
    PlistValue reply = PlistValue::parse(frame.value);
    if (reply.kind() != "dict") {
        return {{}, base::Error::make(unreadable)};
    }
    return {std::move(reply), {}};
}

base::Result<StartSessionResponse> LockDownConnection::startSession(const PairRecord& record)
{
    auto exchanged = exchange(startSessionRequest(record), "failed to start new lockdown session: unreadable reply");
    if (exchanged.err) {
        return {{}, exchanged.err};
    }
    const PlistValue& reply = exchanged.value;
    StartSessionResponse response;
    // Absent keys fall back to false or empty strings, so only a non-empty Error marks a refused
    // session; the parsed response is still returned with the error.
    response.EnableSessionSSL = reply.at("EnableSessionSSL").boolean().value_or(false);
    response.Request = reply.at("Request").text().value_or("");
    response.SessionID = reply.at("SessionID").text().value_or("");
    response.Error = reply.at("Error").text().value_or("");
    if (!response.Error.empty()) {
        return {response, base::errorf("failed to start new lockdown session: %s", response.Error)};
    }
    // The session id is kept before TLS is enabled, so stopSession has it even if the switch to
    // TLS fails.
    m_sessionID = response.SessionID;
    // TLS is switched on only after the plain StartSession reply, so every later request on this
    // connection goes encrypted.
    if (response.EnableSessionSSL) {
        if (base::Error err = m_deviceConnection->enableSessionSsl(record)) {
            return {response, err};
        }
    }
    return {response, {}};
}

void LockDownConnection::stopSession()
{
    // Without a session nothing is sent; the reply is read only when the StopSession request went
    // out, and its failure is ignored.
    if (m_sessionID.empty()) {
        return;
    }
    if (!send(stopSessionRequest(m_sessionID))) {
        base::ignoreFailure(readMessage().err, "the session ends whatever the phone answers");
    }
}

base::Result<PlistValue> LockDownConnection::getValue(const std::string& key)
{
    auto exchanged = exchange(getValueRequest(key), "lockdown GetValue reply is not a property list dictionary");
    if (exchanged.err) {
        return {{}, exchanged.err};
    }
    return {exchanged.value.at("Value"), {}};
}

base::Result<std::string> LockDownConnection::getProductVersion()
{
    auto value = getValue("ProductVersion");
    if (value.err) {
        return {{}, base::errorf("Failed getting ProductVersion: %v", value.err)};
    }
    auto text = value.value.text();
    // A Value that is not text is shown in the error by its plain form and its kind.
    if (!text) {
        base::FmtValue shown{value.value.plain(), value.value.plain(), value.value.kind()};
        return {{}, base::errorf("could not convert response to string: %+v", shown)};
    }
    return {*text, {}};
}

base::Result<StartServiceResponse> LockDownConnection::startService(const std::string& service)
{
    auto exchanged =
        exchange(startServiceRequest(service), "lockdown StartService reply is not a property list dictionary");
    if (exchanged.err) {
        return {{}, exchanged.err};
    }
    const PlistValue& reply = exchanged.value;
    StartServiceResponse response;
    // A missing Port reads as 0 and a missing SSL flag as false.
    response.Port = static_cast<std::uint16_t>(reply.at("Port").uint().value_or(0));
    response.Request = reply.at("Request").text().value_or("");
    response.Service = reply.at("Service").text().value_or("");
    response.EnableServiceSSL = reply.at("EnableServiceSSL").boolean().value_or(false);
    response.Error = reply.at("Error").text().value_or("");
    if (!response.Error.empty()) {
        // A non-empty Error fails the call but still returns the parsed response.
        return {response,
                base::errorf("Could not start service:%s with reason:'%s'. Have you mounted the Developer Image?",
                             service, response.Error)};
    }
    golog::debug("Service started on device", "module", kModule, "service", service, "Port", response.Port, "Request",
                 response.Request, "Service", response.Service, "EnableServiceSSL", response.EnableServiceSSL);
    return {response, {}};
}

void LockDownConnection::close()
{
    // The session is stopped before the connection closes, since StopSession travels over that
    // connection.
    stopSession();
    base::ignoreFailure(m_deviceConnection->close(), "closing is the last step and nothing waits on it");
}

base::Result<PairRecord> UsbMuxConnection::readPair(const std::string& udid)
{
    if (base::Error err = send(readPairRequest(udid))) {
        return {{}, base::errorf("Error sending ReadPair request: %v", err)};
    }
    auto reply = readMessage();
    if (reply.err) {
        return {{}, base::errorf("Error reading PairRecord: %v", reply.err)};
    }
    PlistValue dict = PlistValue::parse(reply.value.Payload);
    if (dict.kind() != "dict") {
        // Only the fact is reported: the payload may hold key material.
        return {{},
                base::Error::make("Failed decoding pair record plist: the reply is not a property list dictionary")};
    }
    auto data = dict.at("PairRecordData").data();
    // Without PairRecordData the reply's Number is reported, 0 when absent.
    if (!data) {
        return {{},
                base::errorf("ReadPair failed with errorcode '%d', is the device paired?",
                             dict.at("Number").uint().value_or(0))};
    }
    PairRecord record;
    if (!decodePairRecord(*data, record)) {
        base::Error err =
            base::Error::make("failed decoding pair record plist: PairRecordData is not a property list dictionary");
        // Unlike the other failures here, this one is logged at warn, which golog writes, as well
        // as returned.
        golog::warn("failed decoding pair record plist", "module", kModule, "error", err);
        return {{}, err};
    }
    return {std::move(record), {}};
}

base::Result<std::unique_ptr<LockDownConnection>> UsbMuxConnection::connectLockdown(std::uint32_t deviceId)
{
    if (base::Error err = send(connectMessage(deviceId, kLockdownPort))) {
        return {nullptr, err};
    }
    auto reply = readMessage();
    if (reply.err) {
        return {nullptr, reply.err};
    }
    auto number = decodeMuxResult(reply.value.Payload);
    if (number.err) {
        return {nullptr, base::errorf("Failed connecting to Lockdown: %w", number.err)};
    }
    // A decoded result of 0 means usbmux connected; any other number is reported as an error code.
    if (number.value != 0) {
        return {nullptr, base::errorf("Failed connecting to Lockdown with error code:%d", number.value)};
    }
    // The device connection is handed from the usbmux connection to the new lockdown connection.
    return {std::make_unique<LockDownConnection>(releaseDeviceConnection()), {}};
}

base::Result<PairRecord> readPairRecord(const std::string& udid)
{
    auto mux = newUsbMuxConnectionSimple();
    if (mux.err) {
        return {{}, base::errorf("Could not create usbmuxConnection with error %v", mux.err)};
    }
    auto record = mux.value->readPair(udid);
    // The usbmux connection is closed whether or not ReadPair succeeded, and the record or its
    // error is returned.
    base::ignoreFailure(mux.value->close(), "the pair record is read; the connection has done its job");
    return record;
}

base::Result<std::unique_ptr<LockDownConnection>> connectLockdownWithSession(const DeviceEntry& entry)
{
    auto mux = newUsbMuxConnectionSimple();
    if (mux.err) {
        return {nullptr, base::errorf("USBMuxConnection failed with: %v", mux.err)};
    }
    // The same usbmux connection serves ReadPair and then Connect; after Connect it carries
    // lockdown traffic.
    auto record = mux.value->readPair(entry.Properties.SerialNumber);
    if (record.err) {
        base::ignoreFailure(mux.value->close(), base::kEarlierFailureReported);
        return {nullptr, base::errorf("could not retrieve PairRecord with error: %v", record.err)};
    }
    auto lockdown = mux.value->connectLockdown(static_cast<std::uint32_t>(entry.DeviceID));
    if (lockdown.err) {
        base::ignoreFailure(mux.value->close(), base::kEarlierFailureReported);
        return {nullptr, base::errorf("Lockdown connection failed with: %v", lockdown.err)};
    }
    auto session = lockdown.value->startSession(record.value);
    if (session.err) {
        // Once lockdown has taken the device connection, a failed session closes that connection.
        base::ignoreFailure(lockdown.value->connection().close(), base::kEarlierFailureReported);
        return {nullptr, base::errorf("StartSession failed: %+v error: %v", session.value.fmt(), session.err)};
    }
    return {std::move(lockdown.value), {}};
}

base::Result<SemVer> getProductVersion(const DeviceEntry& entry)
{
    auto lockdown = connectLockdownWithSession(entry);
    if (lockdown.err) {
        return {{}, lockdown.err};
    }
    auto text = lockdown.value->getProductVersion();
    // The lockdown connection is closed before the read result is checked, so it closes on both
    // paths.
    lockdown.value->close();
    if (text.err) {
        return {{}, text.err};
    }
    auto version = SemVer::parse(text.value);
    if (version.err) {
        return {{}, version.err};
    }
    return version;
}

base::Result<StartServiceResponse> startService(const std::string& service, const DeviceEntry& entry)
{
    auto lockdown = connectLockdownWithSession(entry);
    if (lockdown.err) {
        return {{}, lockdown.err};
    }
    auto response = lockdown.value->startService(service);
    // The lockdown connection is closed whether the start succeeded or not; the service is reached
    // later through its own connection.
    lockdown.value->close();
    return response;
}

base::Result<std::unique_ptr<DeviceConnectionInterface>> connectToService(const std::string& service,
                                                                          const DeviceEntry& entry)
{
    auto started = startService(service, entry);
    if (started.err) {
        return {nullptr, started.err};
    }
    // The pair record for the TLS setup is read through its own usbmux connection; the one used by
    // startService is closed by then.
    auto record = readPairRecord(entry.Properties.SerialNumber);
    if (record.err) {
        return {nullptr, record.err};
    }
    auto mux = newUsbMuxConnectionSimple();
    if (mux.err) {
        return {nullptr, base::errorf("Could not connect to usbmuxd socket, is it running? %w", mux.err)};
    }
    if (base::Error err = mux.value->connect(static_cast<std::uint32_t>(entry.DeviceID), started.value.Port)) {
        base::ignoreFailure(mux.value->close(), base::kEarlierFailureReported);
        return {nullptr, err};
    }
    auto stream = mux.value->releaseDeviceConnection();
    if (started.value.EnableServiceSSL) {
        // Services listed in serviceNeedsHandshakeOnly get only the TLS handshake; others get full
        // session TLS, and a failure closes the stream.
        base::Error err = serviceNeedsHandshakeOnly(service) ? stream->enableSessionSslHandshakeOnly(record.value)
                                                             : stream->enableSessionSsl(record.value);
        if (err) {
            base::ignoreFailure(stream->close(), base::kEarlierFailureReported);
            return {nullptr, err};
        }
    }
    return {std::move(stream), {}};
}

} // namespace tetherkit::ios
