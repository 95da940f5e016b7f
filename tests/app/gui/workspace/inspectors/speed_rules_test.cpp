/*
 * Tests the pure rules behind the speed section, calling them directly with no widget built.
 * paceChoices() lists the pills' paces, titles and symbol names. speedLayout() takes a pace, a
 * speed in km/h and a header string, and returns the header, which pill is selected, whether the
 * custom slider shows and where its thumb sits.
 */
#include "app/gui/workspace/inspectors/speed_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillo {
namespace {

TEST(SpeedRules, PillsInOrderWithTheirTitlesAndSymbols)
{
    // Indexes 0 to 3 fix the order walk, cycle, drive, custom, which the selection check below
    // relies on.
    const auto& choices = paceChoices();
    EXPECT_EQ(choices[0].pace, TravelPace::walk);
    EXPECT_STREQ(choices[0].title, "Walk");
    EXPECT_EQ(choices[0].symbol, SymbolName("figure.walk"));
    EXPECT_EQ(choices[1].pace, TravelPace::cycle);
    EXPECT_STREQ(choices[1].title, "Cycle");
    EXPECT_EQ(choices[1].symbol, SymbolName("bicycle"));
    EXPECT_EQ(choices[2].pace, TravelPace::drive);
    EXPECT_STREQ(choices[2].title, "Drive");
    EXPECT_EQ(choices[2].symbol, SymbolName("car.fill"));
    EXPECT_EQ(choices[3].pace, TravelPace::custom);
    EXPECT_STREQ(choices[3].title, "Custom");
    EXPECT_EQ(choices[3].symbol, SymbolName("slider.horizontal.3"));
}

TEST(SpeedRules, OnePillSelectedAndTheSliderOnlyForCustom)
{
    const TravelPace paces[] = {TravelPace::walk, TravelPace::cycle, TravelPace::drive, TravelPace::custom};
    for (std::size_t i = 0; i < 4; ++i) {
        // The header passes through unchanged: "x km/h" does not match the speed 18, so it is not
        // formatted from it.
        const SpeedLayout view = speedLayout({paces[i], 18, QStringLiteral("x km/h")});
        EXPECT_EQ(view.header, QStringLiteral("x km/h"));
        for (std::size_t j = 0; j < 4; ++j) {
            // selected[j] is true only at the pace's own index, so one of the four is selected.
            EXPECT_EQ(view.selected[j], i == j) << i << " " << j;
        }
        EXPECT_EQ(view.showCustom, paces[i] == TravelPace::custom) << i;
    }
}

TEST(SpeedRules, SliderSitsAtTheSpeedInsideItsRange)
{
    struct Row {
        double kmh;
        int thumb;
    };
    // In-range speeds keep their value, 150 is held at 120, 0.4, -5 and NaN all end at 1, and 17.6
    // gives 18.
    const Row rows[] = {
        {18, 18}, {1, 1},  {120, 120}, {150, 120},
        {0.4, 1}, {-5, 1}, {17.6, 18}, {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Row& row : rows) {
        // The speed is streamed on failure so the failing row, NaN included, is named.
        EXPECT_EQ(speedLayout({TravelPace::custom, row.kmh, QString()}).sliderValue, row.thumb) << row.kmh;
    }
}

} // namespace
} // namespace quillo
