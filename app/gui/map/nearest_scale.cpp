/*
 * Scales part of an opaque 32-bit image into part of a raw pixel buffer, each target pixel taking
 * the source pixel under its centre, within the frame's clip. The source column of each target
 * column is worked out once per call into the caller's scratch vector. Each target row then either
 * copies the finished row above it, when both map to the same source row, or gathers its pixels
 * through that column table.
 */
#include "app/gui/map/nearest_scale.h"

#include <algorithm>
#include <cstring>

namespace quillo {

void drawNearest(const PixelTarget& frame, const QRect& target, const QImage& image, const QRect& source,
                 std::vector<int>& columns)
{
    const QRect clipped = target.intersected(frame.clip);
    const QRect from = source.intersected(image.rect());
    if (clipped.isEmpty() || from.isEmpty() || target.isEmpty()) {
        return;
    }
    // Source pixels per target pixel. A part 256 wide drawn 512 wide gives 0.5, so target pixels 0
    // and 1 read column 0 ((0.5)*0.5 and (1.5)*0.5 both truncate to 0) and pixel 2 reads column 1.
    const double stepX = double(source.width()) / target.width();
    const double stepY = double(source.height()) / target.height();
    columns.resize(size_t(clipped.width()));
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
        const int column = source.left() + int((x - target.left() + 0.5) * stepX);
        // Clamped to the part of the source inside the image, so a source rectangle reaching past
        // the image edge repeats its last column instead of reading outside the scan line.
        columns[size_t(x - clipped.left())] = std::clamp(column, from.left(), from.right());
    }
    uchar* frameBits = frame.bits;
    const qsizetype frameStride = frame.stride;
    const size_t rowBytes = size_t(clipped.width()) * sizeof(quint32);
    int previousRow = -1;
    const quint32* previousOut = nullptr;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const int row = std::clamp(source.top() + int((y - target.top() + 0.5) * stepY), from.top(), from.bottom());
        auto* out = reinterpret_cast<quint32*>(frameBits + y * frameStride) + clipped.left();
        // Equal source rows give equal output, so the row just written is copied whole.
        // previousOut is set for every row, so the copy always comes from the row directly above.
        if (row == previousRow) {
            std::memcpy(out, previousOut, rowBytes);
        } else {
            const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(row));
            const int* column = columns.data();
            for (int i = 0, n = clipped.width(); i < n; ++i) {
                out[i] = in[column[i]];
            }
            previousRow = row;
        }
        previousOut = out;
    }
}

} // namespace quillo
