// The connection against a peer driven by the test over a socket pair.
#include "tetherkit/ios/dtx_codec/connection.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/nskeyedarchiver/binary_plist_writer.h"

#include "tests/tetherkit/dtx_codec/archived.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <sys/socket.h>

// GCC 12 reports moves of std::variant temporaries in brace-built trees as uninitialized reads (a known false
// positive at -O2).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace tetherkit::dtx {
namespace {

using namespace std::chrono_literals;

struct Peer {
    std::unique_ptr<base::Socket> socket;

    Message read()
    {
        auto message = readMessage(*socket);
        EXPECT_FALSE(message.err) << message.err.text();
        return message.value;
    }
    void send(const Bytes& bytes) { ASSERT_FALSE(socket->write(bytes).err); }
    void reply(const Message& to, std::uint32_t type, const Bytes& payload, std::uint32_t conversation = 1)
    {
        send(
            encode(to.identifier, to.conversationIndex + conversation, to.channelCode, false, type, payload, {}).value);
    }
};

class Recorder final : public Dispatcher {
public:
    explicit Recorder(Connection& c)
        : connection(c)
    {}
    void dispatch(const Message& message) override
    {
        {
            // Recorded before the acknowledgement, so a peer that has read the ack finds the message here.
            std::lock_guard lock(mutex);
            messages.push_back(message);
        }
        sendAckIfNeeded(connection, message);
    }
    Connection& connection;
    std::mutex mutex;
    std::vector<Message> messages;
};

class DtxConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        peer.socket = base::Socket::adopt(fds[1], "unix", "peer");
        ConnectionOptions options;
        options.timeout = 300ms;
        options.afterEachMessage = [this] {
            {
                std::lock_guard lock(readerMutex);
                ++handledMessages;
            }
            readerProgress.notify_all();
        };
        connection = Connection::newDtxConnection(
            std::make_unique<ios::DeviceConnectionRWC>(base::Socket::adopt(fds[0], "unix", "mover")), options);
        ended = endedPromise.get_future().share();
        connection->notifyWhenEnded([this](const base::Error&) { endedPromise.set_value(); });
        golog::setSinkForTesting([this](std::string_view line) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(line);
        });
    }
    void TearDown() override
    {
        connection.reset();
        golog::setSinkForTesting({});
    }

    // Requests a channel, answering the request as the phone does.
    std::shared_ptr<Channel> openChannel(std::shared_ptr<Dispatcher> dispatcher = nullptr)
    {
        std::thread phone([&] {
            Message request = peer.read();
            peer.reply(request, ResponseWithReturnValueInPayload, archiveOf(Value()));
        });
        auto channel = connection->requestChannelIdentifier("com.example.Service", std::move(dispatcher));
        phone.join();
        return channel;
    }

    // Waits until the reader has handled `count` messages in all; false after a generous limit.
    bool waitUntilHandled(int count)
    {
        std::unique_lock lock(readerMutex);
        return readerProgress.wait_for(lock, 10s, [&] { return handledMessages >= count; });
    }
    // Waits until the connection has ended; false after a generous limit.
    bool waitUntilEnded() { return ended.wait_for(10s) == std::future_status::ready; }

    std::string logText()
    {
        std::lock_guard lock(logMutex);
        std::string all;
        for (const auto& line : logs) {
            all += line;
        }
        return all;
    }

    Peer peer;
    std::mutex readerMutex;
    std::condition_variable readerProgress;
    int handledMessages = 0;
    std::promise<void> endedPromise;
    std::shared_future<void> ended;
    std::unique_ptr<Connection> connection;
    std::mutex logMutex;
    std::vector<std::string> logs;
};

