#pragma once
// A value as the keyed archive a DTX message carries, for building the messages a test sends or expects.
#include "tetherkit/ios/dtx_codec/message.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

namespace tetherkit::dtx {

inline Bytes archiveOf(const Value& value)
{
    return nskeyedarchiver::archiveBin(value).value;
}

} // namespace tetherkit::dtx
