#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/http/connection.h"

#include "tests/tetherkit/support/memory_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace tetherkit;
using namespace tetherkit::http;
using base::Bytes;
using ::testing::HasSubstr;
using testsupport::MemoryStream;

namespace {

Bytes frameBytes(std::uint8_t type, std::uint8_t flags, std::uint32_t stream, Bytes payload = {})
{
    return encodeFrame(type, flags, stream, payload);
}

Bytes settings(std::initializer_list<Setting> list)
{
    Bytes p;
    for (const Setting& s : list) {
        p.push_back(static_cast<std::uint8_t>(s.id >> 8));
        p.push_back(static_cast<std::uint8_t>(s.id));
        base::appendU32BE(p, s.value);
    }
    return frameBytes(FrameSettings, 0, 0, p);
}

Bytes data(std::uint32_t stream, std::string_view text)
{
    auto b = base::asBytes(text);
    return frameBytes(FrameData, 0, stream, Bytes(b.begin(), b.end()));
}

Bytes u32be(std::uint32_t v)
{
    Bytes b;
    base::appendU32BE(b, v);
    return b;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        base::appendBytes(out, p);
    }
    return out;
}

// A carrier whose phone side is scripted; `stream` shows what the carrier wrote.
struct Scripted {
    MemoryStream* stream = nullptr;
    std::unique_ptr<HttpConnection> h;
    base::Error err;

    explicit Scripted(Bytes phone)
    {
        auto s = std::make_unique<MemoryStream>(std::move(phone));
        stream = s.get();
        auto r = newHttpConnection(std::move(s));
        h = std::move(r.value);
        err = r.err;
    }
};

} // namespace

TEST(Http2Frames, HeaderDescriptionsAndErrorNames)
{
    EXPECT_EQ((FrameHeader{0, FrameSettings, FlagAck, 0}).describe(), "[FrameHeader SETTINGS flags=ACK len=0]");
    EXPECT_EQ((FrameHeader{10, FrameData, 0, 1}).describe(), "[FrameHeader DATA stream=1 len=10]");
    EXPECT_EQ((FrameHeader{0, FrameHeaders, 0x5, 3}).describe(),
              "[FrameHeader HEADERS flags=END_STREAM|END_HEADERS stream=3 len=0]");
    EXPECT_EQ((FrameHeader{8, 0xFA, 0x2, 0}).describe(), "[FrameHeader UNKNOWN_FRAME_TYPE_250 flags=0x2 len=8]");
    EXPECT_EQ(errorCodeName(1), "PROTOCOL_ERROR");
    EXPECT_EQ(errorCodeName(0xd), "HTTP_1_1_REQUIRED");
    EXPECT_EQ(errorCodeName(0x42), "unknown error code 0x42");
}

TEST(Http2Carrier, SetUpWritesPrefaceSettingsWindowUpdateAndAck)
{
    Scripted s(settings({{0x3, 10}}));
    ASSERT_FALSE(s.err) << s.err.text();
    const auto& w = s.stream->writes();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(base::asText(w[0]), "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");
    EXPECT_EQ(w[1], (Bytes{0, 0, 12, 4, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 100, 0, 4, 0, 0x10, 0, 0}));
    EXPECT_EQ(w[2], (Bytes{0, 0, 4, 8, 0, 0, 0, 0, 0, 0, 0x0F, 0, 0x01}));
    EXPECT_EQ(w[3], (Bytes{0, 0, 0, 4, 1, 0, 0, 0, 0}));
}

TEST(Http2Carrier, PhoneWindowSizeLowersTheLargestFrame)
{
    Scripted s(settings({{0x4, 1000}}));
    ASSERT_FALSE(s.err);
    EXPECT_EQ(s.h->framer().maxReadFrameSize(), 1000u);
}