TEST_F(DtxConnectionTest, ChannelRequestAndFirstCallNumbering)
{
    std::thread phone([&] {
        Message request = peer.read();
        EXPECT_EQ(request.identifier, 5u);
        EXPECT_EQ(request.channelCode, 0u);
        EXPECT_TRUE(request.expectsReply);
        EXPECT_EQ(*request.payload.at(0).get<std::string>(), "_requestChannelWithCode:identifier:");
        ASSERT_EQ(request.auxiliary.values.size(), 2u);
        EXPECT_EQ(request.auxiliary.valueTypes[0], PrimitiveUint32);
        EXPECT_EQ(*request.auxiliary.values[0].get<std::uint64_t>(), 1u);
        auto identifier = nskeyedarchiver::unarchive(*request.auxiliary.values[1].get<Bytes>());
        EXPECT_EQ(*identifier.value.at(0).get<std::string>(), "com.example.Service");
        peer.reply(request, ResponseWithReturnValueInPayload, archiveOf(Value()));

        Message call = peer.read();
        EXPECT_EQ(call.identifier, 1u);
        EXPECT_EQ(call.channelCode, 1u);
        EXPECT_EQ(*call.payload.at(0).get<std::string>(), "ping:");
        ASSERT_EQ(call.auxiliary.values.size(), 1u);
        peer.reply(call, ResponseWithReturnValueInPayload, archiveOf("pong"));
    });
    auto channel = connection->requestChannelIdentifier("com.example.Service", nullptr);
    EXPECT_EQ(channel->code(), 1u);
    auto reply = channel->methodCall("ping:", {2.5});
    phone.join();
    ASSERT_FALSE(reply.err) << reply.err.text();
    EXPECT_EQ(*reply.value.payload.at(0).get<std::string>(), "pong");

    std::thread phone2([&] {
        Message request = peer.read();
        EXPECT_EQ(*request.auxiliary.values[0].get<std::uint64_t>(), 2u);
        peer.reply(request, ResponseWithReturnValueInPayload, archiveOf(Value()));
    });
    EXPECT_EQ(connection->requestChannelIdentifier("second", nullptr)->code(), 2u);
    phone2.join();
}

TEST_F(DtxConnectionTest, UnansweredChannelRequestIsLoggedAndChannelReturned)
{
    auto channel = connection->requestChannelIdentifier("com.example.Silent", nullptr);
    EXPECT_EQ(channel->code(), 1u);
    EXPECT_NE(logText().find("ERROR failed requesting channel module=tetherkit/dtx_codec channel_id=com.example.Silent "
                             "error=\"Timed out waiting for response for message:5 channel:0\""),
              std::string::npos)
        << logText();
}

TEST_F(DtxConnectionTest, CallTimesOut)
{
    auto channel = openChannel();
    auto reply = channel->methodCall("slow", {});
    EXPECT_EQ(reply.err.text(), "Timed out waiting for response for message:1 channel:1");
    EXPECT_NE(logText().find(
                  "INFO failed starting invoking method module=tetherkit/dtx_codec channel_id=com.example.Service"),
              std::string::npos);
}

TEST_F(DtxConnectionTest, ErrorReplyBecomesFailure)
{
    using namespace nskeyedarchiver;
    const auto classOf = [](const char* name) {
        return PlistNode(PlistDict{{"$classname", std::string(name)}, {"$classes", PlistArray{std::string(name)}}});
    };
    const Bytes nsError = writeBinaryPlist(
        PlistDict{{"$version", std::uint64_t{100000}},
                  {"$archiver", std::string("NSKeyedArchiver")},
                  {"$top", PlistDict{{"root", PlistUid{1}}}},
                  {"$objects", PlistArray{std::string("$null"),
                                          PlistDict{{"$class", PlistUid{2}},
                                                    {"NSCode", std::uint64_t{5}},
                                                    {"NSDomain", PlistUid{3}},
                                                    {"NSUserInfo", PlistUid{4}}},
                                          classOf("NSError"), std::string("X"),
                                          PlistDict{{"$class", PlistUid{5}},
                                                    {"NS.keys", PlistArray{PlistUid{6}}},
                                                    {"NS.objects", PlistArray{PlistUid{7}}}},
                                          classOf("NSDictionary"), std::string("NSLocalizedDescription"),
                                          std::string("Device locked")}}});
    auto channel = openChannel();
    std::thread phone([&] {
        Message call = peer.read();
        peer.reply(call, ErrorReply, nsError);
    });
    auto reply = channel->methodCall("fail", {});
    phone.join();
    EXPECT_EQ(reply.err.text(), "failed invoking method 'fail' with error: Device locked (Error code: 5, Domain: X)");
}

TEST_F(DtxConnectionTest, UnsolicitedMessagesGoToDispatcherAndAreAcknowledged)
{
    auto recorder = std::make_shared<Recorder>(*connection);
    auto channel = openChannel(recorder);
    peer.send(encode(9, 0, 1, true, Methodinvocation, archiveOf("note"), {}).value);
    Message ack = peer.read();
    EXPECT_EQ(ack.identifier, 9u);
    EXPECT_EQ(ack.conversationIndex, 1u);
    EXPECT_EQ(ack.channelCode, 1u);
    EXPECT_FALSE(ack.expectsReply);
    EXPECT_EQ(ack.payloadHeader.messageType, Ack);
    std::lock_guard lock(recorder->mutex);
    ASSERT_EQ(recorder->messages.size(), 1u);
    EXPECT_EQ(channel->nextIdentifier(), 10u);
}

