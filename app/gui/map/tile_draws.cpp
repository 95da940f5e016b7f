/*
 * Builds the list of draws for one tile layer in a frame and, when the painter allows, blits that
 * list straight into device pixels. collectTileDraws walks the visible grid, snaps each tile's
 * rectangle to device pixels, and picks the cached tile, else part of a cached ancestor, else its
 * four cached children. drawsNearest tells whether the painter writes plain 32-bit image pixels at
 * the given ratio. Only then does drawNearestTiles write the list through drawNearest, one
 * rectangle of the allowed region at a time. Each draw points at a pixmap held by the cache.
 */
#include "app/gui/map/tile_draws.h"

#include "app/gui/map/nearest_scale.h"
#include "app/gui/map/tile_grid.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace quillo {

namespace {

// How many levels up a stand-in tile may come from while the right one loads.
constexpr int kDeepestStandIn = 8;

double snap(double value, double ratio)
{
    // Rounds to the nearest device pixel, given in logical units. At ratio 1.5, 10.1 becomes
    // round(15.15)/1.5 = 10.0. Tiles sharing an edge snap it to the same value, so no seam opens
    // between them.
    return std::round(value * ratio) / ratio;
}

QRectF snapped(const QRectF& rect, double ratio)
{
    return QRectF(QPointF(snap(rect.left(), ratio), snap(rect.top(), ratio)),
                  QPointF(snap(rect.right(), ratio), snap(rect.bottom(), ratio)));
}

// Cache entries are keyed by the tile's URL for the chosen density, so the same tile at both
// densities makes two entries.
QString tileKey(const TileSource& source, TileCoordinate tile, bool highDensity)
{
    return tileUrl(source.urlTemplate, tile, highDensity).toString();
}

bool collectFromOtherLevels(TileDraws& draws, const TilePixmapCache& cache, const TileSource& source,
                            TileCoordinate tile, const QRectF& rect, bool dense)
{
    // Zooming in: the nearest loaded ancestor, its matching quarter (or smaller) scaled up.
    for (int up = 1; up <= std::min(kDeepestStandIn, tile.z); ++up) {
        // Example: tile z=5, x=13, y=6 at up=1 has parent z=4, x=6, y=3. The mask 1 picks the
        // quarter at column 1, row 0. From a 256-pixel pixmap that quarter is the source (128, 0,
        // 128, 128). Searching starts at the nearest level and stops at z=0.
        const TileCoordinate parent{tile.z - up, tile.x >> up, tile.y >> up};
        if (const QPixmap* pixmap = cache.find(tileKey(source, parent, dense))) {
            const double part = pixmap->width() / std::exp2(up);
            const int mask = (1 << up) - 1;
            draws.draws.append({rect, pixmap, QRectF((tile.x & mask) * part, (tile.y & mask) * part, part, part)});
            return true;
        }
    }
    // Zooming out: the four children, when all are loaded.
    const TileCoordinate children[] = {{tile.z + 1, tile.x * 2, tile.y * 2},
                                       {tile.z + 1, tile.x * 2 + 1, tile.y * 2},
                                       {tile.z + 1, tile.x * 2, tile.y * 2 + 1},
                                       {tile.z + 1, tile.x * 2 + 1, tile.y * 2 + 1}};
    // All four children or none: a partial set would leave holes. So a missing child returns
    // false, and the caller marks the frame incomplete.
    const QPixmap* found[4] = {};
    for (int i = 0; i < 4; ++i) {
        found[i] = cache.find(tileKey(source, children[i], dense));
        if (!found[i]) {
            return false;
        }
    }
    const double half = rect.width() / 2.0;
    for (int i = 0; i < 4; ++i) {
        // i%2 is the column and i/2 the row, matching the order of children above: top-left,
        // top-right, bottom-left, bottom-right.
        const QRectF quarter(rect.left() + (i % 2) * half, rect.top() + (i / 2) * half, half, half);
        draws.draws.append({quarter, found[i], QRectF(found[i]->rect())});
    }
    return true;
}

} // namespace

