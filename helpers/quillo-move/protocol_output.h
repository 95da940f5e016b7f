#pragma once
// The only lines the mover writes on standard output, each with one write.
#include <string>
#include <string_view>

namespace quillo::mover {

inline constexpr const char* kChannelOpenLine = "Channel open LocationSimulation";

// "applied %.7f %.7f"
std::string appliedLine(double latitude, double longitude);
// {"level":"ERROR","msg":<failure text as a JSON string; printable text as it is, other characters escaped>}
std::string failureLine(std::string_view failure);

// Writes text and a line feed to the descriptor in one write call (all bytes or nothing more to do).
bool writeLine(int fd, std::string_view text);

// Writes the failure line on standard output and ends the process at once with status 1.
[[noreturn]] void fail(std::string_view failure);

} // namespace quillo::mover
