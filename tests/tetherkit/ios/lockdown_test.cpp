/*
 * Tests the lockdown client: its length-prefixed plist framing, closing without a session, version
 * parsing and ordering, and full exchanges against a fake phone. Framing tests drive PlistCodec
 * and LockDownConnection over in-memory streams. The LockdownAgainstFake tests configure the fake
 * with JSON through start, call entry points such as getProductVersion and startService, then call
 * finish and inspect the report's deviations and recorded events. Each case expects an exact error
 * text, so the order in which causes are wrapped is part of what is tested.
 */
#include "tetherkit/ios/lockdown.h"

#include "tetherkit/ios/golog/golog.h"

#include "tests/support/scoped_env.h"
#include "tests/tetherkit/support/fake_phone_test.h"
#include "tests/tetherkit/support/memory_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tetherkit;
using namespace tetherkit::ios;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testsupport::FakePhone;
using testsupport::MemoryStream;
using testsupport::ScopedEnv;

namespace {

// Builds a frame whose big-endian header can disagree with its body. length is what the header
// claims and bodyBytes is how many 'x' bytes follow, so (10, 3) gives a frame that is 7 bytes
// short.
base::Bytes lockdownFrame(std::uint32_t length, std::size_t bodyBytes)
{
    base::Bytes out;
    base::appendU32BE(out, length);
    out.resize(out.size() + bodyBytes, 'x');
    return out;
}

DeviceEntry entryFor(const std::string& serial, std::uint64_t deviceId = 7)
{
    DeviceEntry e;
    e.DeviceID = deviceId;
    e.Properties.SerialNumber = serial;
    return e;
}

// Gets start, finish and m_udid from FakePhoneTest: start configures the fake phone from JSON, and
// finish returns its report.
class LockdownAgainstFake : public testsupport::FakePhoneTest {};

} // namespace

TEST(LockdownFraming, LengthIsBigEndianAndCapped)
{
    base::Bytes frame = PlistCodec::encode(getValueRequest("ProductVersion"));
    std::string xml = getValueRequest("ProductVersion").toXml();
    // The frame is a 4-byte length followed by the XML, so a request of n XML bytes frames to n +
    // 4.
    ASSERT_EQ(frame.size(), 4 + xml.size());
    EXPECT_EQ(base::loadU32BE(frame.data()), xml.size());
    EXPECT_THAT(xml, HasSubstr("<dict><key>Label</key><string>tether.kit.control</string><key>Key</key>"
                               "<string>ProductVersion</string><key>Request</key><string>GetValue</string></dict>"));
    EXPECT_THAT(getValueRequest("").toXml(), ::testing::Not(HasSubstr("<key>Key</key>")));

    EXPECT_EQ(PlistCodec::decode(nullptr).err.text(), "Reader was nil");
    // 16 MiB + 1 is one byte over the cap. decode must refuse it after reading only the 4-byte
    // header, which consumed() confirms, leaving the 8 body bytes unread.
    MemoryStream tooLong(lockdownFrame(16 * 1024 * 1024 + 1, 8));
    EXPECT_EQ(PlistCodec::decode(&tooLong).err.text(),
              "lockdown payload length 16777217 exceeds maximum allowed size 16777216");
    EXPECT_EQ(tooLong.consumed(), 4u);
    // A length of exactly 16 MiB passes, so the cap is inclusive.
    MemoryStream largest(lockdownFrame(16 * 1024 * 1024, 16 * 1024 * 1024));
    auto read = PlistCodec::decode(&largest);
    EXPECT_FALSE(read.err);
    EXPECT_EQ(read.value.size(), 16u * 1024 * 1024);
    MemoryStream shortBody(lockdownFrame(10, 3));
    EXPECT_EQ(PlistCodec::decode(&shortBody).err.text(),
              "lockdown Payload had incorrect size: 3 expected: 10 original error: unexpected EOF");
    // An empty stream fails with a bare EOF, unlike the short body above, whose error carries both
    // sizes.
    MemoryStream empty;
    EXPECT_EQ(PlistCodec::decode(&empty).err.text(), "EOF");
}

TEST(LockdownSession, CloseWithoutSessionSendsNothing)
{
    auto stream = std::make_unique<MemoryStream>();
    // raw keeps a view of the stream after ownership moves into the connection; it stays valid
    // while conn is alive.
    MemoryStream* raw = stream.get();
    LockDownConnection conn(std::make_unique<DeviceConnectionRWC>(std::move(stream)));
    // No session was started, so close sends no StopSession but still closes the stream.
    conn.close();
    EXPECT_TRUE(raw->writes().empty());
    EXPECT_TRUE(raw->closed());
}

