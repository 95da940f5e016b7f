/*
 * Pins the XPC message codec to exact bytes and exact error texts, then checks that encoding and
 * decoding agree. Little-endian helpers build frames by hand. `withBody` wraps an object in the
 * wrapper header and body header. The vector tests fix the layout of each object kind and its
 * padding. The decoding tests compare full error chains, in which every layer adds its prefix. The
 * round-trip and mutation tests require that anything that decodes can be encoded again to the
 * same message.
 */
#include "tetherkit/ios/xpc/codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace tetherkit;
using namespace tetherkit::xpc;
using base::Bytes;

namespace {

// An encoding error fails the current test through EXPECT_FALSE, but the bytes written so far are
// still returned.
Bytes encoded(const Message& m)
{
    base::BytesWriter w;
    EXPECT_FALSE(encodeMessage(w, m));
    return w.bytes();
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        base::appendBytes(out, p);
    }
    return out;
}

// Little-endian, so u32(0x2000) gives 00 20 00 00, the same tag bytes as in the literal vectors.
Bytes u32(std::uint32_t v)
{
    Bytes b;
    base::appendU32LE(b, v);
    return b;
}

Bytes u64(std::uint64_t v)
{
    Bytes b;
    base::appendU64LE(b, v);
    return b;
}

// A message with the given body bytes (the dictionary object and whatever follows it).
Bytes withBody(const Bytes& object, std::uint64_t bodyLen = 0)
{
    // Wrapper magic, flags 0, body length, id 0, body magic, version 5, then the object. The
    // default length counts the 8 bytes of body magic and version plus the object: a 12-byte empty
    // dictionary gives 20. A non-zero `bodyLen` lets a case state a false length; 0 cannot be
    // forced.
    return cat({u32(kWrapperMagic), u32(0), u64(bodyLen ? bodyLen : object.size() + 8), u64(0), u32(kBodyMagic), u32(5),
                object});
}

// Only the text is compared, so each case fixes the whole chain of prefixes that the nested
// decoders add.
std::string decodeError(const Bytes& bytes)
{
    return decodeMessageBytes(bytes).err.text();
}

} // namespace

// A service-discovery style body: a message type and one service with its port.
Dictionary handshakeBody(const char* port)
{
    Dictionary inner;
    inner.set("Port", Value(port));
    Dictionary services;
    services.set("com.apple.instruments.dtservicehub", Value(inner));
    Dictionary body;
    body.set("MessageType", Value("Handshake"));
    body.set("Services", Value(services));
    return body;
}

