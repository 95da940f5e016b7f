#pragma once
// The tile templates in use: built-in defaults, then the application settings, then environment variables
// (for development and tests). A value that is not an http or https template with {z}, {x} and {y} is ignored.
#include "app/gui/map/tile_source.h"

class QSettings;

namespace quillo {

// Reads the keys "map/standardTiles", "map/imageryTiles" and "map/labelTiles" of `settings` (when given),
// then QUILLO_TILES_STANDARD, QUILLO_TILES_IMAGERY and QUILLO_TILES_LABELS.
TileTemplates loadTileTemplates(const QSettings* settings = nullptr);

} // namespace quillo
