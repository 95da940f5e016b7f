#pragma once
// A property-list tree of our own: keyed archives need UIDs and 8-byte reals on the way out, and the decoder
// works on a plain tree instead of the reader library's handles.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tetherkit::nskeyedarchiver {

using Bytes = std::vector<std::uint8_t>;

struct PlistNode;
using PlistArray = std::vector<PlistNode>;
using PlistDict = std::vector<std::pair<std::string, PlistNode>>;

// A reference into an archive's object table.
struct PlistUid {
    std::uint64_t value = 0;
    bool operator==(const PlistUid&) const = default;
};

// Integers keep their sign: the binary form stores negative numbers as 8-byte two's complement.
struct PlistNode {
    std::variant<std::string, std::uint64_t, std::int64_t, double, bool, Bytes, PlistUid, PlistArray, PlistDict> value;

    PlistNode() = default;
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, PlistNode>) PlistNode(T&& v)
        : value(std::forward<T>(v))
    {}

    template <typename T>
    const T* get() const
    {
        return std::get_if<T>(&value);
    }
    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(value);
    }
    // The value under a key of a dictionary node, or null when absent or not a dictionary.
    const PlistNode* find(std::string_view key) const;
};

inline const PlistNode* PlistNode::find(std::string_view key) const
{
    const auto* dict = get<PlistDict>();
    if (!dict) {
        return nullptr;
    }
    for (const auto& [k, v] : *dict) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

} // namespace tetherkit::nskeyedarchiver
