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
#include <vector>

namespace tetherkit::dtx {

class Connection;

// Receives the messages a peer sends on a channel on its own initiative.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void dispatch(const Message& message) = 0;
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
    // Wakes the waiter without a reply; a reply that came first still wins.
    void abandon();
    // The reply, or nothing when the deadline passed or the wait was abandoned first.
    std::optional<Message> waitUntil(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::optional<Message> m_reply;
    bool m_abandoned = false;
};

// Ends, from any thread, the waits of the calls made with it. Once cancelled it stays so: a call waiting for its
// reply stops waiting at once, and a call made later is not sent at all; both fail with errCallCancelled().
// A holder that must stop promptly (the mover asked to stop) thus never sits out a reply deadline first.
class CallCanceller {
public:
    void cancel();
    bool cancelled() const;

private:
    friend class Channel;
    // Registers the mailbox of a call about to be sent; false, with nothing registered, once cancelled.
    bool watch(const std::shared_ptr<Mailbox>& mailbox);
    void unwatch(const std::shared_ptr<Mailbox>& mailbox);

    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::vector<std::shared_ptr<Mailbox>> m_waiting;
};

// The cause of a call that stopped waiting, or was never sent, because its canceller was used.
const base::Error& errCallCancelled();

// The pieces of one fragmented message until its last fragment has arrived.
struct FragmentDecoder {
    Message firstFragment;
    std::vector<std::optional<Message>> fragments; // slot i holds fragment index i + 1
    bool finished = false;
    std::uint64_t storedBytes = 0;

    explicit FragmentDecoder(Message first);
    // Stores a later fragment when it belongs here; false when it was ignored.
    bool addFragment(Message fragment);
};

class Channel {
public:
    Channel(Connection& connection, std::uint32_t code, std::string name, std::uint32_t firstIdentifier,
            std::shared_ptr<Dispatcher> dispatcher, std::chrono::milliseconds timeout);

    // Calls a method with archivable arguments and waits for the reply up to the channel's time-out.
    base::Result<Message> methodCall(const std::string& selector, const nskeyedarchiver::List& arguments);
    // The same with the caller's deadline (none means the channel's time-out) and, when given, a canceller that
    // ends the wait early.
    base::Result<Message> methodCallWithDeadline(const std::string& selector, const nskeyedarchiver::List& arguments,
                                                 std::optional<std::chrono::steady_clock::time_point> deadline,
                                                 CallCanceller* canceller = nullptr);

    // Entry point of the reader thread for every message routed here.
    void dispatch(Message message);

    // Encodes one message with the next identifier, sends it and waits for its reply (see CallCanceller).
    base::Result<Message> sendAndAwaitReply(bool expectsReply, std::uint32_t messageType, base::ByteView payload,
                                            const PrimitiveDictionary& auxiliary,
                                            std::optional<std::chrono::steady_clock::time_point> deadline,
                                            CallCanceller* canceller = nullptr);

    std::uint32_t code() const { return m_channelCode; }
    const std::string& name() const { return m_channelName; }
    std::uint32_t nextIdentifier();

    // Fragmented messages pending per channel; the oldest is dropped beyond this.
    static constexpr std::size_t kMaxPendingFragmented = 16;

private:
    void handleFragment(Message message);
    void deliver(Message message);
    // Puts a reply in the mailbox of the call that waits for it, without ever blocking.
    void handToWaiter(Message message);

    Connection& m_connection;
    const std::uint32_t m_channelCode;
    const std::string m_channelName;
    const std::shared_ptr<Dispatcher> m_messageDispatcher;
    const std::chrono::milliseconds m_timeout;

    std::mutex m_mutex;
    std::uint32_t m_messageIdentifier;
    std::map<std::uint32_t, std::shared_ptr<Mailbox>> m_responseWaiters;
    std::map<std::uint32_t, FragmentDecoder> m_defragmenters;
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
    std::shared_ptr<Channel> requestChannelIdentifier(const std::string& identifier,
                                                      std::shared_ptr<Dispatcher> dispatcher);
    // Writes one encoded message whole.
    base::Error send(base::ByteView bytes);
    // Closes the stream (again on a second call) and records the result.
    base::Error close();
    // The failure that ended the connection, if any.
    base::Error err() const;
    bool closed() const { return m_closed.load(); }
    // Calls `callback` once with the failure that ended the connection (none after a clean close) when its reader
    // stops or it is closed; at once when that has already happened. It runs on the thread that ended the
    // connection and must not block. This is how a holder of the connection that is not waiting on a call learns
    // that the phone has gone.
    void notifyWhenEnded(std::function<void(const base::Error&)> callback);

    Channel& globalChannel() { return *m_globalChannel; }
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

    std::unique_ptr<ios::DeviceConnectionInterface> m_deviceConnection;
    const ConnectionOptions m_options;
    std::mutex m_requestMutex; // serialises channel requests
    std::uint32_t m_channelCodeCounter = 1;
    mutable std::mutex m_channelsMutex;
    std::map<std::uint32_t, std::shared_ptr<Channel>> m_activeChannels;
    std::unique_ptr<Channel> m_globalChannel;
    std::mutex m_queueMutex;
    std::deque<Message> m_requestChannelMessages;
    mutable std::mutex m_errMutex;
    base::Error m_err;
    std::vector<std::function<void(const base::Error&)>> m_endListeners; // guarded by m_errMutex
    std::atomic<bool> m_closed{false};
    std::thread m_readerThread;
};

// Sends the acknowledgement of a message that asks for a reply; a failed write is logged.
void sendAckIfNeeded(Connection& connection, const Message& message);

// The plain text form of a value for failure texts and log lines ("<nil>" for nothing).
base::FmtValue fmtValue(const Value& value);

} // namespace tetherkit::dtx
