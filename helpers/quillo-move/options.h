#pragma once
// The mover's command line: "--name=value" options, first occurrence wins, unknown arguments ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo::mover {

// The value of the first argument that begins with "--<name>="; an empty value counts as absent.
std::optional<std::string> flagValue(const std::vector<std::string>& args, std::string_view name);
// The value as a signed 64-bit decimal ("+"/"-" allowed); absent or malformed is 0, beyond range the nearest bound.
std::int64_t flagInt(const std::vector<std::string>& args, std::string_view name);

struct MoverOptions {
    std::string udid;
    std::string address;
    std::int64_t rsdPort = 0;
    std::int64_t userspacePort = 0;
    std::string userspaceHost = "127.0.0.1";

    // False when the tunnel endpoint is incomplete (address empty or a port 0).
    bool endpointComplete() const { return !address.empty() && rsdPort != 0 && userspacePort != 0; }
};

// args are the arguments after the program name.
MoverOptions parseOptions(const std::vector<std::string>& args);

inline constexpr const char* kMissingEndpoint = "The developer tunnel address is missing.";

} // namespace quillo::mover
