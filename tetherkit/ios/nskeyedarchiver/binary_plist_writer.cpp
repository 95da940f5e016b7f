/*
 * Serialises a PlistNode tree into the binary property-list form. Flattener first walks the tree
 * depth first and gives every node, and every dictionary key, its own object number, with parents
 * numbered before their children. writeBinaryPlist then writes the "bplist00" header, each object
 * in number order with its children as fixed-width references, an offset table and the 32-byte
 * trailer. Nothing is shared, so equal strings or values are written once per occurrence.
 */
#include "tetherkit/ios/nskeyedarchiver/binary_plist_writer.h"

#include "tetherkit/base/format.h"

#include <bit>
#include <cstring>

namespace tetherkit::nskeyedarchiver {
namespace {

// One object of the flat table: the node (or a dictionary key) and the table indexes of its children.
struct FlatObject {
    // Points into the caller's tree, which must outlive the flat table; exactly one of node and
    // key is set.
    const PlistNode* node = nullptr;
    const std::string* key = nullptr;
    // For an array, the children's object numbers; for a dictionary, all key numbers first and
    // then the value numbers, so twice the pair count.
    std::vector<std::size_t> refs;
};

class Flattener {
public:
    std::vector<FlatObject> objects;

    std::size_t add(const PlistNode& node)
    {
        // The node's number is taken before its children are added, so the root is object 0; refs
        // are collected in a local and stored by index because the recursive push_backs can
        // reallocate objects.
        const std::size_t index = objects.size();
        objects.push_back({&node, nullptr, {}});
        std::vector<std::size_t> refs;
        if (const auto* array = node.get<PlistArray>()) {
            refs.reserve(array->size());
            for (const auto& item : *array) {
                refs.push_back(add(item));
            }
        } else if (const auto* dict = node.get<PlistDict>()) {
            refs.reserve(dict->size() * 2);
            for (const auto& [key, _] : *dict) {
                // All keys of a dictionary get consecutive numbers right after it, before any
                // value's subtree: {"a": [1]} flattens to 0 dict, 1 "a", 2 array, 3 integer 1.
                refs.push_back(objects.size());
                objects.push_back({nullptr, &key, {}});
            }
            for (const auto& [_, value] : *dict) {
                refs.push_back(add(value));
            }
        }
        objects[index].refs = std::move(refs);
        return index;
    }
};

// Writes the low width bytes, most significant first, and drops any higher bytes; 0x1234 with
// width 2 gives 12 34.
void putBigEndian(Bytes& out, std::uint64_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Smallest of 1, 2, 4 or 8 bytes that holds the value; 300 needs 2.
int widthFor(std::uint64_t value)
{
    if (value <= 0xFF) {
        return 1;
    }
    if (value <= 0xFFFF) {
        return 2;
    }
    if (value <= 0xFFFFFFFFu) {
        return 4;
    }
    return 8;
}

void putInteger(Bytes& out, std::uint64_t value)
{
    const int width = widthFor(value);
    if (width == 8 && value > static_cast<std::uint64_t>(INT64_MAX)) {
        // Eight bytes read back signed; a larger unsigned value takes the 16-byte form.
        out.push_back(0x14);
        putBigEndian(out, 0, 8);
        putBigEndian(out, value, 8);
        return;
    }
    // The marker's low nibble is log2 of the width, so 1, 2, 4 and 8 bytes give 0x10, 0x11, 0x12
    // and 0x13.
    out.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(static_cast<unsigned>(width))));
    putBigEndian(out, value, width);
}

void putMarker(Bytes& out, std::uint8_t kind, std::size_t count)
{
    // Counts below 15 fit in the marker's low nibble; larger counts set the nibble to 0xF and
    // follow with an integer object, so a 20-byte ASCII string starts 0x5F 0x10 0x14.
    if (count < 15) {
        out.push_back(static_cast<std::uint8_t>(kind | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(kind | 0x0F));
    putInteger(out, count);
}

// Pure ASCII is written as bytes under marker 0x5; any other text as big-endian UTF-16 under 0x6,
// whose count is in code units, not bytes.
void putString(Bytes& out, const std::string& text)
{
    bool ascii = true;
    for (unsigned char c : text) {
        ascii = ascii && c < 0x80;
    }
    if (ascii) {
        putMarker(out, 0x50, text.size());
        out.insert(out.end(), text.begin(), text.end());
        return;
    }
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0xFFFD;
        const std::size_t length = base::decodeUtf8(std::string_view(text).substr(i), cp);
        // Malformed input becomes U+FFFD so the written text is always valid.
        i += length ? length : 1;
        if (!length) {
            // cp is reset whatever decodeUtf8 left in it.
            cp = 0xFFFD;
        }
        // Code points beyond U+FFFF become a surrogate pair: U+1F600 gives 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    putMarker(out, 0x60, units.size());
    for (std::uint16_t unit : units) {
        putBigEndian(out, unit, 2);
    }
}

void putScalar(Bytes& out, const PlistNode& node)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                putString(out, v);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                putInteger(out, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Non-negative values use the shortest unsigned form; negative ones always take 8
                // bytes of two's complement under 0x13.
                if (v >= 0) {
                    putInteger(out, static_cast<std::uint64_t>(v));
                } else {
                    out.push_back(0x13);
                    putBigEndian(out, static_cast<std::uint64_t>(v), 8);
                }
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(0x23);
                putBigEndian(out, std::bit_cast<std::uint64_t>(v), 8);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(v ? 0x09 : 0x08);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                putMarker(out, 0x40, v.size());
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<T, PlistUid>) {
                // UIDs use marker 0x80 plus width - 1, so 1, 2, 4 and 8 bytes give 0x80, 0x81,
                // 0x83 and 0x87.
                const int width = widthFor(v.value);
                out.push_back(static_cast<std::uint8_t>(0x80 | (width - 1)));
                putBigEndian(out, v.value, width);
            }
        },
        node.value);
}

} // namespace

