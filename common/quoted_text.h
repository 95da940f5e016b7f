#pragma once
// Double-quoted text with backslash escapes: the one walk behind the JSON string literals the helper programs print
// and the quoted values of tetherkit's failure texts and logs. The forms differ only in which characters they show
// as they are, and in what they write for the others and for bytes that do not begin a valid UTF-8 character.
#include "common/utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// Appends the lowest `digits` hex digits of `value`, lower case.
inline void appendHexDigits(std::string& out, std::uint32_t value, int digits)
{
    constexpr char hex[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += hex[(value >> shift) & 0xF];
    }
}

// `text` between double quotes: \" and \\, and \b \f \n \r \t for those control characters; any other character
// as it is when `shownAsIs(c)` holds, else through `escapeCharacter(out, c)`; a byte that does not begin a valid
// UTF-8 character through `escapeByte(out, byte)`.
template <class Shown, class EscapeCharacter, class EscapeByte>
std::string quotedText(std::string_view text, Shown shownAsIs, EscapeCharacter escapeCharacter, EscapeByte escapeByte)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8Character(text.substr(i), c);
        if (length == 0) {
            escapeByte(out, static_cast<unsigned char>(text[i]));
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
            if (shownAsIs(c)) {
                out.append(text.substr(i, length));
            } else {
                escapeCharacter(out, c);
            }
        }
        i += length;
    }
    out += '"';
    return out;
}

} // namespace quillo
