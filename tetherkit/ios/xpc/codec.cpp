/*
 * Converts Value trees to and from a little-endian binary form aligned to 4 bytes, and wraps a
 * top-level dictionary into a message. That message is the wrapper magic, flags, a 64-bit body
 * length and the id, then the body magic, version and encoded dictionary. Encoding recurses
 * through encodeInto. Arrays and dictionaries first build their payload in a scratch buffer so its
 * length can precede it. Decoding always holds the whole body in memory and walks it with
 * BodyReader. decodeObject dispatches on the 32-bit type code and recurses through arrays,
 * dictionaries and file transfers up to kMaxDepth. Counts and lengths are checked against the
 * bytes left before anything is allocated.
 */
#include "tetherkit/ios/xpc/codec.h"

#include "tetherkit/base/format.h"

#include <cstring>

namespace tetherkit::xpc {

namespace {

using base::Bytes;
using base::Error;
using base::errorf;

enum : std::uint32_t {
    kNull = 0x1000,
    kBool = 0x2000,
    kInt64 = 0x3000,
    kUint64 = 0x4000,
    kDouble = 0x5000,
    kDate = 0x7000,
    kData = 0x8000,
    kString = 0x9000,
    kUuid = 0xA000,
    kArray = 0xE000,
    kDictionary = 0xF000,
    kFileTransfer = 0x1A000,
};

std::size_t padding(std::size_t n)
{
    // Bytes needed to reach the next multiple of 4: n = 5 gives 3, and n = 8 gives 0 because the
    // outer % 4 turns 4 into 0.
    return (4 - n % 4) % 4;
}

// ---- encoding ----

Error encodeInto(Bytes& out, const Value& value);

void appendCode(Bytes& out, std::uint32_t code)
{
    base::appendU32LE(out, code);
}

// Layout: type, payload length, then the entry count as the first payload field, and per entry a
// NUL-terminated key padded to 4 followed by the value. Key "ab" takes 3 bytes plus 1 padding
// byte. The count sits inside the length here but outside it for arrays; the decoders read the
// length field and do not use it.
Error encodeDictionary(Bytes& out, const Dictionary& dict)
{
    Bytes payload;
    base::appendU32LE(payload, static_cast<std::uint32_t>(dict.size()));
    for (std::size_t i = 0; i < dict.size(); ++i) {
        const std::string& key = dict.keyAt(i);
        base::appendBytes(payload, base::asBytes(key));
        payload.push_back(0);
        payload.resize(payload.size() + padding(key.size() + 1), 0);
        if (Error err = encodeInto(payload, dict.valueAt(i))) {
            return errorf("encodeDictionary: failed to encode object: %w", err);
        }
    }
    // The type and length are appended only after every entry encoded, so on failure nothing of
    // this dictionary reaches out.
    appendCode(out, kDictionary);
    base::appendU32LE(out, static_cast<std::uint32_t>(payload.size()));
    base::appendBytes(out, payload);
    return {};
}

Error encodeArray(Bytes& out, const Array& array)
{
    Bytes payload;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (Error err = encodeInto(payload, array[i])) {
            return errorf("encodeArray: failed to encode array object at index %d: %w", i, err);
        }
    }
    // Array layout: type, payload length (not counting the count field), element count, then the
    // elements.
    appendCode(out, kArray);
    base::appendU32LE(out, static_cast<std::uint32_t>(payload.size()));
    base::appendU32LE(out, static_cast<std::uint32_t>(array.size()));
    base::appendBytes(out, payload);
    return {};
}

Error encodeInto(Bytes& out, const Value& value)
{
    struct Visitor {
        Bytes& out;
        Error operator()(const Null&) const
        {
            appendCode(out, kNull);
            return {};
        }
        Error operator()(bool b) const
        {
            // A bool takes one value byte plus three zero bytes to stay aligned.
            appendCode(out, kBool);
            out.push_back(b ? 1 : 0);
            out.insert(out.end(), 3, 0);
            return {};
        }
        Error operator()(std::int64_t i) const
        {
            appendCode(out, kInt64);
            base::appendU64LE(out, static_cast<std::uint64_t>(i));
            return {};
        }
        Error operator()(std::uint64_t u) const
        {
            appendCode(out, kUint64);
            base::appendU64LE(out, u);
            return {};
        }
        Error operator()(double d) const
        {
            appendCode(out, kDouble);
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            base::appendU64LE(out, bits);
            return {};
        }
        Error operator()(const Date& d) const
        {
            appendCode(out, kDate);
            base::appendU64LE(out, static_cast<std::uint64_t>(d.nanoseconds));
            return {};
        }
        Error operator()(const Bytes& b) const
        {
            appendCode(out, kData);
            // Data length is the raw size, and the padding comes after the bytes: 5 bytes get 3
            // zero bytes.
            base::appendU32LE(out, static_cast<std::uint32_t>(b.size()));
            base::appendBytes(out, b);
            out.insert(out.end(), padding(b.size()), 0);
            return {};
        }
        Error operator()(const std::string& s) const
        {
            appendCode(out, kString);
            // The length counts the terminating NUL. "abc" writes length 4, then abc, one NUL and
            // no padding. "abcd" writes length 5, then abcd, one NUL and 3 padding bytes.
            base::appendU32LE(out, static_cast<std::uint32_t>(s.size() + 1));
            base::appendBytes(out, base::asBytes(s));
            out.insert(out.end(), 1 + padding(s.size() + 1), 0);
            return {};
        }
        Error operator()(const Uuid& u) const
        {
            appendCode(out, kUuid);
            base::appendBytes(out, u.bytes);
            return {};
        }
        Error operator()(const Array& a) const { return encodeArray(out, a); }
        Error operator()(const Dictionary& d) const { return encodeDictionary(out, d); }
        Error operator()(const FileTransfer& f) const
        {
            // FileTransfer values can only be decoded. This error travels up through encodeArray
            // and encodeDictionary, which return before appending their scratch payload.
            return errorf("can not encode type %v",
                          base::FmtValue{plainText(Value(f)), plainText(Value(f)), "FileTransfer"});
        }
    };
    return std::visit(Visitor{out}, value.v);
}

// ---- decoding (always from memory) ----

// Reads like a stream over the body bytes: whole fields or EOF / unexpected EOF.
class BodyReader {
public:
    explicit BodyReader(base::ByteView bytes)
        : m_cursor(bytes)
    {}

