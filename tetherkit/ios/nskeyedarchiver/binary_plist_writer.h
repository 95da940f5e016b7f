#pragma once
#include "tetherkit/ios/nskeyedarchiver/plist_node.h"

namespace tetherkit::nskeyedarchiver {

// Writes the tree in the binary property-list form ("bplist00"): reals always as 8 bytes, UIDs as UIDs, texts as
// ASCII or UTF-16. Equal values are not shared; every node is its own object.
Bytes writeBinaryPlist(const PlistNode& root);

} // namespace tetherkit::nskeyedarchiver
