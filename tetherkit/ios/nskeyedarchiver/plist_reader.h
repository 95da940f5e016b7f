#pragma once
#include "tetherkit/base/error.h"
#include "tetherkit/ios/nskeyedarchiver/plist_node.h"

#include <span>

namespace tetherkit::nskeyedarchiver {

// Reads a property list in the binary or the XML form. Integers come back unsigned (the reader does not keep a
// sign), dates as seconds since 2001-01-01.
base::Result<PlistNode> readPlist(std::span<const std::uint8_t> bytes);

// Nesting the reader accepts; archives are flat, deeper input is garbled or hostile.
inline constexpr int kMaxPlistDepth = 64;
// Nodes a binary list may expand to: objects shared by reference are copied out once per reference.
inline constexpr std::uint64_t kMaxPlistNodes = 1'000'000;

} // namespace tetherkit::nskeyedarchiver
