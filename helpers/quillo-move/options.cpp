/*
 * Turns the argument list into MoverOptions. flagValue finds the first argument starting with
 * "--name=", and flagInt reads that value as a signed 64-bit decimal that clamps to the nearest
 * bound when out of range. parseOptions applies both with fixed defaults. Nothing here fails: a
 * missing, empty or malformed value becomes an empty string, the default host or 0, and
 * endpointComplete then reports the endpoint as incomplete.
 */
#include "helpers/quillo-move/options.h"

#include <charconv>
#include <limits>

namespace quillo::mover {

std::optional<std::string> flagValue(const std::vector<std::string>& args, std::string_view name)
{
    // The trailing "=" keeps a longer flag from matching a shorter name: for "rsd-port",
    // "--rsd-portable=1" is not taken.
    const std::string prefix = "--" + std::string(name) + "=";
    for (const auto& arg : args) {
        if (arg.rfind(prefix, 0) == 0) {
            std::string value = arg.substr(prefix.size());
            // The first match decides even when it is empty, so "--udid= --udid=X" yields no value
            // rather than "X".
            if (value.empty()) {
                return std::nullopt;
            }
            return value;
        }
    }
    return std::nullopt;
}

std::int64_t flagInt(const std::vector<std::string>& args, std::string_view name)
{
    const auto value = flagValue(args, name);
    if (!value) {
        return 0;
    }
    std::string_view text = *value;
    bool negative = false;
    // Only one sign is stripped, so "+-5" then fails the digit check and gives 0.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would stop at the first non-digit and report success, so this check is what turns
    // "12a", " 12" or "0x1F" into 0.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    // Parsed unsigned so that the magnitude 2^63 still fits, which a negative value at the lower
    // bound needs.
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // A magnitude of 2^63 is allowed only with "-"; more than 20 digits overflows the unsigned
    // parse itself and sets result_out_of_range.
    if (result.ec == std::errc::result_out_of_range ||
        magnitude > static_cast<std::uint64_t>(max) + (negative ? 1 : 0)) {
        return negative ? std::numeric_limits<std::int64_t>::min() : max;
    }
    if (negative) {
        // Negating an int64 cannot produce -2^63, so that one value is returned directly.
        return magnitude == static_cast<std::uint64_t>(max) + 1 ? std::numeric_limits<std::int64_t>::min()
                                                                : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

MoverOptions parseOptions(const std::vector<std::string>& args)
{
    MoverOptions options;
    options.udid = flagValue(args, "udid").value_or("");
    options.address = flagValue(args, "address").value_or("");
    options.userspaceHost = flagValue(args, "userspace-host").value_or("127.0.0.1");
    options.rsdPort = flagInt(args, "rsd-port");
    options.userspacePort = flagInt(args, "userspace-port");
    return options;
}

} // namespace quillo::mover
