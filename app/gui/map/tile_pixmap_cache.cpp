/*
 * Wraps QCache with costs counted in kibibytes and records the largest total reached.
 */
#include "app/gui/map/tile_pixmap_cache.h"

#include <algorithm>

namespace quillo {

TilePixmapCache::TilePixmapCache(qint64 budgetBytes)
    : m_pixmaps(static_cast<qsizetype>(std::max<qint64>(budgetBytes / 1024, 1)))
{}

void TilePixmapCache::insert(const QString& key, const QPixmap& pixmap)
{
    // Cost is width × height × bytes per pixel, with at least one byte per pixel. A 256×256 tile
    // at depth 32 costs 256 KiB.
    const qint64 bytes = static_cast<qint64>(pixmap.width()) * pixmap.height() * std::max(pixmap.depth() / 8, 1);
    m_pixmaps.insert(key, new QPixmap(pixmap), static_cast<qsizetype>(std::max<qint64>(bytes / 1024, 1)));
    m_peakBytes = std::max(m_peakBytes, this->bytes());
}

const QPixmap* TilePixmapCache::find(const QString& key) const
{
    return m_pixmaps.object(key);
}

} // namespace quillo
