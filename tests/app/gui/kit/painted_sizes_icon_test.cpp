// An icon painted one size at a time: what it gives, and what it paints again.
#include "app/gui/kit/painted_sizes_icon.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <map>

namespace quillo {
namespace {

// A different picture at every side, so that a wrong pick shows.
QImage sidePicture(int side)
{
    // The hue comes from the side, so each size looks different. 16 gives hue 112, 24 gives 168,
    // 48 gives 336, 128 gives 896 mod 360 = 176, and 256 gives 1792 mod 360 = 352. Alpha 180 makes
    // scaling blend translucent pixels too.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv((side * 7) % 360, 200, 200, 180));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(side / 4.0, side / 5.0, side / 2.0, side / 3.0));
    return image;
}

const QList<int> sides{16, 24, 48, 128, 256};

TEST(PaintedSizesIcon, GivesWhatAnIconOfEverySizeGives)
{
    QIcon everySize;
    for (const int side : sides) {
        everySize.addPixmap(QPixmap::fromImage(sidePicture(side)));
    }
    // Built from the same painting function and sides. 48 is the third argument, the largest side
    // whose picture the icon keeps.
    const QIcon icon = paintedSizesIcon(sidePicture, sides, 48);
    EXPECT_EQ(icon.availableSizes(), everySize.availableSizes());
    // Exact sizes, sizes between and beyond those given, and non-square ones, so the icon's choice
    // and scaling must match QIcon's in every case.
    for (const QSize size : {QSize(16, 16), QSize(20, 20), QSize(48, 48), QSize(30, 70), QSize(200, 100),
                             QSize(256, 256), QSize(400, 400)}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", mode " << int(mode));
            EXPECT_EQ(icon.actualSize(size, mode), everySize.actualSize(size, mode));
            EXPECT_EQ(icon.pixmap(size, mode).toImage(), everySize.pixmap(size, mode).toImage());
            EXPECT_EQ(icon.pixmap(size, 1.5, mode).toImage(), everySize.pixmap(size, 1.5, mode).toImage());
            EXPECT_EQ(icon.pixmap(size, 2.0, mode).toImage(), everySize.pixmap(size, 2.0, mode).toImage());
        }
    }
    // Painting into rectangles at two device pixel ratios must give the same image as QIcon's own
    // paint.
    for (const qreal ratio : {1.0, 2.0}) {
        for (const QRect rect : {QRect(0, 0, 24, 24), QRect(3, 2, 60, 40), QRect(1, 1, 130, 130)}) {
            const auto painted = [&](const QIcon& shown) {
                QImage image(QSize(140, 140) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                shown.paint(&painter, rect);
                return image;
            };
            EXPECT_EQ(painted(icon), painted(everySize)) << "ratio " << ratio << ", " << rect.width();
        }
    }
}

TEST(PaintedSizesIcon, KeepsOnlyTheSmallSizes)
{
    std::map<int, int> paints;
    const QIcon icon = paintedSizesIcon(
        [&paints](int side) {
            ++paints[side];
            return sidePicture(side);
        },
        sides, 48);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), sides.size());
    // Creating the icon lists the sizes but paints none of them.
    EXPECT_TRUE(paints.empty()) << "nothing is painted until pixels are asked for";
    for (int round = 0; round < 2; ++round) {
        for (const int side : sides) {
            (void)icon.pixmap(QSize(side, side));
        }
    }
    // Sides up to 48 are painted once and kept across both rounds. 128 and 256 are painted again
    // on each request, so twice.
    EXPECT_EQ(paints, (std::map<int, int>{{16, 1}, {24, 1}, {48, 1}, {128, 2}, {256, 2}}));
}

} // namespace
} // namespace quillo