    std::size_t remaining() const { return m_cursor.remaining(); }

    // Keeps a clean end (EOF: nothing left) apart from a cut-off field (unexpected EOF: some but
    // not n bytes). In the second case the cursor is moved to the end, so later reads see EOF too.
    // n == 0 succeeds even at the end, which empty data and zero padding rely on.
    Error take(std::size_t n, base::ByteView& out)
    {
        if (n == 0) {
            out = {};
            return {};
        }
        if (m_cursor.remaining() == 0) {
            return base::errEOF();
        }
        if (!m_cursor.take(n, out)) {
            m_cursor.skipUpTo(n);
            return base::errUnexpectedEOF();
        }
        return {};
    }
    template <class T>
    Error le(T& value)
    {
        base::ByteView b;
        if (Error err = take(sizeof(T), b)) {
            return err;
        }
        value = base::loadLE<T>(b.data());
        return {};
    }
    // Skips up to n bytes; missing ones are no failure.
    void skipUpTo(std::size_t n) { m_cursor.skipUpTo(n); }
    // Skips exactly n bytes (EOF when they are not there).
    Error skip(std::size_t n)
    {
        base::ByteView ignored;
        return take(n, ignored);
    }

private:
    base::ByteCursor m_cursor;
};

base::Result<Value> decodeObject(BodyReader& in, int depth);

base::Result<Value> decodeDictionary(BodyReader& in, int depth)
{
    std::uint32_t length = 0, count = 0;
    // The length field is read and not used. The count bound rejects counts larger than the bytes
    // left, so a huge count fails at once instead of looping until input runs out.
    if (Error err = in.le(length)) {
        return {{}, errorf("decodeDictionary: failed to read data: %w", err)};
    }
    if (Error err = in.le(count)) {
        return {{}, errorf("decodeDictionary: failed to read number of entries: %w", err)};
    }
    if (count > in.remaining()) {
        return {{}, errorf("decodeDictionary: entry count %d exceeds %d bytes remaining", count, in.remaining())};
    }
    Dictionary dict;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        Error keyError;
        // The key is read byte by byte up to its NUL. The padding after it is skipped exactly, so
        // a key whose padding is cut off fails: "abc" plus NUL is 4 bytes and needs none, while
        // "ab" needs 1.
        for (;;) {
            base::ByteView c;
            if (Error err = in.take(1, c)) {
                keyError = errorf("readDictionaryKey: failed to read character: %w", err);
                break;
            }
            if (c[0] == 0) {
                break;
            }
            key += static_cast<char>(c[0]);
        }
        if (!keyError) {
            if (Error err = in.skip(padding(key.size() + 1))) {
                keyError = errorf("readDictionaryKey: failed to discard padding: %w", err);
            }
        }
        if (keyError) {
            return {{}, errorf("decodeDictionary: failed to read dictionary key: %w", keyError)};
        }
        auto value = decodeObject(in, depth + 1);
        if (value.err) {
            return {{}, errorf("decodeDictionary: failed to decode object for key '%s': %w", key, value.err)};
        }
        dict.set(std::move(key), std::move(value.value));
    }
    return {Value(std::move(dict)), {}};
}

