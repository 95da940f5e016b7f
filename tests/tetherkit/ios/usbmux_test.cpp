/*
 * Tests the usbmux client: where the daemon socket is found, how requests are framed, how replies
 * are checked, and how devices are looked up. Framing tests run a `UsbMuxConnection` over an
 * in-memory stream, which holds the bytes to be read and keeps every write for inspection. The
 * lookup tests start a `FakePhone` daemon from a JSON config; its report lists the messages it saw
 * and any deviations from the expected protocol. Socket-address cases set `USBMUXD_SOCKET_ADDRESS`
 * through `ScopedEnv` for the span of each case.
 */
#include "tetherkit/ios/usbmux.h"

#include "tests/support/scoped_env.h"
#include "tests/tetherkit/support/fake_phone_test.h"
#include "tests/tetherkit/support/memory_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tetherkit;
using namespace tetherkit::ios;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::FakePhone;
using testsupport::MemoryStream;
using testsupport::ScopedEnv;

namespace {

// Builds one usbmux frame: four little-endian 32-bit header fields, then the payload. The first
// field is the total length, header included, so a real frame passes 16 plus the payload size.
// Tests pass wrong lengths on purpose.
base::Bytes frame(std::uint32_t length, std::string_view payload)
{
    base::Bytes out;
    base::appendU32LE(out, length);
    base::appendU32LE(out, 1);
    base::appendU32LE(out, 8);
    // The fourth header field is the tag; it is 1 here, matching the first request on a
    // connection.
    base::appendU32LE(out, 1);
    base::appendBytes(out, base::asBytes(payload));
    return out;
}

// A mux connection over scripted bytes; the stream stays observable.
struct ScriptedMux {
    // Borrowed pointer to the stream the mux owns, kept so tests can read writes and state after
    // handing the stream over.
    MemoryStream* stream;
    UsbMuxConnection mux;
    explicit ScriptedMux(base::Bytes incoming)
        : ScriptedMux(std::make_unique<MemoryStream>(std::move(incoming)))
    {}
    // `stream` is declared before `mux`, so `s.get()` runs before `s` is moved into the mux;
    // reversing the two declarations would read the pointer from a moved-from `unique_ptr`.
    explicit ScriptedMux(std::unique_ptr<MemoryStream> s)
        : stream(s.get())
        , mux(std::make_unique<DeviceConnectionRWC>(std::move(s)))
    {}
};

} // namespace

