/*
 * Tests how the iOS tunnel layer opens a stream to a phone service, either straight to the device
 * address or through a user-space tunnel listener on the local host. `tunnelPreamble` is checked
 * byte by byte, then `connectTUNDevice` is driven against a closed port, a listener that never
 * answers, injected `TCPDialer` callbacks that record the host, port and time-out they were given,
 * and a `FakePhone` whose report shows the preamble that arrived. Helpers in the anonymous
 * namespace build the tunnel `DeviceEntry` and the unreachable local ports these cases need.
 */
#include "tetherkit/ios/tunnel.h"

#include "tetherkit/base/format.h"

#include "tests/tetherkit/support/fake_phone.h"
#include "tests/tetherkit/support/loopback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace tetherkit;
using namespace tetherkit::ios;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testsupport::FakePhone;

namespace {

// Builds an entry that routes connections through a user-space tunnel at host:port; the tests
// below show the dial then goes to this host and port, not to the device address.
DeviceEntry throughTunnel(int port, std::string host = "127.0.0.1")
{
    DeviceEntry e;
    e.UserspaceTUN = true;
    e.UserspaceTUNHost = std::move(host);
    e.UserspaceTUNPort = port;
    return e;
}

// A loopback listener whose accept queue is full, so further connects are never answered.
class SilentListener {
public:
    // Opens non-blocking connects one after another until one fails to become writable within 200
    // ms. That connect is left pending, which shows the listener's queue is full, so a later
    // connect to this port hangs until its time-out. At most eight are tried.
    SilentListener()
    {
        sockaddr_in addr = testsupport::LoopbackListener::address(m_listener.port);
        for (int i = 0; i < 8; ++i) {
            int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // Each socket is recorded before the connect so the destructor closes every one,
            // including the one left pending.
            m_fillers.push_back(c);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            pollfd p{c, POLLOUT, 0};
            if (::poll(&p, 1, 200) == 0) {
                break; // this one hangs: the queue is full
            }
        }
    }
    ~SilentListener()
    {
        for (int c : m_fillers) {
            ::close(c);
        }
    }
    int port() const { return m_listener.port; }

private:
    testsupport::LoopbackListener m_listener{0};
    std::vector<int> m_fillers;
};

// Starts a listener only to learn a free local port, then stops it, so connects to the returned
// port are refused.
int closedPort()
{
    testsupport::LoopbackListener listener;
    int port = listener.port;
    listener.stop();
    return port;
}

} // namespace

// The preamble is the 16-byte IPv6 address followed by the port as a 4-byte little-endian number.
TEST(TunnelPreamble, AddressBytesThenPortLittleEndian)
{
    auto v6 = tunnelPreamble("fd00::1", 52000);
    ASSERT_TRUE(v6);
    // 52000 is 0xCB20, so the port bytes are 0x20 0xCB 0x00 0x00.
    EXPECT_EQ(*v6, (base::Bytes{0xFD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x20, 0xCB, 0x00, 0x00}));
    auto v4 = tunnelPreamble("10.0.0.2", 1);
    ASSERT_TRUE(v4);
    // An IPv4 address is written in IPv4-mapped form: ten zero bytes, two 0xFF bytes, then the
    // four address bytes.
    EXPECT_EQ(*v4, (base::Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 0, 0, 2, 1, 0, 0, 0}));
    // Host names, the empty string and a zone-scoped address all give no preamble.
    EXPECT_FALSE(tunnelPreamble("phone.local", 1));
    EXPECT_FALSE(tunnelPreamble("", 1));
    EXPECT_FALSE(tunnelPreamble("fe80::1%en0", 1));
}

// The entry points at a closed port, so any dial would fail with "connection refused". Getting the
// validation text instead shows the port and address checks run before dialling.
TEST(TunnelDial, RefusedBeforeConnectingForBadPortsAndAddresses)
{
    DeviceEntry entry = throughTunnel(closedPort());
    // Both zero and negative ports are rejected with the same message, which names the port.
    for (int port : {0, -1}) {
        EXPECT_EQ(
            connectTUNDevice("fd00::1", port, entry).err.text(),
            base::format("ConnectTUNDevice: invalid port %d for fd00::1 \xE2\x80\x94 the service is not available "
                         "in RSD (is the developer disk image mounted and recent enough?)",
                         port));
    }
    EXPECT_EQ(connectTUNDevice("phone.local", 5, entry).err.text(),
              "ConnectTUNDevice: device address \"phone.local\" is not an IP address");
}

TEST(TunnelDial, RefusedListener)
{
    int port = closedPort();
    // A refused dial to the tunnel listener is wrapped as a "ConnectUserSpaceTunnel: failed to
    // dial" failure that names the tunnel host and port, not the device.
    EXPECT_EQ(connectTUNDevice("fd00::1", 5, throughTunnel(port)).err.text(),
              base::format("ConnectUserSpaceTunnel: failed to dial: dial tcp 127.0.0.1:%d: connect: connection refused",
                           port));
}