TEST(Http2Carrier, FirstFrameThatIsNotSettingsIsLoggedAndDropped)
{
    std::vector<std::string> lines;
    golog::setSinkForTesting([&](std::string_view l) { lines.emplace_back(l); });
    Scripted s(frameBytes(FramePing, 0, 0, Bytes(8, 1)));
    golog::setSinkForTesting({});
    ASSERT_FALSE(s.err);
    EXPECT_EQ(s.stream->writes().size(), 3u); // no SETTINGS ACK
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0],
                HasSubstr("WARN expected settings frame module=tetherkit/http frame=\"[FrameHeader PING len=8]\""));
}

TEST(Http2Carrier, SetUpFailureTexts)
{
    Scripted none(Bytes{});
    EXPECT_EQ(none.err.text(), "NewHttpConnection: could not read frame. EOF");
    auto failing = std::make_unique<MemoryStream>();
    failing->failWrites();
    EXPECT_EQ(newHttpConnection(std::move(failing)).err.text(),
              "NewHttpConnection: could not write PRI. write: broken pipe");
}

TEST(Http2Carrier, FirstWriteOnEachStreamSendsHeadersOnce)
{
    Scripted s(settings({}));
    ASSERT_FALSE(s.err);
    HttpStreamReadWriter s1(*s.h, 1), s3(*s.h, 3);
    std::size_t before = s.stream->writes().size();
    Bytes payload{1, 2, 3};
    EXPECT_EQ(s1.write(payload).n, 3u);
    EXPECT_EQ(s1.write(payload).n, 3u);
    EXPECT_EQ(s3.write(payload).n, 3u);
    const auto& w = s.stream->writes();
    ASSERT_EQ(w.size() - before, 5u);
    EXPECT_EQ(w[before], (Bytes{0, 0, 0, 1, 4, 0, 0, 0, 1}));
    EXPECT_EQ(w[before + 1], (Bytes{0, 0, 3, 0, 0, 0, 0, 0, 1, 1, 2, 3}));
    EXPECT_EQ(w[before + 2], (Bytes{0, 0, 3, 0, 0, 0, 0, 0, 1, 1, 2, 3}));
    EXPECT_EQ(w[before + 3], (Bytes{0, 0, 0, 1, 4, 0, 0, 0, 3}));
    EXPECT_EQ(w[before + 4], (Bytes{0, 0, 3, 0, 0, 0, 0, 0, 3, 1, 2, 3}));
    HttpStreamReadWriter s5(*s.h, 5);
    EXPECT_EQ(s5.write(payload).err.text(), "Write: unknown stream id 5");
    std::uint8_t buf[1];
    EXPECT_EQ(s5.read(buf).err.text(), "Read: unknown stream id 5");
}

TEST(Http2Carrier, ReadsFillTheBufferAcrossFramesAndKeepTheOtherStream)
{
    Scripted s(join({settings({}), data(3, "for three"), data(1, "0123456789"),
                     frameBytes(FramePing, 0, 0, Bytes(8, 0)), frameBytes(FrameWindowUpdate, 0, 0, u32be(5)),
                     frameBytes(FrameHeaders, FlagEndHeaders, 1), frameBytes(0xFA, 0, 0, Bytes{1, 2}),
                     frameBytes(FramePriority, 0, 1, Bytes(5, 0)), settings({{0x3, 1}}), data(1, "abcdefghijklmn")}));
    ASSERT_FALSE(s.err);
    HttpStreamReadWriter s1(*s.h, 1), s3(*s.h, 3);
    std::uint8_t buf[24];
    std::size_t writesBefore = s.stream->writes().size();
    auto r = s1.read(buf);
    ASSERT_FALSE(r.err) << r.err.text();
    EXPECT_EQ(r.n, 24u);
    EXPECT_EQ(base::asText(base::ByteView(buf, 24)), "0123456789abcdefghijklmn");
    // The SETTINGS in between was acknowledged, nothing else was answered.
    ASSERT_EQ(s.stream->writes().size(), writesBefore + 1);
    EXPECT_EQ(s.stream->writes().back(), (Bytes{0, 0, 0, 4, 1, 0, 0, 0, 0}));
    std::uint8_t three[9];
    ASSERT_EQ(s3.read(three).n, 9u);
    EXPECT_EQ(base::asText(base::ByteView(three, 9)), "for three");
    EXPECT_EQ(s1.read(std::span<std::uint8_t>()).n, 0u);
}