TEST_F(DtxConnectionTest, GlobalChannelTakesUnknownCodesAndRaisesIdentifier)
{
    // A message on channel 7 (never opened) reaches the global dispatcher, which acknowledges it.
    peer.send(encode(9, 0, 7, true, Methodinvocation, archiveOf("_requestChannelWithCode:identifier:"), {}).value);
    Message ack = peer.read();
    EXPECT_EQ(ack.channelCode, 7u);
    EXPECT_EQ(connection->globalChannel().nextIdentifier(), 10u);
    ASSERT_TRUE(waitUntilHandled(1));
    std::deque<Message> queued = connection->takeRequestChannelMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].identifier, 9u);
    EXPECT_EQ(queued[0].channelCode, 7u);
    EXPECT_EQ(*queued[0].payload.at(0).get<std::string>(), "_requestChannelWithCode:identifier:");
    EXPECT_TRUE(connection->takeRequestChannelMessages().empty());
}

TEST_F(DtxConnectionTest, FragmentedReplyIsAssembled)
{
    auto channel = openChannel();
    std::thread phone([&] {
        Message call = peer.read();
        const Bytes whole = encode(call.identifier, 1, call.channelCode, false, ResponseWithReturnValueInPayload,
                                   archiveOf(std::string(200, 'q')), {})
                                .value;
        const Bytes body(whole.begin() + 32, whole.end());
        Bytes first(whole.begin(), whole.begin() + 32);
        first[10] = 3; // three fragments
        first[28] = 1; // asks for a reply
        peer.send(first);
        for (std::uint16_t index = 1; index <= 2; ++index) {
            const std::size_t half = body.size() / 2;
            const Bytes part(body.begin() + (index == 1 ? 0 : half), index == 1 ? body.begin() + half : body.end());
            Bytes fragment(first.begin(), first.end());
            fragment[8] = static_cast<std::uint8_t>(index);
            fragment[28] = 0;
            base::storeU32LE(&fragment[12], static_cast<std::uint32_t>(part.size()));
            fragment.insert(fragment.end(), part.begin(), part.end());
            peer.send(fragment);
        }
        Message ack = peer.read();
        EXPECT_EQ(ack.payloadHeader.messageType, Ack);
        EXPECT_EQ(ack.identifier, call.identifier);
    });
    auto reply = channel->methodCall("big", {});
    phone.join();
    ASSERT_FALSE(reply.err) << reply.err.text();
    EXPECT_EQ(*reply.value.payload.at(0).get<std::string>(), std::string(200, 'q'));
}

TEST_F(DtxConnectionTest, ReplyNobodyWaitsForIsDroppedSilently)
{
    auto channel = openChannel();
    const std::size_t linesBefore = logText().size();
    Message stale;
    stale.identifier = 77;
    stale.channelCode = 1;
    peer.reply(stale, ResponseWithReturnValueInPayload, archiveOf("late"));
    // A call made afterwards still gets its own reply.
    std::thread phone([&] {
        Message call = peer.read();
        peer.reply(call, ResponseWithReturnValueInPayload, archiveOf("mine"));
    });
    auto reply = channel->methodCall("next", {});
    phone.join();
    ASSERT_FALSE(reply.err) << reply.err.text();
    EXPECT_EQ(*reply.value.payload.at(0).get<std::string>(), "mine");
    EXPECT_EQ(logText().size(), linesBefore);
}

