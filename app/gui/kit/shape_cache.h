#pragma once
// Prepared shapes: the rounded-rectangle and capsule paths a widget paints are built once and reused on every
// repaint, the way the shadow cache keeps blurred masks. Paths are keyed by their rectangle (place and size) and
// radius, so a card, pill, button or row that repaints in place costs a lookup instead of building its curves.
// The cache keeps the most recently used shapes up to a fixed count.
#include "app/gui/kit/lru_cache.h"

#include <QPainterPath>
#include <QRectF>

#include <functional>

namespace quillo {

class ShapeCache {
public:
    // The one cache of the process's window (main thread only).
    static ShapeCache& shared();

    explicit ShapeCache(int capacity = 512);

    // The same path as continuousRoundedRect(rect, radius) and capsulePath(rect), from the cache.
    QPainterPath roundedRect(const QRectF& rect, qreal radius);
    QPainterPath capsule(const QRectF& rect);

    int size() const { return m_paths.size(); }
    int capacity() const { return m_capacity; }
    // How many paths were built (misses), for tests.
    int builds() const { return m_builds; }
    void clear();

private:
    struct Key {
        bool capsule = false;
        // Exact values: a shape is reused only where it would be built the same.
        qreal x = 0;
        qreal y = 0;
        qreal width = 0;
        qreal height = 0;
        qreal radius = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept;

    QPainterPath lookup(const Key& key, const std::function<QPainterPath()>& build);

    int m_capacity;
    int m_builds = 0;
    LruCache<Key, QPainterPath> m_paths;
};

// Shorthands for the shared cache.
QPainterPath preparedRoundedRect(const QRectF& rect, qreal radius);
QPainterPath preparedCapsule(const QRectF& rect);

} // namespace quillo
