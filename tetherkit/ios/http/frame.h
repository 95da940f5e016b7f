#pragma once
// HTTP/2 frame layer (RFC 9113 section 4 and 6): reads one frame at a time under a settable largest payload
// and writes the frames the carrier needs. Each frame is written with one write.
//
//   Framer f(stream, stream);
//   f.writeClientPreface();  f.writeSettings({{0x3, 100}, {0x4, 1048576}});  f.writeWindowUpdate(0, 983041);
//   auto frame = f.readFrame();   // frame.value.payload stays valid until the next readFrame()
//
// Padding is removed from DATA and HEADERS payloads. Fixed-size frames with a wrong size are refused.
#include "tetherkit/base/io.h"

#include <cstdint>
#include <span>
#include <string>

namespace tetherkit::http {

enum FrameType : std::uint8_t {
    FrameData = 0x0,
    FrameHeaders = 0x1,
    FramePriority = 0x2,
    FrameRstStream = 0x3,
    FrameSettings = 0x4,
    FramePushPromise = 0x5,
    FramePing = 0x6,
    FrameGoAway = 0x7,
    FrameWindowUpdate = 0x8,
    FrameContinuation = 0x9,
};

enum FrameFlag : std::uint8_t {
    FlagEndStream = 0x1, // DATA, HEADERS
    FlagAck = 0x1,       // SETTINGS, PING
    FlagEndHeaders = 0x4,
    FlagPadded = 0x8,
    FlagPriority = 0x20,
};

inline constexpr std::uint32_t kMaxFrameSizeLimit = 16'777'215;
inline constexpr std::string_view kClientPreface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";

struct FrameHeader {
    std::uint32_t length = 0;
    std::uint8_t type = 0;
    std::uint8_t flags = 0;
    std::uint32_t streamId = 0;
    // "[FrameHeader SETTINGS flags=ACK len=0]", "[FrameHeader DATA stream=1 len=10]"
    std::string describe() const;
};

struct Frame {
    FrameHeader header;
    base::ByteView payload; // padding removed
};

struct Setting {
    std::uint16_t id;
    std::uint32_t value;
};

// The name the standard gives an error code ("PROTOCOL_ERROR"), or "unknown error code 0x%x".
std::string errorCodeName(std::uint32_t code);
std::string frameTypeName(std::uint8_t type);
// One frame in wire form.
base::Bytes encodeFrame(std::uint8_t type, std::uint8_t flags, std::uint32_t streamId, base::ByteView payload);

class Framer {
public:
    Framer(base::Reader& reader, base::Writer& writer)
        : m_reader(reader)
        , m_writer(writer)
    {}

    void setMaxReadFrameSize(std::uint32_t size) { m_maxReadFrameSize = size; }
    std::uint32_t maxReadFrameSize() const { return m_maxReadFrameSize; }

    base::Result<Frame> readFrame();

    base::Error writeClientPreface();
    base::Error writeSettings(std::span<const Setting> settings);
    base::Error writeSettingsAck();
    base::Error writeWindowUpdate(std::uint32_t streamId, std::uint32_t increment);
    base::Error writeHeaders(std::uint32_t streamId, base::ByteView block, bool endStream, bool endHeaders);
    base::Error writeData(std::uint32_t streamId, bool endStream, base::ByteView data);

private:
    base::Error writeFrame(std::uint8_t type, std::uint8_t flags, std::uint32_t streamId, base::ByteView payload);

    base::Reader& m_reader;
    base::Writer& m_writer;
    std::uint32_t m_maxReadFrameSize = kMaxFrameSizeLimit;
    base::Bytes m_buffer; // reused for every payload read
};

} // namespace tetherkit::http
