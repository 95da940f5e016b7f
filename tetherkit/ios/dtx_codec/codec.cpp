/*
 * Turns DTX messages into bytes and back. encode and buildAckMessage lay out a 32-byte header, a
 * 16-byte payload header, an optional 16-byte auxiliary header followed by the encoded auxiliary
 * dictionary, and then the payload. readMessage takes one message or fragment from a blocking
 * stream, part by part, and checks each announced length against kMaxPartLength before it reads.
 * decodeNonBlocking parses the same layout from a byte buffer and reports whether more bytes are
 * needed or the magic was lost. Both pass payload bytes to parsePayload, which unarchives keyed
 * archives and inflates LZ4 payloads through decompress.
 */
#include "tetherkit/ios/dtx_codec/codec.h"

#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include <algorithm>
#include <cstring>
#include <lz4.h>

namespace tetherkit::dtx {
namespace {

// Always writes the header of a single, unfragmented message (index 0 of a count of 1).
// messageLength counts only the bytes after this 32-byte header.
void appendHeader(Bytes& out, std::uint32_t messageLength, std::uint32_t identifier, std::uint32_t conversationIndex,
                  std::uint32_t channelCode, bool expectsReply)
{
    base::appendU32LE(out, kMagic);
    base::appendU32LE(out, kHeaderLength);
    base::appendU16LE(out, 0); // fragment index
    base::appendU16LE(out, 1); // fragment count
    base::appendU32LE(out, messageLength);
    base::appendU32LE(out, identifier);
    base::appendU32LE(out, conversationIndex);
    base::appendU32LE(out, channelCode);
    base::appendU32LE(out, expectsReply ? 1 : 0);
}

// Needs at least 32 bytes at p and reads from offset 8 on. The magic and header-length words at
// offsets 0 and 4 are left for the callers to check. expectsReply is true only when the word is
// exactly 1, so any other non-zero value reads as false.
void parseHeader(const std::uint8_t* p, Message& m)
{
    m.fragmentIndex = base::loadU16LE(p + 8);
    m.fragments = base::loadU16LE(p + 10);
    m.messageLength = base::loadU32LE(p + 12);
    m.identifier = base::loadU32LE(p + 16);
    m.conversationIndex = base::loadU32LE(p + 20);
    m.channelCode = base::loadU32LE(p + 24);
    m.expectsReply = base::loadU32LE(p + 28) == 1;
}

// The payload header and the auxiliary header are both four little-endian 32-bit words, in field order.
template <class FourWordHeader>
FourWordHeader parseFourWords(const std::uint8_t* p)
{
    return {base::loadU32LE(p), base::loadU32LE(p + 4), base::loadU32LE(p + 8), base::loadU32LE(p + 12)};
}

// The caller must make sure that p holds at least 4 bytes; the error shows those first four bytes.
base::Error wrongMagic(const std::uint8_t* p)
{
    return base::errorf("Wrong Magic: %x", base::ByteView(p, 4));
}

// The payload objects by message type: a keyed archive for the types that carry one, the decompressed bytes of a
// compressed payload, the raw bytes otherwise.
base::Error parsePayload(std::uint32_t type, base::ByteView bytes, nskeyedarchiver::List& out)
{
    // A failed decompression is not an error. The message is still delivered, with its compressed
    // bytes as the single payload value.
    if (type == LZ4Compressed) {
        auto decompressed = decompress(bytes);
        if (decompressed.err) {
            golog::info("skipping lz4 compressed msg", "module", "tetherkit/dtx_codec", "bytes", bytes.size(), "error",
                        decompressed.err);
            out = {Value(Bytes(bytes.begin(), bytes.end()))};
            return {};
        }
        golog::info("lz4 decompressed message", "module", "tetherkit/dtx_codec", "compressed", bytes.size(),
                    "uncompressed", decompressed.value.size());
        out = {Value(std::move(decompressed.value))};
        return {};
    }
    if (!carriesArchive(type)) {
        out = {Value(Bytes(bytes.begin(), bytes.end()))};
        return {};
    }
    // Unlike a bad LZ4 payload, an archive that fails to decode fails the whole message.
    auto objects = nskeyedarchiver::unarchive(bytes);
    if (objects.err) {
        return objects.err;
    }
    out = std::move(objects.value);
    return {};
}

// Reads exactly n bytes. Parts up to 1 MiB (every part of a location call) take one read into a buffer of
// exactly that size; larger announced parts grow with the data that really arrives, so a peer cannot make us
// commit hundreds of megabytes by announcing them.
base::Error readExact(base::Reader& stream, Bytes& into, std::size_t n)
{
    // Example: with n = 3 MiB the buffer grows to 1, 2 and then 3 MiB, and each step is filled
    // before the next one. With n = 0 the loop never runs and into is left empty.
    constexpr std::size_t kStep = 1 << 20;
    into.clear();
    while (into.size() < n) {
        const std::size_t done = into.size();
        into.resize(done + std::min(kStep, n - done));
        if (auto err = base::readFull(stream, std::span<std::uint8_t>(into).subspan(done)).err) {
            // End of stream before the first byte stays plain EOF, a clean end between messages.
            // An EOF once some bytes have arrived becomes unexpected EOF, because a part was cut
            // short.
            return done > 0 && err.is(base::errEOF()) ? base::errUnexpectedEOF() : err;
        }
    }
    return {};
}

} // namespace

// The announced length is worked out in 64 bits, so a huge payload cannot wrap past the range
// check. Example: with no auxiliary dictionary and a 10-byte payload, the length is 16 + 10 = 26.
// With a 20-byte dictionary it is 16 + 16 + 20 + 10 = 62.
base::Result<Bytes> encode(std::uint32_t identifier, std::uint32_t conversationIndex, std::uint32_t channelCode,
                           bool expectsReply, std::uint32_t messageType, base::ByteView payload,
                           const PrimitiveDictionary& auxiliary)
{
    auto aux = auxiliary.toBytes();
    if (aux.err) {
        return {{}, aux.err};
    }
    const std::uint64_t a = aux.value.size();
    const std::uint64_t p = payload.size();
    const std::uint64_t messageLength = a == 0 ? 16 + p : 16 + 16 + a + p;
    if (messageLength > UINT32_MAX) {
        return {{}, base::errorf("dtx message length %d out of range", messageLength)};
    }
    Bytes out;
    out.reserve(messageLength + kHeaderLength);
    appendHeader(out, static_cast<std::uint32_t>(messageLength), identifier, conversationIndex, channelCode,
                 expectsReply);
    // auxiliaryLength covers the 16-byte auxiliary header plus the dictionary, and the third word
    // adds the payload to it. Example: a = 20 and p = 10 give 36 and 46. The fourth word is always
    // zero.
    const std::uint32_t auxiliaryLength = a == 0 ? 0 : static_cast<std::uint32_t>(a + 16);
    base::appendU32LE(out, messageType);
    base::appendU32LE(out, auxiliaryLength);
    base::appendU32LE(out, static_cast<std::uint32_t>(auxiliaryLength + p));
    base::appendU32LE(out, 0);
    // The auxiliary header is four words. The third gives the dictionary size alone, without the
    // 16 bytes of the auxiliary header.
    if (a != 0) {
        base::appendU32LE(out, 0x1F0);
        base::appendU32LE(out, 0);
        base::appendU32LE(out, static_cast<std::uint32_t>(a));
        base::appendU32LE(out, 0);
        base::appendBytes(out, aux.value);
    }
    base::appendBytes(out, payload);
    return {std::move(out), {}};
}

// Builds 48 bytes: a header announcing 16 bytes, then an all-zero payload header, so the message
// type and lengths are 0. It keeps the identifier and channel, raises the conversation index by
// one, and clears expectsReply so that the acknowledgement is never acknowledged in turn.
Bytes buildAckMessage(const Message& message)
{
    Bytes out;
    out.reserve(48);
    appendHeader(out, 16, message.identifier, message.conversationIndex + 1, message.channelCode, false);
    out.insert(out.end(), 16, 0);
    return out;
}

base::Result<Message> readMessage(base::Reader& stream)
{
    Message m;
    Bytes header;
    if (auto err = readExact(stream, header, kHeaderLength)) {
        return {{}, err};
    }
    if (base::loadU32LE(header.data()) != kMagic) {
        return {{}, wrongMagic(header.data())};
    }
    parseHeader(header.data(), m);
    // A first fragment is returned with only its header in fragmentBytes; nothing after the header
    // is read here.
    if (m.isFirstFragment()) {
        m.fragmentBytes = std::move(header);
        return {std::move(m), {}};
    }
    // A later fragment is kept as raw bytes of the announced length, for reassembly. It is not
    // parsed here.
    if (m.isFragmented()) {
        if (m.messageLength > kMaxPartLength) {
            return {
                {},
                base::errorf("dtx fragment message length %d out of range (max %d)", m.messageLength, kMaxPartLength)};
        }
        if (auto err = readExact(stream, m.fragmentBytes, m.messageLength)) {
            return {{}, err};
        }
        return {std::move(m), {}};
    }
    Bytes part;
    if (auto err = readExact(stream, part, kPayloadHeaderLength)) {
        return {{}, err};
    }
    m.payloadHeader = parseFourWords<PayloadHeader>(part.data());
    // The auxiliary header and dictionary are present only when the payload header announces them.
    // The size limit is checked before the read allocates anything.
    if (m.payloadHeader.auxiliaryLength != 0) {
        if (auto err = readExact(stream, part, kAuxiliaryHeaderLength)) {
            return {{}, err};
        }
        m.auxiliaryHeader = parseFourWords<AuxiliaryHeader>(part.data());
        if (m.auxiliaryHeader.auxiliarySize > kMaxPartLength) {
            return {{},
                    base::errorf("dtx auxiliary size %d out of range (max %d)", m.auxiliaryHeader.auxiliarySize,
                                 kMaxPartLength)};
        }
        if (auto err = readExact(stream, part, m.auxiliaryHeader.auxiliarySize)) {
            return {{}, err};
        }
        m.auxiliary = decodeAuxiliary(part);
    }
    // The payload is read only when it is non-zero and within the limit, and then it is decoded
    // according to the message type in the payload header.
    const std::uint32_t payloadLength = m.payloadLength();
    if (payloadLength != 0) {
        if (payloadLength > kMaxPartLength) {
            return {{}, base::errorf("dtx payload length %d out of range (max %d)", payloadLength, kMaxPartLength)};
        }
        if (auto err = readExact(stream, part, payloadLength)) {
            return {{}, err};
        }
        if (auto err = parsePayload(m.payloadHeader.messageType, part, m.payload)) {
            return {{}, err};
        }
    }
    return {std::move(m), {}};
}

// There are three kinds of failure. incomplete means the caller should append more bytes and call
// again. outOfSync means the buffer does not start with the magic. A header-length mismatch or a
// payload error sets only err. On success, rest holds the bytes after this message.
DecodeResult decodeNonBlocking(base::ByteView bytes)
{
    DecodeResult r;
    const auto incomplete = [&](const char* text) {
        r.err = base::Error::make(text);
        r.incomplete = true;
        return r;
    };
    if (bytes.size() < 4) {
        return incomplete("Less than 4 bytes");
    }
    if (base::loadU32LE(bytes.data()) != kMagic) {
        r.err = wrongMagic(bytes.data());
        r.outOfSync = true;
        return r;
    }
    if (bytes.size() < kHeaderLength) {
        return incomplete("Less than 32 bytes");
    }
    // The magic is checked before the length, so that a 4-byte buffer can already be judged out of
    // sync.
    if (base::loadU32LE(bytes.data() + 4) != kHeaderLength) {
        r.err = base::errorf("Incorrect Header length, should be 32: %x", bytes.subspan(4, 4));
        return r;
    }
    Message& m = r.message;
    parseHeader(bytes.data(), m);
    if (m.isFirstFragment()) {
        m.fragmentBytes.assign(bytes.begin(), bytes.begin() + kHeaderLength);
        r.rest = bytes.subspan(kHeaderLength);
        return r;
    }
    // The end of the message is computed in 64 bits, so that a messageLength near UINT32_MAX plus
    // the 32-byte header cannot wrap.
    const std::uint64_t end = std::uint64_t{m.messageLength} + kHeaderLength;
    if (m.isFragmented()) {
        if (bytes.size() < end) {
            return incomplete("Fragment lacks bytes");
        }
        m.fragmentBytes.assign(bytes.begin() + kHeaderLength, bytes.begin() + end);
        r.rest = bytes.subspan(end);
        return r;
    }
    if (bytes.size() < kHeaderLength + kPayloadHeaderLength) {
        return incomplete("Payload Header missing");
    }
    m.payloadHeader = parseFourWords<PayloadHeader>(bytes.data() + kHeaderLength);
    const std::uint64_t auxiliaryLength = m.payloadHeader.auxiliaryLength;
    if (auxiliaryLength != 0) {
        // 64 is the 32-byte header plus the payload header plus the auxiliary header.
        // auxiliaryLength includes the auxiliary header, so the dictionary runs from 64 to 48 +
        // auxiliaryLength. Example: an auxiliaryLength of 36 gives bytes 64 to 84, 20 bytes.
        if (bytes.size() < 64) {
            return incomplete("Aux Header missing");
        }
        m.auxiliaryHeader = parseFourWords<AuxiliaryHeader>(bytes.data() + 48);
        if (bytes.size() < auxiliaryLength + 48) {
            return incomplete("Aux Payload missing");
        }
        // An auxiliaryLength below 16 cannot even hold its own header, so no dictionary is
        // decoded.
        if (auxiliaryLength >= 16) {
            m.auxiliary = decodeAuxiliary(bytes.subspan(64, auxiliaryLength + 48 - 64));
        }
    }
    if (bytes.size() < end) {
        return incomplete("Payload missing");
    }
    // rawBytes keeps the whole message, header included, and the payload is then cut from this
    // copy.
    m.rawBytes.assign(bytes.begin(), bytes.begin() + end);
    // A payload exists only when the total is larger than the auxiliary part. It starts right
    // after the auxiliary section (48 + auxiliaryLength), or at 48 when there is none.
    if (auxiliaryLength < m.payloadHeader.totalPayloadLength) {
        std::uint64_t start = 0;
        if (auxiliaryLength != 0) {
            start = auxiliaryLength + 48;
        } else if (m.payloadHeader.totalPayloadLength > 0) {
            start = 48;
        }
        // The payload lies inside the announced message; bytes outside it are not this message's.
        start = std::min<std::uint64_t>(start, end);
        if (auto err =
                parsePayload(m.payloadHeader.messageType, base::ByteView(m.rawBytes).subspan(start), m.payload)) {
            r.err = err;
            return r;
        }
    }
    r.rest = bytes.subspan(end);
    return r;
}

// The input is a 4-byte little-endian uncompressed size followed by "bv41" blocks. Each block has
// a 12-byte header with its compressed size at offset 8, and the data follows. The loop stops at
// the first four bytes that are not "bv41", and anything after that is ignored.
base::Result<Bytes> decompress(base::ByteView bytes)
{
    if (bytes.size() < 4) {
        return {{}, base::errorf("lz4 decompress: need at least 4 bytes, got %d", bytes.size())};
    }
    const std::uint64_t size = base::loadU32LE(bytes.data());
    base::ByteView rest = bytes.subspan(4);
    if (rest.size() < 4) {
        return {{}, base::errorf("lz4 decompress: need at least 4 bytes for magic, got %d", rest.size())};
    }
    std::vector<base::ByteView> blocks;
    while (rest.size() >= 4 && std::memcmp(rest.data(), "bv41", 4) == 0) {
        if (rest.size() < 12) {
            return {{}, base::errorf("lz4 decompress: truncated bv41 header, need 12 bytes, got %d", rest.size())};
        }
        const std::uint64_t compressed = base::loadU32LE(rest.data() + 8);
        if (compressed > rest.size() - 12) {
            return {{},
                    base::errorf("lz4 decompress: compressed size %d exceeds remaining %d bytes", compressed,
                                 rest.size() - 12)};
        }
        blocks.push_back(rest.subspan(12, compressed));
        rest = rest.subspan(12 + compressed);
    }
    // The announced size is checked against the limit before anything is allocated. 100 bytes of
    // slack are added.
    if (size + 100 > kMaxPartLength) {
        return {{}, base::errorf("lz4 decompress: uncompressed size %d exceeds maximum %d", size, kMaxPartLength)};
    }
    // LZ4 expands at most 255-fold: a size announcement beyond that cannot be met and is not allocated.
    std::uint64_t compressedTotal = 0;
    for (const auto block : blocks) {
        compressedTotal += block.size();
    }
    // Example: 1000 compressed bytes give at most 255100 output bytes, even if the header
    // announces more.
    Bytes out(std::min<std::uint64_t>(size + 100, compressedTotal * 255 + 100));
    std::size_t produced = 0;
    // Each block is its own LZ4 block; earlier output serves as the dictionary for blocks that refer back.
    for (const auto block : blocks) {
        // LZ4_decompress_safe_usingDict returns a negative count on malformed input, or when the
        // output would not fit in the bytes left in out, so a block can never write past the
        // buffer.
        const int n = LZ4_decompress_safe_usingDict(
            reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data() + produced),
            static_cast<int>(block.size()), static_cast<int>(out.size() - produced),
            reinterpret_cast<const char*>(out.data()), static_cast<int>(produced));
        if (n < 0) {
            return {{}, base::errorf("lz4 decompress: corrupt block at output offset %d", produced)};
        }
        produced += static_cast<std::size_t>(n);
    }
    // The result is trimmed to what was really produced. It can be shorter than the announced
    // size, because that size is not compared with the output.
    out.resize(produced);
    return {std::move(out), {}};
}

} // namespace tetherkit::dtx
