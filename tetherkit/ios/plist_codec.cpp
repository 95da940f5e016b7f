/*
 * Builds property-list requests as XML text and reads parsed property lists through PlistValue, an
 * owning wrapper around a libplist node. PlistRequest collects key and value entries in call
 * order, and toXml renders them as one flat dictionary. parse produces the root, and at, elements
 * and entries hand out deep copies of children, so each PlistValue frees only its own node. The
 * typed readers return an empty optional or empty list when the node is absent or of another type,
 * and plain renders a whole tree as text.
 */
#include "tetherkit/ios/plist_codec.h"

#include "tetherkit/base/format.h"
#include "tetherkit/base/plist_guard.h"

#include <cstdlib>
#include <limits>
#include <plist/plist.h>
#include <utility>

namespace tetherkit::ios {

namespace {

constexpr std::size_t kMaxPlistBytes = 16 * 1024 * 1024; // no reply or record we read comes near this

// m_node is kept as void*; this converts it for each libplist call.
plist_t node(void* p)
{
    return static_cast<plist_t>(p);
}

// inner is inserted as given, so callers escape text first; appendElement(out, "key", "a") appends
// "<key>a</key>".
void appendElement(std::string& out, std::string_view tag, std::string_view inner)
{
    out += '<';
    out += tag;
    out += '>';
    out += inner;
    out += "</";
    out += tag;
    out += '>';
}

} // namespace

// Builders append in call order and keep duplicate keys, each becoming its own pair in toXml;
// returning *this allows chaining.
PlistRequest& PlistRequest::text(std::string key, std::string value)
{
    m_entries.emplace_back(std::move(key), std::move(value));
    return *this;
}

PlistRequest& PlistRequest::uint(std::string key, std::uint64_t value)
{
    m_entries.emplace_back(std::move(key), value);
    return *this;
}

PlistRequest& PlistRequest::boolean(std::string key, bool value)
{
    m_entries.emplace_back(std::move(key), value);
    return *this;
}

PlistRequest& PlistRequest::data(std::string key, base::Bytes value)
{
    m_entries.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Only &, < and > are replaced, as the output is only placed inside element text here; "a<b"
// becomes "a&lt;b".
std::string escapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string base64Encode(base::ByteView bytes)
{
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every 3 input bytes, or a final partial group, produce 4 characters, so 2 bytes reserve 4.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t chunk = static_cast<std::uint32_t>(bytes[i]) << 16;
        // n counts the bytes left, and a short final group is padded with '='. For example, the
        // two bytes of "Ma" give chunk 0x4D6100 and the output "TWE=".
        std::size_t n = bytes.size() - i;
        if (n > 1) {
            chunk |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (n > 2) {
            chunk |= bytes[i + 2];
        }
        out += table[(chunk >> 18) & 63];
        out += table[(chunk >> 12) & 63];
        out += n > 1 ? table[(chunk >> 6) & 63] : '=';
        out += n > 2 ? table[chunk & 63] : '=';
    }
    return out;
}

std::string PlistRequest::toXml() const
{
    // The XML header and doctype come once, then each entry becomes a key element followed by its
    // typed value element.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : m_entries) {
        appendElement(out, "key", escapeXml(key));
        if (const auto* s = std::get_if<std::string>(&value)) {
            appendElement(out, "string", escapeXml(*s));
        } else if (const auto* u = std::get_if<std::uint64_t>(&value)) {
            appendElement(out, "integer", base::format("%d", *u));
        } else if (const auto* b = std::get_if<bool>(&value)) {
            out += *b ? "<true/>" : "<false/>";
        } else if (const auto* d = std::get_if<base::Bytes>(&value)) {
            appendElement(out, "data", base64Encode(*d));
        }
    }
    out += "</dict></plist>";
    return out;
}

PlistValue::PlistValue() = default;

PlistValue::~PlistValue()
{
    if (m_node) {
        plist_free(node(m_node));
    }
}

// Copying deep-copies the whole libplist subtree, so the two values free separate nodes.
PlistValue::PlistValue(const PlistValue& other)
    : m_node(other.m_node ? plist_copy(node(other.m_node)) : nullptr)
{}

// Copy-and-swap: the old node moves into copy and is freed when copy goes out of scope.
PlistValue& PlistValue::operator=(const PlistValue& other)
{
    if (this != &other) {
        PlistValue copy(other);
        std::swap(m_node, copy.m_node);
    }
    return *this;
}

PlistValue::PlistValue(PlistValue&& other) noexcept
    : m_node(std::exchange(other.m_node, nullptr))
{}

// Swapping hands this object's old node to other, whose destructor then frees it.
PlistValue& PlistValue::operator=(PlistValue&& other) noexcept
{
    std::swap(m_node, other.m_node);
    return *this;
}

PlistValue PlistValue::parse(base::ByteView bytes)
{
    // Empty input, input above kMaxPlistBytes or a true result from base::checkPlistShape yields
    // an empty value; the size cap also keeps the uint32 length cast below from truncating.
    if (bytes.empty() || bytes.size() > kMaxPlistBytes || base::checkPlistShape(bytes)) {
        return {};
    }
    plist_t root = nullptr;
    // The result depends only on root: a root left null gives an empty value, which every reader
    // treats as absent.
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    return PlistValue(root);
}

// An empty value gives an empty string; unsigned integers report as "integer" and unlisted node
// types as "unknown".
std::string PlistValue::kind() const
{
    if (!m_node) {
        return "";
    }
    switch (plist_get_node_type(node(m_node))) {
    case PLIST_BOOLEAN:
        return "bool";
    case PLIST_UINT:
        return "integer";
    case PLIST_REAL:
        return "real";
    case PLIST_STRING:
        return "string";
    case PLIST_ARRAY:
        return "array";
    case PLIST_DICT:
        return "dict";
    case PLIST_DATE:
        return "date";
    case PLIST_DATA:
        return "data";
    case PLIST_UID:
        return "uid";
    default:
        return "unknown";
    }
}

// A non-dictionary node or a missing key gives an empty value; a found child is copied so the
// result outlives this node.
PlistValue PlistValue::at(std::string_view key) const
{
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_DICT) {
        return {};
    }
    plist_t child = plist_dict_get_item(node(m_node), std::string(key).c_str());
    return child ? PlistValue(plist_copy(child)) : PlistValue();
}