TEST(LockdownSession, ErrorReplyGivesAnAbsentValue)
{
    // The reply carries Error and no Value; getProductVersion reports the missing value as <nil>.
    std::string reply = PlistRequest().text("Error", "MissingValue").text("Request", "GetValue").toXml();
    base::Bytes incoming;
    base::appendU32BE(incoming, static_cast<std::uint32_t>(reply.size()));
    base::appendBytes(incoming, base::asBytes(reply));
    LockDownConnection conn(std::make_unique<DeviceConnectionRWC>(std::make_unique<MemoryStream>(incoming)));
    EXPECT_EQ(conn.getProductVersion().err.text(), "could not convert response to string: <nil>");
}

TEST(SemVerParsing, VersionsCompareAsPhonesNeed)
{
    auto v = SemVer::parse("17.4.1");
    ASSERT_FALSE(v.err);
    EXPECT_EQ(v.value.text(), "17.4.1");
    EXPECT_EQ(SemVer::parse("17.5").value.text(), "17.5.0");
    EXPECT_EQ(SemVer::parse("17.0.0-beta+b1").value.text(), "17.0.0-beta+b1");
    // 17.0 pads to 17.0.0 and equals the threshold. The pre-release 17.0.0-beta sorts below it,
    // because semantic versioning orders a pre-release before its release.
    SemVer threshold{17, 0, 0, {}, {}};
    EXPECT_FALSE(SemVer::parse("17.0").value < threshold);
    EXPECT_TRUE(SemVer::parse("17.0.0-beta").value < threshold);
    EXPECT_TRUE(SemVer::parse("16.7").value < threshold);
    // Pre-release fields compare one by one. A numeric field sorts before an alphanumeric one, so
    // 1 < beta, and numeric fields compare as numbers, so 2 < 10 even though "10" < "2" as text.
    EXPECT_TRUE(SemVer::parse("1.0.0-alpha.1").value < SemVer::parse("1.0.0-alpha.beta").value);
    EXPECT_TRUE(SemVer::parse("1.0.0-2").value < SemVer::parse("1.0.0-10").value);
    // Empty input, letters, an empty component, four components, a non-numeric component and an
    // empty pre-release all fail with the same fixed text.
    for (const char* bad : {"", "abc", "17..1", "1.2.3.4", "17.x", "1.0-"}) {
        EXPECT_EQ(SemVer::parse(bad).err.text(), "Invalid Semantic Version") << bad;
    }
}

TEST_F(LockdownAgainstFake, ProductVersionOverSessionTls)
{
    start(R"({"lockdown": {"product_version": "17.4.1"}})");
    auto version = getProductVersion(entryFor(m_udid));
    ASSERT_FALSE(version.err) << version.err.text();
    EXPECT_EQ(version.value.text(), "17.4.1");
    auto report = finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    // The whole exchange: pair record (tag 1), connect to 62078 (tag 2), then lockdown frames, the last two in TLS.
    EXPECT_EQ(report.eventsWith({"\"message\": \"ReadPairRecord\"", "\"tag\": 1"}).size(), 1u);
    EXPECT_EQ(report.eventsWith({"\"message\": \"Connect\"", "\"tag\": 2"}).size(), 1u);
    // 62078 is 0xF27E; with its two bytes swapped it is 0x7EF2, which is the 32498 the connect
    // request also carries.
    EXPECT_EQ(report.eventsWith({"usbmux_connect", "\"port\": 62078", "\"port_number\": 32498"}).size(), 1u);
    // StartSession travels in plain text; the GetValue and StopSession that come after the TLS
    // handshake travel inside it.
    EXPECT_EQ(report.eventsWith({"\"request\": \"StartSession\"", "\"tls\": false"}).size(), 1u);
    EXPECT_EQ(report.eventsWith({"tls_established"}).size(), 1u);
    EXPECT_EQ(report.eventsWith({"\"request\": \"GetValue\"", "\"tls\": true"}).size(), 1u);
    EXPECT_EQ(report.eventsWith({"\"request\": \"StopSession\"", "\"tls\": true"}).size(), 1u);
}

TEST_F(LockdownAgainstFake, PlainSessionWhenThePhoneDoesNotAskForTls)
{
    // With enable_ssl false, no TLS is set up and every frame stays plain. The pair record is
    // served as XML, and 16.7 reads back as 16.7.0.
    start(R"({"lockdown": {"enable_ssl": false, "product_version": "16.7", "pair_record_format": "xml"}})");
    auto version = getProductVersion(entryFor(m_udid));
    ASSERT_FALSE(version.err) << version.err.text();
    EXPECT_EQ(version.value.text(), "16.7.0");
    auto report = finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    EXPECT_EQ(report.eventsWith({"\"request\": \"GetValue\"", "\"tls\": false"}).size(), 1u);
    EXPECT_TRUE(report.eventsWith({"tls_established"}).empty());
}

