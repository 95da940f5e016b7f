/*
 * Encodes and decodes HTTP/2 frames and names their types, error codes and flags for messages.
 * readFrame reads the 9-byte header, refuses payloads above the settable limit, reads the payload
 * into one reused buffer and returns a view of it with padding and the HEADERS priority fields
 * removed, after checking the fixed sizes of SETTINGS, PING, RST_STREAM, WINDOW_UPDATE and GOAWAY.
 * Each write method builds one frame with encodeFrame and hands it to the writer in a single
 * write; the client preface is written raw.
 */
#include "tetherkit/ios/http/frame.h"

#include "tetherkit/base/format.h"

namespace tetherkit::http {

namespace {

// Names one flag bit for one frame type, or returns null when the type defines none for it;
// END_STREAM and ACK share bit 0x1, so the type picks the name.
const char* flagName(std::uint8_t type, std::uint8_t flag)
{
    switch (type) {
    case FrameData:
        return flag == FlagEndStream ? "END_STREAM" : flag == FlagPadded ? "PADDED" : nullptr;
    case FrameHeaders:
        switch (flag) {
        case FlagEndStream:
            return "END_STREAM";
        case FlagEndHeaders:
            return "END_HEADERS";
        case FlagPadded:
            return "PADDED";
        case FlagPriority:
            return "PRIORITY";
        default:
            return nullptr;
        }
    case FrameSettings:
    case FramePing:
        return flag == FlagAck ? "ACK" : nullptr;
    case FrameContinuation:
        return flag == FlagEndHeaders ? "END_HEADERS" : nullptr;
    case FramePushPromise:
        return flag == FlagEndHeaders ? "END_HEADERS" : flag == FlagPadded ? "PADDED" : nullptr;
    default:
        return nullptr;
    }
}

base::Error frameSizeError(const FrameHeader& h)
{
    return base::errorf("http2: invalid %s frame of length %d", frameTypeName(h.type), h.length);
}

} // namespace

std::string frameTypeName(std::uint8_t type)
{
    static const char* const names[] = {"DATA",         "HEADERS", "PRIORITY", "RST_STREAM",    "SETTINGS",
                                        "PUSH_PROMISE", "PING",    "GOAWAY",   "WINDOW_UPDATE", "CONTINUATION"};
    // Types 0 to 9 index the table; any other prints as a number, e.g. type 12 gives
    // "UNKNOWN_FRAME_TYPE_12".
    return type < 10 ? names[type] : base::format("UNKNOWN_FRAME_TYPE_%d", type);
}

std::string errorCodeName(std::uint32_t code)
{
    static const char* const names[] = {"NO_ERROR",
                                        "PROTOCOL_ERROR",
                                        "INTERNAL_ERROR",
                                        "FLOW_CONTROL_ERROR",
                                        "SETTINGS_TIMEOUT",
                                        "STREAM_CLOSED",
                                        "FRAME_SIZE_ERROR",
                                        "REFUSED_STREAM",
                                        "CANCEL",
                                        "COMPRESSION_ERROR",
                                        "CONNECT_ERROR",
                                        "ENHANCE_YOUR_CALM",
                                        "INADEQUATE_SECURITY",
                                        "HTTP_1_1_REQUIRED"};
    return code < 14 ? names[code] : base::format("unknown error code 0x%x", code);
}

std::string FrameHeader::describe() const
{
    std::string out = "[FrameHeader " + frameTypeName(type);
    if (flags != 0) {
        out += " flags=";
        bool first = true;
        // Set bits are listed from low to high and joined by "|", a bit without a name in hex:
        // HEADERS with flags 0x25 gives "flags=END_STREAM|END_HEADERS|PRIORITY" and DATA with 0x20
        // gives "flags=0x20".
        for (int bit = 0; bit < 8; ++bit) {
            auto flag = static_cast<std::uint8_t>(1u << bit);
            if (!(flags & flag)) {
                continue;
            }
            out += first ? "" : "|";
            const char* name = flagName(type, flag);
            out += name ? std::string(name) : base::format("0x%x", flag);
            first = false;
        }
    }
    if (streamId != 0) {
        out += base::format(" stream=%d", streamId);
    }
    out += base::format(" len=%d]", length);
    return out;
}

base::Bytes encodeFrame(std::uint8_t type, std::uint8_t flags, std::uint32_t streamId, base::ByteView payload)
{
    base::Bytes out;
    out.reserve(9 + payload.size());
    // The length takes three big-endian bytes, e.g. a 10-byte DATA payload on stream 1 starts 00
    // 00 0A 00 00 00 00 00 01.
    auto length = static_cast<std::uint32_t>(payload.size());
    out.push_back(static_cast<std::uint8_t>(length >> 16));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(type);
    out.push_back(flags);
    base::appendU32BE(out, streamId & 0x7FFFFFFF);
    base::appendBytes(out, payload);
    return out;
}

base::Result<Frame> Framer::readFrame()
{
    std::uint8_t head[9];
    // An end of input while reading the header is passed on unchanged, so a peer closing between
    // frames reports plain EOF.
    if (base::IoResult r = base::readFull(m_reader, head); r.err) {
        return {{}, r.err};
    }
    FrameHeader h;
    h.length = (static_cast<std::uint32_t>(head[0]) << 16) | (static_cast<std::uint32_t>(head[1]) << 8) | head[2];
    h.type = head[3];
    h.flags = head[4];
    h.streamId = base::loadU32BE(head + 5) & 0x7FFFFFFF;
    // The length is checked before the buffer is resized, so an oversized announced length
    // allocates nothing.
    if (h.length > m_maxReadFrameSize) {
        return {{}, base::errorf("http2: frame too large (%d bytes, limit %d)", h.length, m_maxReadFrameSize)};
    }
    m_buffer.resize(h.length);
    if (base::IoResult r = base::readFull(m_reader, m_buffer); r.err) {
        // Once a header has promised bytes, running out of them is an unexpected EOF rather than a
        // clean end.
        return {{}, r.err.is(base::errEOF()) ? base::errUnexpectedEOF() : r.err};
    }
    base::ByteView payload(m_buffer);
    switch (h.type) {
    case FrameData:
    case FrameHeaders:
        if (h.flags & FlagPadded) {
            // The first byte is the pad length and must be smaller than the payload: a 10-byte
            // payload with pad 3 keeps bytes 1 to 6, pad 9 leaves it empty and pad 10 is refused.
            if (payload.empty() || payload[0] >= payload.size()) {
                return {{}, base::errorf("http2: invalid padding in %s frame", frameTypeName(h.type))};
            }
            std::size_t pad = payload[0];
            payload = payload.subspan(1, payload.size() - 1 - pad);
        }
        // The 5 bytes of stream dependency and weight in front of the header block are skipped.
        if (h.type == FrameHeaders && (h.flags & FlagPriority)) {
            if (payload.size() < 5) {
                return {{}, frameSizeError(h)};
            }
            payload = payload.subspan(5);
        }
        break; // the stream number is the carrier's to judge
    case FrameSettings:
        if (h.length % 6 != 0 || ((h.flags & FlagAck) && h.length != 0)) {
            return {{}, frameSizeError(h)};
        }
        break;
    case FramePing:
        if (h.length != 8) {
            return {{}, frameSizeError(h)};
        }
        break;
    case FrameRstStream:
    case FrameWindowUpdate:
        if (h.length != 4) {
            return {{}, frameSizeError(h)};
        }
        break;
    case FrameGoAway:
        if (h.length < 8) {
            return {{}, frameSizeError(h)};
        }
        break;
    default:
        break;
    }
    // The payload views the reused buffer, so the next call overwrites it.
    return {Frame{h, payload}, {}};
}

base::Error Framer::writeFrame(std::uint8_t type, std::uint8_t flags, std::uint32_t streamId, base::ByteView payload)
{
    return m_writer.write(encodeFrame(type, flags, streamId, payload)).err;
}

base::Error Framer::writeClientPreface()
{
    return m_writer.write(base::asBytes(kClientPreface)).err;
}

base::Error Framer::writeSettings(std::span<const Setting> settings)
{
    base::Bytes payload;
    // Each setting becomes 2 bytes of id and 4 of value, big-endian; an empty span sends an empty
    // SETTINGS frame.
    for (const Setting& s : settings) {
        payload.push_back(static_cast<std::uint8_t>(s.id >> 8));
        payload.push_back(static_cast<std::uint8_t>(s.id));
        base::appendU32BE(payload, s.value);
    }
    return writeFrame(FrameSettings, 0, 0, payload);
}

base::Error Framer::writeSettingsAck()
{
    return writeFrame(FrameSettings, FlagAck, 0, {});
}

base::Error Framer::writeWindowUpdate(std::uint32_t streamId, std::uint32_t increment)
{
    base::Bytes payload;
    base::appendU32BE(payload, increment & 0x7FFFFFFF);
    return writeFrame(FrameWindowUpdate, 0, streamId, payload);
}

base::Error Framer::writeHeaders(std::uint32_t streamId, base::ByteView block, bool endStream, bool endHeaders)
{
    std::uint8_t flags = static_cast<std::uint8_t>((endStream ? FlagEndStream : 0) | (endHeaders ? FlagEndHeaders : 0));
    // The header block goes into one frame as given; nothing splits it into CONTINUATION frames.
    return writeFrame(FrameHeaders, flags, streamId, block);
}

base::Error Framer::writeData(std::uint32_t streamId, bool endStream, base::ByteView data)
{
    return writeFrame(FrameData, endStream ? FlagEndStream : 0, streamId, data);
}

} // namespace tetherkit::http
