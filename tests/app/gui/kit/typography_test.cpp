// Fonts: the faces in use, fractional sizes kept, and digits that tick painted at equal widths.
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "ui_test_support.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// QFontInfo reports the face a font actually resolved to, so if the role's face were not
// installed, the family read here would be a fallback and the check would fail.
TEST(Typography, AppAndCoordinateFacesAreInstalledAndUsed)
{
    EXPECT_EQ(QFontInfo(brandFont(13)).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(monoFont(12)).family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(Typography, FractionalSizesAndTrackingAreKept)
{
    // fontSize is compared exactly, so the half point of 12.5 or 9.5 must survive the role's
    // construction without being rounded to a whole size.
    EXPECT_DOUBLE_EQ(fontSize(brandFont(12.5)), 12.5);
    EXPECT_DOUBLE_EQ(fontSize(brandFont(9.5, QFont::DemiBold)), 9.5);
    const QFont tracked = brandFont(10.5, QFont::DemiBold, 0.9);
    EXPECT_EQ(tracked.letterSpacingType(), QFont::AbsoluteSpacing);
    // Letter spacing is compared within a 64th of a pixel, which allows for spacing held in 64ths:
    // 0.9 px may read back as 58/64, about 0.906.
    EXPECT_NEAR(tracked.letterSpacing(), 0.9, 1.0 / 64);
    EXPECT_EQ(tracked.weight(), QFont::DemiBold);
}

TEST(Typography, AFontChangedByItsUserLeavesTheRoleAsItIs)
{
    // Roles are made once and handed out as copies: what one caller changes stays with its copy.
    QFont changed = brandFont(13, QFont::DemiBold, 0.5);
    changed.setPointSizeF(40);
    changed.setWeight(QFont::Light);
    changed.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    const QFont again = brandFont(13, QFont::DemiBold, 0.5);
    EXPECT_DOUBLE_EQ(fontSize(again), 13);
    EXPECT_EQ(again.weight(), QFont::DemiBold);
    EXPECT_NEAR(again.letterSpacing(), 0.5, 1.0 / 64);
    QFont mono = monoFont(12);
    mono.setBold(true);
    EXPECT_FALSE(monoFont(12).bold());
    EXPECT_EQ(monoFont(12).styleHint(), QFont::Monospace);
    QFont symbol = symbolFont(14);
    symbol.setPointSizeF(2);
    // The symbol role's point size is the pixel size scaled by 1.2 and then by 0.75. For 14 that
    // gives 14 × 1.2 × 0.75 = 12.6, and a copy changed to 2 points must not alter it.
    EXPECT_DOUBLE_EQ(symbolFont(14).pointSizeF(), 14 * 1.2 * 0.75);
}

TEST(Typography, TickingDigitsArePaintedAtEqualWidths)
{
    // Paint "d" and "d8" for every digit d: the first column where the "8" adds ink must not depend on d.
    const QFont font = brandFont(13, QFont::DemiBold);
    const auto paint = [&font](const QString& text) {
        QImage image(QSize(120, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        drawTabularText(painter, QRectF(0, 0, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
        return image;
    };
    int expected = -1;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString alone(QChar::fromLatin1(digit));
        const QImage first = paint(alone);
        const QImage both = paint(alone + QLatin1Char('8'));
        int column = -1;
        for (int x = 0; x < both.width() && column < 0; ++x) {
            for (int y = 0; y < both.height(); ++y) {
                // A column counts as the 8's first ink only where the pair is more than 60 alpha
                // units darker than the digit alone, so faint antialiasing at the first digit's
                // edge is not mistaken for it.
                if (qAlpha(both.pixel(x, y)) - qAlpha(first.pixel(x, y)) > 60) {
                    column = x;
                    break;
                }
            }
        }
        // The first digit, '0', sets the column that each later digit must match. If no column
        // qualified, it stays -1 and every digit must then also give -1.
        if (expected < 0) {
            expected = column;
        }
        EXPECT_EQ(column, expected) << "after " << digit;
    }
    // Both strings have five characters with four digits, so with equal digit advances their
    // widths must be exactly the same.
    EXPECT_DOUBLE_EQ(tabularWidth(font, QStringLiteral("09:59")), tabularWidth(font, QStringLiteral("10:00")));
    EXPECT_DOUBLE_EQ(tabularWidth(font, QStringLiteral("9")), tabularWidth(font, QStringLiteral("1")));
}

} // namespace
} // namespace quillo
