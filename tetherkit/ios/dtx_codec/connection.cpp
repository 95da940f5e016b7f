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
        : inner_(inner)
    {}

    base::IoResult read(std::span<std::uint8_t> into) override
    {
        if (into.empty()) {
            return {};
        }
        if (start_ == end_) {
            // Large reads bypass the buffer.
            if (into.size() >= sizeof buffer_) {
                return inner_.read(into);
            }
            auto r = inner_.read(std::span<std::uint8_t>(buffer_, sizeof buffer_));
            if (r.n == 0) {
                return r;
            }
            start_ = 0;
            end_ = r.n;
        }
        const std::size_t n = std::min(into.size(), end_ - start_);
        std::memcpy(into.data(), buffer_ + start_, n);
        start_ += n;
        return {n, {}};
    }

private:
    base::Reader& inner_;
    std::uint8_t buffer_[4096];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

const Value* firstPayloadObject(const Message& message)
{
    return message.payload.empty() ? nullptr : &message.payload.front();
}

bool payloadIsText(const Message& message, const char* text)
{
    const Value* first = firstPayloadObject(message);
    const auto* s = first ? first->get<std::string>() : nullptr;
    return s && *s == text;
}

class GlobalDispatcher final : public Dispatcher {
public:
    explicit GlobalDispatcher(Connection& connection)
        : dtxConnection_(connection)
    {}

    void Dispatch(const Message& message) override
    {
        SendAckIfNeeded(dtxConnection_, message);
        if (payloadIsText(message, kRequestChannelSelector)) {
            dtxConnection_.queueRequestChannelMessage(message);
        } else if (payloadIsText(message, kOutputReceivedSelector)) {
            logOutputReceived(message);
            return;
        }
        if (message.payloadHeader.messageType == ErrorReply) {
            const Value* first = firstPayloadObject(message);
            golog::Error("global dispatcher received error", "module", kModule, "error",
                         fmtValue(first ? *first : Value()));
        }
        if (message.payloadHeader.messageType == UnknownType1 ||
            message.payloadHeader.messageType == ResponseWithReturnValueInPayload) {
            if (auto dispatcher = dtxConnection_.MessageDispatcher) {
                dispatcher->Dispatch(message);
            } else {
                golog::Error("no connection dispatcher registered for global channel", "module", kModule, "msg",
                             message.fmt());
            }
        }
    }

private:
    static void logOutputReceived(const Message& message)
    {
        const auto& values = message.auxiliary.values;
        if (values.size() < 3) {
            golog::Warn("outputReceived:fromProcess:atTime: expected at least 3 arguments", "module", kModule, "count",
                        values.size());
            return;
        }
        const auto* bytes = values[0].get<Bytes>();
        if (!bytes) {
            golog::Warn("outputReceived:fromProcess:atTime: expected []byte argument", "module", kModule, "type",
                        nskeyedarchiver::kindName(values[0]));
            return;
        }
        auto decoded = nskeyedarchiver::Unarchive(*bytes);
        if (decoded.err || decoded.value.empty()) {
            return;
        }
        golog::Debug(nskeyedarchiver::formatValue(decoded.value.front()), "module", kModule, "pid", fmtValue(values[1]),
                     "time", fmtValue(values[2]));
    }

    Connection& dtxConnection_;
};

} // namespace

base::FmtValue fmtValue(const Value& value)
{
    return {nskeyedarchiver::formatValue(value), nskeyedarchiver::formatValueWithFields(value),
            nskeyedarchiver::kindName(value)};
}

// ---- Mailbox

void Mailbox::put(Message message)
{
    {
        std::lock_guard lock(mutex_);
        if (reply_) {
            return; // one reply per call; a duplicate is dropped
        }
        reply_ = std::move(message);
    }
    ready_.notify_one();
}

std::optional<Message> Mailbox::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    ready_.wait_until(lock, deadline, [&] { return reply_.has_value(); });
    return std::move(reply_);
}

// ---- FragmentDecoder

