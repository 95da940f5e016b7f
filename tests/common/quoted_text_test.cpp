#include "common/quoted_text.h"

#include <gtest/gtest.h>

namespace {

using quillo::quotedText;

// A form that shows only letters and marks everything else, so each path of the walk shows in the result.
std::string marked(std::string_view text)
{
    return quotedText(
        text, [](char32_t c) { return (c >= U'a' && c <= U'z') || c == U'\u00e9'; },
        [](std::string& out, char32_t c) {
            out += "<";
            quillo::appendHexDigits(out, c, 6);
            out += ">";
        },
        [](std::string& out, unsigned char byte) {
            out += "[";
            quillo::appendHexDigits(out, byte, 2);
            out += "]";
        });
}

TEST(QuotedText, SharedEscapesComeFirstAndTheFormDecidesTheRest)
{
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        // The shared escapes apply whatever the form shows.
        {"\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {"a b\a", R"("a<000020>b<000007>")"},
        {"\xF0\x9F\x98\x80", R"("<01f600>")"},
        // Every byte that does not begin a valid character goes through the form's byte escape on its own.
        {"a\xFF\xC0\x80z", R"("a[ff][c0][80]z")"},
        {"\xE2\x80", R"("[e2][80]")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(marked(c.text), c.quoted) << c.quoted;
    }
}

} // namespace
