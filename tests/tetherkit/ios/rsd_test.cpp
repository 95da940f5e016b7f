/*
 * Tests the RSD client against a fake phone reached through a userspace tunnel. It covers the
 * handshake that lists services and their ports, the step-by-step failures of xpc connection
 * setup, the parsing and checking of handshake replies, and dialling services through the tunnel.
 * The RsdAgainstFake fixture points a DeviceEntry at the fake's tunnel, connects with
 * newWithAddrPortDevice and runs handshake; the fake's report then lists deviations and the frames
 * it saw. Parsing tests call parseHandshake on hand-built xpc dictionaries. The XpcInitialisation
 * tests run createXpcConnection over memory streams and pin the bytes written on streams 1 and 3.
 */
#include "tetherkit/ios/rsd.h"

#include "tests/tetherkit/support/fake_phone_test.h"
#include "tests/tetherkit/support/memory_stream.h"
#include "tetherkit/base/format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tetherkit;
using namespace tetherkit::ios;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testsupport::FakePhone;

namespace {

constexpr const char* kHub = "com.apple.instruments.dtservicehub";

class RsdAgainstFake : public testsupport::FakePhoneTest {
protected:
    void start(const std::string& config)
    {
        FakePhoneTest::start(config);
        if (!m_phone || !m_phone->started()) {
            return;
        }
        m_entry.Properties.SerialNumber = m_udid;
        m_entry.UserspaceTUN = true;
        m_entry.UserspaceTUNHost = "127.0.0.1";
        m_entry.UserspaceTUNPort = m_phone->tunnelPort();
    }
    base::Result<std::unique_ptr<RsdService>> connect()
    {
        // Dials the fake's RSD port at the fake's own address, using the tunnel described by
        // m_entry.
        return newWithAddrPortDevice(m_phone->field("address"), m_phone->rsdPort(), m_entry);
    }
    // Connects, runs the handshake and closes; returns the handshake's failure text ("" on success).
    std::string handshakeFailure()
    {
        auto rsd = connect();
        // A connect failure is returned as is, so callers compare its text the same way as a
        // handshake failure.
        if (rsd.err) {
            return rsd.err.text();
        }
        auto response = rsd.value->handshake();
        tetherkit::base::ignoreFailure(rsd.value->close(), "tear-down; the close itself is not under test");
        return response.err ? response.err.text() : "";
    }
    DeviceEntry m_entry;
};

} // namespace

TEST_F(RsdAgainstFake, HandshakeListsServicesAndTheWireIsExact)
{
    start(R"({"services": {"com.apple.instruments.dtservicehub": 50001, "com.apple.other": 50002}})");
    auto rsd = connect();
    ASSERT_FALSE(rsd.err) << rsd.err.text();
    auto response = rsd.value->handshake();
    ASSERT_FALSE(response.err) << response.err.text();
    EXPECT_EQ(response.value.Udid, m_phone->field("udid"));
    EXPECT_EQ(response.value.getPort(kHub), 50001);
    EXPECT_EQ(response.value.getPort("com.apple.other"), 50002);
    // getPort gives 0 for a service the handshake did not list.
    EXPECT_EQ(response.value.getPort("com.apple.unknown"), 0);
    // rsdPortForService gives the same port as a Result, with an error instead of 0 when the
    // service is missing.
    EXPECT_EQ(rsdPortForService(response.value, kHub).value, 50001);
    EXPECT_FALSE(rsd.value->close());
    auto report = m_phone->finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    // HEADERS + DATA 32 + DATA 12 on 1, HEADERS + DATA 24 on 3, then DATA 24 on 1.
    EXPECT_EQ(report.eventsWith({"rsd_frames", "\"data\": [[1, 32], [1, 12], [3, 24], [1, 24]]"}).size(), 1u);
    // 513 is 0x201, the same value XpcInitialisation expects at offset 4 of the client's third
    // message on stream 1.
    EXPECT_EQ(report.eventsWith({"xpc_received", "\"step\": 3", "\"flags\": 513"}).size(), 1u);
}

TEST_F(RsdAgainstFake, HandshakeSplitAcrossFramesWithNoiseBetween)
{
    // The fake cuts the handshake into frames of 10, 14 and 3 bytes and interleaves other frames,
    // so the client must reassemble the message across them.
    start(R"({"services": {"com.apple.instruments.dtservicehub": 50001},
              "rsd": {"handshake_chunks": [10, 14, 3], "interleave": true}})");
    EXPECT_EQ(handshakeFailure(), "");
    EXPECT_THAT(m_phone->finish().deviations, IsEmpty());
}