base::Result<Value> decodeArray(BodyReader& in, int depth)
{
    std::uint32_t length = 0, count = 0;
    if (Error err = in.le(length)) {
        return {{}, errorf("decodeArray: failed to read payload length: %w", err)};
    }
    if (Error err = in.le(count)) {
        return {{}, errorf("decodeArray: failed to read number of entries: %w", err)};
    }
    // The same bound caps the reserve below, so a forged count reserves at most as many elements
    // as there are bytes left.
    if (count > in.remaining()) {
        return {{}, errorf("decodeArray: entry count %d exceeds %d bytes remaining", count, in.remaining())};
    }
    Array array;
    array.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto value = decodeObject(in, depth + 1);
        if (value.err) {
            return {{}, errorf("decodeArray: failed to decode object at index %d: %w", i, value.err)};
        }
        array.push_back(std::move(value.value));
    }
    return {Value(std::move(array)), {}};
}

template <class T>
base::Result<Value> decodeFixed(BodyReader& in, const char* failure)
{
    // The failure format must hold exactly one %w for the read error.
    T raw{};
    if (Error err = in.le(raw)) {
        return {{}, errorf(failure, err)};
    }
    return {Value(raw), {}};
}

base::Result<Value> decodeObject(BodyReader& in, int depth)
{
    // Depth is 0 at the top, and each array element, dictionary value or file-transfer object adds
    // 1. Going past kMaxDepth fails before the type code is even read.
    if (depth > kMaxDepth) {
        return {{}, errorf("decodeObject: nesting deeper than %d levels", kMaxDepth)};
    }
    std::uint32_t code = 0;
    if (Error err = in.le(code)) {
        return {{}, errorf("decodeObject: could not read type: %w", err)};
    }
    switch (code) {
    case kNull:
        return {Value(Null{}), {}};
    case kBool: {
        base::ByteView b;
        if (Error err = in.take(1, b)) {
            return {{}, errorf("decodeBool: failed to read data: %w", err)};
        }
        // Only the first byte decides the bool; its three padding bytes are skipped leniently, so
        // a bool at the very end without padding still decodes.
        in.skipUpTo(3);
        return {Value(b[0] != 0), {}};
    }
    case kInt64: {
        auto r = decodeFixed<std::uint64_t>(in, "decodeInt64: failed to read data: %w");
        if (r.ok()) {
            // The bits are read as unsigned and reinterpreted, so 0xFFFFFFFFFFFFFFFF becomes -1.
            r.value = Value(static_cast<std::int64_t>(*r.value.get<std::uint64_t>()));
        }
        return r;
    }
    case kUint64:
        return decodeFixed<std::uint64_t>(in, "decodeUint64: failed to read data: %w");
    case kDouble: {
        std::uint64_t bits = 0;
        if (Error err = in.le(bits)) {
            return {{}, errorf("decodeDouble: failed to read data: %w", err)};
        }
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return {Value(d), {}};
    }
    case kDate: {
        std::uint64_t ns = 0;
        if (Error err = in.le(ns)) {
            return {{}, errorf("decodeDate: failed to read date payload: %w", err)};
        }
        return {Value(Date{static_cast<std::int64_t>(ns)}), {}};
    }
    case kData: {
        std::uint32_t length = 0;
        if (Error err = in.le(length)) {
            return {{}, errorf("decodeData: failed to read payload length: %w", err)};
        }
        // Checked before take, so the error names both sizes. Data padding is skipped leniently,
        // unlike string padding below.
        if (length > in.remaining()) {
            return {{}, errorf("decodeData: payload length %d exceeds %d bytes remaining", length, in.remaining())};
        }
        base::ByteView b;
        if (Error err = in.take(length, b)) {
            return {{}, errorf("decodeData: failed to read payload: %w", err)};
        }
        in.skipUpTo(padding(length));
        return {Value(Bytes(b.begin(), b.end())), {}};
    }
    case kString: {
        std::uint32_t length = 0;
        if (Error err = in.le(length)) {
            return {{}, errorf("decodeString: failed to read string length: %w", err)};
        }
        if (length > in.remaining()) {
            return {{}, errorf("decodeString: string length %d exceeds %d bytes remaining", length, in.remaining())};
        }
        base::ByteView b;
        if (Error err = in.take(length, b)) {
            return {{}, errorf("decodeString: failed to read string: %w", err)};
        }
        std::string_view text = base::asText(b);
        // Leading and trailing NULs are stripped, so the counted terminator vanishes: length 4
        // holding "abc\0" gives "abc". Interior NULs stay, and a string of only NULs becomes
        // empty.
        while (!text.empty() && text.front() == '\0') {
            text.remove_prefix(1);
        }
        while (!text.empty() && text.back() == '\0') {
            text.remove_suffix(1);
        }
        // Padding is exact and derives from the length that includes the NUL: length 4 needs 0
        // bytes, length 5 needs 3.
        if (Error err = in.skip(padding(length))) {
            return {{}, errorf("decodeString: faile to skip padding bytes: %w", err)};
        }
        return {Value(std::string(text)), {}};
    }
    case kUuid: {
        base::ByteView b;
        if (Error err = in.take(16, b)) {
            return {{}, errorf("decodeUuid: failed to read data: %w", err)};
        }
        Uuid u;
        std::copy(b.begin(), b.end(), u.bytes.begin());
        return {Value(u), {}};
    }
    case kArray:
        return decodeArray(in, depth);
    case kDictionary:
        return decodeDictionary(in, depth);
    case kFileTransfer: {
        // A file transfer is a 64-bit id followed by a nested object. That object must be a
        // dictionary whose "s" is a uint64; its other keys are ignored.
        std::uint64_t id = 0;
        if (Error err = in.le(id)) {
            return {{}, errorf("decodeFileTransfer: failed to read data: %w", err)};
        }
        auto inner = decodeObject(in, depth + 1);
        if (inner.err) {
            return {{}, errorf("decodeFileTransfer: failed to decode object: %w", inner.err)};
        }
        const Dictionary* dict = inner.value.get<Dictionary>();
        if (!dict) {
            return {{},
                    errorf("decodeFileTransfer: expected a dictionary but got %T",
                           base::FmtValue{"", "", kindName(inner.value)})};
        }
        const Value* size = dict->find("s");
        // An "s" of another kind, such as int64, fails as well.
        if (!size || !size->get<std::uint64_t>()) {
            return {{}, Error::make("decodeFileTransfer: expected uint64 for transfer length")};
        }
        return {Value(FileTransfer{id, *size->get<std::uint64_t>()}), {}};
    }
    default:
        // An unknown code gives no size to skip by, so decoding stops there.
        return {{}, errorf("decodeObject: can't handle unknown type 0x%08x", code)};
    }
}

