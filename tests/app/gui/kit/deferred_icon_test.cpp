// An icon made when its pixels are first asked for: not before, once, and then the same as the made icon.
#include "app/gui/kit/deferred_icon.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Builds an icon from two solid pixmaps, a red 16 px square and a blue 32 px square, so both the
// size list and which pixmap QIcon picks for a request are observable.
QIcon twoSizes()
{
    QIcon icon;
    for (const auto& [side, color] : {std::pair{16, Qt::red}, std::pair{32, Qt::blue}}) {
        QPixmap pixmap(side, side);
        pixmap.fill(color);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Paints into a transparent 70×50 image at a 60×40 rect offset by (3, 2), so the comparison also
// covers how QIcon::paint picks, scales and centres a pixmap in a non-square target.
QImage painted(const QIcon& icon)
{
    QImage image(70, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(3, 2, 60, 40));
    return image;
}

TEST(DeferredIcon, IsMadeOnceWhenItsPixelsAreFirstAskedFor)
{
    // Counts factory calls: 0 before any pixmap is requested and 1 after two requests show the
    // icon is made lazily and only once.
    int made = 0;
    const QIcon icon = deferredIcon(
        [&made] {
            ++made;
            return twoSizes();
        },
        {QSize(16, 16), QSize(32, 32)});
    // The copy shares the deferred icon, so its pixmap request below must make the icon that the
    // original then reuses.
    const QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(copy.pixmap(QSize(16, 16)).isNull());
    EXPECT_FALSE(icon.pixmap(QSize(32, 32)).isNull());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, GivesWhatTheMadeIconGives)
{
    const QIcon made = twoSizes();
    // With its sizes known and without: then asking for them makes it.
    for (const bool sizesKnown : {true, false}) {
        SCOPED_TRACE(sizesKnown ? "sizes known" : "sizes asked of the made icon");
        // With an empty size list, availableSizes has nothing given to answer from and must come
        // from the made icon.
        const QIcon icon = deferredIcon(twoSizes, sizesKnown ? made.availableSizes() : QList<QSize>{});
        EXPECT_EQ(icon.availableSizes(), made.availableSizes());
        // Sides 12, 24 and 48 fall below, between and above the two pixmaps, and ratios 1.5 and
        // 2.0 request high-density pixmaps, so each selection and scaling path is compared.
        for (const int side : {12, 16, 24, 32, 48}) {
            for (const qreal ratio : {1.0, 1.5, 2.0}) {
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                    SCOPED_TRACE(testing::Message() << side << " px at " << ratio << ", mode " << int(mode));
                    const QSize size(side, side);
                    EXPECT_EQ(icon.actualSize(size, mode), made.actualSize(size, mode));
                    const QPixmap pixmap = icon.pixmap(size, ratio, mode);
                    const QPixmap expected = made.pixmap(size, ratio, mode);
                    EXPECT_EQ(pixmap.devicePixelRatio(), expected.devicePixelRatio());
                    EXPECT_EQ(pixmap.toImage(), expected.toImage());
                }
            }
        }
        EXPECT_EQ(painted(icon), painted(made));
    }
}

} // namespace
} // namespace quillo
