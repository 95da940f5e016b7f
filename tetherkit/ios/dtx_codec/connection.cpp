/*
 * Runs a DTX connection over a device stream. One reader thread decodes messages and routes them
 * by channel code, while callers on other threads send method calls and wait for the replies. Each
 * Channel numbers its outgoing messages under its mutex and registers a Mailbox for every
 * identifier it waits on. The reader gives replies (conversation index other than 0) to that
 * mailbox, reassembles fragmented messages, and passes unsolicited messages (conversation index 0)
 * to the channel's Dispatcher. Unknown channel codes go to the global channel, and CallCanceller
 * lets a caller abandon its waits. When reading stops, the first error is kept and each end
 * listener is called once with it.
 */
#include "tetherkit/ios/dtx_codec/connection.h"

#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include <cstring>

namespace tetherkit::dtx {
namespace {

constexpr const char* kModule = "tetherkit/dtx_codec";
constexpr const char* kRequestChannelSelector = "_requestChannelWithCode:identifier:";
constexpr const char* kOutputReceivedSelector = "outputReceived:fromProcess:atTime:";

// Reads the stream through a 4096-byte buffer so small header reads do not each cost a system call.
class BufferedReader final : public base::Reader {
public:
    explicit BufferedReader(base::Reader& inner)
        : m_inner(inner)
    {}

    // Serves bytes from the buffer first and refills it only once it is empty. Example: reading a
    // 32-byte header costs one inner read of up to 4096 bytes, and the following small reads are
    // served from memory. A zero-byte inner result, with its error, is passed back unchanged, and
    // the buffer stays empty.
    base::IoResult read(std::span<std::uint8_t> into) override
    {
        if (into.empty()) {
            return {};
        }
        if (m_start == m_end) {
            // Large reads bypass the buffer.
            if (into.size() >= sizeof m_buffer) {
                // Reading straight into the caller's span avoids an extra copy when the request
                // would fill the whole buffer anyway.
                return m_inner.read(into);
            }
            auto r = m_inner.read(std::span<std::uint8_t>(m_buffer, sizeof m_buffer));
            if (r.n == 0) {
                return r;
            }
            m_start = 0;
            m_end = r.n;
        }
        const std::size_t n = std::min(into.size(), m_end - m_start);
        std::memcpy(into.data(), m_buffer + m_start, n);
        m_start += n;
        return {n, {}};
    }

private:
    base::Reader& m_inner;
    std::uint8_t m_buffer[4096];
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

// Null when the payload is empty, so callers must check before they dereference it.
const Value* firstPayloadObject(const Message& message)
{
    return message.payload.empty() ? nullptr : &message.payload.front();
}

// True only when the first payload object is a string equal to text; any other kind of value gives
// false.
bool payloadIsText(const Message& message, const char* text)
{
    const Value* first = firstPayloadObject(message);
    const auto* s = first ? first->get<std::string>() : nullptr;
    return s && *s == text;
}

class GlobalDispatcher final : public Dispatcher {
public:
    explicit GlobalDispatcher(Connection& connection)
        : m_dtxConnection(connection)
    {}

    // Every message is acknowledged first, if it asks for it. A channel request is queued and then
    // still goes through the type checks below. Process output is only logged and stops here.
    // Error replies are logged, and the two listed message types are passed on to the
    // connection-wide MessageDispatcher when one is set.
    void dispatch(const Message& message) override
    {
        sendAckIfNeeded(m_dtxConnection, message);
        if (payloadIsText(message, kRequestChannelSelector)) {
            m_dtxConnection.queueRequestChannelMessage(message);
        } else if (payloadIsText(message, kOutputReceivedSelector)) {
            logOutputReceived(message);
            return;
        }
        if (message.payloadHeader.messageType == ErrorReply) {
            const Value* first = firstPayloadObject(message);
            golog::error("global dispatcher received error", "module", kModule, "error",
                         fmtValue(first ? *first : Value()));
        }
        if (message.payloadHeader.messageType == UnknownType1 ||
            message.payloadHeader.messageType == ResponseWithReturnValueInPayload) {
            if (auto dispatcher = m_dtxConnection.MessageDispatcher) {
                dispatcher->dispatch(message);
            } else {
                golog::error("no connection dispatcher registered for global channel", "module", kModule, "msg",
                             message.fmt());
            }
        }
    }

private:
    // Expects three auxiliary arguments: archived output bytes, the process and the time. The
    // bytes are unarchived and logged at debug level. A bad shape gives a warning, while an
    // unarchive failure or an empty result is skipped without any log.
    static void logOutputReceived(const Message& message)
    {
        const auto& values = message.auxiliary.values;
        if (values.size() < 3) {
            golog::warn("outputReceived:fromProcess:atTime: expected at least 3 arguments", "module", kModule, "count",
                        values.size());
            return;
        }
        const auto* bytes = values[0].get<Bytes>();
        if (!bytes) {
            golog::warn("outputReceived:fromProcess:atTime: expected []byte argument", "module", kModule, "type",
                        nskeyedarchiver::kindName(values[0]));
            return;
        }
        auto decoded = nskeyedarchiver::unarchive(*bytes);
        if (decoded.err || decoded.value.empty()) {
            return;
        }
        golog::debug(nskeyedarchiver::formatValue(decoded.value.front()), "module", kModule, "pid", fmtValue(values[1]),
                     "time", fmtValue(values[2]));
    }

