#pragma once
#include "tetherkit/base/error.h"
#include "tetherkit/base/plist_guard.h"
#include "tetherkit/ios/nskeyedarchiver/plist_node.h"

#include <span>

namespace tetherkit::nskeyedarchiver {

// Reads a property list in the binary or the XML form. Integers come back unsigned (the reader does not keep a
// sign), dates as seconds since 2001-01-01.
base::Result<PlistNode> readPlist(std::span<const std::uint8_t> bytes);

inline constexpr int kMaxPlistDepth = base::kMaxPlistDepth;
inline constexpr std::uint64_t kMaxPlistNodes = base::kMaxPlistNodes;

} // namespace tetherkit::nskeyedarchiver