TEST(XpcVectors, MessagesWithoutAndWithEmptyBody)
{
    // A message without a body is 24 bytes: magic, flags 0x400001 stored as 01 00 40 00, a zero
    // body length, and id 7.
    EXPECT_EQ(encoded({0x400001, std::nullopt, 7}),
              (Bytes{0x92, 0x0B, 0xB0, 0x29, 0x01, 0x00, 0x40, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
    Bytes empty = encoded({0x1, Dictionary{}, 0});
    // 44 bytes: the 24-byte wrapper, the 8-byte body header, and a 12-byte empty dictionary (tag,
    // length 4, count 0). The length at offset 8 is 8 + 12 = 20.
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(base::loadU64LE(empty.data() + 8), 20u);
    EXPECT_EQ(Bytes(empty.begin() + 24, empty.end()),
              (Bytes{0x42, 0x37, 0x13, 0x42, 5, 0, 0, 0, 0x00, 0xF0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(XpcVectors, BodyIsWrittenAsWrapperThenDictionary)
{
    base::BytesWriter w;
    // Records the size of every write call, to show how the encoder splits its output.
    struct Counting : base::Writer {
        std::vector<std::size_t> sizes;
        base::IoResult write(base::ByteView b) override
        {
            sizes.push_back(b.size());
            return {b.size(), {}};
        }
    } counting;
    ASSERT_FALSE(encodeMessage(counting, {0x1, Dictionary{}, 0}));
    // With a body there are two writes: the 24-byte wrapper plus the 8-byte body header, then the
    // 12 dictionary bytes. Without a body there is a single 24-byte write.
    EXPECT_EQ(counting.sizes, (std::vector<std::size_t>{32, 12}));
    ASSERT_FALSE(encodeMessage(counting, {0x201, std::nullopt, 0}));
    EXPECT_EQ(counting.sizes.back(), 24u);
}

TEST(XpcVectors, ObjectsAndPadding)
{
    // String lengths count the terminating zero ("abc" gives 4) and the payload is padded to a
    // multiple of 4, so "abcd" has length 5 and 8 payload bytes. Data keeps its raw length 5 but
    // is padded to 8. A bool takes 4 bytes after its tag, and null is the tag alone.
    struct Case {
        Value value;
        Bytes want;
    } cases[] = {
        {Value("abc"), {0x00, 0x90, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0}},
        {Value("abcd"), {0x00, 0x90, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 0, 0, 0, 0}},
        {Value(Bytes{1, 2, 3, 4, 5}), {0x00, 0x80, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
        {Value(Bytes{1, 2, 3, 4}), {0x00, 0x80, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4}},
        {Value(true), {0x00, 0x20, 0, 0, 1, 0, 0, 0}},
        {Value(Null{}), {0x00, 0x10, 0, 0}},
        {Value(std::int64_t{-2}), cat({u32(0x3000), u64(static_cast<std::uint64_t>(-2))})},
        {Value(std::uint64_t{5}), cat({u32(0x4000), u64(5)})},
        {Value(1.5), cat({u32(0x5000), u64(0x3FF8000000000000ULL)})},
        {Value(Date{1000}), cat({u32(0x7000), u64(1000)})},
        {Value(Array{Value(true)}), cat({u32(0xE000), u32(8), u32(1), u32(0x2000), u32(1)})},
    };
    for (const Case& c : cases) {
        auto bytes = encodeObject(c.value);
        ASSERT_FALSE(bytes.err);
        // `kindName` labels a failing case in the output.
        EXPECT_EQ(bytes.value, c.want) << kindName(c.value);
        auto back = decodeObjectBytes(bytes.value);
        ASSERT_FALSE(back.err) << back.err.text();
        // Each case must also decode back to a value equal to the one it came from.
        EXPECT_EQ(back.value, c.value);
    }
    Dictionary keys;
    keys.set("abc", Value(Null{}));
    keys.set("abcd", Value(Null{}));
    // Keys are zero-terminated and padded: "abc" fills 4 bytes and "abcd" fills 8. The length 24
    // covers the count and the entries, but not the tag and length fields.
    EXPECT_EQ(encodeObject(Value(keys)).value,
              cat({u32(0xF000), u32(4 + 4 + 4 + 8 + 4), u32(2), Bytes{'a', 'b', 'c', 0}, u32(0x1000),
                   Bytes{'a', 'b', 'c', 'd', 0, 0, 0, 0}, u32(0x1000)}));
    // A file transfer can be decoded but not encoded, and the error text shows both of its fields.
    EXPECT_EQ(encodeObject(Value(FileTransfer{1, 2})).err.text(), "can not encode type {MsgId:1 TransferSize:2}");
}

TEST(XpcRoundTrip, NestedBodyKeepsKindsAndId)
{
    // Covers nesting, both integer kinds, empty data, an empty string and a UUID in one body.
    Dictionary body = handshakeBody("58783");
    body.set("Flag", Value(false));
    body.set("Count", Value(std::uint64_t{3}));
    body.set("Signed", Value(std::int64_t{-3}));
    body.set("Blob", Value(Bytes{}));
    body.set("Empty", Value(""));
    Uuid u;
    u.bytes[0] = 0xAB;
    body.set("UUID", Value(u));
    // Every byte of the id differs, so any byte-order slip in the 64-bit field changes the result.
    auto decoded = decodeMessageBytes(encoded({0x101, body, 0x1122334455667788ULL}));
    ASSERT_FALSE(decoded.err) << decoded.err.text();
    EXPECT_EQ(decoded.value.Flags, 0x101u);
    EXPECT_EQ(decoded.value.Id, 0x1122334455667788ULL);
    ASSERT_TRUE(decoded.value.Body);
    EXPECT_EQ(*decoded.value.Body, body);
}

TEST(XpcDecoding, FailureTexts)
{
    Bytes emptyDict = {0x00, 0xF0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    Bytes goodWrapper = cat({u32(kWrapperMagic), u32(0), u64(0), u64(0)});
    // Complete input that is missing gives EOF, while a partly read field gives unexpected EOF. A
    // length of 20 with 5 object bytes expects 20 − 8 = 12. The 1<<40 length and the count of 1000
    // are rejected from their values alone, before any payload is read.
    struct Case {
        Bytes bytes;
        const char* want;
    } cases[] = {
        {{}, "DecodeMessage: failed to read magic number: EOF"},
        {cat({u32(0x12345678), Bytes(20, 0)}), "DecodeMessage: wrong magic number 0x12345678"},
        {cat({u32(kWrapperMagic), Bytes(3, 0)}),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode header wrapper: unexpected EOF"},
        {cat({u32(kWrapperMagic), u32(0), u64(4), u64(0), u32(kBodyMagic), u32(5)}),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: body length 4 is "
         "too small, must be at least 8"},
        {cat({u32(kWrapperMagic), u32(0), u64(20), u64(0), u32(0xDEADBEEF), u32(5)}),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: invalid object "
         "magic number 0xdeadbeef"},
        {cat({u32(kWrapperMagic), u32(0), u64(20), u64(0), u32(kBodyMagic), u32(4)}),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: expected version "
         "0x5 but got 0x4"},
        {cat({u32(kWrapperMagic), u32(0), u64(20), u64(0), u32(kBodyMagic), u32(5), Bytes(5, 0)}),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: could not read "
         "full body. only 5 instead of 12 were read"},
        {cat({u32(kWrapperMagic), u32(0), u64(1ULL << 40), u64(0), u32(kBodyMagic), u32(5)}),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: body length "
         "1099511627776 exceeds maximum allowed size 16777224"},
        {withBody(cat({u32(0xE000), u32(0), u32(0)})),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: top-level object "
         "is array, expected dictionary"},
        {withBody(cat({u32(0xF000), u32(8), u32(1000)})),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: failed to decode "
         "body: decodeDictionary: entry count 1000 exceeds 0 bytes remaining"},
        {withBody(cat({u32(0xF000), u32(12), u32(1), Bytes{'k', 0, 0, 0}, u32(0xB000)})),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: failed to decode "
         "body: decodeDictionary: failed to decode object for key 'k': decodeObject: can't handle unknown type "
         "0x0000b000"},
        {withBody(cat({u32(0xF000), u32(12), u32(1), Bytes{'k', 0, 0, 0}, u32(0x9000), u32(100)})),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: failed to decode "
         "body: decodeDictionary: failed to decode object for key 'k': decodeString: string length 100 exceeds 0 bytes "
         "remaining"},
        {withBody(cat({u32(0xF000), u32(12), u32(1), Bytes{'k', 'e', 'y'}})),
         "DecodeMessage: failed to decode wrapper: decodeWrapper: failed to decode body: decodeBody: failed to decode "
         "body: decodeDictionary: failed to read dictionary key: readDictionaryKey: failed to read character: EOF"},
    };
    // Each case must produce exactly its text, not just some error.
    for (const Case& c : cases) {
        EXPECT_EQ(decodeError(c.bytes), c.want);
    }
    (void)emptyDict;
    (void)goodWrapper;
}

TEST(XpcDecoding, ObjectFailureTexts)
{
    // A tag or payload with no bytes gives EOF, and one that is cut short gives unexpected EOF:
    // two of the four tag bytes, four of the eight int64 bytes, fifteen of the sixteen UUID bytes.
    // String length 6 needs 2 padding bytes but finds 1; length 3 needs 1 padding byte but finds
    // none.
    struct Case {
        Bytes bytes;
        const char* want;
    } cases[] = {
        {{}, "decodeObject: could not read type: EOF"},
        {{0x00, 0x10}, "decodeObject: could not read type: unexpected EOF"},
        {cat({u32(0x3000), Bytes(4, 0)}), "decodeInt64: failed to read data: unexpected EOF"},
        {cat({u32(0x4000)}), "decodeUint64: failed to read data: EOF"},
        {cat({u32(0x5000), Bytes(1, 0)}), "decodeDouble: failed to read data: unexpected EOF"},
        {cat({u32(0x7000)}), "decodeDate: failed to read date payload: EOF"},
        {cat({u32(0xA000), Bytes(15, 0)}), "decodeUuid: failed to read data: unexpected EOF"},
        {cat({u32(0x2000)}), "decodeBool: failed to read data: EOF"},
        {cat({u32(0x8000), u32(9), Bytes(4, 0)}), "decodeData: payload length 9 exceeds 4 bytes remaining"},
        {cat({u32(0x8000)}), "decodeData: failed to read payload length: EOF"},
        {cat({u32(0x9000), u32(6), Bytes{'a', 'b', 'c', 'd', 'e', 0, 0}}),
         "decodeString: faile to skip padding bytes: unexpected EOF"},
        {cat({u32(0x9000), u32(3), Bytes{'a', 'b', 0}}), "decodeString: faile to skip padding bytes: EOF"},
        {cat({u32(0xE000), u32(0), u32(9)}), "decodeArray: entry count 9 exceeds 0 bytes remaining"},
        {cat({u32(0xE000), u32(0), u32(1), u32(0x1234)}),
         "decodeArray: failed to decode object at index 0: decodeObject: can't handle unknown type 0x00001234"},
        {cat({u32(0x1A000), u64(1), u32(0x1000)}), "decodeFileTransfer: expected a dictionary but got <nil>"},
        {cat({u32(0x1A000), u64(1), u32(0xF000), u32(4), u32(0)}),
         "decodeFileTransfer: expected uint64 for transfer length"},
        {cat({u32(0xF000), u32(8), u32(1), Bytes{'k', 0, 0}}),
         "decodeDictionary: failed to read dictionary key: readDictionaryKey: failed to discard padding: unexpected "
         "EOF"},
    };
    // Each text names only the object decoder, since no message prefix wraps it.
    for (const Case& c : cases) {
        EXPECT_EQ(decodeObjectBytes(c.bytes).err.text(), c.want);
    }
    // Bools tolerate missing padding; strings are trimmed of zero bytes at both ends.
    EXPECT_EQ(decodeObjectBytes(cat({u32(0x2000), Bytes{7}})).value, Value(true));
    // A length of 4 holds a leading zero, "ab" and a terminator; trimming leaves "ab".
    EXPECT_EQ(decodeObjectBytes(cat({u32(0x9000), u32(4), Bytes{0, 'a', 'b', 0}})).value, Value("ab"));
    // Tag, then message id 9 as u64, then a dictionary whose "s" entry holds the uint64 size 77.
    // Its length is 20: count 4, key 4, tag 4, value 8.
    auto ft = decodeObjectBytes(
        cat({u32(0x1A000), u64(9), u32(0xF000), u32(20), u32(1), Bytes{'s', 0, 0, 0}, u32(0x4000), u64(77)}));
    ASSERT_FALSE(ft.err) << ft.err.text();
    EXPECT_EQ(ft.value, Value(FileTransfer{9, 77}));
}

TEST(XpcDecoding, DuplicateKeyKeepsTheLastValueAndTrailingBytesAreIgnored)
{
    // Length 28 is the count plus two 12-byte entries (key 4, tag 4, bool 4), both under the key
    // "k".
    Bytes object = cat({u32(0xF000), u32(28), u32(2), Bytes{'k', 0, 0, 0}, u32(0x2000), u32(0), Bytes{'k', 0, 0, 0},
                        u32(0x2000), u32(1)});
    // `withBody` counts the four trailing bytes in the body length, yet decoding reads only the
    // dictionary and accepts the message.
    auto m = decodeMessageBytes(withBody(cat({object, Bytes{9, 9, 9, 9}})));
    ASSERT_FALSE(m.err) << m.err.text();
    // The second "k" replaced the first rather than adding an entry.
    ASSERT_EQ(m.value.Body->size(), 1u);
    EXPECT_EQ(*m.value.Body->find("k"), Value(true));
}

TEST(XpcDecoding, HandshakeSizedBodyWithManyKeys)
{
    // About a megabyte of small entries, as a large handshake could carry: every key is kept, in order.
    constexpr std::uint32_t kKeys = 87'000;
    Dictionary body;
    for (std::uint32_t i = 0; i < kKeys; ++i) {
        body.set(std::to_string(i), Value(i % 2 == 0));
    }
    body.set("0", Value(std::uint64_t{7})); // a repeated key replaces the value in place
    auto decoded = decodeMessageBytes(encoded({0x1, body, 3}));
    ASSERT_FALSE(decoded.err) << decoded.err.text();
    const Dictionary& back = *decoded.value.Body;
    // The repeated "0" did not add a key, so the count stays at 87,000.
    ASSERT_EQ(back.size(), std::size_t{kKeys});
    EXPECT_EQ(back.keyAt(0), "0");
    EXPECT_EQ(back.keyAt(kKeys - 1), std::to_string(kKeys - 1));
    EXPECT_EQ(*back.find("0"), Value(std::uint64_t{7}));
    EXPECT_EQ(*back.find("86999"), Value(false));
    EXPECT_EQ(back.find("87000"), nullptr);
    EXPECT_EQ(back, body);
}

TEST(XpcDecoding, NestingIsCapped)
{
    // Each level is an array that declares one entry, so 200 levels nest 200 deep around a final
    // null. The decoder must stop at its 64-level limit with an error instead of recursing on.
    Bytes nested;
    for (int i = 0; i < 200; ++i) {
        base::appendBytes(nested, cat({u32(0xE000), u32(0), u32(1)}));
    }
    base::appendBytes(nested, u32(0x1000));
    EXPECT_THAT(decodeObjectBytes(nested).err.text(), ::testing::HasSubstr("nesting deeper than 64 levels"));
}

TEST(XpcDecoding, GarbledMessagesNeverCrash)
{
    Dictionary body = handshakeBody("50001");
    body.set("List", Value(Array{Value(std::uint64_t{1}), Value(Bytes{1, 2, 3}), Value(Uuid{})}));
    const Bytes original = encoded({0x101, body, 3});
    // A fixed seed makes every round, and any failure, repeat with the same bytes.
    std::mt19937 random(20261214);
    int decoded = 0;
    for (int round = 0; round < 5000; ++round) {
        Bytes bytes = original;
        // Each round makes one to four edits, chosen among overwriting a byte, truncating, and
        // inserting a byte.
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The buffer is never empty: `at` is below the size and truncation keeps `at + 1`
            // bytes, so the modulo never divides by zero.
            std::size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0:
                bytes[at] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                bytes.resize(at + 1);
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
            }
        }
        const auto m = decodeMessageBytes(bytes);
        if (!m.ok()) {
            // A rejected input still has to explain itself with a non-empty text.
            EXPECT_FALSE(m.err.text().empty()) << round;
            continue;
        }
        // What decodes is a whole message: written again, it reads back the same.
        ++decoded;
        // Encoding the decoded message and decoding it again must give the same flags, id and
        // body.
        const auto again = decodeMessageBytes(encoded(m.value));
        ASSERT_TRUE(again.ok()) << round << ": " << again.err.text();
        EXPECT_EQ(again.value.Flags, m.value.Flags) << round;
        EXPECT_EQ(again.value.Id, m.value.Id) << round;
        EXPECT_EQ(again.value.Body, m.value.Body) << round;
    }
    EXPECT_GT(decoded, 0); // some mutations stay well-formed; none may crash or hang
}