Error decodeBody(base::Reader& reader, std::uint64_t bodyLength, Message& message)
{
    // The 8 header bytes (body magic, version) are read from the stream first, and bodyLength
    // includes them. The magic and version are checked before the length. The rest, bodyLength -
    // 8, is capped by kMaxBodyLength before allocation: a length of 40 gives a 32-byte buffer.
    std::uint8_t header[8];
    if (base::IoResult r = base::readFull(reader, header); r.err) {
        return errorf("decodeBody: failed to decode header: %w", r.err);
    }
    std::uint32_t magic = base::loadU32LE(header), version = base::loadU32LE(header + 4);
    if (magic != kBodyMagic) {
        return errorf("decodeBody: invalid object magic number 0x%x", magic);
    }
    if (version != kBodyVersion) {
        return errorf("decodeBody: expected version 0x%x but got 0x%x", kBodyVersion, version);
    }
    if (bodyLength < 8) {
        return errorf("decodeBody: body length %d is too small, must be at least 8", bodyLength);
    }
    if (bodyLength - 8 > kMaxBodyLength) {
        return errorf("decodeBody: body length %d exceeds maximum allowed size %d", bodyLength, kMaxBodyLength + 8);
    }
    Bytes body(static_cast<std::size_t>(bodyLength - 8));
    base::IoResult r = base::readFull(reader, body);
    // A short read is reported with its byte counts; other read errors are wrapped as they are.
    if (r.err && r.err.is(base::errUnexpectedEOF())) {
        return errorf("decodeBody: could not read full body. only %d instead of %d were read", r.n, body.size());
    }
    if (r.err) {
        return errorf("decodeBody: failed to read body data: %w", r.err);
    }
    BodyReader in(body);
    auto object = decodeObject(in, 0);
    if (object.err) {
        return errorf("decodeBody: failed to decode body: %w", object.err);
    }
    // Only a dictionary is accepted as the top-level object, since Message.Body holds one.
    Dictionary* dict = std::get_if<Dictionary>(&object.value.v);
    if (!dict) {
        return errorf("decodeBody: top-level object is %T, expected dictionary",
                      base::FmtValue{"", "", kindName(object.value)});
    }
    message.Body = std::move(*dict);
    return {};
}

} // namespace

