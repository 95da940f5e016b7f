#pragma once
// Byte buffers and fixed-width integers in a chosen byte order, for the wire formats.
//
//   Bytes out;  appendU32LE(out, 16);  appendU32BE(out, length);      // build a frame
//   std::uint32_t n = loadU32LE(p);                                    // p must hold 4 bytes
//   ByteCursor in(span);  std::uint32_t v;  if (!in.u32le(v)) {...}    // bounds-checked reads
//
// ByteCursor never reads past its span: every take reports whether enough bytes were left.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace tetherkit::base {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView asBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <class T>
inline void appendLE(Bytes& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
}

template <class T>
inline void appendBE(Bytes& out, T value)
{
    for (std::size_t i = sizeof(T); i-- > 0;) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
}

inline void appendU16LE(Bytes& out, std::uint16_t v)
{
    appendLE(out, v);
}
inline void appendU32LE(Bytes& out, std::uint32_t v)
{
    appendLE(out, v);
}
inline void appendU64LE(Bytes& out, std::uint64_t v)
{
    appendLE(out, v);
}
inline void appendU32BE(Bytes& out, std::uint32_t v)
{
    appendBE(out, v);
}
inline void appendBytes(Bytes& out, ByteView bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

template <class T>
inline T loadLE(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    return static_cast<T>(v);
}

template <class T>
inline T loadBE(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        v = (v << 8) | p[i];
    }
    return static_cast<T>(v);
}

inline std::uint16_t loadU16LE(const std::uint8_t* p)
{
    return loadLE<std::uint16_t>(p);
}
inline std::uint32_t loadU32LE(const std::uint8_t* p)
{
    return loadLE<std::uint32_t>(p);
}
inline std::uint64_t loadU64LE(const std::uint8_t* p)
{
    return loadLE<std::uint64_t>(p);
}
inline std::uint32_t loadU32BE(const std::uint8_t* p)
{
    return loadBE<std::uint32_t>(p);
}

inline void storeU32LE(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A read position over a byte span that refuses to step past its end.
class ByteCursor {
public:
    explicit ByteCursor(ByteView bytes)
        : m_bytes(bytes)
    {}

    std::size_t remaining() const { return m_bytes.size() - m_pos; }
    std::size_t position() const { return m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    // Takes exactly n bytes, or nothing when fewer are left.
    bool take(std::size_t n, ByteView& out)
    {
        if (n > remaining()) {
            return false;
        }
        out = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return true;
    }
    // Takes up to n bytes; returns how many.
    std::size_t skipUpTo(std::size_t n)
    {
        std::size_t k = n < remaining() ? n : remaining();
        m_pos += k;
        return k;
    }
    template <class T>
    bool le(T& out)
    {
        ByteView b;
        if (!take(sizeof(T), b)) {
            return false;
        }
        out = loadLE<T>(b.data());
        return true;
    }
    template <class T>
    bool be(T& out)
    {
        ByteView b;
        if (!take(sizeof(T), b)) {
            return false;
        }
        out = loadBE<T>(b.data());
        return true;
    }

private:
    ByteView m_bytes;
    std::size_t m_pos = 0;
};

} // namespace tetherkit::base
