// Garbled RemoteXPC messages must fail cleanly.
#include "fuzz/quiet_golog.h"
#include "tetherkit/ios/xpc/codec.h"

#include <cstddef>
#include <cstdint>

// Runs once before any input, so each message the decoder logs while refusing input goes to a sink
// that drops it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::quietDeviceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tetherkit;
    // Only the error is looked at, and it is dropped.
    base::ignoreFailure(xpc::decodeMessageBytes(base::ByteView(data, size)).err,
                        "the harness looks for crashes only; refusing the input is a fine outcome");
    return 0;
}
