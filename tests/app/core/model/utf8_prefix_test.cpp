#include "app/core/model/utf8_prefix.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace quillo;

TEST(Utf8Prefix, ValidUnfinishedAndInvalid)
{
    const struct {
        QByteArray bytes;
        qsizetype validLength;
        bool invalid;
    } cases[] = {
        {"", 0, false},
        {"plain", 5, false},
        {"caf\xC3\xA9", 5, false},
        {"caf\xC3", 3, false},           // unfinished two-byte sequence
        {"\xF0\x9F\x98", 0, false},      // unfinished four-byte sequence
        {"\xF0\x9F\x98\x80!", 5, false}, // U+1F600
        {"ab\xFF", 2, true},             // never valid
        {"ab\x80", 2, true},             // stray continuation byte
        {"\xC0\xAF", 0, true},           // overlong
        {"\xE0\x80\xAF", 0, true},       // overlong
        {"x\xED\xA0\x80", 1, true},      // surrogate
        {"\xF4\x90\x80\x80", 0, true},   // above U+10FFFF
        {"\xC3(", 0, true},              // lead byte not followed by a continuation
    };
    for (const auto& c : cases) {
        const Utf8Prefix prefix = scanUtf8Prefix(c.bytes);
        EXPECT_EQ(prefix.validLength, c.validLength) << c.bytes.toHex().constData();
        EXPECT_EQ(prefix.invalid, c.invalid) << c.bytes.toHex().constData();
    }
}
