#pragma once
// RemoteXPC values: the typed objects a message body holds.
//
//   xpc::Dictionary d;  d.set("MessageType", "Handshake");  d.set("Port", xpc::Value(std::uint64_t{5}));
//   if (const std::string* s = d.find("MessageType") ? d.find("MessageType")->get<std::string>() : nullptr) ...
//
// Kinds stay distinct: int64 and uint64, data (bytes) and string, date (nanoseconds since 1970 UTC), uuid.
#include "tetherkit/base/bytes.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tetherkit::xpc {

struct Value;

struct Date {
    std::int64_t nanoseconds = 0; // since 1970-01-01 00:00 UTC
    bool operator==(const Date&) const = default;
};

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};
    bool operator==(const Uuid&) const = default;
};

using Array = std::vector<Value>;

// Keeps insertion order; setting an existing key replaces its value. Keys and values are kept apart so the
// type stays complete-able while Value itself is being defined. An ordered index from key to position keeps
// lookups logarithmic: a phone's body may hold tens of thousands of keys, and a tree index cannot be degraded by
// chosen keys the way a hash table can.
class Dictionary {
public:
    void set(std::string key, Value value);
    const Value* find(std::string_view key) const;
    std::size_t size() const { return m_keys.size(); }
    bool empty() const { return m_keys.empty(); }
    const std::string& keyAt(std::size_t i) const { return m_keys[i]; }
    const Value& valueAt(std::size_t i) const;
    bool operator==(const Dictionary& other) const;

private:
    std::vector<std::string> m_keys;
    std::vector<Value> m_values;
    std::map<std::string, std::size_t, std::less<>> m_index;
};

struct FileTransfer {
    std::uint64_t MsgId = 0;
    std::uint64_t TransferSize = 0;
    bool operator==(const FileTransfer&) const = default;
};

struct Null {
    bool operator==(const Null&) const = default;
};

struct Value {
    using Variant = std::variant<Null, bool, std::int64_t, std::uint64_t, double, Date, base::Bytes, std::string, Uuid,
                                 Array, Dictionary, FileTransfer>;
    Variant v;

    Value() = default;
    Value(Null) {}
    Value(bool b)
        : v(b)
    {}
    Value(std::int64_t i)
        : v(i)
    {}
    Value(std::uint64_t u)
        : v(u)
    {}
    Value(double d)
        : v(d)
    {}
    Value(Date d)
        : v(d)
    {}
    Value(base::Bytes b)
        : v(std::move(b))
    {}
    Value(std::string s)
        : v(std::move(s))
    {}
    Value(const char* s)
        : v(std::string(s))
    {}
    Value(Uuid u)
        : v(u)
    {}
    Value(Array a)
        : v(std::move(a))
    {}
    Value(Dictionary d)
        : v(std::move(d))
    {}
    Value(FileTransfer f)
        : v(f)
    {}

    template <class T>
    const T* get() const
    {
        return std::get_if<T>(&v);
    }
    bool isNull() const { return std::holds_alternative<Null>(v); }
    bool operator==(const Value& other) const { return v == other.v; }
};

inline const Value& Dictionary::valueAt(std::size_t i) const
{
    return m_values[i];
}

// The name of a value's kind, as failure texts show it ("dictionary", "array", "string", "<nil>", ...).
std::string kindName(const Value& value);
// A plain text form for failure texts.
std::string plainText(const Value& value);

} // namespace tetherkit::xpc
