// The library's list operations: favourites, saved routes and history change in the store (which saves) and the
// model republishes the store's list.
#include <gtest/gtest.h>

#include "support/core_harness.h"
#include "support/motion_harness.h"

using namespace quillo;

using namespace motiontest;

namespace {

// A toggle adds the place, and a Store built fresh from the harness folder shows that the list was
// saved. A second toggle with a place only 0.000001 degrees away removes the favourite, because
// matching goes by nearness and not by id.
TEST(LibraryLists, ToggleFavoriteAddsThenRemovesTheSpot)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const Place tower = place(QStringLiteral("Tower"), 48.0, 2.0);
    m.library().toggleFavoritePlace(tower);
    ASSERT_EQ(m.library().favorites().size(), 1);
    EXPECT_TRUE(m.library().isFavorite(tower));
    EXPECT_EQ(Store(h.folder.path()).favorites.size(), 1);

    // Another place at the same spot counts as the favourite and takes it away.
    m.library().toggleFavoritePlace(place(QStringLiteral("Same spot"), 48.000001, 2.000001));
    EXPECT_TRUE(m.library().favorites().isEmpty());
    EXPECT_TRUE(Store(h.folder.path()).favorites.isEmpty());
}

TEST(LibraryLists, RemoveFavoriteAndSavedRouteRepublishTheStoreLists)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const Place tower = place(QStringLiteral("Tower"), 48.0, 2.0);
    const Place park = place(QStringLiteral("Park"), 48.1, 2.1);
    m.library().toggleFavoritePlace(tower);
    m.library().toggleFavoritePlace(park);
    m.library().removeFavoritePlace(tower);
    // Removing the tower leaves only the park, both in the published list and in the reread file,
    // so the model republishes the store's list rather than its own copy.
    EXPECT_EQ(m.library().favorites(), (QList<Place>{park}));
    EXPECT_EQ(Store(h.folder.path()).favorites, (QList<Place>{park}));

    m.routeEditor().addStop(tower);
    m.routeEditor().addStop(park);
    m.library().saveCurrentRoute();
    ASSERT_EQ(m.library().savedRoutes().size(), 1);
    // The route to remove is taken from the published list, so it is the record the store holds.
    m.library().removeSavedRoute(m.library().savedRoutes().first());
    EXPECT_TRUE(m.library().savedRoutes().isEmpty());
    EXPECT_TRUE(Store(h.folder.path()).savedRoutes.isEmpty());
}

TEST(LibraryLists, ClearHistorySavesBeforeItPublishes)
{
    // The seeding callback fills the store with two history entries before build() creates the
    // model, so the model starts out publishing both.
    coretest::CoreHarness h([](Store& store) {
        store.remember(Place{QUuid::createUuid(), QStringLiteral("Cafe"), {}, 1, 2});
        store.remember(Place{QUuid::createUuid(), QStringLiteral("Bar"), {}, 3, 4});
    });
    AppModel& m = h.build();
    ASSERT_EQ(m.library().history().size(), 2);
    bool savedWhenPublished = false;
    QObject::connect(&m.library(), &PlaceLibrary::historyChanged, &m,
                     [&] { savedWhenPublished = Store(h.folder.path()).history.isEmpty(); });
    m.library().clearHistory();
    EXPECT_TRUE(m.library().history().isEmpty());
    EXPECT_TRUE(h.store->history.isEmpty());
    EXPECT_TRUE(savedWhenPublished);
}

} // namespace
