/*
 * Gives DTX message types their names, turns the auxiliary primitive dictionary into bytes and
 * back, and renders headers and messages as text for logs. toBytes writes each pair as a null key
 * tag followed by a typed value and fails on anything it cannot encode. decodeAuxiliary reads
 * entries two at a time (a key, then its value) through readEntry and stops at the first cut or
 * unknown entry. Only after that does it copy the complete pairs into the parallel values and
 * valueTypes lists.
 */
#include "tetherkit/ios/dtx_codec/message.h"

#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include <cctype>

namespace tetherkit::dtx {
namespace {

// Returns null for types outside the named set, so each caller picks its own fallback:
// messageTypeText gives "unknown type N" and Message::text gives "Unknown:N".
const char* typeName(std::uint32_t type)
{
    switch (type) {
    case Ack:
        return "Ack";
    case UnknownType1:
        return "UnknownType1";
    case Methodinvocation:
        return "Methodinvocation";
    case ResponseWithReturnValueInPayload:
        return "ResponseWithReturnValueInPayload";
    case ErrorReply:
        return "Error";
    case LZ4Compressed:
        return "LZ4Compressed";
    default:
        return nullptr;
    }
}

} // namespace

std::string messageTypeText(std::uint32_t type)
{
    const char* name = typeName(type);
    // A type with no name reads as text, e.g. 5 becomes "unknown type 5".
    return name ? name : base::format("unknown type %d", type);
}

bool carriesArchive(std::uint32_t type)
{
    // Payloads of Ack, type 1 and LZ4Compressed messages are not keyed archives.
    return type == Methodinvocation || type == ResponseWithReturnValueInPayload || type == ErrorReply;
}

void PrimitiveDictionary::addInt32(std::uint64_t number)
{
    // Keeps only the low 32 bits, e.g. 0x1_0000_0002 is stored as 2, but holds it as a 64-bit
    // Value so toBytes can read it the same way readEntry produces type-3 values.
    keyValuePairs.push_back(
        {PrimitiveNull, {}, PrimitiveUint32, Value(static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)))});
}

void PrimitiveDictionary::addBytes(Bytes bytes)
{
    keyValuePairs.push_back({PrimitiveNull, {}, PrimitiveBytes, Value(std::move(bytes))});
}

base::Error PrimitiveDictionary::addNsKeyedArchivedObject(const Value& value)
{
    auto archive = nskeyedarchiver::archiveBin(value);
    if (archive.err) {
        return archive.err;
    }
    addBytes(std::move(archive.value));
    return {};
}

base::Result<Bytes> PrimitiveDictionary::toBytes() const
{
    Bytes out;
    for (const auto& pair : keyValuePairs) {
        // A pair with any key type other than null fails the whole encoding, and no partial bytes
        // are returned.
        if (pair.keyType != PrimitiveNull) {
            return {
                {},
                base::errorf("Encoding primitive dictionary keys is not supported. Unknown type: %d", pair.keyType)};
        }
        // Each entry starts with a 4-byte null key tag, then the value's tag and its data.
        base::appendU32LE(out, PrimitiveNull);
        switch (pair.valueType) {
        case PrimitiveNull:
            base::appendU32LE(out, PrimitiveNull);
            break;
        case PrimitiveUint32: {
            const auto* number = pair.value.get<std::uint64_t>();
            base::appendU32LE(out, PrimitiveUint32);
            // A type-3 pair whose Value does not hold a 64-bit number is written as 0 instead of
            // failing.
            base::appendU32LE(out, number ? static_cast<std::uint32_t>(*number) : 0);
            break;
        }
        case PrimitiveBytes: {
            static const Bytes none;
            const auto* bytes = pair.value.get<Bytes>();
            const Bytes& data = bytes ? *bytes : none;
            base::appendU32LE(out, PrimitiveBytes);
            // The length is 32-bit. A 3-byte string takes 4 (key) + 4 (tag) + 4 (length) + 3 = 15
            // bytes.
            base::appendU32LE(out, static_cast<std::uint32_t>(data.size()));
            base::appendBytes(out, data);
            break;
        }
        default:
            // Text and int64 entries can be decoded by readEntry but are rejected here.
            return {{}, base::errorf("Unknown DtxPrimitiveDictionaryType: %d ", pair.valueType)};
        }
    }
    return {std::move(out), {}};
}

