// Prepared shapes: a shape painted again comes from the cache, equal to a freshly built one, and the cache stays
// within its count.
#include "app/gui/kit/continuous_corners.h"
#include "app/gui/kit/shape_cache.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(ShapeCache, TheSameShapeIsBuiltOnceAndEqualsAFreshOne)
{
    ShapeCache cache(8);
    const QRectF card(0.5, 0.5, 239, 79);
    const QPainterPath first = cache.roundedRect(card, 14);
    const QPainterPath again = cache.roundedRect(card, 14);
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first, continuousRoundedRect(card, 14));

    const QRectF pill(0, 0, 80, 24);
    EXPECT_EQ(cache.capsule(pill), capsulePath(pill));
    EXPECT_EQ(cache.capsule(pill), capsulePath(pill));
    EXPECT_EQ(cache.builds(), 2);
}

TEST(ShapeCache, AnotherSizePlaceOrRadiusIsAnotherShape)
{
    ShapeCache cache(8);
    const QRectF base(0, 0, 100, 40);
    const struct {
        QRectF rect;
        qreal radius;
    } rows[] = {
        {base, 12},
        {QRectF(0, 0, 101, 40), 12},   // wider
        {QRectF(0, 0, 100, 41), 12},   // taller
        {QRectF(0.5, 0, 100, 40), 12}, // moved
        {base, 11.5},                  // another radius
    };
    for (const auto& row : rows) {
        EXPECT_EQ(cache.roundedRect(row.rect, row.radius), continuousRoundedRect(row.rect, row.radius));
    }
    EXPECT_EQ(cache.builds(), 5);
    // A capsule of a rectangle is not the rounded rectangle of the same key.
    EXPECT_EQ(cache.capsule(base), capsulePath(base));
    EXPECT_EQ(cache.builds(), 6);
}

TEST(ShapeCache, KeepsTheMostRecentlyUsedWithinItsCount)
{
    ShapeCache cache(3);
    const auto rect = [](int i) { return QRectF(0, 0, 10 + i, 10); };
    for (int i = 0; i < 3; ++i) {
        cache.roundedRect(rect(i), 4);
    }
    cache.roundedRect(rect(0), 4); // used again: now the most recent
    cache.roundedRect(rect(3), 4); // evicts rect(1), the least recent
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(cache.builds(), 4);
    cache.roundedRect(rect(0), 4);
    EXPECT_EQ(cache.builds(), 4);
    cache.roundedRect(rect(1), 4);
    EXPECT_EQ(cache.builds(), 5);
    EXPECT_EQ(cache.size(), 3);

    for (int i = 0; i < 100; ++i) {
        cache.roundedRect(rect(i), 2);
    }
    EXPECT_EQ(cache.size(), 3);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}

} // namespace
} // namespace quillo