    Connection& m_dtxConnection;
};

} // namespace

// Gives three renderings of the value: the plain format, the format with fields, and the kind
// name, for the logger to choose from.
base::FmtValue fmtValue(const Value& value)
{
    return {nskeyedarchiver::formatValue(value), nskeyedarchiver::formatValueWithFields(value),
            nskeyedarchiver::kindName(value)};
}

// ---- Mailbox

void Mailbox::put(Message message)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the first reply is kept. It is stored under the lock, and the waiter is woken
        // outside the lock so that it does not wake only to block on the mutex.
        if (m_reply) {
            return; // one reply per call; a duplicate is dropped
        }
        m_reply = std::move(message);
    }
    m_ready.notify_one();
}

void Mailbox::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_ready.notify_one();
}

// Returns the reply if one came. It returns nothing when the deadline passes or the mailbox is
// abandoned before a reply arrives. A reply that arrived before abandonment is still returned.
std::optional<Message> Mailbox::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    m_ready.wait_until(lock, deadline, [&] { return m_reply.has_value() || m_abandoned; });
    return std::move(m_reply);
}

// ---- CallCanceller

const base::Error& errCallCancelled()
{
    static const base::Error e = base::Error::make("call cancelled");
    return e;
}

void CallCanceller::cancel()
{
    // The list is swapped out under the canceller's lock, and the mailboxes are abandoned after it
    // is released, so a mailbox lock is never taken inside this one. The flag stays set, so every
    // later watch fails.
    std::vector<std::shared_ptr<Mailbox>> waiting;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        waiting.swap(m_waiting);
    }
    for (const auto& mailbox : waiting) {
        mailbox->abandon();
    }
}

bool CallCanceller::cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

// Refusing once cancelled makes a call that starts after cancel() fail before anything is sent.
bool CallCanceller::watch(const std::shared_ptr<Mailbox>& mailbox)
{
    std::lock_guard lock(m_mutex);
    if (m_cancelled) {
        return false;
    }
    m_waiting.push_back(mailbox);
    return true;
}

void CallCanceller::unwatch(const std::shared_ptr<Mailbox>& mailbox)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_waiting, mailbox);
}

// ---- FragmentDecoder

FragmentDecoder::FragmentDecoder(Message first)
    : firstFragment(std::move(first))
{
    // There is one slot for each fragment after the first. Example: a count of 3 gives 2 slots,
    // for indices 1 and 2. A count of 0 gives none.
    fragments.resize(firstFragment.fragments > 0 ? firstFragment.fragments - 1 : 0);
}

bool FragmentDecoder::addFragment(Message fragment)
{
    // Rejects a fragment when the decoder was not started by a first fragment, or when the
    // identifier or count differs, or when the index is 0 or past the slots. Example: with a count
    // of 3, index 3 gives 3 - 1 = 2, which is not below 2 slots, so it is rejected.
    if (!firstFragment.isFirstFragment() || fragment.identifier != firstFragment.identifier ||
        fragment.fragments != firstFragment.fragments || fragment.fragmentIndex == 0 ||
        fragment.fragmentIndex - 1u >= fragments.size()) {
        return false;
    }
    // The pieces never need to hold more than the announced message.
    if (storedBytes + fragment.fragmentBytes.size() > std::uint64_t{firstFragment.messageLength} + kHeaderLength) {
        return false;
    }
    // storedBytes adds up every accepted fragment, so the size cap holds across all calls.
    // finished stays true once the last fragment has arrived.
    storedBytes += fragment.fragmentBytes.size();
    const bool last = fragment.isLastFragment();
    fragments[fragment.fragmentIndex - 1] = std::move(fragment);
    finished = finished || last;
    return true;
}

