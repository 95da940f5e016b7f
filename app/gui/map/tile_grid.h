#pragma once
// Which tiles of a source cover the view, and where each is drawn.
#include "app/gui/map/map_camera.h"
#include "app/gui/map/tile_source.h"

#include <QList>
#include <QRectF>

namespace quillo {

struct PlacedTile {
    TileCoordinate tile; // column wrapped into the world
    QRectF rect;         // logical pixels in the view; may reach past its edges
};

struct TileGrid {
    int level = 0;
    QList<PlacedTile> tiles; // nearest the view's centre first
};

// The level a source is drawn from at a camera zoom: the nearest whole level, never past the source's deepest
// (deeper views scale those tiles up).
int tileLevel(double zoom, int deepestLevel);

TileGrid visibleTiles(const CameraState& camera, QSizeF size, int deepestLevel);

} // namespace quillo
