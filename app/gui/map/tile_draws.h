#pragma once
// What a frame draws for the visible tiles of one layer: each tile's own pixmap, or while it loads a loaded
// ancestor's part or its four children; and, for a frame in motion, the opaque base layer scaled straight into the
// device's pixels without the painter.
#include "app/gui/map/map_camera.h"
#include "app/gui/map/tile_pixmap_cache.h"
#include "app/gui/map/tile_source.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <vector>

class QPainter;

namespace quillo {

struct TileDraw {
    QRectF target;
    const QPixmap* pixmap = nullptr; // owned by the cache, which does not change while painting
    QRectF source;
};

struct TileDraws {
    QList<TileDraw> draws;
    bool complete = false; // every visible tile has something to show
    QRectF bounds;         // the visible tiles together
    bool exact = false;    // tiles at their own size in device pixels
};

// Fills `draws` (kept between frames so that painting allocates nothing) for the tiles of `source` that `camera`
// shows in a view of `size`, at `ratio` device pixels per logical pixel, from the tiles in `cache`.
void collectTileDraws(TileDraws& draws, const TilePixmapCache& cache, const TileSource& source,
                      const CameraState& camera, QSizeF size, double ratio, bool highDensity);

// Whether the painter draws straight into 32-bit pixels (the backing store, or an image when rendered off screen) at
// `ratio`, without clipping, rotation or blending and on whole pixels: drawNearestTiles() may then draw for it.
bool drawsNearest(const QPainter& painter, double ratio);

// Draws the tiles into the painter's pixels, each device pixel taking the tile pixel under its centre, over the
// background where they leave part of `view` uncovered. False, having drawn nothing, where a tile is not an opaque
// 32-bit one. `images` and `columns` are scratch space kept by the caller.
bool drawNearestTiles(QPainter& painter, const TileDraws& draws, double ratio, const QRect& view,
                      const QColor& background, QList<QImage>& images, std::vector<int>& columns);

} // namespace quillo