TEST_F(RsdAgainstFake, PhoneThatDoesNotStartWithSettingsStillConnects)
{
    // The fake's first frame is a ping rather than settings, and the connection must still come
    // up.
    start(R"({"rsd": {"first_frame": "ping"}})");
    EXPECT_EQ(handshakeFailure(), "");
    EXPECT_THAT(m_phone->finish().deviations, IsEmpty());
}

TEST_F(RsdAgainstFake, InitialisationFailuresNameTheirStep)
{
    // Every initialisation failure shares this prefix. The rest names the failing step: step 1 has
    // no number and later steps do.
    const std::string prefix =
        "newRsdServiceFromTcpConn: failed to create xpc connection: CreateXpcConnection: failed to initialize xpc "
        "connection: initializeXpcConnection: ";
    struct Case {
        const char* config;
        std::string want;
    } cases[] = {
        {R"({"rsd": {"close_at_step": 1}})",
         prefix + "failed to decode message: DecodeMessage: failed to read magic number: ReadClientServerStream: "
                  "readDataFrame: could not read frame. EOF"},
        {R"({"rsd": {"close_at_step": 2}})",
         prefix + "failed to decode message 2: DecodeMessage: failed to read magic number: readDataFrame: could not "
                  "read frame. EOF"},
        {R"({"rsd": {"goaway_at_step": 2}})",
         prefix + "failed to decode message 2: DecodeMessage: failed to read magic number: received GOAWAY"},
        {R"({"rsd": {"rst_at_step": 3, "rst_code": 8}})",
         prefix + "failed to decode message 3: DecodeMessage: failed to read magic number: ReadClientServerStream: "
                  "readDataFrame: got RST frame with error code: CANCEL"},
    };
    for (const Case& c : cases) {
        start(c.config);
        // Only the start of each text is compared, so anything appended after the wrapped cause
        // does not break the case.
        EXPECT_THAT(handshakeFailure(), StartsWith(c.want)) << c.config;
        EXPECT_THAT(m_phone->finish().deviations, IsEmpty()) << c.config;
    }
}

TEST_F(RsdAgainstFake, HandshakeFailureTexts)
{
    // Each case breaks one rule: missing Properties or an empty UDID, an unknown MessageType,
    // Services that is not a dictionary, a port text that is not a number, overflows, or is not
    // text, and a body too short to decode.
    struct Case {
        const char* config;
        std::string want;
    } cases[] = {
        {R"({"rsd": {"handshake_override": {"Properties": null}}})", "Handshake: could not read UDID"},
        {R"({"udid": "", "devices": [{"serial": "x", "device_id": 1}]})", "Handshake: could not read UDID"},
        {R"({"rsd": {"handshake_override": {"MessageType": "Goodbye"}}})", "Handshake: unknown response"},
        {R"({"rsd": {"handshake_override": {"Services": null}}})",
         "Handshake: failed to parse services: \"Services\" is not a dictionary"},
        {R"({"services": {"a": 1}, "rsd": {"raw_ports": {"b": "5x"}}})",
         "Handshake: failed to parse port: parsing \"5x\": invalid syntax"},
        {R"({"rsd": {"raw_ports": {"b": "99999999999"}}})",
         "Handshake: failed to parse port: parsing \"99999999999\": value out of range"},
        {R"({"rsd": {"raw_ports": {"b": 5}}})", "Handshake: failed to parse port: service \"b\" has no port text"},
        {R"({"rsd": {"handshake_raw": "920bb02900000000040000000000000000000000000000004237134205000000"}})",
         "Handshake: failed to receive handshake response. receiveOnStream: DecodeMessage: failed to decode wrapper: "
         "decodeWrapper: failed to decode body: decodeBody: body length 4 is too small, must be at least 8"},
    };
    for (const Case& c : cases) {
        start(c.config);
        EXPECT_THAT(handshakeFailure(), StartsWith(c.want)) << c.config;
        EXPECT_THAT(m_phone->finish().deviations, IsEmpty()) << c.config;
    }
}

TEST_F(RsdAgainstFake, HandshakeFromAnotherPhoneIsRefused)
{
    start("{}");
    // Keeps the fake's UDID, then asks for a different serial. The handshake's UDID must match the
    // requested serial, or the connection is refused.
    std::string udid = m_entry.Properties.SerialNumber;
    m_entry.Properties.SerialNumber = "00008110-000000000000AAAA";
    EXPECT_EQ(handshakeFailure(), "Handshake: the service-discovery endpoint belongs to the phone \"" + udid +
                                      "\", not to the requested phone \"00008110-000000000000AAAA\"");
    m_phone->finish();
}