namespace {

// One entry (type and data) from the front of the bytes.
base::Error readEntry(base::ByteView bytes, std::uint32_t& type, Value& value, std::size_t& used)
{
    if (bytes.size() < 4) {
        return base::errorf("insufficient bytes: need at least 4, got %d", bytes.size());
    }
    type = base::loadU32LE(bytes.data());
    switch (type) {
    case PrimitiveText:
    case PrimitiveBytes: {
        if (bytes.size() < 8) {
            return base::errorf("insufficient bytes for length field: need 8, got %d", bytes.size());
        }
        // The length is widened to 64 bits so that length + 8 cannot wrap for a length near 2^32.
        const std::uint64_t length = base::loadU32LE(bytes.data() + 4);
        if (bytes.size() < length + 8) {
            return base::errorf("insufficient bytes for data: need %d, got %d", length + 8, bytes.size());
        }
        const auto data = bytes.subspan(8, length);
        if (type == PrimitiveText) {
            value = std::string(base::asText(data));
        } else {
            value = Bytes(data.begin(), data.end());
        }
        // The text "abc" uses 8 + 3 = 11 bytes: tag, length, data.
        used = 8 + length;
        return {};
    }
    case PrimitiveUint32:
        if (bytes.size() < 8) {
            return base::errorf("insufficient bytes for uint32: need 8, got %d", bytes.size());
        }
        value = static_cast<std::uint64_t>(base::loadU32LE(bytes.data() + 4));
        used = 8;
        return {};
    case PrimitiveInt64:
        if (bytes.size() < 12) {
            return base::errorf("insufficient bytes for int64: need 12, got %d", bytes.size());
        }
        // The int64 entry is read as an unsigned 64-bit number.
        value = base::loadU64LE(bytes.data() + 4);
        used = 12;
        return {};
    case PrimitiveNull:
        value = Value();
        // A null entry is only its 4-byte tag, with no data.
        used = 4;
        return {};
    default:
        // An unknown tag leaves its size unknown, so decoding cannot skip the entry and has to
        // stop.
        return base::errorf("unknown DtxPrimitiveDictionaryType: %d  rawbytes:%x", type, bytes.subspan(4));
    }
}

} // namespace

PrimitiveDictionary decodeAuxiliary(base::ByteView bytes)
{
    PrimitiveDictionary dict;
    // Fewer than 4 bytes left ends the loop without a warning, and the trailing 1–3 bytes are
    // ignored.
    while (bytes.size() >= 4) {
        PrimitiveKeyValuePair pair;
        std::size_t used = 0;
        if (auto err = readEntry(bytes, pair.keyType, pair.key, used)) {
            golog::warn("DecodeAuxiliary: error reading key entry", "module", "tetherkit/dtx_codec", "error", err);
            break;
        }
        bytes = bytes.subspan(used);
        // The key was read but there is no room for a value, so this half pair is dropped.
        if (bytes.size() < 4) {
            golog::warn("DecodeAuxiliary: insufficient bytes for value entry", "module", "tetherkit/dtx_codec");
            break;
        }
        if (auto err = readEntry(bytes, pair.valueType, pair.value, used)) {
            golog::warn("DecodeAuxiliary: error reading value entry", "module", "tetherkit/dtx_codec", "error", err);
            break;
        }
        bytes = bytes.subspan(used);
        dict.keyValuePairs.push_back(std::move(pair));
    }
    // These are filled after the loop, so they mirror only the complete pairs, in order.
    for (const auto& pair : dict.keyValuePairs) {
        dict.values.push_back(pair.value);
        dict.valueTypes.push_back(pair.valueType);
    }
    return dict;
}

std::string PayloadHeader::text() const
{
    // Flags are printed in upper-case hex, e.g. 0x1a becomes "1A".
    std::string hex = base::format("%x", flags);
    for (char& c : hex) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return base::format("[PayloadHeader MessageType: %s AuxilaryLength: %d, TotalPayloadLength: %d, Flags 0x%s]",
                        messageTypeText(messageType), auxiliaryLength, totalPayloadLength, hex);
}

std::string AuxiliaryHeader::text() const
{
    return base::format("BufSiz:%d Unknown:%d AuxSiz:%d Unknown2:%d", bufferSize, unknown, auxiliarySize, unknown2);
}

std::uint32_t Message::payloadLength() const
{
    // Prevents unsigned wrap when the auxiliary length exceeds the total, e.g. a total of 100 and
    // an auxiliary length of 120 gives 0.
    return payloadHeader.totalPayloadLength >= payloadHeader.auxiliaryLength
               ? payloadHeader.totalPayloadLength - payloadHeader.auxiliaryLength
               : 0;
}

std::string Message::text() const
{
    const char* name = typeName(payloadHeader.messageType);
    // The conversation index follows the identifier after a dot, and "e" marks a message that
    // expects a reply.
    return base::format("i%d.%d%s c%d t:%s mlen:%d aux_len%d paylen%d", identifier, conversationIndex,
                        expectsReply ? "e" : "", channelCode,
                        name ? std::string(name) : base::format("Unknown:%d", payloadHeader.messageType), messageLength,
                        payloadHeader.auxiliaryLength, payloadLength());
}

} // namespace tetherkit::dtx