// The length from libplist is used, so embedded NUL characters are kept; a null pointer gives an
// empty string.
std::optional<std::string> PlistValue::text() const
{
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_STRING) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* p = plist_get_string_ptr(node(m_node), &length);
    return p ? std::string(p, length) : std::string();
}

std::optional<std::uint64_t> PlistValue::uint() const
{
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_UINT) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    plist_get_uint_val(node(m_node), &v);
    return v;
}

std::optional<bool> PlistValue::boolean() const
{
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_BOOLEAN) {
        return std::nullopt;
    }
    std::uint8_t v = 0;
    plist_get_bool_val(node(m_node), &v);
    // libplist reports the boolean as a byte, and any nonzero byte counts as true.
    return v != 0;
}

std::optional<base::Bytes> PlistValue::data() const
{
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_DATA) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* p = plist_get_data_ptr(node(m_node), &length);
    // A data node with no bytes pointer yields an empty buffer, not nullopt.
    if (!p) {
        return base::Bytes{};
    }
    auto* begin = reinterpret_cast<const std::uint8_t*>(p);
    return base::Bytes(begin, begin + length);
}

std::vector<PlistValue> PlistValue::elements() const
{
    std::vector<PlistValue> out;
    // A non-array gives an empty vector, the same as an empty array; each element returned is a
    // deep copy.
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_ARRAY) {
        return out;
    }
    std::uint32_t n = plist_array_get_size(node(m_node));
    for (std::uint32_t i = 0; i < n; ++i) {
        out.push_back(PlistValue(plist_copy(plist_array_get_item(node(m_node), i))));
    }
    return out;
}

std::vector<std::pair<std::string, PlistValue>> PlistValue::entries() const
{
    std::vector<std::pair<std::string, PlistValue>> out;
    if (!m_node || plist_get_node_type(node(m_node)) != PLIST_DICT) {
        return out;
    }
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node(m_node), &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // Iteration ends when no value comes back; the key from each step is heap memory freed
        // here, including on the final step.
        plist_dict_next_item(node(m_node), iter, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        out.emplace_back(key ? key : "", PlistValue(plist_copy(value)));
        std::free(key);
    }
    std::free(iter);
    return out;
}

// Renders recursively: arrays as space-separated "[...]", dictionaries as "map[key:value ...]" in
// libplist iteration order, unlike the sorted keys of the nskeyedarchiver formatting.
std::string PlistValue::plain() const
{
    if (!m_node) {
        return "<nil>";
    }
    switch (plist_get_node_type(node(m_node))) {
    case PLIST_BOOLEAN:
        return *boolean() ? "true" : "false";
    case PLIST_UINT: {
        std::uint64_t v = *uint();
        // Values above INT64_MAX print as their signed reinterpretation, so 18446744073709551615
        // prints as -1.
        return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? base::format("%d", static_cast<std::int64_t>(v))
                   : base::format("%d", v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node(m_node), &d);
        return base::shortestReal(d);
    }
    case PLIST_STRING:
        return *text();
    case PLIST_DATA:
        return base::format("%v", *data());
    case PLIST_ARRAY: {
        std::string out = "[";
        bool first = true;
        for (const PlistValue& e : elements()) {
            out += first ? "" : " ";
            out += e.plain();
            first = false;
        }
        return out + "]";
    }
    case PLIST_DICT: {
        std::string out = "map[";
        bool first = true;
        for (const auto& [k, v] : entries()) {
            out += first ? "" : " ";
            out += k + ":" + v.plain();
            first = false;
        }
        return out + "]";
    }
    case PLIST_UID: {
        std::uint64_t v = 0;
        plist_get_uid_val(node(m_node), &v);
        // A UID prints its number inside braces.
        return base::format("{%d}", v);
    }
    default:
        // Other node types fall back to their kind name, so a date prints as "date".
        return kind();
    }
}

} // namespace tetherkit::ios
