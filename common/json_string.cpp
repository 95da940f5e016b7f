#include "common/json_string.h"

#include "common/quoted_text.h"

namespace quillo {
namespace {

void appendUnicodeEscape(std::string& out, char32_t unit)
{
    out += "\\u";
    appendHexDigits(out, unit, 4);
}

} // namespace

std::string jsonString(std::string_view text, ShownAsIs shownAsIs)
{
    const auto shown = [shownAsIs](char32_t c) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        return !control && c != 0x2028 && c != 0x2029 && (!shownAsIs || shownAsIs(c));
    };
    const auto escapeCharacter = [](std::string& out, char32_t c) {
        if (c >= 0x10000) {
            appendUnicodeEscape(out, 0xD800 + ((c - 0x10000) >> 10));
            appendUnicodeEscape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            appendUnicodeEscape(out, c);
        }
    };
    const auto escapeByte = [](std::string& out, unsigned char) { appendUnicodeEscape(out, 0xFFFD); };
    return quotedText(text, shown, escapeCharacter, escapeByte);
}

} // namespace quillo
