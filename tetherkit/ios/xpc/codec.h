#pragma once
// RemoteXPC message codec: a 24-byte wrapper, optionally followed by a body holding one dictionary.
//
//   encodeMessage(writer, {0x1, xpc::Dictionary{}, 0});    // 32 + 12 bytes, written as wrapper+header, then body
//   auto m = decodeMessage(reader);                        // reader must deliver exactly the bytes asked for
//   auto m = decodeMessageBytes(span);                     // pure: decode from memory (fuzzing, tests)
//
// Decoding never trusts a length: every count and length is checked against the bytes left in the body, the
// body is capped at kMaxBodyLength and nesting at kMaxDepth.
#include "tetherkit/base/io.h"
#include "tetherkit/ios/xpc/value.h"

#include <optional>

namespace tetherkit::xpc {

inline constexpr std::uint32_t kWrapperMagic = 0x29B00B92;
inline constexpr std::uint32_t kBodyMagic = 0x42133742;
inline constexpr std::uint32_t kBodyVersion = 5;
inline constexpr std::uint64_t kMaxBodyLength = 16 * 1024 * 1024;
inline constexpr int kMaxDepth = 64;

struct Message {
    std::uint32_t Flags = 0;
    std::optional<Dictionary> Body; // absent differs from an empty dictionary
    std::uint64_t Id = 0;
};

base::Error encodeMessage(base::Writer& writer, const Message& message);
base::Result<Message> decodeMessage(base::Reader& reader);
// The same as decodeMessage over a byte span; bytes after the message are ignored.
base::Result<Message> decodeMessageBytes(base::ByteView bytes);

// One object in its wire form, and back (from a body's bytes).
base::Result<base::Bytes> encodeObject(const Value& value);
base::Result<Value> decodeObjectBytes(base::ByteView bytes);

} // namespace tetherkit::xpc
