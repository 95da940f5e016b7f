#pragma once
// Decoded tiles in memory, keyed by their address, least recently used dropped first once the budget is spent.
#include <QCache>
#include <QPixmap>
#include <QString>

namespace quillo {

class TilePixmapCache {
public:
    explicit TilePixmapCache(qint64 budgetBytes);

    void insert(const QString& key, const QPixmap& pixmap);
    // The tile, marked as recently used, or nullptr.
    const QPixmap* find(const QString& key) const;
    bool contains(const QString& key) const { return m_pixmaps.contains(key); }

    qint64 bytes() const { return static_cast<qint64>(m_pixmaps.totalCost()) * 1024; }
    qint64 peakBytes() const { return m_peakBytes; }
    qsizetype count() const { return m_pixmaps.count(); }

private:
    // QCache counts whole units; kibibytes keep the count well inside its range.
    mutable QCache<QString, QPixmap> m_pixmaps;
    qint64 m_peakBytes = 0;
};

} // namespace quillo
