// The library's list operations: favourites, saved routes and history change in the store (which saves) and the
// model republishes the store's list.
#include <gtest/gtest.h>

#include "support/core_harness.h"
#include "support/motion_harness.h"

using namespace quillo;

using namespace motiontest;

namespace {

TEST(LibraryLists, ToggleFavoriteAddsThenRemovesTheSpot)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const Place tower = place(QStringLiteral("Tower"), 48.0, 2.0);
    m.toggleFavoritePlace(tower);
    ASSERT_EQ(m.favorites().size(), 1);
    EXPECT_TRUE(m.isFavorite(tower));
    EXPECT_EQ(Store(h.folder.path()).favorites.size(), 1);

    // Another place at the same spot counts as the favourite and takes it away.
    m.toggleFavoritePlace(place(QStringLiteral("Same spot"), 48.000001, 2.000001));
    EXPECT_TRUE(m.favorites().isEmpty());
    EXPECT_TRUE(Store(h.folder.path()).favorites.isEmpty());
}

TEST(LibraryLists, RemoveFavoriteAndSavedRouteRepublishTheStoreLists)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const Place tower = place(QStringLiteral("Tower"), 48.0, 2.0);
    const Place park = place(QStringLiteral("Park"), 48.1, 2.1);
    m.toggleFavoritePlace(tower);
    m.toggleFavoritePlace(park);
    m.removeFavoritePlace(tower);
    EXPECT_EQ(m.favorites(), (QList<Place>{park}));
    EXPECT_EQ(Store(h.folder.path()).favorites, (QList<Place>{park}));

    m.addStop(tower);
    m.addStop(park);
    m.saveCurrentRoute();
    ASSERT_EQ(m.savedRoutes().size(), 1);
    m.removeSavedRoute(m.savedRoutes().first());
    EXPECT_TRUE(m.savedRoutes().isEmpty());
    EXPECT_TRUE(Store(h.folder.path()).savedRoutes.isEmpty());
}

TEST(LibraryLists, ClearHistorySavesBeforeItPublishes)
{
    coretest::CoreHarness h([](Store& store) {
        store.remember(Place{QUuid::createUuid(), QStringLiteral("Cafe"), {}, 1, 2});
        store.remember(Place{QUuid::createUuid(), QStringLiteral("Bar"), {}, 3, 4});
    });
    AppModel& m = h.build();
    ASSERT_EQ(m.history().size(), 2);
    bool savedWhenPublished = false;
    QObject::connect(&m, &AppModel::historyChanged, &m,
                     [&] { savedWhenPublished = Store(h.folder.path()).history.isEmpty(); });
    m.clearHistory();
    EXPECT_TRUE(m.history().isEmpty());
    EXPECT_TRUE(h.store->history.isEmpty());
    EXPECT_TRUE(savedWhenPublished);
}

} // namespace