TEST(UsbmuxSocketAddress, ResolvedFromTheEnvironment)
{
    struct Case {
        std::optional<std::string> env;
        const char* want;
    } cases[] = {
        {std::nullopt, "unix:///var/run/usbmuxd"},
        {"", "unix:///var/run/usbmuxd"},
        {"127.0.0.1:27015", "tcp://127.0.0.1:27015"},
        {"/tmp/mux.sock", "unix:///tmp/mux.sock"},
        {"TCP://Host:1", "tcp://Host:1"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("USBMUXD_SOCKET_ADDRESS", c.env);
        EXPECT_EQ(getUsbmuxdSocket(), c.want);
    }
}

TEST(UsbmuxSocketAddress, NeedsExactlyOneSchemeSeparator)
{
    // More than one "://" or none at all is rejected before any connect.
    EXPECT_EQ(DeviceConnection::connectToSocketAddress("a://b://c").err.text(), "Needs scheme://address");
    EXPECT_EQ(DeviceConnection::connectToSocketAddress("nothing").err.text(), "Needs scheme://address");
    // A bare path is not rejected by the scheme check; it is dialled as a unix socket, so the
    // failure comes from the connect.
    auto missing = DeviceConnection::connectToSocketAddress("/var/nonexistent-usbmuxd-for-test");
    EXPECT_EQ(missing.err.text(), "dial unix /var/nonexistent-usbmuxd-for-test: connect: no such file or directory");
}

TEST(UsbmuxFrames, RequestsAreXmlFramesWithRisingTags)
{
    ScriptedMux s(base::Bytes{});
    ASSERT_FALSE(s.mux.send(readDevicesType()));
    ASSERT_FALSE(s.mux.send(connectMessage(7, 62078)));
    ASSERT_EQ(s.stream->writes().size(), 2u);
    std::string xml = readDevicesType().toXml();
    // The length field counts the 16-byte header plus the XML, so the first write must equal a
    // whole frame built around the same XML.
    base::Bytes want = frame(static_cast<std::uint32_t>(16 + xml.size()), xml);
    EXPECT_EQ(s.stream->writes()[0], want);
    // Byte 12 starts the tag field: the second request on the connection carries tag 2.
    EXPECT_EQ(base::loadU32LE(s.stream->writes()[1].data() + 12), 2u);
    EXPECT_EQ(
        xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>MessageType</key><string>ListDevices</string>"
        "<key>ProgName</key><string>tetherkit-client</string>"
        "<key>ClientVersionString</key><string>tetherkit-client-0.0.1</string></dict></plist>");
}

TEST(UsbmuxFrames, PortNumberGoesOutByteSwapped)
{
    // 62078 is 0xF27E, and with its bytes swapped it is 0x7EF2, or 32498; likewise 1 becomes 256.
    EXPECT_EQ(swapPortBytes(62078), 32498);
    EXPECT_EQ(swapPortBytes(1), 256);
    EXPECT_THAT(connectMessage(7, 62078).toXml(), HasSubstr("<key>PortNumber</key><integer>32498</integer>"));
}

TEST(UsbmuxFrames, ReplyLengthsAreChecked)
{
    {
        // A length below 16 cannot even cover the header.
        ScriptedMux s(frame(15, ""));
        EXPECT_EQ(s.mux.readMessage().err.text(), "invalid usbmux header length 15, must be at least 16");
    }
    {
        // A length of exactly 16 is a valid frame with an empty payload.
        ScriptedMux s(frame(16, ""));
        auto m = s.mux.readMessage();
        EXPECT_FALSE(m.err);
        EXPECT_TRUE(m.value.Payload.empty());
    }
    {
        // One byte over the 16 MiB limit (16 × 1024 × 1024 = 16777216) is refused.
        ScriptedMux s(frame(16 * 1024 * 1024 + 1, "xxxx"));
        EXPECT_EQ(s.mux.readMessage().err.text(),
                  "usbmux message length 16777217 exceeds maximum allowed size 16777216");
        // Only the 16 header bytes were consumed, so the limit is checked before any payload is
        // read.
        EXPECT_EQ(s.stream->consumed(), 16u); // nothing of the payload was read
    }
    {
        // The header promises 10 payload bytes (26 − 16), but the stream ends after 3.
        ScriptedMux s(frame(16 + 10, "abc"));
        EXPECT_EQ(s.mux.readMessage().err.text(),
                  "Error 'unexpected EOF' while reading usbmux package. Only 3 bytes received instead of 10");
    }
}

TEST(UsbmuxFrames, UnreadableRepliesAreFailures)
{
    // Each high-level call reports its own failure when the reply is readable as a frame but is
    // not a usable plist.
    ScriptedMux list(frame(16 + 5, "junk!"));
    EXPECT_EQ(list.mux.listDevices().err.text(), "Failed getting devicelist: usbmuxd reply is not a device list");
    ScriptedMux connect(frame(16 + 5, "junk!"));
    EXPECT_EQ(connect.mux.connect(1, 62078).text(),
              "Failed connecting to service: usbmuxd reply carries no result number");
}

TEST(UsbmuxFrames, FailedSendClosesTheStream)
{
    auto stream = std::make_unique<MemoryStream>(frame(16, ""));
    // Every write fails, so the request for the device list cannot be sent.
    stream->failWrites();
    ScriptedMux s(std::move(stream));
    EXPECT_EQ(s.mux.listDevices().err.text(), "Failed sending to usbmux requesting devicelist: write: broken pipe");
    // A failed send closes the stream, and later reads on the mux fail too.
    EXPECT_TRUE(s.stream->closed());
    EXPECT_TRUE(s.mux.readMessage().err);
}

TEST(UsbmuxFrames, ReleasedConnectionFailsWithEndOfFile)
{
    ScriptedMux s(base::Bytes{});
    // Once the device connection is released, both send and read on the mux report "EOF".
    auto released = s.mux.releaseDeviceConnection();
    EXPECT_TRUE(released);
    EXPECT_EQ(s.mux.send(readDevicesType()).text(), "EOF");
    EXPECT_EQ(s.mux.readMessage().err.text(), "EOF");
}

TEST(DeviceListText, SerialsOnePerLine)
{
    DeviceList list;
    list.DeviceList.resize(2);
    list.DeviceList[0].Properties.SerialNumber = "a";
    list.DeviceList[1].Properties.SerialNumber = "b";
    // Each serial number is followed by a newline, the last one included.
    EXPECT_EQ(list.text(), "a\nb\n");
}

// Gives each test `start(config)` to launch the fake phone daemon and `finish()` to stop it and
// return its report.
class DeviceLookup : public testsupport::FakePhoneTest {};

TEST_F(DeviceLookup, FindsTheNamedPhoneAndKeepsAddressAndProvider)
{
    start(R"({"devices": [{"serial": "AAA", "device_id": 3}, {"serial": "BBB", "device_id": 9}]})");
    // Always answers port 5, so `supportsRsd()` can be checked against a provider that gives a
    // port.
    struct Ports : RsdPortProvider {
        int getPort(const std::string&) const override { return 5; }
    };
    auto provider = std::make_shared<Ports>();
    // The lookup returns the attached device entry whose serial matches, with the given address
    // stored on it.
    auto found = getDeviceWithAddress("BBB", "fd00::1", provider);
    ASSERT_FALSE(found.err) << found.err.text();
    EXPECT_EQ(found.value.DeviceID, 9u);
    EXPECT_EQ(found.value.Properties.SerialNumber, "BBB");
    EXPECT_EQ(found.value.Properties.ConnectionType, "USB");
    EXPECT_EQ(found.value.MessageType, "Attached");
    EXPECT_EQ(found.value.Address, "fd00::1");
    EXPECT_TRUE(found.value.supportsRsd());

    // Serial matching is case-sensitive: "bbb" does not find "BBB".
    EXPECT_EQ(getDevice("bbb").err.text(), "Device 'bbb' not found. Is it attached to the machine?");
    // An empty serial picks the first device in the daemon's list.
    auto first = getDevice("");
    EXPECT_EQ(first.value.Properties.SerialNumber, "AAA");
    {
        // With an empty serial, the `udid` environment variable picks the device instead of the
        // first one.
        ScopedEnv env("udid", "BBB");
        EXPECT_EQ(getDevice("").value.Properties.SerialNumber, "BBB");
    }
    auto report = finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    // Four lookups ran above, and each sent a ListDevices request with tag 1.
    EXPECT_EQ(report.eventsWith({"\"message\": \"ListDevices\"", "\"tag\": 1"}).size(), 4u);
}

TEST_F(DeviceLookup, NoDevicesAttached)
{
    start(R"({"devices": []})");
    EXPECT_EQ(getDevice("").err.text(), "no iOS devices are attached to this host");
    EXPECT_THAT(finish().deviations, IsEmpty());
}

TEST_F(DeviceLookup, DaemonNotRunningGivesTheDialError)
{
    start("{}");
    // The fake daemon is running, but the variable points the client at a socket path that does
    // not exist, so the dial error comes back unchanged.
    ScopedEnv gone("USBMUXD_SOCKET_ADDRESS", "unix:///nonexistent/usbmuxd");
    EXPECT_EQ(getDevice("").err.text(), "dial unix /nonexistent/usbmuxd: connect: no such file or directory");
    finish();
}

TEST_F(DeviceLookup, NonPropertyListReplyFailsTheLookup)
{
    // The config makes the fake daemon answer the list request with a payload that is not a
    // property list.
    start(R"({"usbmux_faults": {"list": "not_plist"}})");
    EXPECT_EQ(getDevice("").err.text(), "Failed getting devicelist: usbmuxd reply is not a device list");
    EXPECT_THAT(finish().deviations, IsEmpty());
}
