#pragma once
// JSON string literals for the lines the helper programs print: the mover's failure line and every line of the
// device tool. The app reads those lines with a strict JSON parser, so whatever the text holds the literal must
// be valid JSON, and printable text must come out exactly as it went in.
#include <string>
#include <string_view>

namespace quillo {

// Answers whether a character may stand as it is inside the literal.
using ShownAsIs = bool (*)(char32_t);

// A JSON string literal, quotes included:
//   \" and \\; \b \f \n \r \t; every other control character (U+0000..U+001F, U+007F..U+009F) as \u00XX;
//   U+2028 and U+2029 as \u2028 and \u2029, which some JSON readers take for line ends;
//   characters that `shownAsIs` refuses as \uXXXX, or as a surrogate pair of two beyond U+FFFF;
//   a byte that does not begin a valid UTF-8 character as \ufffd, the replacement character;
//   everything else, printable non-ASCII such as an em dash included, unchanged.
std::string jsonString(std::string_view text, ShownAsIs shownAsIs = nullptr);

} // namespace quillo
