#pragma once
// Byte-stream interfaces shared by every layer (sockets, TLS, HTTP/2 streams, in-memory buffers).
//
//   read(buf):  returns n > 0 bytes, or an error (errEOF() at a clean end of stream); n may be below buf.size().
//   write(buf): writes ALL bytes or returns an error; a short write is never success.
//   close():    ends the stream; blocked readers wake with an error, later calls fail with errClosed().
//
// readFull() fills a whole buffer: errEOF() when nothing was read, errUnexpectedEOF() when the stream ended
// part-way. SpanReader reads from memory so decoders can be called as pure functions on a byte span.
#include "tetherkit/base/bytes.h"
#include "tetherkit/base/error.h"

#include <cstddef>

namespace tetherkit::base {

struct [[nodiscard]] IoResult {
    std::size_t n = 0;
    Error err;
};

class Reader {
public:
    virtual ~Reader() = default;
    virtual IoResult read(std::span<std::uint8_t> into) = 0;
};

class Writer {
public:
    virtual ~Writer() = default;
    virtual IoResult write(ByteView bytes) = 0;
};

class Closer {
public:
    virtual ~Closer() = default;
    virtual Error close() = 0;
};

class ReadWriter : public Reader, public Writer {};

class ReadWriteCloser : public ReadWriter, public Closer {};

IoResult readFull(Reader& reader, std::span<std::uint8_t> into);

// Reads from a span in memory; ends with errEOF().
class SpanReader final : public Reader {
public:
    explicit SpanReader(ByteView bytes)
        : m_bytes(bytes)
    {}
    IoResult read(std::span<std::uint8_t> into) override;
    std::size_t remaining() const { return m_bytes.size() - m_pos; }

private:
    ByteView m_bytes;
    std::size_t m_pos = 0;
};

// Collects everything written, in order.
class BytesWriter final : public Writer {
public:
    IoResult write(ByteView bytes) override
    {
        appendBytes(m_bytes, bytes);
        return {bytes.size(), {}};
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

} // namespace tetherkit::base
