/*
 * Checks the printf-style formatter against exact expected texts: the numeric verbs, %v, %+v, %T
 * and %q, a missing argument, and optional and precomputed record values. It also checks how
 * durations print and how quote() escapes bytes. The errorf tests show that %w both prints an
 * error and attaches it, so is() follows identity through any depth of wrapping, while Error::join
 * drops nil errors.
 */
#include "tetherkit/base/format.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tetherkit::base;
using namespace std::chrono_literals;

TEST(Format, VerbsPrintAsTheMessagesExpect)
{
    EXPECT_EQ(format("port %d for %s", -1, "fd00::1"), "port -1 for fd00::1");
    EXPECT_EQ(format("0x%08x", 0xA000u), "0x0000a000");
    EXPECT_EQ(format("0x%x", 0x29B00B92u), "0x29b00b92");
    EXPECT_EQ(format("%q", "a\"b"), "\"a\\\"b\"");
    // %v prints nullptr as "<nil>" and a bool as a word.
    EXPECT_EQ(format("%v|%v|%v", nullptr, true, 3), "<nil>|true|3");
    EXPECT_EQ(format("%T %T %T", std::int64_t{1}, std::string("x"), 1.5), "int64 string float64");
    // %g uses exponent form only for large or small magnitudes: 1e6 gives "1e+06", yet 123456.0
    // stays plain.
    EXPECT_EQ(format("%g %g %g %g", 0.5, 1e6, 123456.0, 0.00001), "0.5 1e+06 123456 1e-05");
    EXPECT_EQ(format("%.7f", -48.85837), "-48.8583700");
    EXPECT_EQ(format("100%%"), "100%");
    // A verb without an argument prints a MISSING marker instead of failing.
    EXPECT_EQ(format("%d"), "%!d(MISSING)");
    std::optional<std::string> none;
    EXPECT_EQ(format("%+v", none), "<nil>");
    // FmtValue carries three precomputed texts, used in order for %v, %+v and %T.
    FmtValue record{"{true abc}", "{EnableSessionSSL:true SessionID:abc}", "StartSessionResponse"};
    EXPECT_EQ(format("%v / %+v / %T", record, record, record),
              "{true abc} / {EnableSessionSSL:true SessionID:abc} / StartSessionResponse");
}

TEST(Format, DurationsReadLikeFifteenSeconds)
{
    struct Case {
        std::chrono::nanoseconds d;
        const char* text;
    } cases[] = {{15s, "15s"},
                 {0s, "0s"},
                 {1500ms, "1.5s"},
                 {100ms, "100ms"},
                 {2min, "2m0s"},
                 {1h, "1h0m0s"},
                 {1h + 2min + 3s, "1h2m3s"},
                 {1500us, "1.5ms"},
                 {2us, "2\xC2\xB5s"},
                 {7ns, "7ns"},
                 {-15s, "-15s"}};
    for (const Case& c : cases) {
        EXPECT_EQ(format("%v", c.d), c.text);
    }
}

TEST(Format, QuoteEscapesLikeTheFailureLine)
{
    // Valid printable UTF-8 passes through unchanged, while quotes, backslashes and newlines are
    // escaped.
    EXPECT_EQ(quote("say \"hi\"\n\xE2\x80\x94 done"), "\"say \\\"hi\\\"\\n\xE2\x80\x94 done\"");
    EXPECT_EQ(quote(std::string("\a\b\f\r\t\v\\", 7)), "\"\\a\\b\\f\\r\\t\\v\\\\\"");
    // Other control bytes become \x followed by two lower-case hex digits.
    EXPECT_EQ(quote(std::string("\x01\x7f", 2)), "\"\\x01\\x7f\"");
    EXPECT_EQ(quote("\xff"
                    "a"),
              "\"\\xffa\"");                                 // not UTF-8
    EXPECT_EQ(quote("\xC2\xA0"), "\"\\u00a0\"");             // no-break space is not printable
    EXPECT_EQ(quote("\xC2\x85"), "\"\\u0085\"");             // C1 control
    EXPECT_EQ(quote("\xF3\xB0\x80\x80"), "\"\\U000f0000\""); // private use, beyond 16 bits
    EXPECT_EQ(quote("\xC3\xA9t\xC3\xA9"), "\"\xC3\xA9t\xC3\xA9\"");
}

TEST(Errorf, WrappedFailureKeepsItsIdentity)
{
    Error sentinel = Error::make("dial timed out");
    Error cause = Error::make("dial tcp 127.0.0.1:9: i/o timeout");
    // Each %w prints its error and also attaches it, so one errorf can wrap two errors.
    Error e = errorf("%w after %v: %w", sentinel, 15s, cause);
    EXPECT_EQ(e.text(), "dial timed out after 15s: dial tcp 127.0.0.1:9: i/o timeout");
    EXPECT_TRUE(e.is(sentinel));
    EXPECT_TRUE(e.is(cause));
    Error outer = errorf("ConnectUserSpaceTunnel: failed to dial: %w", e);
    // Wrapping is transitive: outer wraps e, which wraps sentinel.
    EXPECT_TRUE(outer.is(sentinel));
    EXPECT_FALSE(outer.is(Error::make("dial timed out"))); // identity, not text
    EXPECT_FALSE(errorf("%v", sentinel).is(sentinel));     // %v prints but does not attach
}

TEST(Errorf, JoinPutsOneFailurePerLine)
{
    Error a = Error::make("first"), b = Error::make("second");
    // The nil error in the middle is dropped from the text. A join of nil errors only is itself
    // nil.
    Error joined = Error::join({a, Error(), b});
    EXPECT_EQ(joined.text(), "first\nsecond");
    EXPECT_TRUE(joined.is(b));
    EXPECT_TRUE(Error::join({Error(), Error()}).isNil());
    EXPECT_EQ(Error().text(), "<nil>");
    EXPECT_EQ(format("%v", Error()), "<nil>");
}