FragmentDecoder::FragmentDecoder(Message first)
    : firstFragment(std::move(first))
{
    fragments.resize(firstFragment.fragments > 0 ? firstFragment.fragments - 1 : 0);
}

bool FragmentDecoder::AddFragment(Message fragment)
{
    if (!firstFragment.isFirstFragment() || fragment.identifier != firstFragment.identifier ||
        fragment.fragments != firstFragment.fragments || fragment.fragmentIndex == 0 ||
        fragment.fragmentIndex - 1u >= fragments.size()) {
        return false;
    }
    // The pieces never need to hold more than the announced message.
    if (storedBytes + fragment.fragmentBytes.size() > std::uint64_t{firstFragment.messageLength} + kHeaderLength) {
        return false;
    }
    storedBytes += fragment.fragmentBytes.size();
    const bool last = fragment.isLastFragment();
    fragments[fragment.fragmentIndex - 1] = std::move(fragment);
    finished = finished || last;
    return true;
}

// ---- Channel

Channel::Channel(Connection& connection, std::uint32_t code, std::string name, std::uint32_t firstIdentifier,
                 std::shared_ptr<Dispatcher> dispatcher, std::chrono::milliseconds timeout)
    : connection_(connection)
    , channelCode_(code)
    , channelName_(std::move(name))
    , messageDispatcher_(std::move(dispatcher))
    , timeout_(timeout)
    , messageIdentifier_(firstIdentifier)
{}

std::uint32_t Channel::nextIdentifier()
{
    std::lock_guard lock(mutex_);
    return messageIdentifier_;
}

base::Result<Message> Channel::MethodCall(const std::string& selector, const nskeyedarchiver::List& arguments)
{
    return MethodCallWithDeadline(selector, arguments, std::nullopt);
}

