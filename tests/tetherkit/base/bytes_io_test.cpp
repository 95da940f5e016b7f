/*
 * Checks the byte helpers: little- and big-endian appends that round-trip through the matching
 * loads, a ByteCursor that refuses a read which would pass the end, and readFull telling a short
 * final read from a read at the very end.
 */
#include "tetherkit/base/bytes.h"
#include "tetherkit/base/io.h"

#include <gtest/gtest.h>

using namespace tetherkit::base;

TEST(Bytes, ByteOrderRoundTrips)
{
    Bytes out;
    appendU32LE(out, 0x29B00B92);
    appendU32BE(out, 0x01020304);
    appendU64LE(out, 0x1122334455667788ULL);
    appendU16LE(out, 0xCB20);
    EXPECT_EQ(out,
              (Bytes{0x92, 0x0B, 0xB0, 0x29, 1, 2, 3, 4, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x20, 0xCB}));
    EXPECT_EQ(loadU32LE(out.data()), 0x29B00B92u);
    EXPECT_EQ(loadU32BE(out.data() + 4), 0x01020304u);
    EXPECT_EQ(loadU64LE(out.data() + 8), 0x1122334455667788ULL);
    EXPECT_EQ(loadU16LE(out.data() + 16), 0xCB20);
}

TEST(Bytes, CursorNeverStepsPastTheEnd)
{
    Bytes data{1, 2, 3};
    ByteCursor c(data);
    std::uint32_t v = 0;
    // Four bytes asked of three: the read fails and the position stays at 0, so the two-byte read
    // after it still sees the first bytes.
    EXPECT_FALSE(c.le(v));
    EXPECT_EQ(c.position(), 0u);
    std::uint16_t h = 0;
    EXPECT_TRUE(c.le(h));
    EXPECT_EQ(h, 0x0201);
    // Only one byte is left, so asking to skip 5 skips 1 and reports 1.
    EXPECT_EQ(c.skipUpTo(5), 1u);
    EXPECT_TRUE(c.atEnd());
}

TEST(Io, ReadFullTellsEndFromShortEnd)
{
    Bytes data{1, 2, 3};
    SpanReader r(data);
    std::uint8_t buf[2];
    EXPECT_FALSE(readFull(r, buf).err);
    // The first read took 2 of the 3 bytes. This one gets 1 and then the end, which is an
    // unexpected EOF; the next gets nothing, which is a plain EOF.
    IoResult partial = readFull(r, buf);
    EXPECT_EQ(partial.n, 1u);
    EXPECT_TRUE(partial.err.is(errUnexpectedEOF()));
    EXPECT_TRUE(readFull(r, buf).err.is(errEOF()));
}
