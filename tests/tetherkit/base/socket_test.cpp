#include "tetherkit/base/socket.h"

#include "tests/tetherkit/support/loopback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace tetherkit::base;
using ::testing::HasSubstr;

using Listener = testsupport::LoopbackListener;

namespace {

// Waits until the thread sleeps in the kernel (state S in its /proc stat line), that is, until its read blocks.
bool waitUntilAsleep(const std::atomic<pid_t>& thread)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const pid_t id = thread.load()) {
            std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t nameEnd = line.rfind(')');
            if (nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S') {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST(Socket, CloseWakesABlockedReaderWithTheClosedText)
{
    Listener l;
    auto dialled = Socket::dial("tcp", "127.0.0.1:" + std::to_string(l.port));
    ASSERT_FALSE(dialled.err) << dialled.err.text();
    int peer = l.accept();
    Socket& s = *dialled.value;
    IoResult readResult;
    std::atomic<pid_t> readerId{0};
    std::thread reader([&] {
        readerId = gettid();
        std::uint8_t buf[8];
        readResult = s.read(buf);
    });
    EXPECT_TRUE(waitUntilAsleep(readerId)) << "the reader never blocked";
    EXPECT_FALSE(s.close());
    reader.join();
    EXPECT_TRUE(readResult.err.is(errClosed()));
    EXPECT_THAT(readResult.err.text(), HasSubstr("use of closed network connection"));
    EXPECT_TRUE(s.write(asBytes("x")).err.is(errClosed()));
    EXPECT_THAT(s.close().text(), HasSubstr("use of closed network connection"));
    ::close(peer);
}

TEST(Socket, PeerCloseIsEndOfStreamAndWritesAreWhole)
{
    Listener l;
    auto dialled = Socket::dial("tcp", "127.0.0.1:" + std::to_string(l.port));
    ASSERT_FALSE(dialled.err);
    int peer = l.accept();
    Bytes big(1 << 20, 7);
    std::thread drain([&] {
        std::size_t total = 0;
        std::uint8_t buf[65536];
        while (total < big.size()) {
            ssize_t n = ::read(peer, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(total, big.size());
        ::close(peer);
    });
    IoResult w = dialled.value->write(big);
    EXPECT_FALSE(w.err);
    EXPECT_EQ(w.n, big.size());
    drain.join();
    std::uint8_t buf[4];
    EXPECT_TRUE(dialled.value->read(buf).err.sameAs(errEOF()));
}

TEST(Socket, DialFailureTexts)
{
    EXPECT_EQ(Socket::dial("tcp", "127.0.0.1").err.text(),
              "dial tcp 127.0.0.1: address 127.0.0.1: missing port in address");
    EXPECT_EQ(Socket::dial("udp", "x:1").err.text(), "dial udp x:1: unknown network udp");
    EXPECT_EQ(Socket::dial("unix", "/nonexistent/sock").err.text(),
              "dial unix /nonexistent/sock: connect: no such file or directory");
}
