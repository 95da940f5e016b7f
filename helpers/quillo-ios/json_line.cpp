#include "helpers/quillo-ios/json_line.h"

namespace quillo::iostool {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned value)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += hexDigits[(value >> shift) & 0xF];
    }
}

// Length of the valid UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size() || (length == 2 && lead < 0xC2)) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) >> 6) != 0x2) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x20) {
            appendUnicodeEscape(out, c);
            ++i;
        } else if (const std::size_t length = utf8Length(text, i); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            appendUnicodeEscape(out, 0xFFFD); // a stray byte becomes the replacement character
            ++i;
        }
    }
    out += '"';
    return out;
}

std::string jsonObject(const std::vector<JsonMember>& members)
{
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += jsonString(members[i].key);
        out += ':';
        out += members[i].value;
    }
    out += '}';
    return out;
}

std::string failureLine(std::string_view message, std::string_view detail)
{
    return jsonObject({{"level", jsonString("ERROR")}, {"msg", jsonString(message)}, {"err", jsonString(detail)}});
}

std::string logLine(std::string_view level, std::string_view message)
{
    return jsonObject({{"level", jsonString(level)}, {"msg", jsonString(message)}});
}

std::string deviceListLine(const std::vector<ListedPhone>& phones)
{
    std::string list = "[";
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (i > 0) {
            list += ',';
        }
        list += jsonObject({{"Udid", jsonString(phones[i].udid)},
                            {"ProductType", jsonString(phones[i].productType)},
                            {"ProductVersion", jsonString(phones[i].productVersion)},
                            {"ConnectionType", jsonString(phones[i].connectionType)}});
    }
    list += ']';
    return jsonObject({{"deviceList", list}});
}

} // namespace quillo::iostool
