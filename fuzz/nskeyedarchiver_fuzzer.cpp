// Garbled keyed archives (binary or XML property lists) must fail cleanly: no crash, no unbounded recursion or
// expansion.
#include "fuzz/quiet_golog.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::quietDeviceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tetherkit::base::ignoreFailure(tetherkit::nskeyedarchiver::unarchive(std::span<const std::uint8_t>(data, size)).err,
                                   "the harness looks for crashes only; refusing the input is a fine outcome");
    return 0;
}
