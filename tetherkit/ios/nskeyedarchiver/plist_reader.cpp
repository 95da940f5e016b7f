/*
 * Turns raw property-list bytes into a PlistNode tree by letting the plist library parse them,
 * then copying every node out of the library's handles. readPlist checks the size and shape of the
 * input, parses it and hands the root to convert. convert recurses through arrays and dictionaries
 * one depth level per nesting and stops past kMaxPlistDepth. The library tree is freed once
 * convert returns, because the result holds only copies, and an XML reference written as
 * {"CF$UID": n} comes out as the same PlistUid that a binary UID gives.
 */
#include "tetherkit/ios/nskeyedarchiver/plist_reader.h"

#include "tetherkit/base/bytes.h"
#include "tetherkit/base/format.h"
#include "tetherkit/base/plist_guard.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <plist/plist.h>
#include <string_view>

namespace tetherkit::nskeyedarchiver {
namespace {

// Deleter for PlistHandle, so the parsed library tree is released on every return path of
// readPlist.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// Fills out from one library node and returns an empty error on success; depth counts the nesting
// of node, starting at 0 for the root.
base::Error convert(plist_t node, int depth, PlistNode& out)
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
        // A date becomes a real number of seconds: sec 10 and usec 500000 give 10 + 0.5 = 10.5.
        out = sec + usec / 1e6;
        return {};
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        // Read through the pointer form: the copying getters abort on a NUL inside the text.
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out = text ? std::string(text, length) : std::string();
        return {};
    }
    case PLIST_DATA: {
        char* data = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &data, &length);
        const auto* p = reinterpret_cast<const std::uint8_t*>(data);
        // A null buffer counts as zero bytes, so a missing payload gives an empty Bytes instead of
        // reading length bytes from null.
        out = Bytes(p, p + (data ? length : 0));
        // The library hands out its own copy of the data, which is released once it has been
        // copied into out.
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
        // Sized up front so that each child converts straight into its own slot.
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
        // Frees the iterator on every exit, including the early return on a child's error.
        std::unique_ptr<void, void (*)(void*)> iter(it, std::free);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null value marks the end of the dictionary; any key handed out with it is still
            // freed.
            if (!value) {
                std::free(key);
                break;
            }
            PlistNode converted;
            base::Error err = convert(value, depth + 1, converted);
            // The entry is kept even when its conversion failed, but the error still ends the
            // whole read right after the key is freed.
            entries.emplace_back(std::string(key ? key : ""), std::move(converted));
            std::free(key);
            if (err) {
                return err;
            }
        }
        // The XML form writes a reference as a one-entry dictionary {"CF$UID": n}.
        if (entries.size() == 1 && entries[0].first == "CF$UID" && entries[0].second.is<std::uint64_t>()) {
            // For example {"CF$UID": 3} becomes PlistUid{3}; a one-entry dictionary under another
            // key, or with a non-integer value, stays a dictionary.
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
    // The library takes a 32-bit length, so anything larger would be cut short by the cast below.
    if (bytes.size() > UINT32_MAX) {
        return {{}, base::Error::make("property list too large")};
    }
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // The shape check runs before the library ever sees the bytes, and its error is returned as it
    // is.
    if (auto err = base::checkPlistShape(bytes)) {
        return {{}, err};
    }
    plist_t root = nullptr;
    // Empty input is not parsed; root stays null and falls into the error below.
    if (length > 0) {
        plist_from_memory(data, length, &root);
    }
    PlistHandle handle(root);
    if (!root) {
        return {{}, base::Error::make("invalid property list: neither binary nor XML")};
    }
    PlistNode out;
    // convert copies everything it needs, so out stays valid after handle frees the library tree.
    if (auto err = convert(root, 0, out)) {
        return {{}, err};
    }
    return {std::move(out), {}};
}

} // namespace tetherkit::nskeyedarchiver
