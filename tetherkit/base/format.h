#pragma once
// Message formatting for failure texts and log values, with the verbs every layer's messages use:
//
//   %s  text (a failure prints its text)          %d  decimal integer (%5d, %05d pad)
//   %x  lower-case hex of an integer or of bytes   %08x zero-padded to 8 digits
//   %q  double-quoted text with backslash escapes (see quote())
//   %v  a value in its plain form; nothing/nil prints "<nil>"; reals as %g; durations as "15s"
//   %+v the same with field names for records (FmtValue::withFields)
//   %w  the text of a wrapped failure; with errorf() the failure stays attached as a cause
//   %T  the name of the value's kind          %g  a real in its shortest exact form ("1e+06", "0.5")
//   %f  fixed notation (%.7f)                 %%  a percent sign
//
//     std::string s = format("invalid port %d for %s", port, address);
//     Error e = errorf("ConnectUserSpaceTunnel: failed to dial: %w", cause);
//
// Numbers never go through the C library's locale. A record makes itself printable by returning a FmtValue
// (plain text, text with field names, kind name); pass `nullptr` (or an empty std::optional) for "<nil>".
#include "tetherkit/base/error.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tetherkit::base {

// A record's printable forms for %v, %+v and %T.
struct FmtValue {
    std::string plain;
    std::string withFields;
    std::string kind;
};

class FmtArg {
public:
    enum class Kind { nil, boolean, signedInteger, unsignedInteger, real, text, bytes, failure, duration, record };

    FmtArg(std::nullptr_t) {}
    FmtArg(bool v)
        : m_kind(Kind::boolean)
        , m_int(v ? 1 : 0)
    {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FmtArg(T v)
        : m_kind(Kind::signedInteger)
        , m_int(static_cast<std::int64_t>(v))
        , m_typeName(signedName(sizeof(T)))
    {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FmtArg(T v)
        : m_kind(Kind::unsignedInteger)
        , m_uint(static_cast<std::uint64_t>(v))
        , m_typeName(unsignedName(sizeof(T)))
    {}
    FmtArg(double v)
        : m_kind(Kind::real)
        , m_real(v)
        , m_typeName("float64")
    {}
    FmtArg(float v)
        : m_kind(Kind::real)
        , m_real(v)
        , m_typeName("float32")
    {}
    FmtArg(const char* v)
        : m_kind(v ? Kind::text : Kind::nil)
        , m_text(v ? v : "")
    {}
    FmtArg(std::string_view v)
        : m_kind(Kind::text)
        , m_text(v)
    {}
    FmtArg(const std::string& v)
        : m_kind(Kind::text)
        , m_text(v)
    {}
    FmtArg(std::span<const std::uint8_t> v)
        : m_kind(Kind::bytes)
        , m_text(v.begin(), v.end())
    {}
    FmtArg(const std::vector<std::uint8_t>& v)
        : m_kind(Kind::bytes)
        , m_text(v.begin(), v.end())
    {}
    FmtArg(const Error& e)
        : m_kind(e ? Kind::failure : Kind::nil)
        , m_error(e)
    {}
    template <class Rep, class Period>
    FmtArg(std::chrono::duration<Rep, Period> d)
        : m_kind(Kind::duration)
        , m_int(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count())
    {}
    FmtArg(FmtValue v)
        : m_kind(Kind::record)
        , m_text(std::move(v.plain))
        , m_fields(std::move(v.withFields))
        , m_typeName(std::move(v.kind))
    {}
    template <class T>
    FmtArg(const std::optional<T>& v)
        : FmtArg(v ? FmtArg(*v) : FmtArg(nullptr))
    {}

    Kind kind() const { return m_kind; }
    const Error& error() const { return m_error; }
    // Renders one verb ('v', 's', 'd', ...) with its flags.
    std::string render(char verb, bool plus, bool sharp, int precision) const;
    std::string typeName() const;

private:
    static const char* signedName(std::size_t size);
    static const char* unsignedName(std::size_t size);

    Kind m_kind = Kind::nil;
    std::int64_t m_int = 0;
    std::uint64_t m_uint = 0;
    double m_real = 0;
    std::string m_text;
    std::string m_fields;
    std::string m_typeName;
    Error m_error;
};

std::string formatArgs(std::string_view pattern, std::span<const FmtArg> args);
Error errorfArgs(std::string_view pattern, std::span<const FmtArg> args);

template <class... A>
std::string format(std::string_view pattern, const A&... args)
{
    const FmtArg list[] = {FmtArg(args)..., FmtArg(nullptr)};
    return formatArgs(pattern, std::span<const FmtArg>(list, sizeof...(A)));
}

// A failure with a formatted text; every %w argument stays attached as a cause.
template <class... A>
Error errorf(std::string_view pattern, const A&... args)
{
    const FmtArg list[] = {FmtArg(args)..., FmtArg(nullptr)};
    return errorfArgs(pattern, std::span<const FmtArg>(list, sizeof...(A)));
}

// Double-quoted with backslash escapes: \" and \\; \a \b \f \n \r \t \v; other control bytes and 0x7F as \xNN;
// non-printable characters as \uNNNN or \UNNNNNNNN; bytes that are not valid UTF-8 as \xNN; everything else,
// including printable non-ASCII such as an em dash, as is.
std::string quote(std::string_view text);
// True when a character would be written unchanged by quote() (printable, or the ASCII blank).
bool isPrintable(char32_t c);
// True for the Unicode white-space characters.
bool isUnicodeSpace(char32_t c);
// Decodes one UTF-8 character at the front; returns its length, or 0 for an invalid sequence.
std::size_t decodeUtf8(std::string_view text, char32_t& out);

// "15s", "1.5s", "100ms", "2m0s", "1h0m0s", "0s": the compact duration form.
std::string durationText(std::int64_t nanoseconds);
// The shortest exact form of a real: plain notation for exponents -4..5, else "1.5e+06".
std::string shortestReal(double value);

} // namespace tetherkit::base
