#pragma once
// Property lists for usbmuxd and lockdown: requests go out as compact XML written here (no indentation, keys in
// the order added); replies and pair records come in as XML or binary and are read through libplist.
//
//   PlistRequest req;  req.text("MessageType", "ListDevices").uint("kLibUSBMuxVersion", 3);
//   std::string xml = req.toXml();
//   PlistDocument doc = PlistDocument::parse(payload);           // doc.valid() false when not a property list
//   if (auto n = doc.uintAt("Number")) ...                        // typed look-ups on the top-level dictionary
#include "tetherkit/base/bytes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tetherkit::ios {

class PlistRequest {
public:
    PlistRequest& text(std::string key, std::string value);
    PlistRequest& uint(std::string key, std::uint64_t value);
    PlistRequest& boolean(std::string key, bool value);
    PlistRequest& data(std::string key, base::Bytes value);

    std::string toXml() const;

private:
    using Value = std::variant<std::string, std::uint64_t, bool, base::Bytes>;
    std::vector<std::pair<std::string, Value>> m_entries;
};

std::string escapeXml(std::string_view text);
std::string base64Encode(base::ByteView bytes);

// One parsed property-list value (any kind; usually a dictionary). Look-ups copy the child they return.
class PlistValue {
public:
    PlistValue();
    ~PlistValue();
    PlistValue(const PlistValue&);
    PlistValue& operator=(const PlistValue&);
    PlistValue(PlistValue&&) noexcept;
    PlistValue& operator=(PlistValue&&) noexcept;

    // XML or binary; an invalid value when the bytes are not a property list.
    static PlistValue parse(base::ByteView bytes);

    bool valid() const { return m_node != nullptr; }
    // "string", "integer", "bool", "real", "data", "date", "dict", "array", "uid"; "" when invalid.
    std::string kind() const;
    // The value under a dictionary key; invalid when absent or when this is not a dictionary.
    PlistValue at(std::string_view key) const;
    bool has(std::string_view key) const { return at(key).valid(); }

    std::optional<std::string> text() const;
    std::optional<std::uint64_t> uint() const;
    std::optional<bool> boolean() const;
    std::optional<base::Bytes> data() const;
    std::vector<PlistValue> elements() const;
    std::vector<std::pair<std::string, PlistValue>> entries() const;
    // The plain text form for %v: "17.4", "3", "true", "[1 2]", "map[Key:value]"; "<nil>" when invalid.
    std::string plain() const;

private:
    explicit PlistValue(void* node)
        : m_node(node)
    {}
    void* m_node = nullptr;
};

} // namespace tetherkit::ios
