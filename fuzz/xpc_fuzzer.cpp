// Garbled RemoteXPC messages must fail cleanly.
#include "tetherkit/ios/xpc/codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tetherkit;
    xpc::DecodeMessageBytes(base::ByteView(data, size));
    return 0;
}
