#pragma once
// The map in motion draws its tiles unfiltered. Scaled up, neighbouring rows of the view often take the same
// row of a tile: copying the row above is far cheaper than sampling it again, which the painter's own
// unfiltered scaling does for every row.
#include <QImage>
#include <QRect>

#include <vector>

namespace quillo {

// 32-bit pixels written in place, and the part of them that may be written.
struct PixelTarget {
    uchar* bits = nullptr;
    qsizetype stride = 0; // bytes per line
    QRect clip;
};

// Draws the `source` pixels of `image` into the `target` pixels, each target pixel taking the source pixel under
// its centre. The image is 32-bit opaque (RGB32); pixels outside the clip are left alone. `columns` is scratch
// space kept by the caller so that drawing allocates nothing.
void drawNearest(const PixelTarget& frame, const QRect& target, const QImage& image, const QRect& source,
                 std::vector<int>& columns);

} // namespace quillo
