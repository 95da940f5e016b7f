/*
 * Serves reads from a scripted byte buffer through a cursor and records each write as its own
 * chunk, so a test can set what a framing layer receives and check what it sent. `append` adds
 * input after construction. `setMaxChunk` and `failWrites` inject short reads and write errors.
 * After `close`, every read and write fails.
 */
#pragma once
// An in-memory byte stream for framing tests: reads come from scripted bytes, writes are recorded.
#include "tetherkit/base/io.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testsupport {

class MemoryStream final : public tetherkit::base::ReadWriteCloser {
public:
    explicit MemoryStream(tetherkit::base::Bytes incoming = {})
        : m_incoming(std::move(incoming))
    {}

    tetherkit::base::IoResult read(std::span<std::uint8_t> into) override
    {
        // The closed check comes first, so a closed stream reports closed even when unread bytes
        // remain.
        if (m_closed) {
            return {0, tetherkit::base::errClosed()};
        }
        // The cursor is kept at the end, so bytes added later by `append` are read normally after
        // an EOF.
        if (m_pos >= m_incoming.size()) {
            return {0, tetherkit::base::errEOF()};
        }
        // The smallest of the three limits wins: with 10 bytes left, an 8-byte buffer and a chunk
        // of 3, the read returns 3.
        std::size_t n = std::min({into.size(), m_incoming.size() - m_pos, m_maxChunk});
        std::copy_n(m_incoming.begin() + static_cast<std::ptrdiff_t>(m_pos), n, into.begin());
        m_pos += n;
        return {n, {}};
    }
    tetherkit::base::IoResult write(tetherkit::base::ByteView bytes) override
    {
        // A failed write records nothing and reports zero bytes written.
        if (m_closed || m_failWrites) {
            return {0, tetherkit::base::Error::make("write: broken pipe")};
        }
        m_writes.emplace_back(bytes.begin(), bytes.end());
        return {bytes.size(), {}};
    }
    tetherkit::base::Error close() override
    {
        m_closed = true;
        return {};
    }

    void append(tetherkit::base::ByteView bytes) { tetherkit::base::appendBytes(m_incoming, bytes); }
    // Deliver at most n bytes per read, to exercise partial reads.
    void setMaxChunk(std::size_t n) { m_maxChunk = n; }
    void failWrites() { m_failWrites = true; }
    bool closed() const { return m_closed; }
    std::size_t consumed() const { return m_pos; }
    const std::vector<tetherkit::base::Bytes>& writes() const { return m_writes; }
    // Joins the recorded chunks in write order, so a test can compare the whole output without
    // caring how it was split.
    tetherkit::base::Bytes written() const
    {
        tetherkit::base::Bytes all;
        for (const auto& w : m_writes) {
            tetherkit::base::appendBytes(all, w);
        }
        return all;
    }

private:
    tetherkit::base::Bytes m_incoming;
    std::size_t m_pos = 0;
    // SIZE_MAX means reads are limited only by the buffer and the remaining bytes.
    std::size_t m_maxChunk = SIZE_MAX;
    bool m_closed = false;
    bool m_failWrites = false;
    std::vector<tetherkit::base::Bytes> m_writes;
};

} // namespace testsupport
