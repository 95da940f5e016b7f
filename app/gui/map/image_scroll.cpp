/*
 * Shifts an image's pixels within itself, one row at a time with memmove, and returns the area
 * left stale. kept is the destination rectangle of the pixels that stay in view. Rows are copied
 * in an order that never overwrites a row before it is read.
 */
#include "app/gui/map/image_scroll.h"

#include <cstring>

namespace quillo {

QRegion scrollImage(QImage& image, QPoint delta)
{
    const QRect all = image.rect();
    if (delta.isNull()) {
        return {};
    }
    // For example, in a 100×100 image with delta (10, −5), kept is (10, 0, 90×95). The destination
    // pixel (x, y) comes from (x − 10, y + 5).
    const QRect kept = all.translated(delta).intersected(all);
    if (kept.isEmpty()) {
        return QRegion(all);
    }
    const int bytesPerPixel = image.depth() / 8;
    const qsizetype bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    const size_t rowBytes = size_t(kept.width()) * bytesPerPixel;
    // These are the source and destination byte offsets of the kept columns within a row. In the
    // example, from is 0 and to is 10·bytesPerPixel. memmove copes with the overlap when only x
    // shifts.
    const qsizetype from = qsizetype(kept.left() - delta.x()) * bytesPerPixel;
    const qsizetype to = qsizetype(kept.left()) * bytesPerPixel;
    const auto moveRow = [&](int y) {
        std::memmove(bits + y * bytesPerLine + to, bits + (y - delta.y()) * bytesPerLine + from, rowBytes);
    };
    // Rows in the order that never reads a row already written.
    if (delta.y() > 0) {
        // When delta.y > 0 each source row lies above its destination, so going bottom-up reads
        // every source row before it is overwritten.
        for (int y = kept.bottom(); y >= kept.top(); --y) {
            moveRow(y);
        }
    } else {
        for (int y = kept.top(); y <= kept.bottom(); ++y) {
            moveRow(y);
        }
    }
    // In the example this is the left 10 columns plus the bottom 5 rows.
    return QRegion(all).subtracted(QRegion(kept));
}

} // namespace quillo
