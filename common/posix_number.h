#pragma once
// Numbers written for machines (mover lines, adb commands, GPX, JSON) and read from them, always in the POSIX
// form whatever the user's locale: Qt switches the C library's locale at start-up, so printf-family calls and
// streams would write "48,8566" on a French desktop.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quillo {

// Exactly "%.<digits>f" in the C locale: a negative value that rounds to zero keeps its sign ("-0.0000000").
// Non-finite values have no machine form: they come out as zero.
inline std::string formatFixed(double value, int digits)
{
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

// The shortest text that reads back as exactly the same double.
inline std::string formatShortest(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

// Reads a whole text as a finite double in the POSIX form ("12.5", "-3", "1e3"; an optional leading '+').
// Anything else, including surrounding junk, NaN and infinities, is no number.
inline std::optional<double> parseFiniteDouble(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The digits of machine numbers and identifiers: ASCII only, whatever other scripts count as digits.
constexpr bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool isAsciiHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace quillo