base::Result<Message> Channel::MethodCallWithDeadline(const std::string& selector,
                                                      const nskeyedarchiver::List& arguments,
                                                      std::optional<std::chrono::steady_clock::time_point> deadline)
{
    PrimitiveDictionary auxiliary;
    for (const auto& argument : arguments) {
        if (auto err = auxiliary.AddNsKeyedArchivedObject(argument)) {
            return {{}, err};
        }
    }
    auto payload = nskeyedarchiver::ArchiveBin(selector);
    if (payload.err) {
        return {{}, payload.err};
    }
    auto reply = sendAndAwaitReply(true, Methodinvocation, payload.value, auxiliary, deadline);
    if (reply.err) {
        golog::Info("failed starting invoking method", "module", kModule, "channel_id", channelName_, "error",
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
                                                 std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const auto until = deadline.value_or(std::chrono::steady_clock::now() + timeout_);
    auto mailbox = std::make_shared<Mailbox>();
    std::uint32_t identifier = 0;
    base::Result<Bytes> encoded;
    {
        std::lock_guard lock(mutex_);
        identifier = messageIdentifier_++;
        encoded = Encode(identifier, 0, channelCode_, expectsReply, messageType, payload, auxiliary);
        if (encoded.err) {
            return {{}, encoded.err};
        }
        // Registered before the write so that a reply that arrives at once still finds its call.
        responseWaiters_[identifier] = mailbox;
    }
    const auto forget = [&] {
        std::lock_guard lock(mutex_);
        auto it = responseWaiters_.find(identifier);
        if (it != responseWaiters_.end() && it->second == mailbox) {
            responseWaiters_.erase(it);
        }
    };
    if (auto err = connection_.Send(encoded.value)) {
        forget();
        return {{}, err};
    }
    auto reply = mailbox->waitUntil(until);
    if (!reply) {
        forget();
        return {{}, base::errorf("Timed out waiting for response for message:%d channel:%d", identifier, channelCode_)};
    }
    return {std::move(*reply), {}};
}

void Channel::Dispatch(Message message)
{
    {
        std::lock_guard lock(mutex_);
        if (message.identifier >= messageIdentifier_) {
            messageIdentifier_ = message.identifier + 1;
        }
    }
    if (message.conversationIndex == 0 && !message.isFragmented()) {
        if (messageDispatcher_) {
            messageDispatcher_->Dispatch(message);
        }
        return;
    }
    if (message.isFragmented()) {
        handleFragment(std::move(message));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        defragmenters_.erase(message.identifier);
    }
    handToWaiter(std::move(message));
}

void Channel::handleFragment(Message message)
{
    const std::uint32_t id = message.identifier;
    if (message.isFirstFragment()) {
        const bool ack = message.expectsReply;
        Message ackOf = message;
        {
            std::lock_guard lock(mutex_);
            defragmenters_.erase(id);
            if (defragmenters_.size() >= kMaxPendingFragmented) {
                defragmenters_.erase(defragmenters_.begin());
            }
            defragmenters_.emplace(id, FragmentDecoder(std::move(message)));
        }
        if (ack) {
            SendAckIfNeeded(connection_, ackOf);
        }
        return;
    }
    Bytes assembled;
    bool complete = false;
    {
        std::lock_guard lock(mutex_);
        auto it = defragmenters_.find(id);
        if (it == defragmenters_.end()) {
            golog::Warn("Received message fragment without first message, dropping it", "module", kModule, "channel_id",
                        channelName_);
            responseWaiters_.erase(id);
            return;
        }
        const bool last = message.isLastFragment();
        if (!it->second.AddFragment(std::move(message)) || !last) {
            return;
        }
        const FragmentDecoder& decoder = it->second;
        const std::uint64_t length = decoder.firstFragment.messageLength;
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
        defragmenters_.erase(it);
    }
    if (!complete) {
        std::lock_guard lock(mutex_);
        responseWaiters_.erase(id);
        return;
    }
    auto decoded = DecodeNonBlocking(assembled);
    if (decoded.err) {
        golog::Error("Decoding fragment", "module", kModule, "channel_id", channelName_, "error", decoded.err);
        std::lock_guard lock(mutex_);
        responseWaiters_.erase(id);
        return;
    }
    deliver(std::move(decoded.message));
}

void Channel::deliver(Message message)
{
    if (message.conversationIndex == 0) {
        {
            std::lock_guard lock(mutex_);
            responseWaiters_.erase(message.identifier);
        }
        if (messageDispatcher_) {
            messageDispatcher_->Dispatch(message);
        }
        return;
    }
    handToWaiter(std::move(message));
}

void Channel::handToWaiter(Message message)
{
    std::shared_ptr<Mailbox> mailbox;
    {
        std::lock_guard lock(mutex_);
        auto it = responseWaiters_.find(message.identifier);
        if (it != responseWaiters_.end()) {
            mailbox = it->second;
            responseWaiters_.erase(it);
        }
    }
    // Replies nobody waits for are dropped.
    if (mailbox) {
        mailbox->put(std::move(message));
    }
}

// ---- Connection

Connection::Connection(std::unique_ptr<ios::DeviceConnectionInterface> stream, ConnectionOptions options)
    : deviceConnection_(std::move(stream))
    , options_(options)
{
    globalChannel_ = std::make_unique<Channel>(*this, 0, "global_channel", 5, std::make_shared<GlobalDispatcher>(*this),
                                               options_.timeout);
}

std::unique_ptr<Connection> Connection::newDtxConnection(std::unique_ptr<ios::DeviceConnectionInterface> stream,
                                                         ConnectionOptions options)
{
    std::unique_ptr<Connection> connection(new Connection(std::move(stream), options));
    connection->readerThread_ = std::thread([raw = connection.get()] { raw->reader(); });
    return connection;
}

Connection::~Connection()
{
    deviceConnection_->close();
    if (readerThread_.joinable()) {
        readerThread_.join();
    }
}

void Connection::reader()
{
    BufferedReader buffered(deviceConnection_->reader());
    for (;;) {
        auto message = ReadMessage(buffered);
        if (message.err) {
            const base::Error& err = message.err;
            if (err.is(base::errEOF()) || err.is(base::errClosed()) ||
                err.text().find("use of closed network") != std::string::npos) {
                golog::Debug("DTX Connection with EOF", "module", kModule);
            } else {
                golog::Error("error reading dtx connection", "module", kModule, "error", err);
            }
            recordEnd(err);
            return;
        }
        std::shared_ptr<Channel> channel;
        {
            std::lock_guard lock(channelsMutex_);
            auto it = activeChannels_.find(message.value.channelCode);
            if (it != activeChannels_.end()) {
                channel = it->second;
            }
        }
        if (channel) {
            channel->Dispatch(std::move(message.value));
        } else {
            globalChannel_->Dispatch(std::move(message.value));
        }
        if (options_.afterEachMessage) {
            options_.afterEachMessage();
        }
    }
}

void Connection::recordEnd(base::Error err)
{
    {
        std::lock_guard lock(errMutex_);
        if (!closed_.load() && !err_) {
            err_ = std::move(err);
        }
    }
    closed_.store(true);
    announceEnd();
}

void Connection::notifyWhenEnded(std::function<void(const base::Error&)> callback)
{
    base::Error err;
    {
        std::lock_guard lock(errMutex_);
        if (!closed_.load()) {
            endListeners_.push_back(std::move(callback));
            return;
        }
        err = err_;
    }
    callback(err);
}

void Connection::announceEnd()
{
    std::vector<std::function<void(const base::Error&)>> listeners;
    base::Error err;
    {
        std::lock_guard lock(errMutex_);
        listeners.swap(endListeners_);
        err = err_;
    }
    for (const auto& listener : listeners) {
        listener(err);
    }
}

std::shared_ptr<Channel> Connection::RequestChannelIdentifier(const std::string& identifier,
                                                              std::shared_ptr<Dispatcher> dispatcher)
{
    std::lock_guard request(requestMutex_);
    const std::uint32_t code = channelCodeCounter_++;
    PrimitiveDictionary auxiliary;
    auxiliary.AddInt32(code);
    base::Error err = auxiliary.AddNsKeyedArchivedObject(identifier);
    if (!err) {
        auto payload = nskeyedarchiver::ArchiveBin(std::string(kRequestChannelSelector));
        err =
            payload.err
                ? payload.err
                : globalChannel_->sendAndAwaitReply(true, Methodinvocation, payload.value, auxiliary, std::nullopt).err;
    }
    if (err) {
        golog::Error("failed requesting channel", "module", kModule, "channel_id", identifier, "error", err);
    } else {
        golog::Debug("Channel open", "module", kModule, "channel_id", identifier);
    }
    auto channel = std::make_shared<Channel>(*this, code, identifier, 1, std::move(dispatcher), options_.timeout);
    std::lock_guard lock(channelsMutex_);
    activeChannels_[code] = channel;
    return channel;
}

base::Error Connection::Send(base::ByteView bytes)
{
    return deviceConnection_->send(bytes);
}

base::Error Connection::Close()
{
    base::Error result = deviceConnection_->close();
    {
        std::lock_guard lock(errMutex_);
        if (!err_ && !closed_.load()) {
            err_ = result;
        }
    }
    closed_.store(true);
    announceEnd();
    return result;
}

base::Error Connection::Err() const
{
    std::lock_guard lock(errMutex_);
    return err_;
}

std::deque<Message> Connection::takeRequestChannelMessages()
{
    std::lock_guard lock(queueMutex_);
    return std::exchange(requestChannelMessages_, {});
}

void Connection::queueRequestChannelMessage(Message message)
{
    std::lock_guard lock(queueMutex_);
    // Nothing takes these in the mover; the reader never waits for room, the newest five are kept.
    if (requestChannelMessages_.size() >= kRequestQueueSize) {
        requestChannelMessages_.pop_front();
    }
    requestChannelMessages_.push_back(std::move(message));
}

void SendAckIfNeeded(Connection& connection, const Message& message)
{
    if (!message.expectsReply) {
        return;
    }
    if (auto err = connection.Send(BuildAckMessage(message))) {
        golog::Error("Error sending ack", "module", kModule, "error", err);
    }
}

} // namespace tetherkit::dtx
