// The named palette: values in both schemes and how a widget picks its scheme.
#include "app/gui/kit/brand_color.h"
#include "ui_test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// One opaque name with its colour in each scheme.
struct Expected {
    BrandColor name;
    QRgb light;
    QRgb dark;
};

TEST(Palette, OpaqueNamesHaveTheirValuesInBothSchemes)
{
    const Expected table[] = {
        {BrandColor::accent, 0x0A0A0B, 0xF6F6F7},         {BrandColor::accentHover, 0x26262A, 0xE1E1E4},
        {BrandColor::onAccent, 0xFFFFFF, 0x0C0C0D},       {BrandColor::windowBg, 0xFFFFFF, 0x111112},
        {BrandColor::sidebar, 0xF6F6F7, 0x161618},        {BrandColor::surface, 0xF5F5F6, 0x222225},
        {BrandColor::surfaceStrong, 0xEDEDEF, 0x2C2C30},  {BrandColor::card, 0xFFFFFF, 0x1B1B1E},
        {BrandColor::text, 0x0E0E10, 0xF4F4F6},           {BrandColor::secondary, 0x63636C, 0xA0A0AA},
        {BrandColor::tertiary, 0x96969E, 0x6E6E78},       {BrandColor::border, 0xE4E4E8, 0x2E2E34},
        {BrandColor::borderStrong, 0xD0D0D6, 0x42424A},   {BrandColor::selected, 0xE8E8EC, 0x2E2E34},
        {BrandColor::success, 0x0E966C, 0x34C796},        {BrandColor::warning, 0xC47008, 0xF5A623},
        {BrandColor::error, 0xD2282C, 0xFF635F},          {BrandColor::info, 0x2860D6, 0x78A0FF},
        {BrandColor::dotIdle, 0xBEBEC6, 0x5C5C66},        {BrandColor::liveChrome, 0x0E0E10, 0x0E0E10},
        {BrandColor::onLiveChrome, 0xFFFFFF, 0xFFFFFF},   {BrandColor::liveCardTop, 0x1C1C20, 0x1C1C20},
        {BrandColor::liveCardBottom, 0x0A0A0C, 0x0A0A0C}, {BrandColor::restoreText, 0xFCA5A5, 0xFCA5A5},
        {BrandColor::restoreTint, 0xFF3B30, 0xFF3B30},    {BrandColor::markerRing, 0xFFFFFF, 0xFFFFFF},
        {BrandColor::onStatus, 0xFFFFFF, 0xFFFFFF},       {BrandColor::spinnerOnDisabled, 0x96969E, 0xFFFFFF},
        {BrandColor::switchKnob, 0xFFFFFF, 0xFFFFFF},     {BrandColor::phoneIsland, 0x000000, 0x000000},
        {BrandColor::logoBodyTop, 0x333333, 0x333333},    {BrandColor::logoTarget, 0xFFFFFF, 0xFFFFFF},
    };
    // Each name must give exactly its listed colour in both schemes.
    for (const Expected& row : table) {
        SCOPED_TRACE(brandColorName(row.name).toStdString());
        EXPECT_EQ(brandColor(row.name, ColorScheme::light), QColor(row.light));
        EXPECT_EQ(brandColor(row.name, ColorScheme::dark), QColor(row.dark));
    }
    // The 32 opaque names here, 4 tinted backgrounds, 5 shades, logoEdge and logoBodyBottom make
    // 43. Adding a name changes this count.
    EXPECT_EQ(allBrandColors().size(), 43u);
}

