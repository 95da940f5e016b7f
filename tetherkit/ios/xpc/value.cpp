/*
 * Keeps the insertion-ordered dictionary and renders values as text for failure messages. set and
 * find share the key-to-position index, so keys, values and index must always change together.
 * Equality compares by key and ignores order. Text forms recurse through arrays and dictionaries.
 */
#include "tetherkit/ios/xpc/value.h"

#include "tetherkit/base/format.h"

namespace tetherkit::xpc {

void Dictionary::set(std::string key, Value value)
{
    // An existing key keeps its position and only its value is replaced, so duplicate keys never
    // enter the key list.
    if (auto it = m_index.find(key); it != m_index.end()) {
        m_values[it->second] = std::move(value);
        return;
    }
    // Records the new key's position before the key is moved into the list below, since a
    // moved-from key could not serve as the index key.
    m_index.emplace(key, m_keys.size());
    m_keys.push_back(std::move(key));
    m_values.push_back(std::move(value));
}

const Value* Dictionary::find(std::string_view key) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_values[it->second];
}

bool Dictionary::operator==(const Dictionary& other) const
{
    // Keys are unique, so equal sizes plus every own key found with an equal value imply the same
    // key set, whatever the order.
    if (size() != other.size()) {
        return false;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        const Value* theirs = other.find(m_keys[i]);
        if (!theirs || !(*theirs == m_values[i])) {
            return false;
        }
    }
    return true;
}

std::string kindName(const Value& value)
{
    static const char* const names[] = {"<nil>", "bool",   "int64", "uint64", "double",     "date",
                                        "data",  "string", "uuid",  "array",  "dictionary", "FileTransfer"};
    // Looks up the name by variant alternative, so this list must follow the order of
    // Value::Variant's alternatives.
    return names[value.v.index()];
}

std::string plainText(const Value& value)
{
    struct Visitor {
        std::string operator()(const Null&) const { return "<nil>"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return base::format("%d", i); }
        std::string operator()(std::uint64_t u) const { return base::format("%d", u); }
        std::string operator()(double d) const { return base::shortestReal(d); }
        std::string operator()(const Date& d) const { return base::format("date(%dns)", d.nanoseconds); }
        std::string operator()(const base::Bytes& b) const { return base::format("%v", b); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Uuid& u) const { return base::format("%x", base::ByteView(u.bytes)); }
        std::string operator()(const Array& a) const
        {
            std::string out = "[";
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Single spaces separate elements, so an array holding 1 and true prints as [1
                // true].
                out += (i ? " " : "") + plainText(a[i]);
            }
            return out + "]";
        }
        std::string operator()(const Dictionary& d) const
        {
            std::string out = "map[";
            bool first = true;
            for (std::size_t i = 0; i < d.size(); ++i) {
                out += (first ? "" : " ") + d.keyAt(i) + ":" + plainText(d.valueAt(i));
                first = false;
            }
            return out + "]";
        }
        std::string operator()(const FileTransfer& f) const
        {
            return base::format("{MsgId:%d TransferSize:%d}", f.MsgId, f.TransferSize);
        }
    };
    return std::visit(Visitor{}, value.v);
}

} // namespace tetherkit::xpc
