#include "common/json_string.h"

#include "tests/support/run_python.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using quillo::jsonString;

// Predicate for jsonString that keeps code points below 0x80 as they are and refuses every other
// one.
bool asciiOnly(char32_t c)
{
    return c < 0x80;
}

TEST(JsonString, PrintableTextStaysAsItIs)
{
    EXPECT_EQ(jsonString("The developer tunnel address is missing."), "\"The developer tunnel address is missing.\"");
    // Quote and backslash get their two-character escapes, while é, the dash and the emoji pass
    // through as their UTF-8 bytes.
    EXPECT_EQ(jsonString("say \"hi\" \\ caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"),
              "\"say \\\"hi\\\" \\\\ caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80\"");
    EXPECT_EQ(jsonString(""), "\"\"");
}

TEST(JsonString, EscapesWhatJsonCannotHoldAsItIs)
{
    struct Case {
        std::string text;
        std::string literal;
    };
    // Each bad byte gives one U+FFFD: the overlong pair gives two, the encoded surrogate three,
    // the cut-short sequence two, and the form beyond U+10FFFF four.
    const Case cases[] = {
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\a\v\x01\x1f\x7f\0", 6), R"("\u0007\u000b\u0001\u001f\u007f\u0000")"},
        {"\xC2\x85 \xE2\x80\xA8 \xE2\x80\xA9", R"("\u0085 \u2028 \u2029")"},
        // Bytes that do not begin a valid character: stray, overlong, surrogate, cut short, beyond U+10FFFF.
        {"a\xff"
         "b",
         R"("a\ufffdb")"},
        {"\xC0\x80", R"("\ufffd\ufffd")"},
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"\xE2\x80", R"("\ufffd\ufffd")"},
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.literal) << c.literal;
    }
}

TEST(JsonString, CharactersTheCallerRefusesBecomeEscapes)
{
    // U+1F600 lies above U+FFFF, so its escape is a UTF-16 surrogate pair.
    EXPECT_EQ(jsonString("caf\xC3\xA9 \xF0\x9F\x98\x80", asciiOnly), R"("caf\u00e9 \ud83d\ude00")");
    EXPECT_EQ(jsonString("plain \"text\"", asciiOnly), R"("plain \"text\"")");
}

// Python's json module, a strict reader that shares no code with ours, reads the literal back.
std::string pythonReadsBack(const std::string& literal)
{
    // json.loads fails on an invalid literal, and encoding the value as UTF-8 fails on a lone
    // surrogate, so printing "str" shows the literal is valid.
    return testsupport::runPython("import json, sys\n"
                                  "v = json.loads(open(sys.argv[1], 'rb').read())\n"
                                  "v.encode('utf-8')\n"
                                  "print(type(v).__name__, end='')\n",
                                  literal);
}

TEST(JsonString, AnyBytesGiveValidJson)
{
    // A fixed seed makes the 20000 random bytes the same on every run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += static_cast<char>(byte(random));
    }
    text += "\xF3\xA0\x80\x81\xEF\xBF\xBE"; // a tag character and a non-character
    EXPECT_EQ(pythonReadsBack(jsonString(text)), "str");
    EXPECT_EQ(pythonReadsBack(jsonString(text, asciiOnly)), "str");
}

} // namespace
