#pragma once
// Leveled log lines on standard error.
//
//   golog::info("Looking for device", "module", "tetherkit", "udid", udid);
//   golog::error("error reading dtx connection", "module", "tetherkit/dtx_codec", "error", err);
//
// Attributes are alternating keys and values; every call passes "module" first, naming the package that logs
// ("tetherkit", "tetherkit/http", "tetherkit/dtx_codec", "tetherkit/instruments", "tetherkit/nskeyedarchiver").
// Values print in their plain %v form (a failure by its text); a value that is empty or holds white space,
// "=", a double quote or unprintable characters is double-quoted with backslash escapes.
// Lines below info (trace, debug) are dropped. Each line is one write:
//   2026/12/14 14:00:56 INFO Looking for device module=tetherkit udid=00008030-001A
#include "tetherkit/base/format.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tetherkit::golog {

// Levels are numbers: a level between two named ones prints as "INFO+2".
namespace level {
inline constexpr int trace = -8;
inline constexpr int debug = -4;
inline constexpr int info = 0;
inline constexpr int warn = 4;
inline constexpr int error = 8;
} // namespace level

// "INFO", "WARN", "ERROR" (and "INFO+2" style for levels in between).
std::string levelName(int level);
// The line without its time stamp and line feed: "INFO msg k=v ...". Pure, for tests.
std::string renderRecord(int level, std::string_view message, std::span<const base::FmtArg> attributes);
// The attribute value as it appears after "key=".
std::string renderValue(const base::FmtArg& value);

void loglArgs(int level, std::string_view message, std::span<const base::FmtArg> attributes);

template <class... A>
void logl(int level, std::string_view message, const A&... attributes)
{
    if (level < level::info) {
        return; // nothing below info is ever written, so don't even format it
    }
    const base::FmtArg list[] = {base::FmtArg(attributes)..., base::FmtArg(nullptr)};
    loglArgs(level, message, std::span<const base::FmtArg>(list, sizeof...(A)));
}

template <class... A>
void trace(std::string_view message, const A&... attributes)
{
    logl(level::trace, message, attributes...);
}
template <class... A>
void debug(std::string_view message, const A&... attributes)
{
    logl(level::debug, message, attributes...);
}
template <class... A>
void info(std::string_view message, const A&... attributes)
{
    logl(level::info, message, attributes...);
}
template <class... A>
void warn(std::string_view message, const A&... attributes)
{
    logl(level::warn, message, attributes...);
}
template <class... A>
void error(std::string_view message, const A&... attributes)
{
    logl(level::error, message, attributes...);
}

// Tests capture whole lines (with their line feed) here; an empty function restores standard error.
void setSinkForTesting(std::function<void(std::string_view line)> sink);

} // namespace tetherkit::golog
