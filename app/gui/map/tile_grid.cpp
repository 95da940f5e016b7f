/*
 * Turns a camera and a view size into the tiles of one level that cover the view. It picks the
 * level, converts the view's edges into world units (the world spans 0 to 1, and `count` tiles
 * cross it), lists every column and row in that range, and places each tile in view pixels. The
 * result is ordered nearest the view's centre first.
 */
#include "app/gui/map/tile_grid.h"

#include <algorithm>
#include <cmath>

namespace quillo {

int tileLevel(double zoom, int deepestLevel)
{
    // lround rounds halves away from zero, so zoom 2.5 gives level 3. Zoom 20.3 with a deepest
    // level of 19 gives 19, and a negative deepest level is treated as 0.
    return std::clamp(static_cast<int>(std::lround(zoom)), 0, std::max(deepestLevel, 0));
}

TileGrid visibleTiles(const CameraState& camera, QSizeF size, int deepestLevel)
{
    TileGrid grid;
    grid.level = tileLevel(camera.zoom, deepestLevel);
    const double count = std::exp2(grid.level);
    const int columns = static_cast<int>(count);
    const double scale = worldScale(camera.zoom);
    // `scale` is the world's width in view pixels at this zoom. At level 3 a world of 2048 pixels
    // gives tiles 256 pixels wide.
    const double tileSide = scale / count;
    const double left = camera.center.x() - size.width() / 2.0 / scale;
    const double top = camera.center.y() - size.height() / 2.0 / scale;
    const double right = camera.center.x() + size.width() / 2.0 / scale;
    const double bottom = camera.center.y() + size.height() / 2.0 / scale;
    // Columns are not clamped, because the world repeats sideways. At level 2 a left edge of -0.1
    // gives floor(-0.4) = -1, which is wrapped below. Rows are clamped, because the world does not
    // repeat vertically.
    const long long firstColumn = static_cast<long long>(std::floor(left * count));
    // A tile that only touches the far edge is not visible.
    const long long lastColumn = static_cast<long long>(std::ceil(right * count)) - 1;
    const int firstRow = std::max(0, static_cast<int>(std::floor(top * count)));
    const int lastRow = std::min(columns - 1, static_cast<int>(std::ceil(bottom * count)) - 1);
    const QPointF middle(size.width() / 2.0, size.height() / 2.0);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (long long column = firstColumn; column <= lastColumn; ++column) {
            PlacedTile placed;
            // Wraps negative and oversized columns into 0..columns-1. With 4 columns, -1 % 4 is
            // -1, plus 4 is 3, and 3 % 4 is 3.
            placed.tile = {grid.level, static_cast<int>(((column % columns) + columns) % columns), row};
            // The rect uses the unwrapped column, so a repeated tile is drawn at its own place
            // beside the world and not on top of the original.
            placed.rect = QRectF((column / count - camera.center.x()) * scale + middle.x(),
                                 (row / count - camera.center.y()) * scale + middle.y(), tileSide, tileSide);
            grid.tiles.append(placed);
        }
    }
    // A stable sort keeps row-major order among tiles at equal distance from the centre.
    std::stable_sort(grid.tiles.begin(), grid.tiles.end(), [middle](const PlacedTile& a, const PlacedTile& b) {
        const QPointF da = a.rect.center() - middle;
        const QPointF db = b.rect.center() - middle;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return grid;
}

} // namespace quillo