TEST(TunnelDial, TimeOutIsRecognisable)
{
    SilentListener silent;
    // The explicit 300 ms time-out appears in the message, and the failure matches both the
    // tunnel's own dial-time-out error and the generic base time-out.
    auto r = connectTUNDevice("fd00::1", 5, throughTunnel(silent.port()), 300ms);
    EXPECT_TRUE(r.err.is(errDialTimeout()));
    EXPECT_TRUE(r.err.is(base::errTimeout()));
    EXPECT_EQ(r.err.text(), base::format("ConnectUserSpaceTunnel: failed to dial: dial timed out after 300ms: dial tcp "
                                         "127.0.0.1:%d: i/o timeout",
                                         silent.port()));
}

// The default time-out, seen through a dialer that gives up at once the way a connect nobody answers does once
// its time is up: no test waits the real 15 s.
TEST(TunnelDial, DefaultTimeOutIsFifteenSeconds)
{
    std::vector<std::pair<std::string, std::chrono::milliseconds>> dials;
    // Records each call and fails as a time-out at once, so the test sees the time-out value
    // `connectTUNDevice` passes without waiting for it.
    const TCPDialer unanswered = [&](const std::string& hostPort, std::chrono::milliseconds timeout) {
        dials.emplace_back(hostPort, timeout);
        return base::Result<std::unique_ptr<base::Socket>>{
            nullptr, base::errorf("dial tcp %s: %w", hostPort, base::errTimeout())};
    };
    // No time-out is given here, so the recorded value is the default `kTunnelDialTimeout`.
    auto r = connectTUNDevice("fd00::1", 5, throughTunnel(9), unanswered);
    EXPECT_THAT(r.err.text(), StartsWith("ConnectUserSpaceTunnel: failed to dial: dial timed out after 15s: dial tcp"));
    EXPECT_EQ(r.err.text(),
              "ConnectUserSpaceTunnel: failed to dial: dial timed out after 15s: dial tcp 127.0.0.1:9: i/o timeout");
    EXPECT_TRUE(r.err.is(errDialTimeout()));
    EXPECT_TRUE(r.err.is(base::errTimeout()));
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].first, "127.0.0.1:9");
    EXPECT_EQ(dials[0].second, 15s);
    EXPECT_EQ(kTunnelDialTimeout, 15s);
    EXPECT_FALSE(r.value);
}

// A dialer's own failures pass through unchanged; only a time-out gets the "dial timed out" wrapping.
TEST(TunnelDial, InjectedDialerCarriesDirectStreamsAndOtherFailures)
{
    std::vector<std::pair<std::string, std::chrono::milliseconds>> dials;
    // Fails with a plain refusal that does not wrap `base::errTimeout()`, so no "timed out"
    // wrapping is expected.
    const TCPDialer refusing = [&](const std::string& hostPort, std::chrono::milliseconds timeout) {
        dials.emplace_back(hostPort, timeout);
        return base::Result<std::unique_ptr<base::Socket>>{
            nullptr, base::Error::make("dial tcp " + hostPort + ": connect: connection refused")};
    };
    // A default entry has no tunnel set, so the dial goes to the device address itself and the
    // failure takes the "ConnectToHttp2WithAddr" prefix.
    DeviceEntry direct;
    auto r = connectTUNDevice("fd00::1", 5, direct, refusing, 250ms);
    EXPECT_EQ(r.err.text(),
              "ConnectToHttp2WithAddr: failed to dial: dial tcp [fd00::1]:5: connect: connection refused");
    EXPECT_FALSE(r.err.is(errDialTimeout()));
    ASSERT_EQ(dials.size(), 1u);
    // The IPv6 device address is bracketed in the host:port string passed to the dialer.
    EXPECT_EQ(dials[0].first, "[fd00::1]:5");
    EXPECT_EQ(dials[0].second, 250ms);
}

TEST(TunnelDial, PreambleReachesTheTunnelListener)
{
    struct Case {
        const char* config;
        const char* address;
        int port;
        const char* preamble;
    } cases[] = {
        {"{}", "fd00::1", 52000, "fd00000000000000000000000000000120cb0000"},
        {R"({"address": "10.0.0.2"})", "10.0.0.2", 52000, "00000000000000000000ffff0a00000220cb0000"},
    };
    for (const Case& c : cases) {
        FakePhone phone(c.config);
        ASSERT_TRUE(phone.started()) << phone.startupError();
        auto stream = connectTUNDevice(c.address, c.port, throughTunnel(phone.tunnelPort()));
        ASSERT_FALSE(stream.err) << stream.err.text();
        std::uint8_t byte;
        // Nothing serves that port behind the tunnel, so the first read fails once the fake phone
        // closes the stream.
        EXPECT_TRUE(stream.value->read({&byte, 1}).err); // no service on that port: the tunnel closes the stream
        tetherkit::base::ignoreFailure(stream.value->close(), "tear-down; the close itself is not under test");
        auto report = phone.finish();
        EXPECT_THAT(report.deviations, IsEmpty());
        // The fake phone logs the preamble it received as hex; exactly one such event must match
        // this case's address.
        EXPECT_EQ(report.eventsWith({"tunnel_stream", std::string("\"preamble\": \"") + c.preamble + "\""}).size(), 1u)
            << c.address;
    }
}
