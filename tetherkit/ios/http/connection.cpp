/*
 * Sets up an HTTP/2 connection over one stream and serves streams 1 and 3 as two plain byte
 * streams. newHttpConnection writes the client preface, SETTINGS and a connection WINDOW_UPDATE,
 * then reads the phone's first frame, lowers the framer's read limit from it and acknowledges it.
 * Reads pull frames one at a time through readDataFrame, which appends each DATA payload to the
 * buffer of its own stream, so data for the other stream waits there until that stream is read.
 * The first write on each stream sends an empty HEADERS frame before its DATA.
 */
#include "tetherkit/ios/http/connection.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"

#include <algorithm>

namespace tetherkit::http {

namespace {

constexpr const char* kModule = "tetherkit/http";
constexpr Setting kClientSettings[] = {{0x3, 100}, {0x4, 1048576}};
// Added to the standard initial connection window of 65,535, this gives 1,048,576 bytes, the most
// the phone may send over the whole connection.
constexpr std::uint32_t kConnectionWindowIncrement = 983041;

} // namespace

HttpConnection::HttpConnection(std::unique_ptr<base::ReadWriteCloser> stream)
    : m_closer(std::move(stream))
    , m_framer(*m_closer, *m_closer)
{}

base::Result<std::unique_ptr<HttpConnection>> newHttpConnection(std::unique_ptr<base::ReadWriteCloser> stream)
{
    auto h = std::make_unique<HttpConnection>(std::move(stream));
    Framer& f = h->framer();
    if (base::Error err = f.writeClientPreface()) {
        return {nullptr, base::errorf("NewHttpConnection: could not write PRI. %w", err)};
    }
    if (base::Error err = f.writeSettings(kClientSettings)) {
        return {nullptr, base::errorf("NewHttpConnection: could not write settings. %w", err)};
    }
    if (base::Error err = f.writeWindowUpdate(0, kConnectionWindowIncrement)) {
        return {nullptr, base::errorf("NewHttpConnection: could not write window update. %w", err)};
    }
    auto frame = f.readFrame();
    if (frame.err) {
        return {nullptr, base::errorf("NewHttpConnection: could not read frame. %w", frame.err)};
    }
    // Any frame other than SETTINGS here is only warned about and dropped, and the connection is
    // still returned.
    if (frame.value.header.type == FrameSettings) {
        // The phone's window size bounds what it will send in one frame; frames above it are not expected.
        base::ByteView p = frame.value.payload;
        // Each setting is 6 bytes, a 16-bit id then a 32-bit value, both big-endian; the framer
        // has already refused lengths that are not a multiple of 6.
        for (std::size_t i = 0; i + 6 <= p.size(); i += 6) {
            auto id = static_cast<std::uint16_t>((p[i] << 8) | p[i + 1]);
            std::uint32_t value = base::loadU32BE(p.data() + i + 2);
            // The limit only goes down: from the default 16,777,215, a setting 0x4 of 65,535 makes
            // readFrame refuse any later frame above 65,535 bytes.
            if (id == 0x4 && value < f.maxReadFrameSize()) {
                f.setMaxReadFrameSize(value);
            }
        }
        if (!(frame.value.header.flags & FlagAck)) {
            if (base::Error err = f.writeSettingsAck()) {
                return {nullptr, base::errorf("NewHttpConnection: could not write settings ack. %w", err)};
            }
        }
    } else {
        golog::warn("expected settings frame", "module", kModule, "frame", frame.value.header.describe());
    }
    return {std::move(h), {}};
}

base::Error HttpConnection::readDataFrame()
{
    for (;;) {
        auto frame = m_framer.readFrame();
        if (frame.err) {
            return base::errorf("readDataFrame: could not read frame. %w", frame.err);
        }
        const FrameHeader& h = frame.value.header;
        switch (h.type) {
        case FrameData: {
            StreamBuffer* target = h.streamId == 1   ? &m_clientServerStream
                                   : h.streamId == 3 ? &m_serverClientStream
                                                     : nullptr;
            if (!target) {
                return base::errorf("readDataFrame: unknown stream id %d", h.streamId);
            }
            base::appendBytes(target->bytes, frame.value.payload);
            return {};
        }
        case FrameRstStream:
            // The framer refuses RST_STREAM frames whose length is not 4, so the error code is
            // there to read.
            return base::errorf("readDataFrame: got RST frame with error code: %s",
                                errorCodeName(base::loadU32BE(frame.value.payload.data())));
        case FrameSettings:
            if (!(h.flags & FlagAck)) {
                if (base::Error err = m_framer.writeSettingsAck()) {
                    return base::errorf("readDataFrame: could not write settings ack. %w", err);
                }
            }
            continue;
        case FrameGoAway:
            return base::Error::make("received GOAWAY");
        default:
            continue; // HEADERS, PING, WINDOW_UPDATE, ...: nothing to do for a carrier that never ends a stream
        }
    }
}

base::IoResult HttpConnection::readStream(std::uint32_t streamId, std::span<std::uint8_t> into)
{
    StreamBuffer* buffer = streamId == 1 ? &m_clientServerStream : streamId == 3 ? &m_serverClientStream : nullptr;
    if (!buffer) {
        return {0, base::errorf("Read: unknown stream id %d", streamId)};
    }
    if (into.empty()) {
        return {};
    }
    // Fills the whole span, never a short read; each round may store data for the other stream
    // instead, and stream 3 failures are returned without a prefix.
    while (buffer->size() < into.size()) {
        if (base::Error err = readDataFrame()) {
            return {0, streamId == 1 ? base::errorf("ReadClientServerStream: %w", err) : err};
        }
    }
    std::copy_n(buffer->bytes.begin() + static_cast<std::ptrdiff_t>(buffer->offset), into.size(), into.begin());
    buffer->offset += into.size();
    // A fully read buffer is emptied; otherwise the read prefix is dropped once it passes 64 KiB
    // and half the buffer, e.g. 100,000 bytes at offset 70,000 keep the last 30,000 at offset 0.
    if (buffer->offset == buffer->bytes.size()) {
        buffer->bytes.clear();
        buffer->offset = 0;
    } else if (buffer->offset > 64 * 1024 && buffer->offset * 2 > buffer->bytes.size()) {
        buffer->bytes.erase(buffer->bytes.begin(), buffer->bytes.begin() + static_cast<std::ptrdiff_t>(buffer->offset));
        buffer->offset = 0;
    }
    return {into.size(), {}};
}

base::IoResult HttpConnection::readClientServerStream(std::span<std::uint8_t> into)
{
    return readStream(1, into);
}

base::IoResult HttpConnection::readServerClientStream(std::span<std::uint8_t> into)
{
    return readStream(3, into);
}

base::IoResult HttpConnection::writeStream(std::uint32_t streamId, base::ByteView bytes)
{
    std::atomic<bool>* flag = streamId == 1 ? &m_csIsOpen : streamId == 3 ? &m_scIsOpen : nullptr;
    if (!flag) {
        return {0, base::errorf("Write: unknown stream id %d", streamId)};
    }
    bool expected = false;
    // Only the first write per stream turns the flag from false to true and sends HEADERS, with an
    // empty block and END_HEADERS but no END_STREAM.
    if (flag->compare_exchange_strong(expected, true)) {
        if (base::Error err = m_framer.writeHeaders(streamId, {}, false, true)) {
            return {0, base::errorf("write: could not send headers. %w", err)};
        }
    }
    return write(bytes, streamId);
}

base::IoResult HttpConnection::write(base::ByteView bytes, std::uint32_t streamId)
{
    // The whole span goes into one DATA frame without END_STREAM; unlike writeStream, no HEADERS
    // are sent.
    if (base::Error err = m_framer.writeData(streamId, false, bytes)) {
        return {0, base::errorf("Write: could not write data. %w", err)};
    }
    return {bytes.size(), {}};
}

base::Error HttpConnection::close()
{
    return m_closer->close();
}

} // namespace tetherkit::http