void collectTileDraws(TileDraws& draws, const TilePixmapCache& cache, const TileSource& source,
                      const CameraState& camera, QSizeF size, double ratio, bool highDensity)
{
    // Every field is reset first, so an unusable template leaves an empty, incomplete list with no
    // bounds.
    draws.draws.clear(); // keeps its capacity: no allocation per frame
    draws.complete = false;
    draws.bounds = QRectF();
    draws.exact = false;
    if (!isUsableTemplate(source.urlTemplate)) {
        return;
    }
    // Starts true and is cleared by any tile left with nothing to draw.
    draws.complete = true;
    const TileGrid grid = visibleTiles(camera, size, source.deepestLevel);
    if (!grid.tiles.isEmpty()) {
        // Judged from the first tile. A tile is exact when it covers as many device pixels as its
        // pixmap has texels, e.g. high-density pixmaps drawn at ratio 2 with tiles at their
        // unscaled logical size.
        const double devicePixels = grid.tiles.front().rect.width() * ratio;
        const double texels = kTileSize * (highDensity ? 2 : 1);
        draws.exact = std::abs(devicePixels - texels) < 1e-6;
    }
    for (const PlacedTile& placed : grid.tiles) {
        const QRectF target = snapped(placed.rect, ratio);
        draws.bounds = draws.bounds.united(target);
        if (const QPixmap* pixmap = cache.find(tileKey(source, placed.tile, highDensity))) {
            draws.draws.append({target, pixmap, QRectF(pixmap->rect())});
        } else if (!collectFromOtherLevels(draws, cache, source, placed.tile, target, highDensity)) {
            draws.complete = false;
        }
    }
}

// The blit writes pixels behind the painter's back, so anything the painter would apply is
// refused: a clip, opacity, another composition mode, rotation, a scale other than the ratio, or
// an offset off the pixel grid. Only a raster engine painting into a QImage of a 32-bit format
// qualifies.
bool drawsNearest(const QPainter& painter, double ratio)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    const auto* device = static_cast<const QImage*>(engine->paintDevice());
    if (device->format() != QImage::Format_RGB32 && device->format() != QImage::Format_ARGB32 &&
        device->format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxScale && transform.m11() == ratio && transform.m22() == ratio &&
           transform.dx() == std::round(transform.dx()) && transform.dy() == std::round(transform.dy());
}

bool drawNearestTiles(QPainter& painter, const TileDraws& draws, double ratio, const QRect& view,
                      const QColor& background, QList<QImage>& images, std::vector<int>& columns)
{
    // Rebuilt on every call with one image per draw in the same order, so images[i] belongs to
    // draws.draws[i].
    images.clear();
    for (const TileDraw& draw : std::as_const(draws.draws)) {
        // Opaque 32-bit tiles only; anything else goes through the painter.
        if (draw.pixmap->hasAlphaChannel() || draw.pixmap->depth() != 32) {
            return false;
        }
        images.append(draw.pixmap->toImage()); // shares the pixmap's pixels
        // Every check runs before anything is written, so returning false leaves the device
        // untouched.
        if (images.back().format() != QImage::Format_RGB32) {
            return false;
        }
    }
    // The background is filled only where tiles may not cover the view: some tile had nothing, or
    // the tiles' bounds stop short of the view.
    if (!(draws.complete && draws.bounds.contains(QRectF(view)))) {
        painter.fillRect(view, background);
    }
    QPaintEngine* engine = painter.paintEngine();
    auto* device = static_cast<QImage*>(engine->paintDevice());
    const QTransform transform = painter.deviceTransform();
    // The system clip holds what this paint may change, in device pixels; none means the whole device.
    const QRect pixels = transform.mapRect(QRectF(view)).toAlignedRect().intersected(device->rect());
    const QRegion systemClip = engine->systemClip();
    const QRegion allowed = systemClip.isEmpty() ? QRegion(pixels) : systemClip.intersected(pixels);
    // The painter writes into the same pixels; asking for bits() would detach them from it.
    auto* bits = const_cast<uchar*>(device->constBits());
    // drawsNearest required whole-pixel offsets, so this truncation loses nothing.
    const QPoint origin(int(transform.dx()), int(transform.dy()));
    for (const QRect& clip : allowed) {
        const PixelTarget frame{bits, device->bytesPerLine(), clip};
        for (qsizetype i = 0; i < draws.draws.size(); ++i) {
            const QRectF& target = draws.draws[i].target;
            // Both corners are rounded rather than the size, so neighbours share an edge. A tile
            // from 10.0 to 266.0 at ratio 1.5 covers device pixels 15 up to 399, 384 wide.
            const QPoint topLeft(qRound(target.left() * ratio), qRound(target.top() * ratio));
            const QPoint bottomRight(qRound(target.right() * ratio), qRound(target.bottom() * ratio));
            const QRect area(origin + topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
            drawNearest(frame, area, images[i], draws.draws[i].source.toRect(), columns);
        }
    }
    return true;
}

} // namespace quillo
