/*
 * Tests the DTX message codec. The encode tests read the produced header fields at fixed offsets
 * and check auxiliary dictionary sizes and refusals and the 48-byte ack. readMessage is checked on
 * a bad magic, on size limits it applies before reading, on cut streams and on raw payloads;
 * decodeAuxiliary keeps the pairs it read before a cut. decodeNonBlocking is checked on partial
 * buffers, and decompress on LZ4 blocks made by compressedPayload(). The last test pins the text
 * forms used in logs.
 */
#include "tetherkit/ios/dtx_codec/codec.h"
#include "tetherkit/ios/golog/golog.h"

#include "tests/tetherkit/dtx_codec/archived.h"

#include <gtest/gtest.h>
#include <lz4.h>

namespace tetherkit::dtx {
namespace {

// Records an encode failure without stopping the test and returns whatever value came back.
Bytes encoded(std::uint32_t id, std::uint32_t conversation, std::uint32_t channel, bool reply, std::uint32_t type,
              const Bytes& payload, const PrimitiveDictionary& aux = {})
{
    auto result = encode(id, conversation, channel, reply, type, payload, aux);
    EXPECT_FALSE(result.err) << result.err.text();
    return result.value;
}

TEST(DtxEncode, InvocationWithoutArgumentsHasNoAuxiliaryPart)
{
    const Bytes selector = archiveOf("stopLocationSimulation");
    // Identifier 1, conversation 0, channel 1, expecting a reply, with the archived selector as
    // payload.
    const Bytes bytes = encoded(1, 0, 1, true, Methodinvocation, selector);
    const std::size_t p = selector.size();
    // The message header is 32 bytes (the value at offset 4) and the payload header fills offsets
    // 32 to 47, so with no auxiliary part the message is the payload plus 48.
    ASSERT_EQ(bytes.size(), p + 48);
    // After the magic and the header size come the fragment index (0) and the fragment count (1)
    // as 16-bit values, the same fields that LimitsCheckedBeforeReading sets at offsets 8 and 10.
    const Bytes header{0x79, 0x5B, 0x3D, 0x1F, 32, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    // The message length counts everything after the 32-byte header: the 16-byte payload header
    // plus the payload.
    EXPECT_EQ(base::loadU32LE(&bytes[12]), p + 16); // message length
    EXPECT_EQ(base::loadU32LE(&bytes[16]), 1u);     // identifier
    EXPECT_EQ(base::loadU32LE(&bytes[24]), 1u);     // channel
    EXPECT_EQ(base::loadU32LE(&bytes[28]), 1u);     // expects reply
    EXPECT_EQ(base::loadU32LE(&bytes[32]), 2u);     // type
    EXPECT_EQ(base::loadU32LE(&bytes[36]), 0u);     // auxiliary length
    EXPECT_EQ(base::loadU32LE(&bytes[40]), p);      // total payload length
}

TEST(DtxEncode, TwoArgumentsSizes)
{
    const Bytes selector = archiveOf("simulateLocationWithLatitude:longitude:");
    const Bytes x = archiveOf(48.85837);
    const Bytes y = archiveOf(2.29448);
    PrimitiveDictionary aux;
    aux.addBytes(x);
    aux.addBytes(y);
    const Bytes bytes = encoded(1, 0, 1, true, Methodinvocation, selector, aux);
    // Each auxiliary entry is a key type, a value type and a length (12 bytes) plus its data. The
    // auxiliary part adds a 16-byte auxiliary header (offsets 48 to 63, with the entries' size at
    // 56), so the auxiliary length is a + 16 and the message length is 16 + (a + 16) + selector.
    const std::size_t a = 2 * (4 + 4 + 4) + x.size() + y.size();
    EXPECT_EQ(base::loadU32LE(&bytes[12]), a + selector.size() + 32);
    EXPECT_EQ(base::loadU32LE(&bytes[36]), a + 16);
    EXPECT_EQ(base::loadU32LE(&bytes[40]), a + 16 + selector.size());
    EXPECT_EQ(base::loadU32LE(&bytes[48]), 0x1F0u);
    EXPECT_EQ(base::loadU32LE(&bytes[56]), a);
    EXPECT_EQ(base::loadU32LE(&bytes[64]), 10u); // null key
    EXPECT_EQ(base::loadU32LE(&bytes[68]), 2u);  // byte-string value
    EXPECT_EQ(base::loadU32LE(&bytes[72]), x.size());

    // Decoding gives back the selector and both arguments.
    base::SpanReader reader(bytes);
    // The payload comes back unarchived as a string, while the auxiliary values stay archive bytes
    // and are unarchived by hand.
    auto read = readMessage(reader);
    ASSERT_FALSE(read.err) << read.err.text();
    ASSERT_EQ(read.value.payload.size(), 1u);
    EXPECT_EQ(*read.value.payload[0].get<std::string>(), "simulateLocationWithLatitude:longitude:");
    ASSERT_EQ(read.value.auxiliary.values.size(), 2u);
    auto latitude = nskeyedarchiver::unarchive(*read.value.auxiliary.values[0].get<Bytes>());
    EXPECT_EQ(*latitude.value.at(0).get<double>(), 48.85837);
    // The text gives the identifier and conversation, an "e" when a reply is expected, then the
    // channel, the type, the message length, the auxiliary length and the payload length without
    // the auxiliary part.
    EXPECT_EQ(read.value.text(), "i1.0e c1 t:Methodinvocation mlen:" + std::to_string(a + selector.size() + 32) +
                                     " aux_len" + std::to_string(a + 16) + " paylen" + std::to_string(selector.size()));
    // One whole message in the buffer: its raw bytes are kept and nothing is left over.
    auto buffered = decodeNonBlocking(bytes);
    ASSERT_FALSE(buffered.err) << buffered.err.text();
    EXPECT_EQ(buffered.message.rawBytes, bytes);
    EXPECT_TRUE(buffered.rest.empty());
}

TEST(DtxEncode, AuxiliaryRefusals)
{
    PrimitiveDictionary keyed;
    // A pair whose key is not null is refused, and so is a text value.
    keyed.addPair({PrimitiveUint32, Value(std::uint64_t{1}), PrimitiveNull, {}});
    EXPECT_EQ(keyed.toBytes().err.text(), "Encoding primitive dictionary keys is not supported. Unknown type: 3");
    PrimitiveDictionary text;
    text.addPair({PrimitiveNull, {}, PrimitiveText, Value("x")});
    EXPECT_EQ(text.toBytes().err.text(), "Unknown DtxPrimitiveDictionaryType: 1 ");
}

TEST(DtxAck, FortyEightBytes)
{
    Message received;
    received.identifier = 7;
    received.conversationIndex = 0;
    received.channelCode = 1;
    const Bytes ack = buildAckMessage(received);
    // The ack is a 32-byte header with message length 16, the received identifier and channel, and
    // the conversation field set to 1 where the received one was 0, followed by an all-zero
    // payload header.
    const Bytes expected{0x79, 0x5B, 0x3D, 0x1F, 32, 0, 0, 0, 0, 0, 1, 0, 16, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0,
                         1,    0,    0,    0,    0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ack, expected);
}

TEST(DtxRead, WrongMagic)
{
    // Thirty-two bytes, so only the magic is wrong. Besides the error, decodeNonBlocking flags the
    // buffer as out of sync rather than incomplete.
    Bytes bytes(32, 0);
    bytes[0] = 0xde;
    bytes[1] = 0xad;
    bytes[2] = 0xbe;
    bytes[3] = 0xef;
    base::SpanReader reader(bytes);
    EXPECT_EQ(readMessage(reader).err.text(), "Wrong Magic: deadbeef");
    auto buffered = decodeNonBlocking(bytes);
    EXPECT_EQ(buffered.err.text(), "Wrong Magic: deadbeef");
    EXPECT_TRUE(buffered.outOfSync);
}

TEST(DtxRead, LimitsCheckedBeforeReading)
{
    Bytes bytes = encoded(1, 0, 0, false, ResponseWithReturnValueInPayload, {});
    // The auxiliary header appended next announces 268435457 bytes of entries, one more than the
    // limit, and is refused before any entry is read.
    bytes[36] = 16; // auxiliary length
    base::appendU32LE(bytes, 0x1F0);
    base::appendU32LE(bytes, 0);
    base::appendU32LE(bytes, 268'435'457);
    base::appendU32LE(bytes, 0);
    base::SpanReader reader(bytes);
    EXPECT_EQ(readMessage(reader).err.text(), "dtx auxiliary size 268435457 out of range (max 268435456)");

    Bytes fragment = encoded(1, 0, 0, false, 0, {});
    // A continuation fragment (index 1 of 2) whose length field announces 536870912 bytes, past
    // the same limit.
    fragment[8] = 1;  // index 1
    fragment[10] = 2; // of 2
    base::storeU32LE(&fragment[12], 0x20000000);
    base::SpanReader fragmentReader(fragment);
    EXPECT_EQ(readMessage(fragmentReader).err.text(),
              "dtx fragment message length 536870912 out of range (max 268435456)");
}

TEST(DtxRead, LargeAnnouncementWithoutDataEndsAsCutStream)
{
    Bytes bytes = encoded(1, 0, 0, false, ResponseWithReturnValueInPayload, {});
    // 200,000,000 is within the limit, so the read goes on and ends at the 10 bytes that follow,
    // failing as a cut stream rather than as a size error.
    base::storeU32LE(&bytes[40], 200'000'000); // total payload length
    bytes.insert(bytes.end(), 10, 0);
    base::SpanReader reader(bytes);
    EXPECT_TRUE(readMessage(reader).err.is(base::errUnexpectedEOF()));
}

TEST(DtxRead, StreamEndIsReturnedUnchanged)
{
    base::SpanReader empty({});
    // No bytes at all is a plain EOF, not an unexpected one, so a caller can tell a clean end of
    // stream from a cut message.
    EXPECT_TRUE(readMessage(empty).err.is(base::errEOF()));
}

TEST(DtxRead, RawPayloadOfOtherTypesDoesNotFail)
{
    // A raw byte string is no archive; it is kept as bytes instead of ending the stream.
    const Bytes raw{1, 2, 3};
    const Bytes bytes = encoded(3, 0, 0, false, UnknownType1, raw);
    base::SpanReader reader(bytes);
    auto read = readMessage(reader);
    ASSERT_FALSE(read.err) << read.err.text();
    EXPECT_EQ(*read.value.payload.at(0).get<Bytes>(), raw);
    // An archive type whose payload is garbled does fail.
    const Bytes bad = encoded(3, 0, 0, false, ResponseWithReturnValueInPayload, raw);
    base::SpanReader badReader(bad);
    EXPECT_TRUE(readMessage(badReader).err);
}

TEST(DtxRead, CutAuxiliaryKeepsEarlierPairs)
{
    std::vector<std::string> lines;
    // The sink is cleared again before any ASSERT, because an early return would leave it holding
    // a lambda that refers to the destroyed local vector.
    golog::setSinkForTesting([&](std::string_view line) { lines.emplace_back(line); });
    Bytes entries;
    // The first pair has a null key and a uint32 value of 5, which has no length field; the second
    // pair is a byte string whose announced length runs past the data.
    base::appendU32LE(entries, PrimitiveNull);
    base::appendU32LE(entries, PrimitiveUint32);
    base::appendU32LE(entries, 5);
    base::appendU32LE(entries, PrimitiveNull);
    base::appendU32LE(entries, PrimitiveBytes);
    base::appendU32LE(entries, 100); // claims 100 bytes, has 2
    entries.push_back(1);
    entries.push_back(2);
    const PrimitiveDictionary dict = decodeAuxiliary(entries);
    golog::setSinkForTesting({});
    // Only the complete first pair is kept, and the cut is reported as exactly one warning line
    // carrying the module name.
    ASSERT_EQ(dict.values.size(), 1u);
    EXPECT_EQ(*dict.values[0].get<std::uint64_t>(), 5u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("WARN DecodeAuxiliary: error reading value entry module=tetherkit/dtx_codec"),
              std::string::npos);
    EXPECT_NE(lines[0].find("insufficient bytes for data: need 108, got 10"), std::string::npos);
}

TEST(DtxDecodeNonBlocking, IncompleteInput)
{
    const Bytes bytes = encoded(1, 0, 0, false, Methodinvocation, archiveOf("x"));
    struct Case {
        std::size_t size;
        const char* text;
    };
    // The cuts fall inside the first 4 bytes, inside the 32-byte header, before the payload header
    // ends at 48, and one byte before the end. Each is marked incomplete, so the caller waits for
    // more data instead of resynchronising.
    for (const Case& c : {Case{3, "Less than 4 bytes"}, Case{31, "Less than 32 bytes"},
                          Case{40, "Payload Header missing"}, Case{bytes.size() - 1, "Payload missing"}}) {
        auto r = decodeNonBlocking(base::ByteView(bytes).first(c.size));
        EXPECT_EQ(r.err.text(), c.text);
        EXPECT_TRUE(r.incomplete);
    }
}

// Builds what decompress() reads: the total uncompressed size, then for each block a "bv41" tag,
// the block's uncompressed and compressed sizes and the compressed bytes, and finally a "bv4$" end
// tag.
Bytes compressedPayload(const std::string& text, int blocks)
{
    Bytes out;
    base::appendU32LE(out, static_cast<std::uint32_t>(text.size()));
    const std::size_t part = text.size() / blocks;
    for (int i = 0; i < blocks; ++i) {
        // The last block takes the remainder: the 524-character text in 3 blocks splits into 174,
        // 174 and 176.
        const std::string chunk = text.substr(i * part, i + 1 == blocks ? std::string::npos : part);
        std::vector<char> compressed(LZ4_compressBound(static_cast<int>(chunk.size())));
        const int n = LZ4_compress_default(chunk.data(), compressed.data(), static_cast<int>(chunk.size()),
                                           static_cast<int>(compressed.size()));
        for (char c : std::string("bv41")) {
            out.push_back(static_cast<std::uint8_t>(c));
        }
        base::appendU32LE(out, static_cast<std::uint32_t>(chunk.size()));
        base::appendU32LE(out, static_cast<std::uint32_t>(n));
        out.insert(out.end(), compressed.begin(), compressed.begin() + n);
    }
    for (char c : std::string("bv4$")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

TEST(DtxDecompress, BlocksDecodeOneByOne)
{
    const std::string text = std::string(300, 'a') + "hello world, hello world" + std::string(200, 'b');
    for (int blocks : {1, 3}) {
        // One block and three blocks must both decode back to the same text.
        auto result = decompress(compressedPayload(text, blocks));
        ASSERT_FALSE(result.err) << result.err.text();
        EXPECT_EQ(std::string(result.value.begin(), result.value.end()), text);
    }
    Bytes tooBig;
    base::appendU32LE(tooBig, 268'435'400);
    for (char c : std::string("bv4$")) {
        tooBig.push_back(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(decompress(tooBig).err.text(), "lz4 decompress: uncompressed size 268435400 exceeds maximum 268435456");
    Bytes cut = compressedPayload(text, 1);
    // Twenty bytes hold the size, the tag and both block sizes (16 bytes) and leave 4 bytes of
    // compressed data; the announced compressed size is read from offset 12.
    cut.resize(20);
    EXPECT_EQ(decompress(cut).err.text(), "lz4 decompress: compressed size " +
                                              std::to_string(base::loadU32LE(&cut[12])) + " exceeds remaining 4 bytes");
    EXPECT_EQ(decompress(Bytes{1, 2}).err.text(), "lz4 decompress: need at least 4 bytes, got 2");
    // A size announcement far beyond what the blocks can hold still decodes what is there.
    Bytes overstated = compressedPayload(text, 1);
    base::storeU32LE(overstated.data(), 200'000'000);
    // The announced total is not taken as the output length: the output is exactly what the block
    // holds.
    auto decoded = decompress(overstated);
    ASSERT_FALSE(decoded.err) << decoded.err.text();
    EXPECT_EQ(std::string(decoded.value.begin(), decoded.value.end()), text);
}

TEST(DtxDecodeNonBlocking, CompressedPayloadBecomesBytes)
{
    const std::string text(100, 'z');
    // An LZ4Compressed message in conversation 1; the decompressed payload is kept as one Bytes
    // value and is not unarchived.
    const Bytes bytes = encoded(1, 1, 0, false, LZ4Compressed, compressedPayload(text, 1));
    auto r = decodeNonBlocking(bytes);
    ASSERT_FALSE(r.err) << r.err.text();
    const auto* payload = r.message.payload.at(0).get<Bytes>();
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(payload->begin(), payload->end()), text);
}

TEST(DtxText, Forms)
{
    PayloadHeader header{4, 0, 12, 0xab};
    // The fields are the message type (4 prints as Error), the auxiliary length, the total payload
    // length and the flags, printed in upper-case hex.
    EXPECT_EQ(header.text(),
              "[PayloadHeader MessageType: Error AuxilaryLength: 0, TotalPayloadLength: 12, Flags 0xAB]");
    // An unknown type prints as "unknown type N" on its own, but as "Unknown:N" inside a message's
    // text.
    EXPECT_EQ(messageTypeText(99), "unknown type 99");
    AuxiliaryHeader aux{0x1F0, 0, 20, 0};
    EXPECT_EQ(aux.text(), "BufSiz:496 Unknown:0 AuxSiz:20 Unknown2:0");
    Message m;
    m.identifier = 5;
    m.payloadHeader.messageType = 77;
    EXPECT_EQ(m.text(), "i5.0 c0 t:Unknown:77 mlen:0 aux_len0 paylen0");
}

} // namespace
} // namespace tetherkit::dtx