// ---- Channel

Channel::Channel(Connection& connection, std::uint32_t code, std::string name, std::uint32_t firstIdentifier,
                 std::shared_ptr<Dispatcher> dispatcher, std::chrono::milliseconds timeout)
    : m_connection(connection)
    , m_channelCode(code)
    , m_channelName(std::move(name))
    , m_messageDispatcher(std::move(dispatcher))
    , m_timeout(timeout)
    , m_messageIdentifier(firstIdentifier)
{}

// Looks at the identifier the next outgoing message will use, without using it up.
std::uint32_t Channel::nextIdentifier()
{
    std::lock_guard lock(m_mutex);
    return m_messageIdentifier;
}

base::Result<Message> Channel::methodCall(const std::string& selector, const nskeyedarchiver::List& arguments)
{
    return methodCallWithDeadline(selector, arguments, std::nullopt);
}

// Each argument is archived into the auxiliary dictionary, and the selector is archived as the
// payload. The call always expects a reply. An ErrorReply becomes an error that shows its first
// payload object, or nil when that object is missing or absent.
base::Result<Message> Channel::methodCallWithDeadline(const std::string& selector,
                                                      const nskeyedarchiver::List& arguments,
                                                      std::optional<std::chrono::steady_clock::time_point> deadline,
                                                      CallCanceller* canceller)
{
    PrimitiveDictionary auxiliary;
    for (const auto& argument : arguments) {
        if (auto err = auxiliary.addNsKeyedArchivedObject(argument)) {
            return {{}, err};
        }
    }
    auto payload = nskeyedarchiver::archiveBin(selector);
    if (payload.err) {
        return {{}, payload.err};
    }
    auto reply = sendAndAwaitReply(true, Methodinvocation, payload.value, auxiliary, deadline, canceller);
    // errCallCancelled is wrapped with %w on the waiting path, so is() matches both an early
    // refusal and a cancellation during the wait.
    if (reply.err.is(errCallCancelled())) {
        return reply; // the caller asked for it: nothing failed
    }
    if (reply.err) {
        golog::info("failed starting invoking method", "module", kModule, "channel_id", m_channelName, "error",
                    reply.err, "methodselector", selector);
        return reply;
    }
    if (reply.value.payloadHeader.messageType == ErrorReply) {
        const Value* first = firstPayloadObject(reply.value);
        return {{},
                base::errorf("failed invoking method '%s' with error: %v", selector,
                             first && !first->absent() ? base::FmtArg(fmtValue(*first)) : base::FmtArg(nullptr))};
    }
    return reply;
}

base::Result<Message> Channel::sendAndAwaitReply(bool expectsReply, std::uint32_t messageType, base::ByteView payload,
                                                 const PrimitiveDictionary& auxiliary,
                                                 std::optional<std::chrono::steady_clock::time_point> deadline,
                                                 CallCanceller* canceller)
{
    // A default deadline is taken before the send, so the time spent writing counts toward the
    // timeout.
    const auto until = deadline.value_or(std::chrono::steady_clock::now() + m_timeout);
    auto mailbox = std::make_shared<Mailbox>();
    // Watched before an identifier is taken: a call cancelled beforehand leaves no gap in the numbering.
    if (canceller && !canceller->watch(mailbox)) {
        return {{}, errCallCancelled()};
    }
    // Removes the mailbox from the canceller on every return path, so a canceller never keeps a
    // mailbox from a finished call.
    struct Unwatch {
        CallCanceller* canceller;
        std::shared_ptr<Mailbox> mailbox;
        ~Unwatch()
        {
            if (canceller) {
                canceller->unwatch(mailbox);
            }
        }
    } const unwatch{canceller, mailbox};
    std::uint32_t identifier = 0;
    base::Result<Bytes> encoded;
    {
        std::lock_guard lock(m_mutex);
        // The identifier is used up even when encoding fails. Taking it and registering the waiter
        // under the same lock that dispatch uses to raise the counter keeps the two from racing.
        identifier = m_messageIdentifier++;
        encoded = encode(identifier, 0, m_channelCode, expectsReply, messageType, payload, auxiliary);
        if (encoded.err) {
            return {{}, encoded.err};
        }
        // Registered before the write so that a reply that arrives at once still finds its call.
        m_responseWaiters[identifier] = mailbox;
    }
    // Removes the entry only if it still belongs to this call's mailbox; the reader may already
    // have taken it out to deliver a reply.
    const auto forget = [&] {
        std::lock_guard lock(m_mutex);
        auto it = m_responseWaiters.find(identifier);
        if (it != m_responseWaiters.end() && it->second == mailbox) {
            m_responseWaiters.erase(it);
        }
    };
    if (auto err = m_connection.send(encoded.value)) {
        forget();
        return {{}, err};
    }
    auto reply = mailbox->waitUntil(until);
    // No reply means either the deadline passed or a canceller abandoned the mailbox; cancelled()
    // tells the two apart.
    if (!reply) {
        forget();
        if (canceller && canceller->cancelled()) {
            return {{},
                    base::errorf("%w while waiting for response for message:%d channel:%d", errCallCancelled(),
                                 identifier, m_channelCode)};
        }
        return {{},
                base::errorf("Timed out waiting for response for message:%d channel:%d", identifier, m_channelCode)};
    }
    return {std::move(*reply), {}};
}

