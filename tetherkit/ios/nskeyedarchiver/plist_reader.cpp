#include "tetherkit/ios/nskeyedarchiver/plist_reader.h"

#include "tetherkit/base/bytes.h"
#include "tetherkit/base/format.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <memory>
#include <plist/plist.h>

namespace tetherkit::nskeyedarchiver {
namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// Walks the object graph of a binary list before the library expands it: a reference cycle or a graph whose
// expansion exceeds the node cap (shared references copied out many times) is refused up front.
class BinaryShapeCheck {
public:
    explicit BinaryShapeCheck(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool acceptable()
    {
        if (bytes_.size() < 8 + 32) {
            return true; // too short to expand to anything; the library refuses it
        }
        const std::uint8_t *trailer = bytes_.data() + bytes_.size() - 32;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = base::loadBE<std::uint64_t>(trailer + 8);
        const std::uint64_t top = base::loadBE<std::uint64_t>(trailer + 16);
        tableOffset_ = base::loadBE<std::uint64_t>(trailer + 24);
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
    bool expand(std::uint64_t index, int depth, std::uint64_t &out)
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
        if (end == std::string_view::npos || (nameLength < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameLength])))) {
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

base::Error convert(plist_t node, int depth, PlistNode &out)
{
    if (depth > kMaxPlistDepth) {
        return base::errorf("property list nested deeper than %d levels", kMaxPlistDepth);
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t v = 0;
        plist_get_bool_val(node, &v);
        out = v != 0;
        return {};
    }
    case PLIST_UINT: {
        std::uint64_t v = 0;
        plist_get_uint_val(node, &v);
        out = v;
        return {};
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        out = v;
        return {};
    }
    case PLIST_DATE: {
        std::int32_t sec = 0;
        std::int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        out = sec + usec / 1e6;
        return {};
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        // Read through the pointer form: the copying getters abort on a NUL inside the text.
        std::uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        out = text ? std::string(text, length) : std::string();
        return {};
    }
    case PLIST_DATA: {
        char *data = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &data, &length);
        const auto *p = reinterpret_cast<const std::uint8_t *>(data);
        out = Bytes(p, p + (data ? length : 0));
        std::free(data);
        return {};
    }
    case PLIST_UID: {
        std::uint64_t v = 0;
        plist_get_uid_val(node, &v);
        out = PlistUid{v};
        return {};
    }
    case PLIST_ARRAY: {
        PlistArray items;
        const std::uint32_t size = plist_array_get_size(node);
        items.resize(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            if (auto err = convert(plist_array_get_item(node, i), depth + 1, items[i])) {
                return err;
            }
        }
        out = std::move(items);
        return {};
    }
    case PLIST_DICT: {
        PlistDict entries;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        std::unique_ptr<void, void (*)(void *)> iter(it, std::free);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            PlistNode converted;
            base::Error err = convert(value, depth + 1, converted);
            entries.emplace_back(std::string(key ? key : ""), std::move(converted));
            std::free(key);
            if (err) {
                return err;
            }
        }
        // The XML form writes a reference as a one-entry dictionary {"CF$UID": n}.
        if (entries.size() == 1 && entries[0].first == "CF$UID" && entries[0].second.is<std::uint64_t>()) {
            out = PlistUid{*entries[0].second.get<std::uint64_t>()};
            return {};
        }
        out = std::move(entries);
        return {};
    }
    default:
        return base::Error::make("property list holds a value of an unknown kind");
    }
}

} // namespace

base::Result<PlistNode> readPlist(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > UINT32_MAX) {
        return {{}, base::Error::make("property list too large")};
    }
    const char *data = reinterpret_cast<const char *>(bytes.data());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (length >= 8 && std::memcmp(data, "bplist00", 8) == 0 && !BinaryShapeCheck(bytes).acceptable()) {
        return {{}, base::Error::make("invalid binary property list: cyclic or too large object graph, or a text holding NUL")};
    }
    if (length >= 8 && std::memcmp(data, "bplist00", 8) != 0 && !xmlNestingAcceptable(std::string_view(data, length))) {
        return {{}, base::errorf("property list nested deeper than %d levels", kMaxPlistDepth)};
    }
    plist_t root = nullptr;
    if (length > 0) {
        plist_from_memory(data, length, &root);
    }
    PlistHandle handle(root);
    if (!root) {
        return {{}, base::Error::make("invalid property list: neither binary nor XML")};
    }
    PlistNode out;
    if (auto err = convert(root, 0, out)) {
        return {{}, err};
    }
    return {std::move(out), {}};
}

} // namespace tetherkit::nskeyedarchiver
