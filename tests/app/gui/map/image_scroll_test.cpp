// Moving a picture's pixels in place: every pixel that stays lands where a copy of the picture moved by the same
// amount puts it, and the area the move uncovers is reported.
#include "app/gui/map/image_scroll.h"

#include <QImage>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// A picture whose every pixel differs from the others.
QImage numbered(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 0xff));
        }
    }
    return image;
}

TEST(ImageScroll, PixelsLandWhereAMovedCopyPutsThemAndTheUncoveredAreaIsReported)
{
    const QSize size(40, 30);
    const QPoint deltas[] = {{0, 0}, {3, 0}, {-3, 0}, {0, 5}, {0, -5}, {7, -2}, {-7, 2}, {39, 29}, {40, 0}, {0, -31}};
    for (const QPoint delta : deltas) {
        SCOPED_TRACE(testing::Message() << delta.x() << "," << delta.y());
        const QImage original = numbered(size);
        QImage moved = original;
        const QRegion uncovered = scrollImage(moved, delta);
        const QRect kept = QRect(QPoint(0, 0), size).translated(delta).intersected(QRect(QPoint(0, 0), size));
        EXPECT_EQ(uncovered, QRegion(QRect(QPoint(0, 0), size)).subtracted(QRegion(kept)));
        for (int y = kept.top(); y <= kept.bottom(); ++y) {
            for (int x = kept.left(); x <= kept.right(); ++x) {
                ASSERT_EQ(moved.pixel(x, y), original.pixel(x - delta.x(), y - delta.y())) << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace quillo
