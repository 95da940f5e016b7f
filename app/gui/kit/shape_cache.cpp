/*
 * Builds rounded-rectangle and capsule paths through a least-recently-used cache keyed by exact
 * rectangle and radius. Both public builders make a key and hand a builder to lookup, which
 * returns a stored path on a hit, or else builds, stores and trims to capacity.
 */
#include "app/gui/kit/shape_cache.h"

#include "app/gui/kit/continuous_corners.h"

#include <algorithm>

namespace quillo {
size_t qHash(const ShapeCache::Key& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.capsule, key.x, key.y, key.width, key.height, key.radius);
}

ShapeCache& ShapeCache::shared()
{
    static ShapeCache cache;
    return cache;
}

// Clamped to at least 1, so a zero or negative capacity still keeps the newest path.
ShapeCache::ShapeCache(int capacity)
    : m_capacity(std::max(1, capacity))
{}

QPainterPath ShapeCache::roundedRect(const QRectF& rect, qreal radius)
{
    const Key key{false, rect.x(), rect.y(), rect.width(), rect.height(), radius};
    return lookup(key, [&] { return continuousRoundedRect(rect, radius); });
}

QPainterPath ShapeCache::capsule(const QRectF& rect)
{
    // The capsule flag keeps this key apart from a rounded rectangle of radius 0.
    const Key key{true, rect.x(), rect.y(), rect.width(), rect.height(), 0};
    return lookup(key, [&] { return capsulePath(rect); });
}

QPainterPath ShapeCache::lookup(const Key& key, const std::function<QPainterPath()>& build)
{
    if (const QPainterPath* found = m_paths.find(key)) {
        return *found;
    }
    // Counts misses only; hits leave it unchanged.
    ++m_builds;
    const QPainterPath path = m_paths.insert(key, build());
    while (m_paths.size() > m_capacity) {
        m_paths.removeOldest();
    }
    return path;
}

void ShapeCache::clear()
{
    m_paths.clear();
}

QPainterPath preparedRoundedRect(const QRectF& rect, qreal radius)
{
    return ShapeCache::shared().roundedRect(rect, radius);
}

QPainterPath preparedCapsule(const QRectF& rect)
{
    return ShapeCache::shared().capsule(rect);
}

} // namespace quillo
