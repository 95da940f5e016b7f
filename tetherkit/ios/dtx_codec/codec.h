#pragma once
#include "tetherkit/base/io.h"
#include "tetherkit/ios/dtx_codec/message.h"

#include <span>

namespace tetherkit::dtx {

// The whole encoded message; fails only when the auxiliary dictionary cannot be encoded.
base::Result<Bytes> encode(std::uint32_t identifier, std::uint32_t conversationIndex, std::uint32_t channelCode,
                           bool expectsReply, std::uint32_t messageType, base::ByteView payload,
                           const PrimitiveDictionary& auxiliary);

// The 48-byte acknowledgement of a received message.
Bytes buildAckMessage(const Message& message);

// Reads exactly one message or fragment from the stream. Each part is read with one exact-length read after its
// announced length has been checked against the limit; stream failures come back unchanged.
base::Result<Message> readMessage(base::Reader& stream);

// A decode failure of the buffer decoder: out of sync (no magic) or incomplete (more bytes needed).
struct [[nodiscard]] DecodeResult {
    Message message;
    base::ByteView rest;
    base::Error err;
    bool outOfSync = false;
    bool incomplete = false;
};
DecodeResult decodeNonBlocking(base::ByteView bytes);

// A type 0x707 payload ("bv41" blocks after the decompressed size) to its bytes; blocks decode one by one.
base::Result<Bytes> decompress(base::ByteView bytes);

} // namespace tetherkit::dtx
