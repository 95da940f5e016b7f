/*
 * Tests the number text helpers. formatFixed writes a decimal point whatever the C locale says,
 * keeps the minus sign of a negative value that rounds to zero, and writes NaN as zero.
 * parseFiniteDouble accepts only a whole finite number with no spaces or trailing text.
 * formatShortest gives the shortest decimal text for a double.
 */
#include "common/posix_number.h"
#include "tests/support/scoped_c_locale.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(PosixNumber, FixedFormsIgnoreTheLocale)
{
    // A locale with a decimal comma must not leak into machine text.
    const testsupport::ScopedCLocale german(LC_NUMERIC, "de_DE.UTF-8");
    // Without a German locale that uses a decimal comma the test would prove nothing, so it skips.
    if (!german.hasDecimalComma()) {
        GTEST_SKIP() << german.missing();
    }
    EXPECT_EQ(quillo::formatFixed(48.8566, 7), "48.8566000");
    EXPECT_EQ(quillo::formatFixed(-2.35222, 5), "-2.35222");
    EXPECT_EQ(quillo::formatFixed(-0.00000001, 7), "-0.0000000");
    EXPECT_EQ(quillo::formatFixed(std::numeric_limits<double>::quiet_NaN(), 6), "0.000000");
}

TEST(PosixNumber, ParsesOnlyWholeFiniteNumbers)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // "1e999" overflows a double, so it is refused like nan and inf.
    const Case cases[] = {
        {"12.5", 12.5},          {"-3", -3.0},         {"+4.25", 4.25},       {"1e3", 1000.0},
        {"", std::nullopt},      {"+", std::nullopt},  {"+-1", std::nullopt}, {"12,5", std::nullopt},
        {"1.0x", std::nullopt},  {" 1", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quillo::parseFiniteDouble(c.text), c.expected) << c.text;
    }
}

TEST(PosixNumber, ShortestFormRoundTrips)
{
    EXPECT_EQ(quillo::formatShortest(0.1), "0.1");
    EXPECT_EQ(quillo::formatShortest(37.33182), "37.33182");
}

} // namespace