Bytes writeBinaryPlist(const PlistNode& root)
{
    Flattener flat;
    flat.add(root);
    // Each reference is an object number below the object count, so the count's width is enough
    // for all of them.
    const int refSize = widthFor(flat.objects.size());

    Bytes out;
    out.reserve(64 + flat.objects.size() * 16);
    for (char c : std::string_view("bplist00")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    std::vector<std::uint64_t> offsets;
    offsets.reserve(flat.objects.size());
    for (const auto& object : flat.objects) {
        offsets.push_back(out.size());
        if (object.key) {
            putString(out, *object.key);
        } else if (object.node->is<PlistArray>()) {
            putMarker(out, 0xA0, object.refs.size());
            for (std::size_t ref : object.refs) {
                putBigEndian(out, ref, refSize);
            }
        } else if (object.node->is<PlistDict>()) {
            // The marker counts pairs, while the keys' and then the values' references follow,
            // twice that many.
            putMarker(out, 0xD0, object.refs.size() / 2);
            for (std::size_t ref : object.refs) {
                putBigEndian(out, ref, refSize);
            }
        } else {
            putScalar(out, *object.node);
        }
    }
    const std::uint64_t tableOffset = out.size();
    // Every offset is smaller than the table's own start, so this width covers them all.
    const int offsetSize = widthFor(tableOffset);
    for (std::uint64_t offset : offsets) {
        putBigEndian(out, offset, offsetSize);
    }
    // The 32-byte trailer: 5 unused bytes, the sort version, then the sizes, counts and offsets. The phone's
    // reader wants header, objects, table and trailer to fill the data exactly.
    out.insert(out.end(), 5, 0);
    out.push_back(0); // sort version
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(static_cast<std::uint8_t>(refSize));
    putBigEndian(out, flat.objects.size(), 8);
    // Flattener numbers the root first, so the top object is always 0.
    putBigEndian(out, 0, 8); // top object
    putBigEndian(out, tableOffset, 8);
    return out;
}

} // namespace tetherkit::nskeyedarchiver
