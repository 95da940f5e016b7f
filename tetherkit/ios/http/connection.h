#pragma once
// The HTTP/2 carrier of the service-discovery stream: sets up the connection and turns streams 1 and 3 into two
// plain byte streams for the RemoteXPC layer.
//
//   auto h = newHttpConnection(std::move(tcpStream));         // preface, SETTINGS, WINDOW_UPDATE, SETTINGS ACK
//   HttpStreamReadWriter s1(*h.value, 1), s3(*h.value, 3);
//   s1.write(bytes);          // first write on a stream sends its HEADERS (empty block) first, then one DATA frame
//   s1.read(buffer);          // fills the whole buffer; DATA for the other stream is kept for it
//
// One task at a time uses a carrier. No WINDOW_UPDATE is sent after set-up: the phone may send at most 1 MiB.
#include "tetherkit/base/io.h"
#include "tetherkit/ios/http/frame.h"

#include <atomic>
#include <memory>

namespace tetherkit::http {

class HttpConnection final : public base::Closer {
public:
    explicit HttpConnection(std::unique_ptr<base::ReadWriteCloser> stream);

    base::IoResult write(base::ByteView bytes, std::uint32_t streamId);
    base::IoResult readClientServerStream(std::span<std::uint8_t> into);
    base::IoResult readServerClientStream(std::span<std::uint8_t> into);
    base::Error close() override;

    // Used by HttpStreamReadWriter.
    base::IoResult readStream(std::uint32_t streamId, std::span<std::uint8_t> into);
    base::IoResult writeStream(std::uint32_t streamId, base::ByteView bytes);

    Framer& framer() { return m_framer; }

private:
    // One frame; stores at most one DATA payload.
    base::Error readDataFrame();

    struct StreamBuffer {
        base::Bytes bytes;
        std::size_t offset = 0;
        std::size_t size() const { return bytes.size() - offset; }
    };

    std::unique_ptr<base::ReadWriteCloser> m_closer;
    Framer m_framer;
    StreamBuffer m_clientServerStream;
    StreamBuffer m_serverClientStream;
    std::atomic<bool> m_csIsOpen{false};
    std::atomic<bool> m_scIsOpen{false};
};

base::Result<std::unique_ptr<HttpConnection>> newHttpConnection(std::unique_ptr<base::ReadWriteCloser> stream);

class HttpStreamReadWriter final : public base::ReadWriter {
public:
    HttpStreamReadWriter(HttpConnection& h, std::uint32_t streamId)
        : m_h(h)
        , m_streamId(streamId)
    {}
    base::IoResult read(std::span<std::uint8_t> into) override { return m_h.readStream(m_streamId, into); }
    base::IoResult write(base::ByteView bytes) override { return m_h.writeStream(m_streamId, bytes); }

private:
    HttpConnection& m_h;
    std::uint32_t m_streamId;
};

} // namespace tetherkit::http
