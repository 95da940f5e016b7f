/*
 * Tests the plain helpers on stop lists. It covers where an added stop goes for each shape, swaps
 * that stay in range, removal by id, and the shape chosen for a loaded route's stop count.
 */
#include <gtest/gtest.h>

#include "app/core/appmodel/route_stops.h"

using namespace quillo;

namespace {

// Each stop gets a fresh uuid, so stops match only by identity. Both coordinates equal n.
Place stop(int n)
{
    return Place{QUuid::createUuid(), QStringLiteral("Stop %1").arg(n), {}, double(n), double(n)};
}

QList<Place> stops(int count)
{
    QList<Place> list;
    for (int i = 0; i < count; ++i) {
        list.append(stop(i));
    }
    return list;
}

} // namespace

TEST(RouteStops, AddingByShape)
{
    struct Row {
        RouteShape shape;
        int before;
        int after;
        qsizetype replacedIndex; // -1: appended
    };
    // Two shape: append until there are two stops, then overwrite index 1, even on an oversized
    // list. Many shape: append until there are 32, then overwrite the last index, so 40 stops
    // replace index 39.
    const Row rows[] = {
        {RouteShape::two, 0, 1, -1},    {RouteShape::two, 1, 2, -1},    {RouteShape::two, 2, 2, 1},
        {RouteShape::two, 5, 5, 1},     {RouteShape::many, 0, 1, -1},   {RouteShape::many, 31, 32, -1},
        {RouteShape::many, 32, 32, 31}, {RouteShape::many, 40, 40, 39},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        QList<Place> list = stops(row.before);
        const Place added = stop(99);
        addStopByShape(list, added, row.shape);
        ASSERT_EQ(list.size(), row.after);
        // The added stop is expected at the replaced index or at the end, and a count of 1 shows
        // it was placed once.
        const qsizetype at = row.replacedIndex < 0 ? list.size() - 1 : row.replacedIndex;
        EXPECT_EQ(list[at], added);
        EXPECT_EQ(list.count(added), 1);
    }
}

TEST(RouteStops, SwappingStaysInsideTheList)
{
    QList<Place> list = stops(3);
    const QList<Place> original = list;
    // The second argument is an offset. From 2 by 1 points at index 3, past the end, so it fails
    // like -1. From 0 by 2 swaps the ends.
    EXPECT_FALSE(swapStops(list, 0, -1));
    EXPECT_FALSE(swapStops(list, 3, -1));
    EXPECT_FALSE(swapStops(list, 2, 1));
    EXPECT_EQ(list, original);
    EXPECT_TRUE(swapStops(list, 0, 2));
    EXPECT_EQ(list, (QList<Place>{original[2], original[1], original[0]}));
}

TEST(RouteStops, RemovingByIdKeepsTheOrder)
{
    QList<Place> list = stops(4);
    const QList<Place> original = list;
    // The twin shares list[1]'s id but has another title. Removal matches by id, so both copies of
    // list[1] go, including the appended duplicate.
    Place twin = list[1];
    twin.title = QStringLiteral("renamed");
    list.append(list[1]);
    removeStopsWithId(list, twin);
    EXPECT_EQ(list, (QList<Place>{original[0], original[2], original[3]}));
    // An id absent from the list removes nothing.
    removeStopsWithId(list, stop(7));
    EXPECT_EQ(list.size(), 3);
}

TEST(RouteStops, ShapeOfALoadedRoute)
{
    // Up to two stops load as the two shape, and an empty route counts as two. Three or more load
    // as many.
    EXPECT_EQ(shapeForStopCount(0), RouteShape::two);
    EXPECT_EQ(shapeForStopCount(2), RouteShape::two);
    EXPECT_EQ(shapeForStopCount(3), RouteShape::many);
    EXPECT_EQ(shapeForStopCount(64), RouteShape::many);
}
