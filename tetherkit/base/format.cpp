/*
 * Formats values by verb for messages and failure texts. format and errorf wrap each argument in
 * an FmtArg. formatArgs walks the pattern, reads the flags, width and precision after each %, asks
 * the next argument to render the verb, then pads the result to the width. errorfArgs repeats the
 * same walk only to learn which arguments sat under %w and keeps those failures as causes. Numbers
 * go through std::to_chars, so the C locale never applies; durations print in compact h/m/s form,
 * and text is quoted by the shared quoting routine using this file's rule for printable
 * characters.
 */
#include "tetherkit/base/format.h"

#include "common/quoted_text.h"
#include "common/utf8.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tetherkit::base {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// std::to_chars with base 16 writes lower-case digits, and 32 bytes easily hold the 16 digits of a
// 64-bit value.
std::string hexOf(std::uint64_t v)
{
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
    return std::string(buffer, r.ptr);
}

std::string decimalOf(std::int64_t v)
{
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string decimalOf(std::uint64_t v)
{
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string fixedReal(double v, int precision)
{
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "+Inf" : "-Inf";
    }
    char buffer[400];
    // A negative precision means the pattern gave no ".N", so six fraction digits are used. The
    // large buffer is needed because fixed notation of a double near 1e308 has 309 integer digits.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision < 0 ? 6 : precision);
    return std::string(buffer, r.ptr);
}

std::string bytesPlain(const std::string& bytes)
{
    // Byte strings print as a list of decimal values, "[1 2 3]".
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) {
            out += ' ';
        }
        // Each byte goes through unsigned char first, so bytes above 0x7F print as 128..255 rather
        // than as negative numbers.
        out += decimalOf(static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])));
    }
    out += ']';
    return out;
}

std::string hexBytes(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // The high nibble comes first, so byte 0xAB becomes "ab".
        out += hexDigits[c >> 4];
        out += hexDigits[c & 0xF];
    }
    return out;
}

// This consumes value: on return it holds only the whole part. Example: 1500000000 ns with
// precision 9 scans the digits 0 (eight times) and then 5; zeros print only after the first
// non-zero digit, so frac is "5", "s" becomes ".5s" and value is left at 1.
void appendFraction(std::string& digits, std::uint64_t& value, int precision)
{
    // Writes the low `precision` decimal digits of value as a fraction, without trailing zeros.
    std::string frac;
    bool printing = false;
    for (int i = 0; i < precision; ++i) {
        int digit = static_cast<int>(value % 10);
        printing = printing || digit != 0;
        if (printing) {
            frac.insert(frac.begin(), static_cast<char>('0' + digit));
        }
        value /= 10;
    }
    if (printing) {
        digits = "." + frac + digits;
    }
}

} // namespace

const char* FmtArg::signedName(std::size_t size)
{
    switch (size) {
    case 1:
        return "int8";
    case 2:
        return "int16";
    case 4:
        return "int32";
    default:
        return "int64";
    }
}

const char* FmtArg::unsignedName(std::size_t size)
{
    switch (size) {
    case 1:
        return "uint8";
    case 2:
        return "uint16";
    case 4:
        return "uint32";
    default:
        return "uint64";
    }
}

// The sized integers, both reals and records all fall to m_typeName, which their constructors set.
std::string FmtArg::typeName() const
{
    switch (m_kind) {
    case Kind::nil:
        return "<nil>";
    case Kind::boolean:
        return "bool";
    case Kind::text:
        return "string";
    case Kind::bytes:
        return "[]uint8";
    case Kind::failure:
        return "error";
    case Kind::duration:
        return "duration";
    default:
        return m_typeName;
    }
}