// Raising the counter past every identifier seen keeps outgoing calls clear of identifiers the
// device already used. Example: after seeing 9 with the counter at 5, the next call uses 10. The
// message is then routed to the dispatcher, to reassembly, or to a waiter.
void Channel::dispatch(Message message)
{
    {
        std::lock_guard lock(m_mutex);
        if (message.identifier >= m_messageIdentifier) {
            m_messageIdentifier = message.identifier + 1;
        }
    }
    if (message.conversationIndex == 0 && !message.isFragmented()) {
        if (m_messageDispatcher) {
            m_messageDispatcher->dispatch(message);
        }
        return;
    }
    if (message.isFragmented()) {
        handleFragment(std::move(message));
        return;
    }
    {
        // A complete reply ends any half-built reassembly that has the same identifier.
        std::lock_guard lock(m_mutex);
        m_defragmenters.erase(message.identifier);
    }
    handToWaiter(std::move(message));
}

void Channel::handleFragment(Message message)
{
    const std::uint32_t id = message.identifier;
    // A first fragment starts a new reassembly and replaces any earlier one with the same
    // identifier. When the table is full, the entry at begin() is evicted. A copy of the message
    // is kept for the acknowledgement, which is sent outside the lock because the message itself
    // moves into the decoder.
    if (message.isFirstFragment()) {
        const bool ack = message.expectsReply;
        Message ackOf = message;
        {
            std::lock_guard lock(m_mutex);
            m_defragmenters.erase(id);
            if (m_defragmenters.size() >= kMaxPendingFragmented) {
                m_defragmenters.erase(m_defragmenters.begin());
            }
            m_defragmenters.emplace(id, FragmentDecoder(std::move(message)));
        }
        if (ack) {
            sendAckIfNeeded(m_connection, ackOf);
        }
        return;
    }
    Bytes assembled;
    bool complete = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_defragmenters.find(id);
        // A fragment without a first fragment is dropped. The waiter for its identifier is removed
        // without being woken, so that caller gets a timeout.
        if (it == m_defragmenters.end()) {
            golog::warn("Received message fragment without first message, dropping it", "module", kModule, "channel_id",
                        m_channelName);
            m_responseWaiters.erase(id);
            return;
        }
        const bool last = message.isLastFragment();
        // Assembly starts only when an accepted fragment is the last one. A rejected or middle
        // fragment leaves the decoder waiting.
        if (!it->second.addFragment(std::move(message)) || !last) {
            return;
        }
        const FragmentDecoder& decoder = it->second;
        const std::uint64_t length = decoder.firstFragment.messageLength;
        // The buffer is the header plus messageLength bytes, filled with zeros. The copied header
        // is marked as index 0 of 1, so the decoder reads it as one whole message. Missing slots
        // are skipped, and each copy is cut at the buffer end. Example: length 100 with fragments
        // of 60 and 40 bytes fills offsets 32–92 and 92–132.
        if (length <= kMaxPartLength && decoder.firstFragment.fragmentBytes.size() == kHeaderLength) {
            assembled.assign(length + kHeaderLength, 0);
            std::memcpy(assembled.data(), decoder.firstFragment.fragmentBytes.data(), kHeaderLength);
            assembled[8] = 0;
            assembled[9] = 0;
            assembled[10] = 1;
            assembled[11] = 0;
            std::size_t offset = kHeaderLength;
            for (const auto& fragment : decoder.fragments) {
                if (!fragment || offset >= assembled.size()) {
                    continue;
                }
                const std::size_t n = std::min(fragment->fragmentBytes.size(), assembled.size() - offset);
                std::memcpy(assembled.data() + offset, fragment->fragmentBytes.data(), n);
                offset += n;
            }
            complete = true;
        }
        m_defragmenters.erase(it);
    }
    // A first fragment with a length over the limit, or without a bare 32-byte header, gives up
    // the message, and its waiter is removed.
    if (!complete) {
        std::lock_guard lock(m_mutex);
        m_responseWaiters.erase(id);
        return;
    }
    auto decoded = decodeNonBlocking(assembled);
    if (decoded.err) {
        golog::error("Decoding fragment", "module", kModule, "channel_id", m_channelName, "error", decoded.err);
        std::lock_guard lock(m_mutex);
        m_responseWaiters.erase(id);
        return;
    }
    deliver(std::move(decoded.message));
}

