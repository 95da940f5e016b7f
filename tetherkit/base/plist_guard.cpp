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
        : bytes_(bytes)
    {}

    bool acceptable()
    {
        if (bytes_.size() < 8 + 32) {
            return true; // too short to expand to anything; the library refuses it
        }
        const std::uint8_t* trailer = bytes_.data() + bytes_.size() - 32;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = loadBE<std::uint64_t>(trailer + 8);
        const std::uint64_t top = loadBE<std::uint64_t>(trailer + 16);
        tableOffset_ = loadBE<std::uint64_t>(trailer + 24);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count_ == 0 ||
            count_ > bytes_.size() || tableOffset_ > bytes_.size() ||
            count_ * offsetSize_ > bytes_.size() - tableOffset_ || top >= count_) {
            return true; // malformed; the library's own checks refuse it
        }
        state_.assign(count_, 0);
        expanded_.assign(count_, 0);
        std::uint64_t total = 0;
        return expand(top, 0, total);
    }

private:
    // Expanded node count of one object, memoised; 1 = on the current path (a cycle), 2 = done.
    bool expand(std::uint64_t index, int depth, std::uint64_t& out)
    {
        if (index >= count_ || depth > kMaxPlistDepth) {
            return depth <= kMaxPlistDepth && index < count_;
        }
        if (state_[index] == 2) {
            out = expanded_[index];
            return true;
        }
        if (state_[index] == 1) {
            return false;
        }
        state_[index] = 1;
        std::uint64_t total = 1;
        const std::uint64_t offset = readSized(tableOffset_ + index * offsetSize_, offsetSize_);
        if (offset < bytes_.size()) {
            const std::uint8_t marker = bytes_[offset];
            const std::uint8_t kind = marker >> 4;
            if ((kind == 0x5 || kind == 0x6) && !textWithoutNul(offset, kind == 0x6 ? 2 : 1)) {
                return false;
            }
            if (kind == 0xA || kind == 0xC || kind == 0xD) {
                std::uint64_t entries = marker & 0x0F;
                std::uint64_t pos = offset + 1;
                if (entries == 0x0F) {
                    if (pos >= bytes_.size() || (bytes_[pos] >> 4) != 1) {
                        state_[index] = 2;
                        return true;
                    }
                    const int width = 1 << (bytes_[pos] & 0x0F);
                    if (width > 8 || pos + 1 + width > bytes_.size()) {
                        state_[index] = 2;
                        return true;
                    }
                    entries = readSized(pos + 1, width);
                    pos += 1 + width;
                }
                const std::uint64_t refs = kind == 0xD ? entries * 2 : entries;
                if (refs > bytes_.size() || pos + refs * refSize_ > bytes_.size()) {
                    state_[index] = 2;
                    return true;
                }
                for (std::uint64_t i = 0; i < refs; ++i) {
                    std::uint64_t child = 0;
                    if (!expand(readSized(pos + i * refSize_, refSize_), depth + 1, child)) {
                        return false;
                    }
                    total += child;
                    if (total > kMaxPlistNodes) {
                        return false;
                    }
                }
            }
        }
        state_[index] = 2;
        expanded_[index] = total;
        out = total;
        return true;
    }

    // The reader library aborts on texts and keys that hold a NUL character; such lists are refused here.
    bool textWithoutNul(std::uint64_t offset, int unit) const
    {
        std::uint64_t count = bytes_[offset] & 0x0F;
        std::uint64_t pos = offset + 1;
        if (count == 0x0F) {
            if (pos >= bytes_.size() || (bytes_[pos] >> 4) != 1) {
                return true;
            }
            const int width = 1 << (bytes_[pos] & 0x0F);
            if (width > 8 || pos + 1 + width > bytes_.size()) {
                return true;
            }
            count = readSized(pos + 1, width);
            pos += 1 + width;
        }
        if (count > bytes_.size() || pos + count * unit > bytes_.size()) {
            return true; // cut short; the library refuses it
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            bool zero = true;
            for (int k = 0; k < unit; ++k) {
                zero = zero && bytes_[pos + i * unit + k] == 0;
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
        for (int i = 0; i < width && pos + i < bytes_.size(); ++i) {
            v = (v << 8) | bytes_[pos + i];
        }
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::vector<std::uint8_t> state_;
    std::vector<std::uint64_t> expanded_;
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
