#pragma once
// DTX messages: a 32-byte header, a 16-byte payload header, an optional auxiliary part (the primitive dictionary)
// and an optional payload (a keyed archive for the types that carry one). All integers little-endian.
#include "tetherkit/base/bytes.h"
#include "tetherkit/base/error.h"
#include "tetherkit/base/format.h"
#include "tetherkit/ios/nskeyedarchiver/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tetherkit::dtx {

using base::Bytes;
using nskeyedarchiver::Value;

inline constexpr std::uint32_t kMagic = 0x1F3D5B79;
inline constexpr std::size_t kHeaderLength = 32;
inline constexpr std::size_t kPayloadHeaderLength = 16;
inline constexpr std::size_t kAuxiliaryHeaderLength = 16;
// Largest auxiliary part, payload, fragment body and decompressed size (+100) accepted: 2^28 bytes.
inline constexpr std::uint64_t kMaxPartLength = 268'435'456;

enum MessageType : std::uint32_t {
    Ack = 0,
    UnknownType1 = 1,
    Methodinvocation = 2,
    ResponseWithReturnValueInPayload = 3,
    ErrorReply = 4,
    LZ4Compressed = 0x707,
};

// "Ack", "Methodinvocation", ... or "unknown type %d".
std::string messageTypeText(std::uint32_t type);
// True for the types whose payload is a keyed archive; other payloads stay raw bytes.
bool carriesArchive(std::uint32_t type);

enum PrimitiveType : std::uint32_t {
    PrimitiveText = 1,
    PrimitiveBytes = 2,
    PrimitiveUint32 = 3,
    PrimitiveInt64 = 6,
    PrimitiveNull = 10,
};

struct PrimitiveKeyValuePair {
    std::uint32_t keyType = PrimitiveNull;
    Value key;
    std::uint32_t valueType = PrimitiveNull;
    Value value;
};

// The auxiliary part: method arguments and channel-request parameters, each under a null key.
class PrimitiveDictionary {
public:
    // A 32-bit number (type 3).
    void addInt32(std::uint64_t number);
    // A byte string (type 2).
    void addBytes(Bytes bytes);
    // The keyed archive of the value as a byte string; fails only for a value the archiver cannot encode.
    base::Error addNsKeyedArchivedObject(const Value& value);
    void addPair(PrimitiveKeyValuePair pair) { keyValuePairs.push_back(std::move(pair)); }

    base::Result<Bytes> toBytes() const;
    bool empty() const { return keyValuePairs.empty(); }

    std::vector<PrimitiveKeyValuePair> keyValuePairs;
    // Filled by decodeAuxiliary: the values and their types, in order.
    std::vector<Value> values;
    std::vector<std::uint32_t> valueTypes;
};

// Entry bytes to a dictionary; a cut or unknown entry ends decoding with a warn line, keeping the pairs before it.
PrimitiveDictionary decodeAuxiliary(base::ByteView bytes);

struct PayloadHeader {
    std::uint32_t messageType = 0;
    std::uint32_t auxiliaryLength = 0;
    std::uint32_t totalPayloadLength = 0;
    std::uint32_t flags = 0;
    std::string text() const;
};

struct AuxiliaryHeader {
    std::uint32_t bufferSize = 0;
    std::uint32_t unknown = 0;
    std::uint32_t auxiliarySize = 0;
    std::uint32_t unknown2 = 0;
    std::string text() const;
};

struct Message {
    std::uint16_t fragments = 1;
    std::uint16_t fragmentIndex = 0;
    std::uint32_t messageLength = 0;
    std::uint32_t identifier = 0;
    std::uint32_t conversationIndex = 0;
    std::uint32_t channelCode = 0;
    bool expectsReply = false;
    PayloadHeader payloadHeader;
    nskeyedarchiver::List payload;
    AuxiliaryHeader auxiliaryHeader;
    PrimitiveDictionary auxiliary;
    Bytes rawBytes;
    // What a fragment contributes: the header of a first fragment, the body of a later one.
    Bytes fragmentBytes;

    bool isFragmented() const { return fragments >= 2; }
    bool isFirstFragment() const { return fragments >= 2 && fragmentIndex == 0; }
    bool isLastFragment() const { return fragments >= 2 && fragments - fragmentIndex == 1; }
    // Total payload length minus auxiliary length, or 0.
    std::uint32_t payloadLength() const;
    // "i5.0e c0 t:Methodinvocation mlen:123 aux_len0 paylen107"
    std::string text() const;
    base::FmtValue fmt() const { return {text(), text(), "dtx.Message"}; }
};

} // namespace tetherkit::dtx