TEST_F(RsdAgainstFake, TunnelNotListening)
{
    start("{}");
    // Nothing listens on port 1, so the failure comes from dialling the tunnel, before any
    // handshake.
    m_entry.UserspaceTUNPort = 1;
    EXPECT_EQ(handshakeFailure(),
              "NewWithAddrPortTUNDevice: failed to connect to device: ConnectUserSpaceTunnel: failed "
              "to dial: dial tcp 127.0.0.1:1: connect: connection refused");
    m_phone->finish();
}

TEST_F(RsdAgainstFake, ServiceStreamsGoThroughTheTunnel)
{
    start(
        R"({"services": {"com.apple.instruments.dtservicehub": 50001, "com.apple.plain": 50002, "com.apple.zero": 0}})");
    auto rsd = connect();
    ASSERT_FALSE(rsd.err) << rsd.err.text();
    auto response = rsd.value->handshake();
    ASSERT_FALSE(response.err);
    tetherkit::base::ignoreFailure(rsd.value->close(), "tear-down; the close itself is not under test");

    // This copy is made before Address and Rsd are set, so it has neither and dialling is refused
    // at once.
    DeviceEntry withoutRsd = m_entry;
    EXPECT_EQ(
        connectToServiceTunnelIface(kHub, withoutRsd).err.text(),
        "ConnectToServiceTunnelIface: Cannot connect to com.apple.instruments.dtservicehub, missing tunnel address "
        "and RSD port. To start the tunnel, run `quillo-ios tunnel start`");

    m_entry.Address = m_phone->field("address");
    // With an address and the handshake reply attached, dialling uses the listed ports. A listed
    // port of 0 is reported as not available, like an unlisted service.
    m_entry.Rsd = std::make_shared<RsdHandshakeResponse>(response.value);
    const std::string notListed =
        " is not available in RSD. If it is provided by the developer disk image, make sure a recent image is mounted "
        "(run `quillo-ios image auto`) \xE2\x80\x94 an outdated image can lack this service even when mounted";
    EXPECT_EQ(connectToServiceTunnelIface("com.apple.zero", m_entry).err.text(),
              "ConnectToServiceTunnelIface: service 'com.apple.zero'" + notListed);
    EXPECT_EQ(rsdPortForService(response.value, "com.apple.none").err.text(), "service 'com.apple.none'" + notListed);

    // A service without a handler in the fake: the tunnel takes the stream and closes it.
    auto stream = connectToServiceTunnelIface("com.apple.plain", m_entry);
    ASSERT_FALSE(stream.err) << stream.err.text();
    // A tunnel stream cannot switch to session TLS; enableSessionSsl reports that it is
    // unimplemented.
    EXPECT_EQ(stream.value->enableSessionSsl(PairRecord{}).text(), "unimplemented");
    tetherkit::base::ignoreFailure(stream.value->close(), "tear-down; the close itself is not under test");
    auto report = m_phone->finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    // The fake saw exactly one stream opened, on the plain service's port 50002.
    EXPECT_EQ(report.eventsWith({"tunnel_stream", "\"port\": 50002"}).size(), 1u);
}

// parseHandshake checks the UDID first. With a UDID and a wrong MessageType it reports an unknown
// response; without a UDID it reports the UDID, even though the type is also wrong.
TEST(RsdHandshakeParsing, UdidIsCheckedBeforeTheMessageType)
{
    xpc::Dictionary props;
    props.set("UniqueDeviceID", xpc::Value("abc"));
    xpc::Dictionary body;
    body.set("MessageType", xpc::Value("Other"));
    body.set("Properties", xpc::Value(props));
    EXPECT_EQ(parseHandshake(body).err.text(), "Handshake: unknown response");
    xpc::Dictionary noUdid;
    noUdid.set("MessageType", xpc::Value("Other"));
    EXPECT_EQ(parseHandshake(noUdid).err.text(), "Handshake: could not read UDID");
}