base::Result<Bytes> encodeObject(const Value& value)
{
    Bytes out;
    if (Error err = encodeInto(out, value)) {
        return {{}, err};
    }
    return {std::move(out), {}};
}

// Bytes after the first complete object are not checked.
base::Result<Value> decodeObjectBytes(base::ByteView bytes)
{
    BodyReader in(bytes);
    return decodeObject(in, 0);
}

Error encodeMessage(base::Writer& writer, const Message& message)
{
    Bytes head;
    base::appendU32LE(head, kWrapperMagic);
    base::appendU32LE(head, message.Flags);
    // Without a body, only the 24-byte wrapper goes out, with length 0 and no body magic or
    // version.
    if (!message.Body) {
        base::appendU64LE(head, 0);
        base::appendU64LE(head, message.Id);
        if (Error err = writer.write(head).err) {
            return errorf("EncodeMessage: failed to write empty message: %w", err);
        }
        return {};
    }
    Bytes body;
    if (Error err = encodeDictionary(body, *message.Body)) {
        return errorf("EncodeMessage: failed to encode dictionary: %w", err);
    }
    // The length adds 8 for the body magic and version that follow, matching what decodeBody
    // subtracts. The head and the body leave in two writes.
    base::appendU64LE(head, body.size() + 8);
    base::appendU64LE(head, message.Id);
    base::appendU32LE(head, kBodyMagic);
    base::appendU32LE(head, kBodyVersion);
    if (Error err = writer.write(head).err) {
        return errorf("EncodeMessage: failed to write xpc wrapper: %w", err);
    }
    if (Error err = writer.write(body).err) {
        return errorf("EncodeMessage: failed to write message body: %w", err);
    }
    return {};
}

base::Result<Message> decodeMessage(base::Reader& reader)
{
    std::uint8_t magicBytes[4];
    if (base::IoResult r = base::readFull(reader, magicBytes); r.err) {
        return {{}, errorf("DecodeMessage: failed to read magic number: %w", r.err)};
    }
    std::uint32_t magic = base::loadU32LE(magicBytes);
    if (magic != kWrapperMagic) {
        return {{}, errorf("DecodeMessage: wrong magic number 0x%x", magic)};
    }
    // After the 4-byte magic come 20 bytes: flags as u32 at 0, body length as u64 at 4, id as u64
    // at 12. A body length of 0 leaves Body unset.
    std::uint8_t wrapper[20];
    Error wrapperError;
    Message message;
    if (base::IoResult r = base::readFull(reader, wrapper); r.err) {
        wrapperError = errorf("decodeWrapper: failed to decode header wrapper: %w", r.err);
    } else {
        message.Flags = base::loadU32LE(wrapper);
        std::uint64_t bodyLength = base::loadU64LE(wrapper + 4);
        message.Id = base::loadU64LE(wrapper + 12);
        if (bodyLength != 0) {
            if (Error err = decodeBody(reader, bodyLength, message)) {
                wrapperError = errorf("decodeWrapper: failed to decode body: %w", err);
            }
        }
    }
    if (wrapperError) {
        return {{}, errorf("DecodeMessage: failed to decode wrapper: %w", wrapperError)};
    }
    return {std::move(message), {}};
}

base::Result<Message> decodeMessageBytes(base::ByteView bytes)
{
    // Only the bytes one message needs are read; anything after it in bytes is ignored.
    base::SpanReader reader(bytes);
    return decodeMessage(reader);
}

} // namespace tetherkit::xpc