// Each tinted background shares its tone's RGB and differs only in alpha. The 0.003 tolerance is
// below one alpha step, 1 / 255 ≈ 0.0039, so the stored alpha must be the nearest byte.
TEST(Palette, TranslucentNamesKeepTheirToneAndDifferInAlpha)
{
    struct Row {
        BrandColor background;
        BrandColor tone;
        float light;
        float dark;
    };
    const Row rows[] = {{BrandColor::successBg, BrandColor::success, 0.08f, 0.12f},
                        {BrandColor::warningBg, BrandColor::warning, 0.09f, 0.13f},
                        {BrandColor::errorBg, BrandColor::error, 0.07f, 0.12f},
                        {BrandColor::infoBg, BrandColor::info, 0.07f, 0.12f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(brandColorName(row.background).toStdString());
        for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QColor background = brandColor(row.background, scheme);
            // QColor::rgb() reports the colour as opaque, so this compares the tone and leaves
            // alpha aside.
            EXPECT_EQ(background.rgb(), brandColor(row.tone, scheme).rgb());
            EXPECT_NEAR(background.alphaF(), scheme == ColorScheme::light ? row.light : row.dark, 0.003);
        }
    }
    EXPECT_EQ(brandColor(BrandColor::shadow, ColorScheme::light).rgb(), qRgb(0, 0, 0));
    EXPECT_NEAR(brandColor(BrandColor::shadow, ColorScheme::light).alphaF(), 0.07, 0.003);
    EXPECT_NEAR(brandColor(BrandColor::shadow, ColorScheme::dark).alphaF(), 0.45, 0.003);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(brandColor(BrandColor::shadowTone, scheme), QColor(0, 0, 0));
        EXPECT_EQ(brandColor(BrandColor::sheetShadow, scheme).rgb(), qRgb(0, 0, 0));
        EXPECT_EQ(brandColor(BrandColor::popoverShadow, scheme).rgb(), qRgb(0, 0, 0));
        EXPECT_EQ(brandColor(BrandColor::scrim, scheme).rgb(), qRgb(0, 0, 0));
    }
    EXPECT_NEAR(brandColor(BrandColor::sheetShadow, ColorScheme::light).alphaF(), 0.2, 0.003);
    EXPECT_NEAR(brandColor(BrandColor::sheetShadow, ColorScheme::dark).alphaF(), 0.5, 0.003);
    EXPECT_NEAR(brandColor(BrandColor::popoverShadow, ColorScheme::light).alphaF(), 0.14, 0.003);
    EXPECT_NEAR(brandColor(BrandColor::popoverShadow, ColorScheme::dark).alphaF(), 0.5, 0.003);
    EXPECT_NEAR(brandColor(BrandColor::scrim, ColorScheme::light).alphaF(), 0.28, 0.003);
    EXPECT_NEAR(brandColor(BrandColor::scrim, ColorScheme::dark).alphaF(), 0.5, 0.003);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(brandColor(BrandColor::logoEdge, scheme).rgb(), qRgb(255, 255, 255));
        EXPECT_NEAR(brandColor(BrandColor::logoEdge, scheme).alphaF(), 0.14, 0.003);
    }
}

// 0.04 × 255 = 10.2, so the byte is 10. Yet the colour still equals one built from 0.04, which a
// colour made from byte 10 (10 / 255 ≈ 0.0392) would not.
TEST(Palette, AGreyFinerThanAByteKeepsItsFraction)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor bottom = brandColor(BrandColor::logoBodyBottom, scheme);
        EXPECT_EQ(bottom, QColor::fromRgbF(0.04f, 0.04f, 0.04f));
        EXPECT_EQ(bottom.rgb(), qRgb(10, 10, 10));
    }
}

TEST(Palette, OpacityMultipliesTheNamesOwnAlpha)
{
    // successBg's light alpha 0.08 × 0.5 = 0.04; borderStrong is opaque, so 1 × 0.7 = 0.7.
    EXPECT_NEAR(ColorRef(BrandColor::successBg, 0.5).resolve(ColorScheme::light).alphaF(), 0.04, 0.004);
    EXPECT_NEAR(ColorRef(BrandColor::borderStrong, 0.7).resolve(ColorScheme::dark).alphaF(), 0.7, 0.004);
    EXPECT_EQ(ColorRef::clear().resolve(ColorScheme::dark).alpha(), 0);
    // A fade multiplies before rounding: each frame is the colour written with the faded alpha.
    for (const qreal shown : {0.0, 0.1234, 0.5, 0.77777, 1.0}) {
        // For example 0.28 × 0.1234 ≈ 0.0346 goes straight to fromRgbF. Exact equality shows the
        // faded alpha is not rounded to a byte first and then scaled.
        EXPECT_EQ(brandColor(BrandColor::scrim, ColorScheme::light, shown),
                  QColor::fromRgbF(0, 0, 0, float(0.28 * shown)));
        EXPECT_EQ(brandColor(BrandColor::scrim, ColorScheme::dark, shown),
                  QColor::fromRgbF(0, 0, 0, float(0.5 * shown)));
    }
}

TEST(Palette, AWidgetDrawsWithTheSchemeOfItsPalette)
{
    QWidget plain;
    // Without a widget, the scheme falls back to light.
    EXPECT_EQ(schemeOf(nullptr), ColorScheme::light);
    uitest::useScheme(&plain, ColorScheme::dark);
    EXPECT_EQ(schemeOf(&plain), ColorScheme::dark);
    QWidget child(&plain);
    // The child sets no scheme of its own and draws in its parent's, following it when the parent
    // switches.
    EXPECT_EQ(brandColor(BrandColor::accent, &child), QColor(0xF6F6F7));
    uitest::useScheme(&plain, ColorScheme::light);
    EXPECT_EQ(brandColor(BrandColor::accent, &child), QColor(0x0A0A0B));
}

TEST(Palette, AccentTextStaysReadableInBothSchemes)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Lightness runs from 0 to 255, so a gap above 200 keeps text on the accent fill far apart
        // in tone in both schemes.
        const int fill = brandColor(BrandColor::accent, scheme).lightness();
        const int text = brandColor(BrandColor::onAccent, scheme).lightness();
        EXPECT_GT(std::abs(fill - text), 200);
    }
}

} // namespace
} // namespace quillo
