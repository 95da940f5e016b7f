#pragma once
// The property-list reader library aborts or overflows its stack on some hostile input (texts holding NUL,
// reference cycles, deep XML nesting). Every list that comes from a phone or a file passes this check first.
#include "tetherkit/base/error.h"

#include <cstdint>
#include <span>

namespace tetherkit::base {

// Nesting accepted; what we read is flat, deeper input is garbled or hostile.
inline constexpr int kMaxPlistDepth = 64;
// Nodes a binary list may expand to: objects shared by reference are copied out once per reference.
inline constexpr std::uint64_t kMaxPlistNodes = 1'000'000;

// No error when the library may be given these bytes; malformed input it refuses by itself passes.
Error checkPlistShape(std::span<const std::uint8_t> bytes);

} // namespace tetherkit::base
