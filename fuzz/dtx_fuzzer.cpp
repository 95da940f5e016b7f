// Garbled DTX input must fail cleanly: the stream decoder, the buffer decoder, the auxiliary dictionary and the
// decompressor over arbitrary bytes.
#include "fuzz/quiet_golog.h"
#include "tetherkit/base/io.h"
#include "tetherkit/ios/dtx_codec/codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::quietDeviceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tetherkit;
    const base::ByteView bytes(data, size);
    base::SpanReader reader(bytes);
    while (!dtx::readMessage(reader).err) {
    }
    base::ByteView rest = bytes;
    for (;;) {
        auto decoded = dtx::decodeNonBlocking(rest);
        if (decoded.err || decoded.rest.size() >= rest.size()) {
            break;
        }
        rest = decoded.rest;
    }
    dtx::decodeAuxiliary(bytes);
    base::ignoreFailure(dtx::decompress(bytes).err,
                        "the harness looks for crashes only; refusing the input is a fine outcome");
    return 0;
}
