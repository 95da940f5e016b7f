// The app icon: the logo mark on a transparent square, the same in the window, the tray and the installed files.
#include "app/gui/kit/app_icon.h"
#include "app/gui/kit/brand_logo_mark.h"
#include "ui_test_support.h"

#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using uitest::near;

// Draws appIconSvg() onto a transparent size-by-size image; a failed validity check is recorded,
// but an image is still returned.
QImage renderedSvg(int size)
{
    QSvgRenderer renderer(appIconSvg());
    EXPECT_TRUE(renderer.isValid());
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image;
}

// Takes the largest absolute difference over red, green, blue and alpha; for example,
// (10,20,30,255) against (12,25,30,250) gives 5.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(AppIcon, MarkSitsOnATransparentSquareWithASixteenthMargin)
{
    struct Row {
        int canvas;
        QRectF square;
    };
    // The margin is a sixteenth of the canvas in whole pixels on each side: 16 and 22 give 1, so
    // 22 leaves a side of 20, and 256 gives 16 with a side of 224.
    for (const Row& row : {Row{16, QRectF(1, 1, 14, 14)}, Row{22, QRectF(1, 1, 20, 20)}, Row{48, QRectF(3, 3, 42, 42)},
                           Row{256, QRectF(16, 16, 224, 224)}, Row{512, QRectF(32, 32, 448, 448)}}) {
        EXPECT_EQ(appIconMarkSquare(row.canvas), row.square) << row.canvas;
    }
    const QImage image = appIconImage(64);
    EXPECT_EQ(image.size(), QSize(64, 64));
    // At 64 the square is 4,4 to 60,60 with side 56; (5,5) is inside those bounds but cut off by
    // the rounded corner, and 32 + int(0.24*56) = 45 probes the ring right of centre.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0); // outside the continuous corner
    EXPECT_LT(QColor(image.pixel(32, 8)).lightness(), 70);
    EXPECT_TRUE(near(QColor(image.pixel(32, 32)), Qt::white, 10));
    EXPECT_TRUE(near(QColor(image.pixel(32 + int(0.24 * 56), 32)), Qt::white, 40));
}

TEST(AppIcon, TheScalableDrawingIsThePaintedMark)
{
    // The SVG is written from the painter's own shapes, so a renderer draws the same picture up to anti-aliasing.
    const int size = 256;
    const QImage painted = appIconImage(size);
    const QImage drawn = renderedSvg(size);
    uitest::saveScreenshot(painted, QStringLiteral("kit"), QStringLiteral("app-icon-painted-256"));
    uitest::saveScreenshot(drawn, QStringLiteral("kit"), QStringLiteral("app-icon-svg-256"));
    // Anti-aliased edges may differ by a lot, so the test counts pixels differing by more than 24
    // instead of requiring a match; fewer than 65536/200 = 327 may do so, and worst is only
    // reported.
    int off = 0;
    int worst = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int distance = channelDistance(painted.pixel(x, y), drawn.pixel(x, y));
            worst = std::max(worst, distance);
            off += distance > 24 ? 1 : 0;
        }
    }
    EXPECT_LT(off, size * size / 200) << "worst channel difference " << worst;
    // Same probes on both: corner clear, body dark, ring, tick and dot white.
    for (const QImage* image : {&painted, &drawn}) {
        EXPECT_EQ(qAlpha(image->pixel(2, 2)), 0);
        EXPECT_LT(QColor(image->pixel(128, 40)).lightness(), 70);
        EXPECT_TRUE(near(QColor(image->pixel(128, 128)), Qt::white, 10));
        EXPECT_TRUE(near(QColor(image->pixel(128 + int(0.24 * 224), 128)), Qt::white, 10));
        EXPECT_TRUE(near(QColor(image->pixel(128, 128 - int(0.31 * 224))), Qt::white, 10));
    }
}

TEST(AppIcon, SvgIsPlainAndLocaleFree)
{
    const QString svg = QString::fromUtf8(appIconSvg());
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 256 256\"")));
    EXPECT_FALSE(svg.contains(QStringLiteral("<image"))); // vector shapes only, no embedded bitmap
    EXPECT_FALSE(svg.contains(QLatin1Char(',')));         // numbers in machine form whatever the locale
    EXPECT_FALSE(svg.contains(QStringLiteral("nan")));
}

TEST(AppIcon, EverySizeIsInTheIcon)
{
    const QIcon icon = appIcon();
    for (const int size : appIconSizes) {
        EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size)) << size;
    }
    const QList<QSize> sizes = icon.availableSizes();
    // An equal count means the icon lists no size beyond appIconSizes.
    EXPECT_EQ(sizes.size(), appIconSizes.size());
    uitest::saveScreenshot(icon.pixmap(QSize(16, 16)).toImage(), QStringLiteral("kit"), QStringLiteral("app-icon-16"));
    uitest::saveScreenshot(icon.pixmap(QSize(32, 32)).toImage(), QStringLiteral("kit"), QStringLiteral("app-icon-32"));
}

TEST(AppIcon, PixelsAskedForLaterAreThoseOfTheNineSizes)
{
    // Here each listed size is painted up front, which serves as the reference for what appIcon()
    // must produce whenever a size is asked for.
    QIcon eager;
    for (const int size : appIconSizes) {
        eager.addPixmap(QPixmap::fromImage(appIconImage(size)));
    }
    const QIcon icon = appIcon();
    // Listed sizes, sizes between them, past the largest, and the disabled form a menu shows.
    for (const int size : {16, 20, 22, 40, 48, 100, 512, 600}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            SCOPED_TRACE(testing::Message() << size << " px, mode " << int(mode));
            EXPECT_EQ(icon.actualSize(QSize(size, size), mode), eager.actualSize(QSize(size, size), mode));
            EXPECT_EQ(icon.pixmap(QSize(size, size), mode).toImage(), eager.pixmap(QSize(size, size), mode).toImage());
            // The same comparison at a device pixel ratio of 2.
            EXPECT_EQ(icon.pixmap(QSize(size, size), 2.0, mode).toImage(),
                      eager.pixmap(QSize(size, size), 2.0, mode).toImage());
        }
    }
    // Painting into a 60-by-40 rect placed at (3,2) forces both icons to choose, scale and centre
    // a pixmap for a non-square area.
    const auto painted = [](const QIcon& shown) {
        QImage image(70, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        shown.paint(&painter, QRect(3, 2, 60, 40));
        return image;
    };
    EXPECT_EQ(painted(icon), painted(eager));
    EXPECT_EQ(icon.availableSizes(), eager.availableSizes());
}

} // namespace
} // namespace quillo
