#pragma once
// A DTX connection: one byte stream to a phone service, multiplexed into channels. A reader thread decodes every
// incoming message, routes replies to the calls that wait for them, reassembles fragments, acknowledges messages
// that ask for it and hands unsolicited ones to the channel's dispatcher. Every encoded message goes out in one
// write, so acknowledgements from the reader and calls from other threads never interleave.
#include "tetherkit/ios/device_connection.h"
#include "tetherkit/ios/dtx_codec/codec.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tetherkit::dtx {

class Connection;

// Receives the messages a peer sends on a channel on its own initiative.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void Dispatch(const Message& message) = 0;
};

struct ConnectionOptions {
    // How long a call or a channel request waits for its reply.
    std::chrono::milliseconds timeout = std::chrono::seconds(5);
    // Called on the reader thread each time it has handled one incoming message (routed it, acknowledged it,
    // handed it to its call or dispatcher); none by default. Lets a test follow the reader instead of polling.
    // Must not block.
    std::function<void()> afterEachMessage;
};

// The slot one call's reply is put in; filled at most once, never blocking the reader.
class Mailbox {
public:
    void put(Message message);
    // The reply, or nothing when the deadline passed first.
    std::optional<Message> waitUntil(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<Message> reply_;
};

// The pieces of one fragmented message until its last fragment has arrived.
struct FragmentDecoder {
    Message firstFragment;
    std::vector<std::optional<Message>> fragments; // slot i holds fragment index i + 1
    bool finished = false;
    std::uint64_t storedBytes = 0;

    explicit FragmentDecoder(Message first);
    // Stores a later fragment when it belongs here; false when it was ignored.
    bool AddFragment(Message fragment);
};

class Channel {
public:
    Channel(Connection& connection, std::uint32_t code, std::string name, std::uint32_t firstIdentifier,
            std::shared_ptr<Dispatcher> dispatcher, std::chrono::milliseconds timeout);

    // Calls a method with archivable arguments and waits for the reply up to the channel's time-out.
    base::Result<Message> MethodCall(const std::string& selector, const nskeyedarchiver::List& arguments);
    // The same with the caller's deadline; none means the channel's time-out.
    base::Result<Message> MethodCallWithDeadline(const std::string& selector, const nskeyedarchiver::List& arguments,
                                                 std::optional<std::chrono::steady_clock::time_point> deadline);

    // Entry point of the reader thread for every message routed here.
    void Dispatch(Message message);

    // Encodes one message with the next identifier, sends it and waits for its reply.
    base::Result<Message> sendAndAwaitReply(bool expectsReply, std::uint32_t messageType, base::ByteView payload,
                                            const PrimitiveDictionary& auxiliary,
                                            std::optional<std::chrono::steady_clock::time_point> deadline);

    std::uint32_t code() const { return channelCode_; }
    const std::string& name() const { return channelName_; }
    std::uint32_t nextIdentifier();

    // Fragmented messages pending per channel; the oldest is dropped beyond this.
    static constexpr std::size_t kMaxPendingFragmented = 16;

private:
    void handleFragment(Message message);
    void deliver(Message message);
    // Puts a reply in the mailbox of the call that waits for it, without ever blocking.
    void handToWaiter(Message message);

    Connection& connection_;
    const std::uint32_t channelCode_;
    const std::string channelName_;
    const std::shared_ptr<Dispatcher> messageDispatcher_;
    const std::chrono::milliseconds timeout_;

    std::mutex mutex_;
    std::uint32_t messageIdentifier_;
    std::map<std::uint32_t, std::shared_ptr<Mailbox>> responseWaiters_;
    std::map<std::uint32_t, FragmentDecoder> defragmenters_;
};

class Connection {
public:
    // Wraps an open stream and starts the reader thread; never fails.
    static std::unique_ptr<Connection> newDtxConnection(std::unique_ptr<ios::DeviceConnectionInterface> stream,
                                                        ConnectionOptions options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Asks the peer for a channel and returns it; a failed request is logged and the channel returned all the same.
    std::shared_ptr<Channel> RequestChannelIdentifier(const std::string& identifier,
                                                      std::shared_ptr<Dispatcher> dispatcher);
    // Writes one encoded message whole.
    base::Error Send(base::ByteView bytes);
    // Closes the stream (again on a second call) and records the result.
    base::Error Close();
    // The failure that ended the connection, if any.
    base::Error Err() const;
    bool closed() const { return closed_.load(); }
    // Calls `callback` once with the failure that ended the connection (none after a clean Close) when its reader
    // stops or it is closed; at once when that has already happened. It runs on the thread that ended the
    // connection and must not block. This is how a holder of the connection that is not waiting on a call learns
    // that the phone has gone.
    void notifyWhenEnded(std::function<void(const base::Error&)> callback);

    Channel& globalChannel() { return *globalChannel_; }
    // The peer's own channel requests, at most five kept (the newest win).
    std::deque<Message> takeRequestChannelMessages();
    void queueRequestChannelMessage(Message message);

    // A connection-level dispatcher for types 1 and 3 on the global channel; none by default.
    std::shared_ptr<Dispatcher> MessageDispatcher;

    static constexpr std::size_t kRequestQueueSize = 5;

private:
    explicit Connection(std::unique_ptr<ios::DeviceConnectionInterface> stream, ConnectionOptions options);
    void reader();
    void recordEnd(base::Error err);
    void announceEnd();

    std::unique_ptr<ios::DeviceConnectionInterface> deviceConnection_;
    const ConnectionOptions options_;
    std::mutex requestMutex_; // serialises channel requests
    std::uint32_t channelCodeCounter_ = 1;
    mutable std::mutex channelsMutex_;
    std::map<std::uint32_t, std::shared_ptr<Channel>> activeChannels_;
    std::unique_ptr<Channel> globalChannel_;
    std::mutex queueMutex_;
    std::deque<Message> requestChannelMessages_;
    mutable std::mutex errMutex_;
    base::Error err_;
    std::vector<std::function<void(const base::Error&)>> endListeners_; // guarded by errMutex_
    std::atomic<bool> closed_{false};
    std::thread readerThread_;
};

// Sends the acknowledgement of a message that asks for a reply; a failed write is logged.
void SendAckIfNeeded(Connection& connection, const Message& message);

// The plain text form of a value for failure texts and log lines ("<nil>" for nothing).
base::FmtValue fmtValue(const Value& value);

} // namespace tetherkit::dtx