// A cancelled call stops waiting at once, long before its deadline; a call made afterwards with the same canceller
// is not sent at all, and leaves no gap in the numbering of the calls that follow.
TEST_F(DtxConnectionTest, CancellingEndsAWaitAndKeepsLaterCallsFromBeingSent)
{
    auto channel = openChannel();
    const std::size_t logBefore = logText().size();
    CallCanceller canceller;
    std::promise<Message> arrived;
    std::thread phone([&] { arrived.set_value(peer.read()); });
    auto pending = std::async(std::launch::async, [&] {
        return channel->methodCallWithDeadline("slow", {}, std::chrono::steady_clock::now() + 1h, &canceller);
    });
    auto call = arrived.get_future();
    ASSERT_EQ(call.wait_for(10s), std::future_status::ready);
    phone.join();
    EXPECT_EQ(call.get().identifier, 1u);
    canceller.cancel();
    ASSERT_EQ(pending.wait_for(10s), std::future_status::ready);
    const auto cancelled = pending.get();
    EXPECT_TRUE(cancelled.err.is(errCallCancelled()));
    EXPECT_EQ(cancelled.err.text(), "call cancelled while waiting for response for message:1 channel:1");
    EXPECT_EQ(logText().size(), logBefore); // nothing failed: the caller asked for it

    const auto notSent = channel->methodCallWithDeadline("never", {}, std::nullopt, &canceller);
    EXPECT_TRUE(notSent.err.is(errCallCancelled()));
    std::thread answering([&] {
        Message next = peer.read();
        EXPECT_EQ(*next.payload.at(0).get<std::string>(), "next");
        EXPECT_EQ(next.identifier, 2u);
        peer.reply(next, ResponseWithReturnValueInPayload, archiveOf("mine"));
    });
    const auto reply = channel->methodCall("next", {});
    answering.join();
    EXPECT_FALSE(reply.err) << reply.err.text();
}

TEST_F(DtxConnectionTest, FragmentWithoutFirstIsDropped)
{
    auto channel = openChannel();
    Bytes fragment = encode(3, 1, 1, false, 0, {}, {}).value;
    fragment.resize(32);
    fragment[8] = 1;
    fragment[10] = 2;
    base::storeU32LE(&fragment[12], 4);
    fragment.insert(fragment.end(), {1, 2, 3, 4});
    peer.send(fragment);
    ASSERT_TRUE(waitUntilHandled(2)); // the channel's grant, then the fragment
    EXPECT_NE(
        logText().find("WARN Received message fragment without first message, dropping it module=tetherkit/dtx_codec "
                       "channel_id=com.example.Service"),
        std::string::npos);
}

TEST_F(DtxConnectionTest, PeerClosingEndsReaderQuietly)
{
    auto channel = openChannel();
    tetherkit::base::ignoreFailure(peer.socket->close(), "the peer hangs up; how its side closes is not under test");
    ASSERT_TRUE(waitUntilEnded());
    EXPECT_TRUE(connection->closed());
    EXPECT_TRUE(connection->err().is(base::errEOF())) << connection->err().text();
    EXPECT_EQ(logText().find("error reading dtx connection"), std::string::npos);
    EXPECT_TRUE(channel->methodCall("after", {}).err);
}

TEST_F(DtxConnectionTest, EndIsAnnouncedOnceWithItsCause)
{
    std::promise<std::string> ended;
    std::atomic<int> calls{0};
    connection->notifyWhenEnded([&](const base::Error& err) {
        if (calls++ == 0) {
            ended.set_value(err.text());
        }
    });
    auto future = ended.get_future();
    // Nothing while the stream is open, even once the reader has handled a message after the listener came.
    peer.send(encode(9, 0, 0, false, Methodinvocation, archiveOf("note"), {}).value);
    ASSERT_TRUE(waitUntilHandled(1));
    EXPECT_EQ(future.wait_for(0ms), std::future_status::timeout);
    tetherkit::base::ignoreFailure(peer.socket->close(), "the peer hangs up; how its side closes is not under test");
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(future.get(), "EOF");
    tetherkit::base::ignoreFailure(connection->close(), "tear-down; the close itself is not under test");
    EXPECT_EQ(calls.load(), 1);

    // Asking after the end answers at once.
    std::string late = "<not called>";
    connection->notifyWhenEnded([&](const base::Error& err) { late = err.text(); });
    EXPECT_EQ(late, "EOF");
}

TEST_F(DtxConnectionTest, GarbageEndsReaderWithErrorLine)
{
    peer.send(Bytes(32, 0xAA));
    ASSERT_TRUE(waitUntilEnded());
    EXPECT_TRUE(connection->closed());
    EXPECT_EQ(connection->err().text(), "Wrong Magic: aaaaaaaa");
    EXPECT_NE(
        logText().find("ERROR error reading dtx connection module=tetherkit/dtx_codec error=\"Wrong Magic: aaaaaaaa\""),
        std::string::npos);
}

} // namespace
} // namespace tetherkit::dtx

#pragma GCC diagnostic pop
