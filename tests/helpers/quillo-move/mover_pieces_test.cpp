// The mover's pure pieces: options, input lines, the queue and the output lines.
#include "helpers/quillo-move/coordinate_input.h"
#include "helpers/quillo-move/mover.h"
#include "helpers/quillo-move/options.h"
#include "helpers/quillo-move/protocol_output.h"
#include "helpers/quillo-move/stop_signals.h"
#include "tetherkit/base/format.h"
#include "tetherkit/ios/dtx_codec/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

namespace quillo::mover {
namespace {

TEST(MoverOptions, FirstOccurrenceWinsAndEmptyIsAbsent)
{
    const auto options = parseOptions({"--udid=A", "--udid=B", "stray", "--address=fd00::1", "--rsd-port=58783",
                                       "--userspace-port=+4000", "--userspace-host="});
    EXPECT_EQ(options.udid, "A");
    EXPECT_EQ(options.address, "fd00::1");
    EXPECT_EQ(options.rsdPort, 58783);
    EXPECT_EQ(options.userspacePort, 4000);
    EXPECT_EQ(options.userspaceHost, "127.0.0.1");
    EXPECT_TRUE(options.endpointComplete());
}

TEST(MoverOptions, IntegerForms)
{
    struct Case {
        const char* arg;
        std::int64_t value;
    };
    // Text that is not a whole number, including an empty value or a lone sign, reads as 0. Values
    // past the 64-bit range clamp to INT64_MAX or INT64_MIN.
    for (const auto& c :
         {Case{"--rsd-port=abc", 0}, Case{"--rsd-port=0", 0}, Case{"--rsd-port=-12", -12}, Case{"--rsd-port=12x", 0},
          Case{"--rsd-port=99999999999999999999", INT64_MAX}, Case{"--rsd-port=-99999999999999999999", INT64_MIN},
          Case{"--rsd-port=", 0}, Case{"--rsd-port=+", 0}}) {
        EXPECT_EQ(flagInt({c.arg}, "rsd-port"), c.value) << c.arg;
    }
    // "letters" reads as port 0, and that leaves the endpoint incomplete.
    EXPECT_FALSE(parseOptions({"--address=fd00::1", "--rsd-port=letters", "--userspace-port=1"}).endpointComplete());
    EXPECT_FALSE(parseOptions({}).endpointComplete());
}

TEST(CoordinateLine, IgnoredAndAcceptedLines)
{
    // "1e400" overflows a double and is rejected like "inf", alongside the out-of-range,
    // miscounted and non-numeric lines.
    for (const char* line : {"91 10", "10 181", "10", "10 20 30", "a b", "nan 10", "", "10 inf", "1e400 0"}) {
        EXPECT_FALSE(parseCoordinateLine(line)) << line;
    }
    const auto low = parseCoordinateLine("-90 -180");
    ASSERT_TRUE(low);
    EXPECT_EQ(low->latitude, -90);
    EXPECT_EQ(low->longitude, -180);
    EXPECT_TRUE(parseCoordinateLine("90 180"));
    // Leading blanks, a tab separator and a trailing carriage return are all accepted.
    const auto spaced = parseCoordinateLine("   48.1\t2.2\r");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->latitude, 48.1);
    EXPECT_EQ(spaced->longitude, 2.2);
    // An em space (U+2003) separates fields like a blank.
    EXPECT_TRUE(parseCoordinateLine("48.1\xE2\x80\x83"
                                    "2.2"));
}

TEST(CoordinateQueue, NewestWinsAndStopComesFirst)
{
    CoordinateQueue queue;
    // wait hands out only the newest pending pair: after 1, 2 and 3 it yields 3.
    queue.push({1, 1});
    queue.push({2, 2});
    queue.push({3, 3});
    Coordinate pair;
    ASSERT_EQ(queue.wait(pair), CoordinateQueue::Event::coordinate);
    EXPECT_EQ(pair.latitude, 3);
    queue.push({4, 4});
    // End of input comes after the pair pushed before it, so 4 is still delivered first.
    queue.endOfInput();
    ASSERT_EQ(queue.wait(pair), CoordinateQueue::Event::coordinate);
    EXPECT_EQ(pair.latitude, 4);
    EXPECT_EQ(queue.wait(pair), CoordinateQueue::Event::endOfInput);
    queue.push({5, 5});
    // A stop request comes ahead of the pending pair 5.
    queue.requestStop();
    EXPECT_EQ(queue.wait(pair), CoordinateQueue::Event::stop);
}

TEST(CoordinateQueue, LostConnectionComesBeforePairsAndAfterStop)
{
    CoordinateQueue queue;
    queue.push({1, 1});
    // A lost connection comes ahead of the pending pair 1.
    queue.connectionLost();
    Coordinate pair;
    EXPECT_EQ(queue.wait(pair), CoordinateQueue::Event::connectionLost);
    EXPECT_EQ(queue.wait(pair), CoordinateQueue::Event::connectionLost); // it stays raised
    queue.requestStop();
    // A stop request comes even ahead of a raised lost connection.
    EXPECT_EQ(queue.wait(pair), CoordinateQueue::Event::stop);
}

TEST(CoordinateQueue, StoppingIsAnnouncedOnceByWhicheverComesFirst)
{
    for (const bool inputEndsFirst : {true, false}) {
        CoordinateQueue queue;
        int announced = 0;
        // The first of endOfInput or requestStop calls onStopping once. A lost connection never
        // calls it, and later calls of either add nothing.
        queue.onStopping = [&] { ++announced; };
        queue.push({1, 1});
        queue.connectionLost(); // not a request to stop
        EXPECT_EQ(announced, 0);
        if (inputEndsFirst) {
            queue.endOfInput();
        } else {
            queue.requestStop();
        }
        EXPECT_EQ(announced, 1);
        queue.endOfInput();
        queue.requestStop();
        EXPECT_EQ(announced, 1) << inputEndsFirst;
    }
}

TEST(CoordinateQueue, ReaderWaitsWhileFull)
{
    CoordinateQueue queue;
    // Eight unread pushes fill the queue; the ninth push must block until wait takes something.
    for (int i = 0; i < 8; ++i) {
        queue.push({double(i), 0});
    }
    std::atomic<bool> pushed{false};
    // Called with the queue locked: the push is still inside until it waits, so the take below comes after.
    std::promise<void> blocked;
    queue.onFullPush = [&] { blocked.set_value(); };
    // This thread does the blocking push; it is named reader but writes to the queue.
    std::thread reader([&] {
        queue.push({9, 0});
        pushed = true;
    });
    // The 10 s bound turns a push that never blocks into a failure instead of a hang.
    EXPECT_EQ(blocked.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the push never blocked";
    EXPECT_FALSE(pushed.load());
    Coordinate pair;
    // Taking from the queue frees room, so the blocked push can finish. The join comes before
    // checking pushed so that its store is seen.
    queue.wait(pair);
    reader.join();
    EXPECT_TRUE(pushed.load());
}

TEST(ReadCoordinates, LongLineEndsInputAndLastLineWithoutFeedCounts)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto queue = std::make_shared<CoordinateQueue>();
    std::thread reader(readCoordinates, fds[0], queue);
    // After "1 2", a 65536-character line ends the input, so "3 4" never arrives as a pair.
    const std::string input = "1 2\n" + std::string(65536, '1') + "\n3 4\n";
    // The input is written from its own thread because it may be larger than the pipe buffer, and
    // the write blocks until the reader drains it.
    std::thread writer([&] {
        [[maybe_unused]] auto n = write(fds[1], input.data(), input.size());
        close(fds[1]);
    });
    Coordinate pair;
    ASSERT_EQ(queue->wait(pair), CoordinateQueue::Event::coordinate);
    EXPECT_EQ(pair.latitude, 1);
    EXPECT_EQ(queue->wait(pair), CoordinateQueue::Event::endOfInput);
    writer.join();
    reader.join();
    close(fds[0]);

    ASSERT_EQ(pipe(fds), 0);
    auto second = std::make_shared<CoordinateQueue>();
    std::thread reader2(readCoordinates, fds[0], second);
    // A final line with no line feed is still taken as a pair when the input closes.
    [[maybe_unused]] auto n = write(fds[1], "5 6", 3);
    close(fds[1]);
    ASSERT_EQ(second->wait(pair), CoordinateQueue::Event::coordinate);
    EXPECT_EQ(pair.longitude, 6);
    reader2.join();
    close(fds[0]);
}

// Waits (bounded) until the last owner of the queue has let it go.
bool releasedWithin(const std::weak_ptr<CoordinateQueue>& queue, std::chrono::milliseconds limit)
{
    // Polls with yield until the last shared owner lets go, or returns false once the limit
    // passes.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!queue.expired()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(ReadCoordinates, ReaderKeepsTheQueueAliveUntilItEnds)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto queue = std::make_shared<CoordinateQueue>();
    const std::weak_ptr<CoordinateQueue> watched = queue;
    // The reader thread keeps its own shared owner of the queue while it waits on input.
    startCoordinateReader(fds[0], queue);
    queue.reset(); // the apply loop is gone; the reader is still blocked on its input
    EXPECT_FALSE(watched.expired());
    // Input that arrives now still lands in a live queue.
    [[maybe_unused]] auto n = write(fds[1], "1 2\n", 4);
    close(fds[1]);
    // The reader lets the queue go once its input has closed.
    EXPECT_TRUE(releasedWithin(watched, std::chrono::seconds(10)));
    close(fds[0]);
}

TEST(StopSignals, WatcherKeepsTheQueueAlive)
{
    auto queue = std::make_shared<CoordinateQueue>();
    const std::weak_ptr<CoordinateQueue> watched = queue;
    // The signal watcher keeps the queue alive after the test drops its own pointer.
    catchStopSignals(queue);
    queue.reset();
    const auto live = watched.lock();
    ASSERT_NE(live, nullptr);
    // SIGTERM is caught by the watcher instead of ending the test process, and it arrives as a
    // stop event.
    ASSERT_EQ(raise(SIGTERM), 0);
    Coordinate pair;
    EXPECT_EQ(live->wait(pair), CoordinateQueue::Event::stop);
}

TEST(ProtocolOutput, Lines)
{
    // Always seven decimals, e.g. 48.1 gives 48.1000000.
    EXPECT_EQ(appliedLine(48.1, 2.2), "applied 48.1000000 2.2000000");
    EXPECT_EQ(appliedLine(-33.8567844, 151.2152967), "applied -33.8567844 151.2152967");
    // A value that rounds to zero keeps its minus sign: -0.00000001 gives -0.0000000.
    EXPECT_EQ(appliedLine(-0.00000001, -0.0), "applied -0.0000000 -0.0000000");
    EXPECT_EQ(appliedLine(90, -180), "applied 90.0000000 -180.0000000");
    // The message is wrapped as a JSON msg with level ERROR; quotes and line feeds are escaped,
    // and UTF-8 text passes through.
    EXPECT_EQ(failureLine("The developer tunnel address is missing."),
              "{\"level\":\"ERROR\",\"msg\":\"The developer tunnel address is missing.\"}");
    EXPECT_EQ(failureLine("say \"hi\"\nnow \xE2\x80\x94 ok"),
              "{\"level\":\"ERROR\",\"msg\":\"say \\\"hi\\\"\\nnow \xE2\x80\x94 ok\"}");
}

TEST(ProtocolOutput, FailureLineIsValidJsonWhateverTheText)
{
    // Controls, a stray byte and a character with no visible form: escapes a JSON reader understands.
    EXPECT_EQ(failureLine("bell\a tab\v \x01\x7f \xff \xC2\xA0 \xF3\xB0\x80\x80"),
              R"({"level":"ERROR","msg":"bell\u0007 tab\u000b \u0001\u007f \ufffd \u00a0 \udb80\udc00"})");
    // Printable text comes out exactly as the log's quoting writes it.
    const std::string printable =
        "failed invoking method 'x' with error: \"Device\" \\ locked \xE2\x80\x94 caf\xC3\xA9";
    // For printable text, the message is exactly what tetherkit::base::quote produces.
    EXPECT_EQ(failureLine(printable), "{\"level\":\"ERROR\",\"msg\":" + tetherkit::base::quote(printable) + "}");
}

// The shipped mover waits for each reply as long as the channel does; the end-to-end tests of a phone that never
// answers run a build with shorter waits.
TEST(MoverTimings, ShippedWaitsAreTheChannelsTimeOut)
{
    const MoverTimings shipped;
    // Both waits are 5 s, the same as the DTX connection's default time-out.
    EXPECT_EQ(shipped.positionReply, std::chrono::seconds(5));
    EXPECT_EQ(shipped.stopReply, std::chrono::seconds(5));
    EXPECT_EQ(shipped.positionReply, tetherkit::dtx::ConnectionOptions{}.timeout);
    // The app's waits for a stopping mover are built on these.
    EXPECT_EQ(shipped.stopReply, moverReplyDeadline);
    // The app's bound for a stopping mover is 6 s, longer than the 5 s reply deadline.
    EXPECT_EQ(moverStopBound, std::chrono::seconds(6));
}

} // namespace
} // namespace quillo::mover
