#pragma once
// Counts heap allocations made by this program, for "allocations per operation" counters.
#include <cstdint>

namespace quillo::bench {

std::uint64_t allocationCount();

} // namespace quillo::bench