// A reassembled message with conversation index 0 goes to the dispatcher, and its waiter entry is
// removed. Any other goes to the caller waiting on its identifier.
void Channel::deliver(Message message)
{
    if (message.conversationIndex == 0) {
        {
            std::lock_guard lock(m_mutex);
            m_responseWaiters.erase(message.identifier);
        }
        if (m_messageDispatcher) {
            m_messageDispatcher->dispatch(message);
        }
        return;
    }
    handToWaiter(std::move(message));
}

void Channel::handToWaiter(Message message)
{
    std::shared_ptr<Mailbox> mailbox;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_responseWaiters.find(message.identifier);
        if (it != m_responseWaiters.end()) {
            mailbox = it->second;
            m_responseWaiters.erase(it);
        }
    }
    // Replies nobody waits for are dropped.
    if (mailbox) {
        mailbox->put(std::move(message));
    }
}

// ---- Connection

Connection::Connection(std::unique_ptr<ios::DeviceConnectionInterface> stream, ConnectionOptions options)
    : m_deviceConnection(std::move(stream))
    , m_options(options)
{
    // The global channel has code 0, its first outgoing identifier is 5, and its dispatcher holds
    // a reference back to this connection.
    m_globalChannel = std::make_unique<Channel>(*this, 0, "global_channel", 5,
                                                std::make_shared<GlobalDispatcher>(*this), m_options.timeout);
}

std::unique_ptr<Connection> Connection::newDtxConnection(std::unique_ptr<ios::DeviceConnectionInterface> stream,
                                                         ConnectionOptions options)
{
    // The reader thread is started only after construction has finished, because it uses the raw
    // pointer. The destructor makes sure the thread does not outlive the object.
    std::unique_ptr<Connection> connection(new Connection(std::move(stream), options));
    connection->m_readerThread = std::thread([raw = connection.get()] { raw->reader(); });
    return connection;
}

Connection::~Connection()
{
    // Closing comes before joining, because it makes the reader's blocking read fail. Joining
    // first would wait on a reader that is still waiting for data.
    base::ignoreFailure(m_deviceConnection->close(), "closing on destruction: nobody is left to tell");
    if (m_readerThread.joinable()) {
        m_readerThread.join();
    }
}

// Any read error ends the loop. End of stream and a closed socket are logged at debug level as a
// normal end, and anything else is logged as an error. The channel pointer is copied out under the
// lock, so that dispatch runs without holding m_channelsMutex. afterEachMessage runs on this
// thread after each message.
void Connection::reader()
{
    BufferedReader buffered(m_deviceConnection->reader());
    for (;;) {
        auto message = readMessage(buffered);
        if (message.err) {
            const base::Error& err = message.err;
            if (err.is(base::errEOF()) || err.is(base::errClosed()) ||
                err.text().find("use of closed network") != std::string::npos) {
                golog::debug("DTX Connection with EOF", "module", kModule);
            } else {
                golog::error("error reading dtx connection", "module", kModule, "error", err);
            }
            recordEnd(err);
            return;
        }
        std::shared_ptr<Channel> channel;
        {
            std::lock_guard lock(m_channelsMutex);
            auto it = m_activeChannels.find(message.value.channelCode);
            if (it != m_activeChannels.end()) {
                channel = it->second;
            }
        }
        if (channel) {
            channel->dispatch(std::move(message.value));
        } else {
            m_globalChannel->dispatch(std::move(message.value));
        }
        if (m_options.afterEachMessage) {
            m_options.afterEachMessage();
        }
    }
}