TEST(RsdHandshakeParsing, PortTextsAreSigned32BitDecimals)
{
    xpc::Dictionary props;
    props.set("UniqueDeviceID", xpc::Value("abc"));
    // Builds a minimal handshake that lists only the hub, with the given port text.
    const auto withPort = [&](const std::string& port) {
        xpc::Dictionary entry;
        entry.set("Port", xpc::Value(port));
        xpc::Dictionary services;
        services.set("com.apple.instruments.dtservicehub", xpc::Value(entry));
        xpc::Dictionary body;
        body.set("MessageType", xpc::Value("Handshake"));
        body.set("Properties", xpc::Value(props));
        body.set("Services", xpc::Value(services));
        return parseHandshake(body);
    };
    // Ports parse as signed 32-bit decimals. A leading plus or minus is accepted, two signs are
    // not, and 2147483648, one past the largest int32, is out of range.
    EXPECT_EQ(withPort("+58783").value.getPort(kHub), 58783);
    EXPECT_EQ(withPort("-1").value.getPort(kHub), -1);
    EXPECT_EQ(withPort("+-1").err.text(), "Handshake: failed to parse port: parsing \"+-1\": invalid syntax");
    EXPECT_EQ(withPort("2147483648").err.text(),
              "Handshake: failed to parse port: parsing \"2147483648\": value out of range");

    // A negative port is listed; only dialling that service fails.
    DeviceEntry entry;
    entry.Address = "fd00::1";
    entry.UserspaceTUN = true;
    // The entry carries an address and the handshake with port -1, so the refusal comes from the
    // tunnel dial, which names both the port and the address.
    entry.Rsd = std::make_shared<RsdHandshakeResponse>(withPort("-1").value);
    EXPECT_THAT(
        connectToServiceTunnelIface(kHub, entry).err.text(),
        StartsWith("ConnectToServiceTunnelIface: failed to connect to tunnel: ConnectTUNDevice: invalid port -1 "
                   "for fd00::1"));
}

TEST(XpcInitialisation, ThreeMessagesInOrderOnBothStreams)
{
    base::BytesWriter reply;
    // Encodes one reply message. Stream 1 gets two copies and stream 3 one, matching how many
    // replies each stream reads during setup.
    ASSERT_FALSE(xpc::encodeMessage(reply, {0x0, std::nullopt, 0}));
    testsupport::MemoryStream s1, s3;
    s1.append(reply.bytes());
    s1.append(reply.bytes());
    s3.append(reply.bytes());
    ASSERT_FALSE(createXpcConnection(s1, s3));
    ASSERT_EQ(s1.writes().size(), 3u); // wrapper+header, empty dictionary, then the third message
    // The first write on stream 1 is 32 bytes with 0x1 at offset 4, and the second is fixed to
    // exactly these 12 bytes.
    EXPECT_EQ(s1.writes()[0].size(), 32u);
    EXPECT_EQ(s1.writes()[1], (base::Bytes{0x00, 0xF0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(base::loadU32LE(s1.writes()[0].data() + 4), 0x1u);
    EXPECT_EQ(base::loadU32LE(s1.writes()[2].data() + 4), 0x201u);
    ASSERT_EQ(s3.writes().size(), 1u);
    // Stream 3 gets a single 24-byte message whose 8-byte value at offset 16 is zero.
    EXPECT_EQ(s3.writes()[0].size(), 24u);
    EXPECT_EQ(base::loadU32LE(s3.writes()[0].data() + 4), 0x400001u);
    EXPECT_EQ(base::loadU64LE(s3.writes()[0].data() + 16), 0u);
}

TEST(XpcInitialisation, WriteFailureNamesTheStep)
{
    testsupport::MemoryStream s1, s3;
    // With stream 1 refusing writes, setup fails at the very first write, and each layer adds its
    // own name to the text.
    s1.failWrites();
    EXPECT_EQ(createXpcConnection(s1, s3).text(),
              "CreateXpcConnection: failed to initialize xpc connection: initializeXpcConnection: failed to encode "
              "message: EncodeMessage: failed to write xpc wrapper: write: broken pipe");
    base::BytesWriter reply;
    ASSERT_FALSE(xpc::encodeMessage(reply, {0x0, std::nullopt, 0}));
    // Stream 1 gets its one reply and stream 3 refuses writes, so setup fails at message 2, the
    // empty message written on stream 3.
    testsupport::MemoryStream t1, t3;
    t1.append(reply.bytes());
    t3.failWrites();
    EXPECT_EQ(createXpcConnection(t1, t3).text(),
              "CreateXpcConnection: failed to initialize xpc connection: initializeXpcConnection: failed to encode "
              "message 2: EncodeMessage: failed to write empty message: write: broken pipe");
}