TEST_F(LockdownAgainstFake, ImpostorPhoneCertificateFailsTheSession)
{
    // The fake presents a certificate other than the pair record's. Session setup fails, the error
    // quotes the StartSession reply, no GetValue is sent, and the version stays 0.0.0.
    start(R"({"lockdown": {"impostor": true}})");
    auto version = getProductVersion(entryFor(m_udid));
    EXPECT_THAT(version.err.text(),
                StartsWith("StartSession failed: {EnableSessionSSL:true Request:StartSession SessionID:"));
    EXPECT_THAT(version.err.text(),
                HasSubstr(" Error:} error: tls: the phone's certificate is not the pair record's device certificate"));
    EXPECT_EQ(version.value.text(), "0.0.0");
    auto report = finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    EXPECT_TRUE(report.eventsWith({"\"request\": \"GetValue\""}).empty());
}

TEST_F(LockdownAgainstFake, HostKeyThatDoesNotFitItsCertificateIsRefused)
{
    start(R"({"lockdown": {"mismatched_key": true}})");
    std::vector<std::string> lines;
    // Captures the log while the session fails, to check that the TLS error is logged at ERROR
    // level.
    golog::setSinkForTesting([&](std::string_view l) { lines.emplace_back(l); });
    auto version = getProductVersion(entryFor(m_udid));
    golog::setSinkForTesting({});
    EXPECT_THAT(version.err.text(), HasSubstr(" error: tls: private key does not match public key"));
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0],
                HasSubstr("ERROR Error SSL module=tetherkit err=\"tls: private key does not match public key\""));
    for (const std::string& l : lines) {
        EXPECT_THAT(l, ::testing::Not(HasSubstr("PRIVATE KEY"))); // no key material in logs
    }
    EXPECT_THAT(finish().deviations, IsEmpty());
}

TEST_F(LockdownAgainstFake, RefusedServiceStart)
{
    start("{}");
    EXPECT_EQ(startService("com.apple.example", entryFor(m_udid)).err.text(),
              "Could not start service:com.apple.example with reason:'InvalidService'. Have you mounted the Developer "
              "Image?");
    EXPECT_EQ(connectToService("com.apple.example", entryFor(m_udid)).err.text(),
              "Could not start service:com.apple.example with reason:'InvalidService'. Have you mounted the Developer "
              "Image?");
    auto report = finish();
    EXPECT_THAT(report.deviations, IsEmpty());
    // The report shows two StopSession events, one per call, so the session is ended even when the
    // service is refused.
    EXPECT_EQ(report.eventsWith({"\"request\": \"StopSession\""}).size(), 2u);
}

TEST_F(LockdownAgainstFake, FailureTexts)
{
    struct Case {
        const char* config;
        std::string serial; // empty: the paired phone
        const char* want;
    } cases[] = {
        {R"({"paired": []})", "",
         "could not retrieve PairRecord with error: ReadPair failed with errorcode '2', is the device paired?"},
        {R"({"usbmux_faults": {"pair": "damaged"}})", "",
         "could not retrieve PairRecord with error: failed decoding pair record plist: PairRecordData is not a "
         "property list dictionary"},
        {R"({"usbmux_faults": {"pair": "not_plist"}})", "",
         "could not retrieve PairRecord with error: Failed decoding pair record plist: the reply is not a property "
         "list dictionary"},
        {R"({"usbmux_faults": {"connect_number": 3}})", "",
         "Lockdown connection failed with: Failed connecting to Lockdown with error code:3"},
        {R"({"lockdown": {"start_session_error": "InvalidHostID"}})", "",
         "StartSession failed: {EnableSessionSSL:false Request:StartSession SessionID: Error:InvalidHostID} error: "
         "failed to start new lockdown session: InvalidHostID"},
        {R"({"lockdown": {"getvalue": "error"}})", "", "could not convert response to string: <nil>"},
        {R"({"lockdown": {"getvalue": "integer"}})", "", "could not convert response to string: 17"},
        {R"({"lockdown": {"product_version": "seventeen"}})", "", "Invalid Semantic Version"},
    };
    for (const Case& c : cases) {
        start(c.config);
        // An empty serial in a case means the fake's own paired phone.
        auto version = getProductVersion(entryFor(c.serial.empty() ? m_udid : c.serial));
        EXPECT_EQ(version.err.text(), c.want) << c.config;
        EXPECT_THAT(finish().deviations, IsEmpty()) << c.config;
    }
}

TEST_F(LockdownAgainstFake, UsbmuxdUnreachable)
{
    // Points usbmuxd at a socket path that does not exist, for this test only. The two entry
    // points wrap the same dial error in different texts.
    ScopedEnv gone("USBMUXD_SOCKET_ADDRESS", "unix:///nonexistent/usbmuxd");
    EXPECT_EQ(getProductVersion(entryFor("x")).err.text(),
              "USBMuxConnection failed with: dial unix /nonexistent/usbmuxd: connect: no such file or directory");
    EXPECT_EQ(readPairRecord("x").err.text(), "Could not create usbmuxConnection with error dial unix "
                                              "/nonexistent/usbmuxd: connect: no such file or directory");
}