std::string FmtArg::render(char verb, bool plus, bool sharp, int precision) const
{
    if (verb == 'T') {
        return typeName();
    }
    switch (m_kind) {
    case Kind::nil:
        return "<nil>";
    case Kind::boolean:
        return m_int ? "true" : "false";
    case Kind::signedInteger:
        if (verb == 'x') {
            // Negating as -(m_int+1)+1 in unsigned arithmetic avoids overflow for the most
            // negative int64. For example, -255 prints as "-ff".
            return m_int < 0 ? "-" + hexOf(static_cast<std::uint64_t>(-(m_int + 1)) + 1)
                             : hexOf(static_cast<std::uint64_t>(m_int));
        }
        return decimalOf(m_int);
    case Kind::unsignedInteger:
        return verb == 'x' ? hexOf(m_uint) : decimalOf(m_uint);
    case Kind::real:
        if (verb == 'f') {
            return fixedReal(m_real, precision);
        }
        // Any verb other than 'f' (v, g, s and so on) gets the shortest exact form.
        return shortestReal(m_real);
    case Kind::text:
        if (verb == 'q') {
            return quote(m_text);
        }
        if (verb == 'x') {
            return hexBytes(m_text);
        }
        return m_text;
    case Kind::bytes:
        if (verb == 's') {
            return m_text;
        }
        if (verb == 'q') {
            return quote(m_text);
        }
        if (verb == 'x') {
            return hexBytes(m_text);
        }
        return bytesPlain(m_text);
    case Kind::failure:
        // A nil Error becomes Kind::nil when the FmtArg is constructed, so it prints "<nil>"
        // rather than reaching this case.
        return verb == 'q' ? quote(m_error.text()) : m_error.text();
    case Kind::duration:
        if (verb == 'd') {
            // %d prints the raw nanosecond count, so 15s gives "15000000000", while %v gives
            // "15s".
            return decimalOf(m_int);
        }
        return verb == 'q' ? quote(durationText(m_int)) : durationText(m_int);
    case Kind::record:
        if (verb == 'q') {
            return quote(m_text);
        }
        // %+v and %#v use the field-name form only when the record supplied one; otherwise they
        // fall back to the plain text.
        return (plus || sharp) && !m_fields.empty() ? m_fields : m_text;
    }
    return {};
}

std::string formatArgs(std::string_view pattern, std::span<const FmtArg> args)
{
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // Flags may come in any order. A space is accepted but changes nothing, and '-' takes
        // precedence over '0' when padding.
        bool plus = false, sharp = false, zero = false, minus = false;
        std::size_t j = i + 1;
        for (; j < pattern.size(); ++j) {
            char f = pattern[j];
            if (f == '+') {
                plus = true;
            } else if (f == '#') {
                sharp = true;
            } else if (f == '0') {
                zero = true;
            } else if (f == '-') {
                minus = true;
            } else if (f != ' ') {
                break;
            }
        }
        int width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            width = width * 10 + (pattern[j++] - '0');
        }
        // A precision of -1 means no precision was written; "%.f" gives precision 0.
        int precision = -1;
        if (j < pattern.size() && pattern[j] == '.') {
            precision = 0;
            ++j;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
                precision = precision * 10 + (pattern[j++] - '0');
            }
        }
        // A pattern ending inside a directive, such as "%" or "%5", appends %!(NOVERB) and stops
        // the walk.
        if (j >= pattern.size()) {
            out += "%!(NOVERB)";
            break;
        }
        char verb = pattern[j];
        i = j;
        if (verb == '%') {
            out += '%';
            continue;
        }
        // A verb with no argument left writes, for example, "%!d(MISSING)", and the walk
        // continues.
        if (next >= args.size()) {
            out += "%!";
            out += verb;
            out += "(MISSING)";
            continue;
        }
        std::string piece = args[next++].render(verb, plus, sharp, precision);
        if (static_cast<int>(piece.size()) < width) {
            std::size_t pad = static_cast<std::size_t>(width) - piece.size();
            if (minus) {
                piece.append(pad, ' ');
            } else if (zero) {
                // Zero padding goes after a leading minus: %05d of -42 gives "-0042".
                std::size_t at = (!piece.empty() && piece[0] == '-') ? 1 : 0;
                piece.insert(at, pad, '0');
            } else {
                piece.insert(0, pad, ' ');
            }
        }
        out += piece;
    }
    // Arguments left unconsumed are flagged once at the end.
    if (next < args.size()) {
        out += "%!(EXTRA)";
    }
    return out;
}

Error errorfArgs(std::string_view pattern, std::span<const FmtArg> args)
{
    std::vector<Error> causes;
    // Only arguments consumed by %w become causes; finding them needs the same walk as the formatter.
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        std::size_t j = i + 1;
        // This skips the same flag, width and precision characters that formatArgs parses. It has
        // to stay in step with that function, or next would point at a different argument than the
        // one the formatter printed for the %w.
        while (j < pattern.size() && std::string_view("+#0- .0123456789").find(pattern[j]) != std::string_view::npos) {
            ++j;
        }
        if (j >= pattern.size()) {
            break;
        }
        i = j;
        if (pattern[j] == '%') {
            continue;
        }
        if (next < args.size()) {
            // A %w whose argument is not a failure (a nil Error, say) still consumes the argument
            // but adds no cause. A failure printed with %v or %s is not attached either.
            if (pattern[j] == 'w' && args[next].kind() == FmtArg::Kind::failure) {
                causes.push_back(args[next].error());
            }
            ++next;
        }
    }
    // The text comes from formatArgs, so an errorf text is exactly the text format would produce.
    return Error::wrapping(formatArgs(pattern, args), std::move(causes));
}

