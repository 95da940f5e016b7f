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
        : incoming_(std::move(incoming))
    {}

    tetherkit::base::IoResult read(std::span<std::uint8_t> into) override
    {
        if (closed_) {
            return {0, tetherkit::base::errClosed()};
        }
        if (pos_ >= incoming_.size()) {
            return {0, tetherkit::base::errEOF()};
        }
        std::size_t n = std::min({into.size(), incoming_.size() - pos_, maxChunk_});
        std::copy_n(incoming_.begin() + static_cast<std::ptrdiff_t>(pos_), n, into.begin());
        pos_ += n;
        return {n, {}};
    }
    tetherkit::base::IoResult write(tetherkit::base::ByteView bytes) override
    {
        if (closed_ || failWrites_) {
            return {0, tetherkit::base::Error::make("write: broken pipe")};
        }
        writes_.emplace_back(bytes.begin(), bytes.end());
        return {bytes.size(), {}};
    }
    tetherkit::base::Error close() override
    {
        closed_ = true;
        return {};
    }

    void append(tetherkit::base::ByteView bytes) { tetherkit::base::appendBytes(incoming_, bytes); }
    // Deliver at most n bytes per read, to exercise partial reads.
    void setMaxChunk(std::size_t n) { maxChunk_ = n; }
    void failWrites() { failWrites_ = true; }
    bool closed() const { return closed_; }
    std::size_t consumed() const { return pos_; }
    const std::vector<tetherkit::base::Bytes>& writes() const { return writes_; }
    tetherkit::base::Bytes written() const
    {
        tetherkit::base::Bytes all;
        for (const auto& w : writes_) {
            tetherkit::base::appendBytes(all, w);
        }
        return all;
    }

private:
    tetherkit::base::Bytes incoming_;
    std::size_t pos_ = 0;
    std::size_t maxChunk_ = SIZE_MAX;
    bool closed_ = false;
    bool failWrites_ = false;
    std::vector<tetherkit::base::Bytes> writes_;
};

} // namespace testsupport
