#include "common/json_string.h"

#include "common/utf8.h"

namespace quillo {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendEscape(std::string& out, char32_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHexDigits[(unit >> shift) & 0xF];
    }
}

} // namespace

std::string jsonString(std::string_view text, ShownAsIs shownAsIs)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8Character(text.substr(i), c);
        if (length == 0) {
            appendEscape(out, 0xFFFD);
            ++i;
            continue;
        }
        switch (c) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\b':
            out += "\\b";
            break;
        case U'\f':
            out += "\\f";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (shownAsIs && !shownAsIs(c))) {
                if (c >= 0x10000) {
                    appendEscape(out, 0xD800 + ((c - 0x10000) >> 10));
                    appendEscape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    appendEscape(out, c);
                }
            } else {
                out.append(text.substr(i, length));
            }
        }
        i += length;
    }
    out += '"';
    return out;
}

} // namespace quillo
