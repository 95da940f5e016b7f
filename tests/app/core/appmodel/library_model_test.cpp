/*
 * Drives the model's library through the motion harness. It covers favourite matching by nearness,
 * the history that route starts write (its order, one entry per spot and its cap), copying
 * coordinates to the pasteboard with a banner that clears itself, and saving and loading routes.
 * Loading a route is refused while a session is live. Several checks reread a Store from the
 * harness folder to prove that a change reached the file and not only the model.
 */
#include <gtest/gtest.h>

#include "support/motion_harness.h"

using namespace quillo;

using namespace motiontest;

TEST(LibraryModel, FavoritesHistoryAndTheirLimits)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const Place tower = place(QStringLiteral("Tower"), 48.0, 2.0);
    h.store->saveFavorite(tower);
    // This pushes the store's list into the model directly, bypassing the toggle path.
    AppModelProbe::setFavorites(m, h.store->favorites);
    // An offset of 0.000009 degrees in both axes still matches, but a latitude offset of 0.00001
    // alone is already outside the favourite.
    EXPECT_TRUE(m.library().isFavorite(place(QStringLiteral("Near"), 48.000009, 2.000009)));
    EXPECT_FALSE(m.library().isFavorite(place(QStringLiteral("Off"), 48.00001, 2.0)));

    // Route starts write the history: newest first, one entry per spot, at most 50.
    h.readyIPhone();
    AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
    // There are 53 starts, each 0.01 degree apart so that every one is its own spot.
    // restoreSession ends each session so the next start is allowed.
    for (int i = 0; i < 53; ++i) {
        AppModelProbe::setRouteStops(
            m, {place(QStringLiteral("Start %1").arg(i), 10.0 + i * 0.01, 20.0), place(QStringLiteral("End"), 11, 21)});
        m.session().startRoute();
        ASSERT_TRUE(m.sessionRecord().session());
        ASSERT_TRUE(h.restoreSession());
    }
    // "Again" sits exactly where Start 52 did, so it replaces that entry instead of adding one.
    // The list becomes Again, then Start 51 down to Start 3, which is 50 entries; Starts 0 to 2
    // fall off the end.
    AppModelProbe::setRouteStops(
        m, {place(QStringLiteral("Again"), 10.0 + 52 * 0.01, 20.0), place(QStringLiteral("End"), 11, 21)});
    m.session().startRoute();
    ASSERT_EQ(m.library().history().size(), 50);
    EXPECT_EQ(m.library().history().front().place.title, QStringLiteral("Again"));
    EXPECT_EQ(m.library().history()[1].place.title, QStringLiteral("Start 51"));
    EXPECT_EQ(m.library().history().back().place.title, QStringLiteral("Start 3"));

    // Removing entry 1 (Start 51) leaves 49 entries and moves Start 50 up into its place.
    const HistoryEntry removed = m.library().history()[1];
    m.library().removeHistory(removed);
    EXPECT_EQ(m.library().history().size(), 49);
    EXPECT_EQ(m.library().history()[1].place.title, QStringLiteral("Start 50"));
    Store reread(h.folder.path());
    EXPECT_EQ(reread.history, m.library().history()) << "the removal reached the state file";
}

TEST(LibraryModel, CopyCoordinatesPutsThePosixTextOnThePasteboard)
{
    MotionHarness h;
    AppModel& m = *h.model;
    m.library().copyCoordinates(place(QStringLiteral("Tower"), 48.8583701, 2.2944813));
    // Both coordinates are rounded to five decimals and joined by a comma and a space: 48.8583701
    // becomes 48.85837 and 2.2944813 becomes 2.29448.
    EXPECT_EQ(h.pasteboard->text, QStringLiteral("48.85837, 2.29448"));
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Copied 48.85837, 2.29448")));
    // The info banner clears itself; the wait allows up to 30 seconds for it to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.bannerDisplay().banner(); }, 30'000));
}

TEST(LibraryModel, SaveAndLoadRoutes)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const Place home = place(QStringLiteral("Home"), 48.0, 11.0);
    const Place office = place(QStringLiteral("Office"), 48.1, 11.1);
    AppModelProbe::setRouteStops(m, {home});
    m.library().saveCurrentRoute();
    // With a single stop, saveCurrentRoute adds nothing.
    EXPECT_TRUE(m.library().savedRoutes().isEmpty()) << "one stop is no route";

    AppModelProbe::setRouteStops(m, {home, office});
    m.library().saveCurrentRoute();
    ASSERT_EQ(m.library().savedRoutes().size(), 1);
    // The name joins the first and last stop titles with an arrow, and createdAt comes from the
    // harness clock.
    EXPECT_EQ(m.library().savedRoutes()[0].name, QStringLiteral("Home \u2192 Office"));
    EXPECT_EQ(m.library().savedRoutes()[0].stops, (QList<Place>{home, office}));
    EXPECT_EQ(m.library().savedRoutes()[0].createdAt, h.now);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Saved route \u201CHome \u2192 Office\u201D.")));
    EXPECT_EQ(h.store->savedRoutes, m.library().savedRoutes());

    const Place cafe = place(QStringLiteral("Cafe"), 48.2, 11.2);
    SavedRoute three{QUuid::createUuid(), QStringLiteral("Three"), {cafe, home, office}, h.now};
    // The stops are emptied and the section is moved away from route, so the load's own effects
    // show: section route, map focus raised by one, first stop selected, and no banner.
    AppModelProbe::setRouteStops(m, {});
    m.placeChoice().setSection(AppSection::favorites);
    const qint64 focus = m.placeChoice().mapFocus();
    m.bannerDisplay().close();
    m.library().loadSavedRoute(three);
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::many);
    EXPECT_EQ(m.routeEditor().routeStops(), three.stops);
    EXPECT_EQ(m.placeChoice().selected(), cafe);
    EXPECT_EQ(m.placeChoice().section(), AppSection::route);
    EXPECT_EQ(m.placeChoice().mapFocus(), focus + 1);
    EXPECT_FALSE(m.bannerDisplay().banner());
    // Loading the three-stop route issues exactly one road request.
    EXPECT_EQ(h.roads.requests.size(), 1u);

    m.library().loadSavedRoute(m.library().savedRoutes()[0]);
    // The saved route has two stops, so its shape is two rather than many.
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::two);

    h.readyIPhone();
    // While a session is live, loading is refused with an info banner and the current stops stay
    // as they were.
    ASSERT_TRUE(h.goLiveAt(home));
    m.library().loadSavedRoute(three);
    EXPECT_EQ(m.routeEditor().routeStops(), (QList<Place>{home, office})) << "left as it was during a session";
    EXPECT_EQ(m.bannerDisplay().banner(),
              Banner::info(QStringLiteral("Restore the active session before loading another route.")));
}
