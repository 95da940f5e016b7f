// Whatever the app writes to the mover's standard input, each line either is no position or is one on the earth:
// the line parser over arbitrary bytes, cut into lines as the input reader cuts them.
#include "helpers/quillo-move/coordinate_input.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace quillo::mover;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t newline = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, newline - start);
        start = newline + 1;
        if (line.size() > kMaxLineBytes) {
            continue; // the reader stops at such a line and never parses it
        }
        const auto position = parseCoordinateLine(line);
        // Written so that NaN fails too.
        if (position && !(std::fabs(position->latitude) <= 90 && std::fabs(position->longitude) <= 180)) {
            std::fprintf(stderr, "the input line gave the position %f %f\n", position->latitude, position->longitude);
            std::abort();
        }
    }
    return 0;
}
