/*
 * Checks a property list's shape before the reader library sees it, refusing only input that could
 * make that library abort or overflow its stack. checkPlistShape tells binary from text by the
 * leading "bplist00" tag. Binary input goes to BinaryShapeCheck, which reads the trailer and then
 * walks references depth-first from the top object, memoising node counts. It refuses cycles,
 * out-of-range references, nesting beyond kMaxPlistDepth, expansions beyond kMaxPlistNodes and
 * texts holding NUL. Other input of at least 8 bytes is scanned as XML for array and dict nesting;
 * input the library rejects by itself passes.
 */
#include "tetherkit/base/plist_guard.h"

#include "tetherkit/base/bytes.h"
#include "tetherkit/base/format.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace tetherkit::base {
namespace {

// Walks the object graph of a binary list before the library expands it: a reference cycle or a graph whose
// expansion exceeds the node cap (shared references copied out many times) is refused up front.
class BinaryShapeCheck {
public:
    explicit BinaryShapeCheck(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {}

    bool acceptable()
    {
        // 8 bytes of header plus the 32-byte trailer is the least a binary list can hold.
        if (m_bytes.size() < 8 + 32) {
            return true; // too short to expand to anything; the library refuses it
        }
        // Trailer byte 6 is the offset-table entry width and byte 7 the reference width; the
        // big-endian fields at 8, 16 and 24 give the object count, the top object's index and the
        // table's start.
        const std::uint8_t* trailer = m_bytes.data() + m_bytes.size() - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = loadBE<std::uint64_t>(trailer + 8);
        const std::uint64_t top = loadBE<std::uint64_t>(trailer + 16);
        m_tableOffset = loadBE<std::uint64_t>(trailer + 24);
        // Each bound is tested before it is used: m_count is capped by the buffer size before the
        // multiplication, and the offset table must end inside the buffer, so the table reads in
        // expand() stay within m_bytes.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0 ||
            m_count > m_bytes.size() || m_tableOffset > m_bytes.size() ||
            m_count * m_offsetSize > m_bytes.size() - m_tableOffset || top >= m_count) {
            return true; // malformed; the library's own checks refuse it
        }
        m_state.assign(m_count, 0);
        m_expanded.assign(m_count, 0);
        std::uint64_t total = 0;
        return expand(top, 0, total);
    }

private:
    // Expanded node count of one object, memoised; 1 = on the current path (a cycle), 2 = done.
    bool expand(std::uint64_t index, int depth, std::uint64_t& out)
    {
        // Both cases return false, so a reference past the object count or a path deeper than
        // kMaxPlistDepth refuses the list.
        if (index >= m_count || depth > kMaxPlistDepth) {
            return depth <= kMaxPlistDepth && index < m_count;
        }
        if (m_state[index] == 2) {
            out = m_expanded[index];
            return true;
        }
        if (m_state[index] == 1) {
            return false;
        }
        // Marking the object as on the current path before visiting its children turns any
        // reference back to it into a refusal.
        m_state[index] = 1;
        std::uint64_t total = 1;
        const std::uint64_t offset = readSized(m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < m_bytes.size()) {
            const std::uint8_t marker = m_bytes[offset];
            const std::uint8_t kind = marker >> 4;
            // Kinds 0x5 and 0x6 are texts scanned in 1-byte and 2-byte units; one holding a NUL
            // unit refuses the list.
            if ((kind == 0x5 || kind == 0x6) && !textWithoutNul(offset, kind == 0x6 ? 2 : 1)) {
                return false;
            }
            if (kind == 0xA || kind == 0xC || kind == 0xD) {
                // The low nibble is the entry count. 0x0F means the count follows as an integer
                // whose marker's low nibble n gives a width of 1 << n bytes, so 0x12 gives 4
                // bytes. An unreadable count makes the object a finished leaf.
                std::uint64_t entries = marker & 0x0F;
                std::uint64_t pos = offset + 1;
                if (entries == 0x0F) {
                    if (pos >= m_bytes.size() || (m_bytes[pos] >> 4) != 1) {
                        m_state[index] = 2;
                        return true;
                    }
                    const int width = 1 << (m_bytes[pos] & 0x0F);
                    if (width > 8 || pos + 1 + width > m_bytes.size()) {
                        m_state[index] = 2;
                        return true;
                    }
                    entries = readSized(pos + 1, width);
                    pos += 1 + width;
                }
                // Kind 0xD holds two references per entry, so 3 entries mean 6 children.
                const std::uint64_t refs = kind == 0xD ? entries * 2 : entries;
                if (refs > m_bytes.size() || pos + refs * m_refSize > m_bytes.size()) {
                    m_state[index] = 2;
                    return true;
                }
                for (std::uint64_t i = 0; i < refs; ++i) {
                    std::uint64_t child = 0;
                    if (!expand(readSized(pos + i * m_refSize, m_refSize), depth + 1, child)) {
                        return false;
                    }
                    // A shared child adds its memoised count once per reference: a top object with
                    // three references to one leaf expands to 1 + 1 + 1 + 1 = 4 nodes.
                    total += child;
                    if (total > kMaxPlistNodes) {
                        return false;
                    }
                }
            }
        }
        m_state[index] = 2;
        m_expanded[index] = total;
        out = total;
        return true;
    }

