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
    bool contains(const QString& key) const { return pixmaps_.contains(key); }

    qint64 bytes() const { return static_cast<qint64>(pixmaps_.totalCost()) * 1024; }
    qint64 peakBytes() const { return peakBytes_; }
    qsizetype count() const { return pixmaps_.count(); }

private:
    // QCache counts whole units; kibibytes keep the count well inside its range.
    mutable QCache<QString, QPixmap> pixmaps_;
    qint64 peakBytes_ = 0;
};

} // namespace quillo
