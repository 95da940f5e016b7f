#pragma once
// Keyed archives: values of the program to archives in the binary property-list form and back.
#include "tetherkit/base/error.h"
#include "tetherkit/ios/nskeyedarchiver/value.h"

#include <span>

namespace tetherkit::nskeyedarchiver {

// The archive of one value ($top {"root": ...}), binary form with UIDs and 8-byte reals.
base::Result<Bytes> archiveBin(const Value& value);

// The top-level objects of an archive given in the binary or XML property-list form (one for an archive with
// "root"). Garbled input fails; nothing here ends the process.
base::Result<List> unarchive(std::span<const std::uint8_t> bytes);

// Nesting of lists and dictionaries allowed when reading.
inline constexpr int kMaxUnarchiveDepth = 1000;
// Decoded objects allowed in one archive: shared references could otherwise expand a small archive without end.
inline constexpr std::size_t kMaxUnarchiveObjects = 1'000'000;

} // namespace tetherkit::nskeyedarchiver