// Only the first error is kept. After close() has set m_closed, a later read error from the reader
// is not recorded.
void Connection::recordEnd(base::Error err)
{
    {
        std::lock_guard lock(m_errMutex);
        if (!m_closed.load() && !m_err) {
            m_err = std::move(err);
        }
    }
    m_closed.store(true);
    announceEnd();
}

// If the connection has already ended, the callback runs at once on the calling thread with the
// recorded error. Otherwise it waits for announceEnd.
void Connection::notifyWhenEnded(std::function<void(const base::Error&)> callback)
{
    base::Error err;
    {
        std::lock_guard lock(m_errMutex);
        if (!m_closed.load()) {
            m_endListeners.push_back(std::move(callback));
            return;
        }
        err = m_err;
    }
    callback(err);
}

void Connection::announceEnd()
{
    // Listeners are swapped out under the lock and called after it is released, so that each runs
    // once and may call back into this connection.
    std::vector<std::function<void(const base::Error&)>> listeners;
    base::Error err;
    {
        std::lock_guard lock(m_errMutex);
        listeners.swap(m_endListeners);
        err = m_err;
    }
    for (const auto& listener : listeners) {
        listener(err);
    }
}

std::shared_ptr<Channel> Connection::requestChannelIdentifier(const std::string& identifier,
                                                              std::shared_ptr<Dispatcher> dispatcher)
{
    // m_requestMutex serialises requests, so each one gets the next channel code in order. The
    // auxiliary dictionary holds the code and the archived identifier. The channel is created and
    // registered even when the request failed, and that failure is only logged.
    std::lock_guard request(m_requestMutex);
    const std::uint32_t code = m_channelCodeCounter++;
    PrimitiveDictionary auxiliary;
    auxiliary.addInt32(code);
    base::Error err = auxiliary.addNsKeyedArchivedObject(identifier);
    if (!err) {
        auto payload = nskeyedarchiver::archiveBin(std::string(kRequestChannelSelector));
        err = payload.err
                  ? payload.err
                  : m_globalChannel->sendAndAwaitReply(true, Methodinvocation, payload.value, auxiliary, std::nullopt)
                        .err;
    }
    if (err) {
        golog::error("failed requesting channel", "module", kModule, "channel_id", identifier, "error", err);
    } else {
        golog::debug("Channel open", "module", kModule, "channel_id", identifier);
    }
    auto channel = std::make_shared<Channel>(*this, code, identifier, 1, std::move(dispatcher), m_options.timeout);
    std::lock_guard lock(m_channelsMutex);
    m_activeChannels[code] = channel;
    return channel;
}

base::Error Connection::send(base::ByteView bytes)
{
    return m_deviceConnection->send(bytes);
}

// The result of closing the stream is recorded only if no earlier error exists. A second close()
// finds no listeners left to call.
base::Error Connection::close()
{
    base::Error result = m_deviceConnection->close();
    {
        std::lock_guard lock(m_errMutex);
        if (!m_err && !m_closed.load()) {
            m_err = result;
        }
    }
    m_closed.store(true);
    announceEnd();
    return result;
}

base::Error Connection::err() const
{
    std::lock_guard lock(m_errMutex);
    return m_err;
}

// Hands over every queued request and leaves the queue empty.
std::deque<Message> Connection::takeRequestChannelMessages()
{
    std::lock_guard lock(m_queueMutex);
    return std::exchange(m_requestChannelMessages, {});
}

void Connection::queueRequestChannelMessage(Message message)
{
    std::lock_guard lock(m_queueMutex);
    // Nothing takes these in the mover; the reader never waits for room, the newest five are kept.
    if (m_requestChannelMessages.size() >= kRequestQueueSize) {
        m_requestChannelMessages.pop_front();
    }
    m_requestChannelMessages.push_back(std::move(message));
}

void sendAckIfNeeded(Connection& connection, const Message& message)
{
    // Only messages that ask for a reply are acknowledged. A failed send is logged, not returned,
    // so the reader goes on with the next message.
    if (!message.expectsReply) {
        return;
    }
    if (auto err = connection.send(buildAckMessage(message))) {
        golog::error("Error sending ack", "module", kModule, "error", err);
    }
}

} // namespace tetherkit::dtx