TEST(Http2Carrier, ReadFailureTexts)
{
    struct Case {
        Bytes phone;
        std::uint32_t stream;
        const char* want;
    } cases[] = {
        {frameBytes(FrameGoAway, 0, 0, Bytes(8, 0)), 1, "ReadClientServerStream: received GOAWAY"},
        {frameBytes(FrameGoAway, 0, 0, Bytes(8, 0)), 3, "received GOAWAY"},
        {frameBytes(FrameRstStream, 0, 1, u32be(1)), 1,
         "ReadClientServerStream: readDataFrame: got RST frame with error code: PROTOCOL_ERROR"},
        {frameBytes(FrameRstStream, 0, 3, u32be(0x99)), 3,
         "readDataFrame: got RST frame with error code: unknown error code 0x99"},
        {data(5, "x"), 1, "ReadClientServerStream: readDataFrame: unknown stream id 5"},
        {data(0, "x"), 3, "readDataFrame: unknown stream id 0"},
        {Bytes{}, 1, "ReadClientServerStream: readDataFrame: could not read frame. EOF"},
        {Bytes{0, 0, 9, 0}, 3, "readDataFrame: could not read frame. unexpected EOF"},
    };
    for (const Case& c : cases) {
        Scripted s(join({settings({}), c.phone}));
        ASSERT_FALSE(s.err);
        HttpStreamReadWriter rw(*s.h, c.stream);
        std::uint8_t buf[4];
        EXPECT_EQ(rw.read(buf).err.text(), c.want);
    }
}

TEST(Http2Carrier, PaddedDataIsUnpaddedAndOversizedFramesRefused)
{
    Bytes padded = frameBytes(FrameData, FlagPadded, 1, Bytes{2, 'o', 'k', 0, 0});
    Scripted s(join({settings({{0x4, 16}}), padded, data(1, std::string(17, 'x'))}));
    ASSERT_FALSE(s.err);
    HttpStreamReadWriter s1(*s.h, 1);
    std::uint8_t two[2];
    ASSERT_FALSE(s1.read(two).err);
    EXPECT_EQ(base::asText(base::ByteView(two, 2)), "ok");
    std::uint8_t more[1];
    EXPECT_EQ(
        s1.read(more).err.text(),
        "ReadClientServerStream: readDataFrame: could not read frame. http2: frame too large (17 bytes, limit 16)");
}

TEST(Http2Carrier, GarbledFramesEndInAFailureNotACrash)
{
    const Bytes valid = join({data(3, "three"), frameBytes(FramePing, 0, 0, Bytes(8, 0)), data(1, "0123456789"),
                              settings({{0x3, 1}}), data(1, "abcdefghijklmn")});
    std::mt19937 random(7);
    int whole = 0;
    int failed = 0;
    for (int round = 0; round < 500; ++round) {
        Bytes phone = valid;
        for (int e = 0; e < 3; ++e) {
            phone[random() % phone.size()] = static_cast<std::uint8_t>(random());
        }
        Scripted s(join({settings({}), phone}));
        ASSERT_FALSE(s.err);
        HttpStreamReadWriter s1(*s.h, 1);
        std::uint8_t buf[24];
        // Either the 24 bytes or a failure that says what went wrong; the scripted stream always ends.
        const base::IoResult result = s1.read(buf);
        if (result.err) {
            EXPECT_FALSE(result.err.text().empty()) << round;
            ++failed;
        } else {
            EXPECT_EQ(result.n, sizeof buf) << round;
            ++whole;
        }
    }
    // The edits reach both outcomes.
    EXPECT_GT(whole, 0);
    EXPECT_GT(failed, 0);
}