std::size_t decodeUtf8(std::string_view text, char32_t& out)
{
    return quillo::decodeUtf8Character(text, out);
}

bool isUnicodeSpace(char32_t c)
{
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // This range covers U+2000 to U+200A, the spacing characters of varying width.
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isPrintable(char32_t c)
{
    if (c < 0x20 || c == 0x7F) {
        return false;
    }
    if (c < 0x7F) {
        return true;
    }
    if (c < 0xA0) {
        return false; // C1 controls
    }
    // Every Unicode space except U+0020 counts as unprintable, so quote() escapes it.
    if (c != U' ' && isUnicodeSpace(c)) {
        return false; // only the ASCII blank counts as printable space
    }
    // Format characters, private use, unpaired surrogates and non-characters have no visible form.
    if (c == 0xAD || c == 0x61C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xD800 && c <= 0xF8FF) ||
        (c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xF0000 || (c >= 0xE0000 && c <= 0xE007F)) {
        return false;
    }
    return true;
}

std::string quote(std::string_view text)
{
    const auto escapeCharacter = [](std::string& out, char32_t c) {
        if (c == U'\a') {
            out += "\\a";
        } else if (c == U'\v') {
            out += "\\v";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            quillo::appendHexDigits(out, c, 2);
        } else if (c < 0x10000) {
            out += "\\u";
            quillo::appendHexDigits(out, c, 4);
        } else {
            out += "\\U";
            quillo::appendHexDigits(out, c, 8);
        }
    };
    const auto escapeByte = [](std::string& out, unsigned char byte) {
        out += "\\x";
        quillo::appendHexDigits(out, byte, 2);
    };
    // By the header's rule, escapeByte handles bytes that are not valid UTF-8, and isPrintable
    // decides which characters stay as they are.
    return quillo::quotedText(text, isPrintable, escapeCharacter, escapeByte);
}

std::string durationText(std::int64_t nanoseconds)
{
    if (nanoseconds == 0) {
        return "0s";
    }
    bool negative = nanoseconds < 0;
    // This takes the magnitude in unsigned arithmetic, so the most negative int64 does not
    // overflow.
    std::uint64_t u =
        negative ? static_cast<std::uint64_t>(-(nanoseconds + 1)) + 1 : static_cast<std::uint64_t>(nanoseconds);
    std::string digits;
    // Below one second, the unit is chosen by magnitude and precision is the number of digits
    // below it. For example, 1500 ns takes precision 3 and gives "1.5µs".
    if (u < 1'000'000'000ULL) {
        int precision;
        if (u < 1'000ULL) {
            precision = 0;
            digits = "ns";
        } else if (u < 1'000'000ULL) {
            precision = 3;
            digits = "\xC2\xB5s"; // µs
        } else {
            precision = 6;
            digits = "ms";
        }
        appendFraction(digits, u, precision);
        digits = decimalOf(u) + digits;
    } else {
        // From one second up, hours and minutes are added only when they are non-zero. For
        // example, 3600e9 ns gives "1h0m0s", and 90e9 ns gives "1m30s".
        digits = "s";
        appendFraction(digits, u, 9);
        digits = decimalOf(u % 60) + digits;
        u /= 60;
        if (u > 0) {
            digits = decimalOf(u % 60) + "m" + digits;
            u /= 60;
            if (u > 0) {
                digits = decimalOf(u) + "h" + digits;
            }
        }
    }
    return negative ? "-" + digits : digits;
}

// Scientific to_chars without a precision gives the shortest digits that read back exactly. The
// exponent decides the notation: 1e6 becomes "1e+06", while 0.5 (scientific "5e-01", exponent -1)
// is rewritten as "0.5".
std::string shortestReal(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(r.ptr - buffer));
    std::size_t e = sci.find('e');
    int exponent = 0;
    // The '+' sign is skipped because std::from_chars does not accept a leading plus.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    if (exponent < -4 || exponent >= 6) {
        std::string mantissa(sci.substr(0, e));
        std::string expDigits = decimalOf(static_cast<std::int64_t>(exponent < 0 ? -exponent : exponent));
        // The exponent always has at least two digits, so 1e-7 gives "1e-07".
        if (expDigits.size() < 2) {
            expDigits.insert(0, 1, '0');
        }
        return mantissa + "e" + (exponent < 0 ? "-" : "+") + expDigits;
    }
    // Fixed notation without a precision also gives the shortest exact digits.
    auto p = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, p.ptr);
}

} // namespace tetherkit::base
