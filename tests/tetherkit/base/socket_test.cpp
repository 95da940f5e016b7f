#include "tetherkit/base/socket.h"

#include "tests/tetherkit/support/loopback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace tetherkit::base;
using ::testing::HasSubstr;

using Listener = testsupport::LoopbackListener;

TEST(Socket, CloseWakesABlockedReaderWithTheClosedText)
{
    Listener l;
    auto dialled = Socket::dial("tcp", "127.0.0.1:" + std::to_string(l.port));
    ASSERT_FALSE(dialled.err) << dialled.err.text();
    int peer = l.accept();
    Socket& s = *dialled.value;
    IoResult readResult;
    // The reader has found the socket open and goes into its wait: a close from now on must wake it.
    std::promise<void> waiting;
    std::once_flag once;
    // The hook runs each time the reader is about to wait. call_once is needed because setting a
    // promise's value a second time throws.
    s.setBeforeWaitingRead([&] { std::call_once(once, [&] { waiting.set_value(); }); });
    std::thread reader([&] {
        std::uint8_t buf[8];
        readResult = s.read(buf);
    });
    // EXPECT rather than ASSERT keeps the close and join below running even when the reader never
    // blocked; a std::thread destroyed while still joinable terminates the program.
    EXPECT_EQ(waiting.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the reader never blocked";
    // The first close reports no error; after it, reads, writes and a second close all report the
    // closed-connection error.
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
    // The peer drains concurrently so the 1 MiB write can finish; the write must report every byte
    // as written, and the peer closes only after reading all of them.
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
    // Every dial failure text begins with "dial", the network and the address, followed by the
    // cause.
    EXPECT_EQ(Socket::dial("tcp", "127.0.0.1").err.text(),
              "dial tcp 127.0.0.1: address 127.0.0.1: missing port in address");
    EXPECT_EQ(Socket::dial("udp", "x:1").err.text(), "dial udp x:1: unknown network udp");
    EXPECT_EQ(Socket::dial("unix", "/nonexistent/sock").err.text(),
              "dial unix /nonexistent/sock: connect: no such file or directory");
}