    // The reader library aborts on texts and keys that hold a NUL character; such lists are refused here.
    bool textWithoutNul(std::uint64_t offset, int unit) const
    {
        std::uint64_t count = m_bytes[offset] & 0x0F;
        std::uint64_t pos = offset + 1;
        if (count == 0x0F) {
            if (pos >= m_bytes.size() || (m_bytes[pos] >> 4) != 1) {
                return true;
            }
            const int width = 1 << (m_bytes[pos] & 0x0F);
            if (width > 8 || pos + 1 + width > m_bytes.size()) {
                return true;
            }
            count = readSized(pos + 1, width);
            pos += 1 + width;
        }
        if (count > m_bytes.size() || pos + count * unit > m_bytes.size()) {
            return true; // cut short; the library refuses it
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            bool zero = true;
            for (int k = 0; k < unit; ++k) {
                // A unit counts as NUL only when all its bytes are zero, so a 2-byte unit may
                // contain one zero byte.
                zero = zero && m_bytes[pos + i * unit + k] == 0;
            }
            if (zero) {
                return false;
            }
        }
        return true;
    }

    std::uint64_t readSized(std::uint64_t pos, int width) const
    {
        std::uint64_t v = 0;
        // Big-endian, and it stops at the buffer's end: bytes 0x01 0x02 at width 2 give 258, while
        // a read cut short uses only the bytes present.
        for (int i = 0; i < width && pos + i < m_bytes.size(); ++i) {
            v = (v << 8) | m_bytes[pos + i];
        }
        return v;
    }

    std::span<const std::uint8_t> m_bytes;
    int m_offsetSize = 0;
    int m_refSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_tableOffset = 0;
    std::vector<std::uint8_t> m_state;
    std::vector<std::uint64_t> m_expanded;
};

// The XML reader of the library recurses once per nested array or dictionary and overflows the stack on deep
// input; nesting is counted here first. Tags inside comments or CDATA count too, which can only refuse more.
bool xmlNestingAcceptable(std::string_view text)
{
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::string_view tag = text.substr(at + 1);
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) {
            tag.remove_prefix(1);
        }
        std::size_t nameLength = 0;
        if (tag.substr(0, 5) == "array") {
            nameLength = 5;
        } else if (tag.substr(0, 4) == "dict") {
            nameLength = 4;
        } else {
            continue;
        }
        // A tag counts only if array or dict is followed by a non-alphanumeric character and a
        // later '>'. So "<dictionary>" is skipped, "<array/>" leaves depth unchanged, and
        // "<dict><array></array></dict>" peaks at 2.
        const std::size_t end = tag.find('>');
        if (end == std::string_view::npos ||
            (nameLength < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameLength])))) {
            continue;
        }
        if (closing) {
            --depth;
        } else if (end == 0 || tag[end - 1] != '/') {
            if (++depth > kMaxPlistDepth) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

Error checkPlistShape(std::span<const std::uint8_t> bytes)
{
    const char* data = reinterpret_cast<const char*>(bytes.data());
    // Inputs under 8 bytes match neither check and pass.
    const bool binary = bytes.size() >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    if (binary && !BinaryShapeCheck(bytes).acceptable()) {
        return Error::make("invalid binary property list: cyclic or too large object graph, or a text holding NUL");
    }
    if (!binary && bytes.size() >= 8 && !xmlNestingAcceptable(std::string_view(data, bytes.size()))) {
        return errorf("property list nested deeper than %d levels", kMaxPlistDepth);
    }
    return {};
}

} // namespace tetherkit::base
