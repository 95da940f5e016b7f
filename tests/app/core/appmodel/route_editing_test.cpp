/*
 * Exercises the model's route editor through a MotionHarness. It covers adding, moving, removing
 * and reversing stops under the two and many shapes, refusing edits while a live session is set,
 * and the road and geocode lookups that edits and pace changes start. Each test builds a fresh
 * harness and seeds stops, sessions or travelled metres through AppModelProbe rather than through
 * the editor. It then drives routeEditor and reads back routeStops, placeChoice and the harness's
 * recorded road requests and geocode calls. Road requests are answered by index with
 * h.roads.answer, so the order of answers and drains decides which lookup is current.
 */
#include <gtest/gtest.h>

#include "support/motion_harness.h"
#include "tests/support/event_drain.h"

using namespace quillo;

using namespace motiontest;

namespace {

// Builds count distinct places 0.001 degrees of latitude apart from 48.0, all at longitude 11.0.
// For example, count 3 gives Stop 0 to Stop 2 at 48.000, 48.001 and 48.002.
QList<Place> stopsOf(int count)
{
    QList<Place> stops;
    for (int i = 0; i < count; ++i) {
        stops.append(place(QStringLiteral("Stop %1").arg(i), 48.0 + i * 0.001, 11.0));
    }
    return stops;
}

// Injects a LiveSession at a place called Here, stamped with the harness clock. Tests use it to
// put the editor in its refusing state without starting a route.
void makeLive(MotionHarness& h)
{
    AppModelProbe::setSession(*h.model, LiveSession{place(QStringLiteral("Here"), 1, 2), h.now, std::nullopt});
}

} // namespace

TEST(RouteEditing, ShapeTwoKeepsStartAndDestination)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const auto a = place(QStringLiteral("A"), 48.0, 11.0);
    const auto b = place(QStringLiteral("B"), 48.1, 11.0);
    const auto c = place(QStringLiteral("C"), 48.2, 11.0);

    // The focus counter is read first so the test can check that the first stop bumps it by
    // exactly one and that later stops leave it unchanged.
    const qint64 focus = m.placeChoice().mapFocus();
    // The first stop also becomes the selected place.
    m.routeEditor().addStop(a);
    EXPECT_EQ(m.routeEditor().routeStops(), QList<Place>{a});
    EXPECT_EQ(m.placeChoice().selected(), a);
    EXPECT_EQ(m.placeChoice().mapFocus(), focus + 1);

    m.routeEditor().addStop(b);
    // In the two shape a third stop does not append: it overwrites the destination, so adding a,
    // b, c leaves a then c.
    m.routeEditor().addStop(c);
    EXPECT_EQ(m.routeEditor().routeStops(), (QList<Place>{a, c}));
    EXPECT_EQ(m.placeChoice().selected(), a) << "later stops leave the selection alone";
    EXPECT_EQ(m.placeChoice().mapFocus(), focus + 1);

    // Seeding five stops directly bypasses the shape limit. A later add in the two shape still
    // writes into index 1 and keeps the length at five rather than trimming.
    AppModelProbe::setRouteStops(m, stopsOf(5));
    m.routeEditor().addStop(b);
    EXPECT_EQ(m.routeEditor().routeStops().size(), 5);
    EXPECT_EQ(m.routeEditor().routeStops()[1], b);
}

TEST(RouteEditing, ShapeManyStopsAtThirtyTwo)
{
    MotionHarness h;
    AppModel& m = *h.model;
    // The many shape allows up to 32 stops: 31 seeded plus one added fills the list exactly.
    m.routeEditor().setRouteShape(RouteShape::many);
    const QList<Place> first31 = stopsOf(31);
    AppModelProbe::setRouteStops(m, first31);
    const auto extra = place(QStringLiteral("Extra"), 47.0, 10.0);
    m.routeEditor().addStop(extra);
    ASSERT_EQ(m.routeEditor().routeStops().size(), 32);
    const auto last = place(QStringLiteral("Last"), 46.0, 10.0);
    // At 32 the new stop overwrites the last slot (index 31), so the size stays 32, index 30 is
    // untouched and the previous 32nd stop is gone.
    m.routeEditor().addStop(last);
    ASSERT_EQ(m.routeEditor().routeStops().size(), 32);
    EXPECT_EQ(m.routeEditor().routeStops().back(), last);
    EXPECT_EQ(m.routeEditor().routeStops()[30], first31[30]);
    EXPECT_FALSE(m.routeEditor().routeStops().contains(extra)) << "the 32nd stop was replaced";
}

TEST(RouteEditing, EditsAreRefusedWhileASessionIsLive)
{
    MotionHarness h;
    AppModel& m = *h.model;
    AppModelProbe::setRouteStops(m, stopsOf(3));
    // A selection is set so that useSelectedAsRouteStart would have a place to use if it were not
    // refused.
    m.placeChoice().select(place(QStringLiteral("Selected"), 40, 10), false);
    makeLive(h);
    const QList<Place> before = m.routeEditor().routeStops();

    // Every editing call below must leave the stops exactly as they were and must start no road
    // lookup.
    m.routeEditor().addStop(place(QStringLiteral("X"), 1, 1));
    m.routeEditor().removeStop(before[0]);
    m.routeEditor().moveStop(0, 1);
    m.routeEditor().reverseStops();
    m.routeEditor().clearStops();
    m.routeEditor().useSelectedAsRouteStart();
    EXPECT_EQ(m.routeEditor().routeStops(), before);
    EXPECT_TRUE(h.roads.requests.empty());

    // The section is moved away first to show that a refused library add still switches the view
    // to the route section and shows an info banner.
    m.placeChoice().setSection(AppSection::favorites);
    m.routeEditor().addStopFromLibrary(place(QStringLiteral("Fav"), 2, 2));
    EXPECT_EQ(m.placeChoice().section(), AppSection::route);
    EXPECT_EQ(m.routeEditor().routeStops(), before);
    EXPECT_EQ(m.bannerDisplay().banner(),
              Banner::info(QStringLiteral("Restore the active session before editing route stops.")));
    // The 30 s wait is only an upper bound for the banner clearing on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.bannerDisplay().banner(); }, 30'000))
        << "the refusal goes away by itself";
}

TEST(RouteEditing, ChoosingTwoStopsKeepsTheFirstTwoForGood)
{
    MotionHarness h;
    AppModel& m = *h.model;
    m.routeEditor().setRouteShape(RouteShape::many);
    const QList<Place> five = stopsOf(5);
    AppModelProbe::setRouteStops(m, five);

    // Choosing the two shape trims five stops to the first two and issues exactly one road lookup
    // for the pair.
    m.routeEditor().chooseRouteShape(RouteShape::two);
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::two);
    EXPECT_EQ(m.routeEditor().routeStops(), (QList<Place>{five[0], five[1]}));
    ASSERT_EQ(h.roads.requests.size(), 1u);
    EXPECT_EQ(h.roads.requests[0].stops.size(), 2);

    // Switching back to many changes only the shape: no stops return and no new lookup is made.
    m.routeEditor().chooseRouteShape(RouteShape::many);
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::many);
    EXPECT_EQ(m.routeEditor().routeStops().size(), 2) << "the dropped stops do not come back";
    EXPECT_EQ(h.roads.requests.size(), 1u);

    // During a session only the shape changes.
    AppModelProbe::setRouteStops(m, five);
    // The five stops are reseeded before going live, so a trim would be visible if it happened.
    makeLive(h);
    m.routeEditor().chooseRouteShape(RouteShape::two);
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::two);
    EXPECT_EQ(m.routeEditor().routeStops(), five);
}

TEST(RouteEditing, AddFromLibrarySwitchesToManyOnlyWhenTwoAreSet)
{
    MotionHarness h;
    AppModel& m = *h.model;
    AppModelProbe::setRouteStops(m, stopsOf(1));
    // With one stop set, a library add fills the second slot and keeps the two shape.
    m.routeEditor().addStopFromLibrary(place(QStringLiteral("Fav"), 2, 2));
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::two);
    EXPECT_EQ(m.routeEditor().routeStops().size(), 2);
    // With two stops set, a library add switches to many and appends a third stop instead of
    // replacing the destination.
    m.routeEditor().addStopFromLibrary(place(QStringLiteral("Fav 2"), 3, 3));
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::many);
    EXPECT_EQ(m.routeEditor().routeStops().size(), 3);
}

TEST(RouteEditing, MoveRemoveReverseAndClear)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const QList<Place> three = stopsOf(3);
    AppModelProbe::setRouteStops(m, three);

    // moveStop takes an offset. From 0 by -1 leaves the list, so nothing moves. From 0 by 2 swaps
    // the first and last stops and leaves the middle one in place.
    m.routeEditor().moveStop(0, -1);
    EXPECT_EQ(m.routeEditor().routeStops(), three);
    m.routeEditor().moveStop(0, 2);
    EXPECT_EQ(m.routeEditor().routeStops(), (QList<Place>{three[2], three[1], three[0]}));
    m.routeEditor().reverseStops();
    EXPECT_EQ(m.routeEditor().routeStops(), three);
    m.routeEditor().removeStop(three[1]);
    EXPECT_EQ(m.routeEditor().routeStops(), (QList<Place>{three[0], three[2]}));

    // Travelled metres are seeded so that clearing can be seen resetting them, along with the
    // path, the resolving flag and a cancelled lookup.
    AppModelProbe::setTraveledMeters(m, 12.0);
    m.routeEditor().clearStops();
    EXPECT_TRUE(m.routeEditor().routeStops().isEmpty());
    EXPECT_TRUE(m.roadPathLookup().resolvedRoadPath().isEmpty());
    EXPECT_FALSE(m.roadPathLookup().resolvingRoadRoute());
    EXPECT_EQ(m.sessionMotion().traveledMeters(), 0.0);
    EXPECT_TRUE(quillo::AppModelProbe::roadLookupCancelled(m));
}

TEST(RouteEditing, RoadPathIsResolvedAfterEditsAndAStaleOneIsDropped)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const QList<Place> stops = stopsOf(3);
    // A single stop has no leg, so no request is made. The second stop starts the first request,
    // which walks under the harness defaults.
    m.routeEditor().addStop(stops[0]);
    EXPECT_TRUE(h.roads.requests.empty()) << "one stop needs no lookup";
    m.routeEditor().addStop(stops[1]);
    ASSERT_EQ(h.roads.requests.size(), 1u);
    EXPECT_TRUE(h.roads.requests[0].walking);
    EXPECT_TRUE(m.roadPathLookup().resolvingRoadRoute());

    m.routeEditor().setRouteShape(RouteShape::many);
    // A third stop in the many shape starts a second request carrying all three stops, superseding
    // the first.
    m.routeEditor().addStop(stops[2]);
    ASSERT_EQ(h.roads.requests.size(), 2u);
    EXPECT_EQ(h.roads.requests[1].stops.size(), 3);

    const QList<Coordinate> stale{{1, 1}, {2, 2}};
    const QList<Coordinate> fresh{{48.0, 11.0}, {48.0005, 11.0002}, {48.001, 11.0}, {48.002, 11.0}};
    // The superseded request is answered first. Its path must not be published, and the lookup
    // stays resolving because request 1 is still outstanding.
    h.roads.answer(0, stale);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(m.roadPathLookup().resolvedRoadPath().isEmpty())
        << "the first lookup was replaced and must not publish";
    EXPECT_TRUE(m.roadPathLookup().resolvingRoadRoute());

    // Only the answer to the latest request clears the resolving flag and publishes its path,
    // which then becomes the active route coordinates.
    h.roads.answer(1, fresh);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.roadPathLookup().resolvingRoadRoute(); }, 30'000));
    EXPECT_EQ(m.roadPathLookup().resolvedRoadPath(), fresh);
    EXPECT_EQ(m.routeEditor().activeRouteCoordinates(), fresh);

    // Direct legs: no lookup, the path is dropped and the stops are travelled.
    AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
    // In direct mode recalculating makes no request, and the active coordinates fall back to the
    // three stop positions.
    m.routeEditor().recalculateRoadRoute();
    EXPECT_EQ(h.roads.requests.size(), 2u);
    EXPECT_TRUE(m.roadPathLookup().resolvedRoadPath().isEmpty());
    EXPECT_EQ(m.routeEditor().activeRouteCoordinates().size(), 3);
}

TEST(RouteEditing, PaceChangesLookUpOnlyWhenTheTransportChanges)
{
    MotionHarness h;
    // Road lookups here answer at once with the stops themselves, so requests can be counted
    // without answering them by hand.
    h.roads.immediate = [](const QList<Coordinate>& stops) { return stops; };
    AppModel& m = *h.model;
    AppModelProbe::setRouteStops(m, stopsOf(2));

    // Walk to cycle keeps the walking transport, so no lookup is made. Cycle to drive switches to
    // non-walking and asks again.
    m.routeEditor().setPace(TravelPace::cycle);
    EXPECT_TRUE(h.roads.requests.empty());
    m.routeEditor().setPace(TravelPace::drive);
    ASSERT_EQ(h.roads.requests.size(), 1u);
    EXPECT_FALSE(h.roads.requests[0].walking);

    // The custom speed is set before switching to custom. At 25 km/h custom walks, which differs
    // from drive, so a second request is made.
    m.routeEditor().setCustomKmh(25.0);
    m.routeEditor().setPace(TravelPace::custom);
    ASSERT_EQ(h.roads.requests.size(), 2u);
    EXPECT_TRUE(h.roads.requests[1].walking) << "25 km/h still walks";
    // The count shows that changing the custom speed alone asks for nothing. Leaving custom at
    // 25.5, which drives, for walk changes transport and adds the third request.
    m.routeEditor().setCustomKmh(25.5);
    m.routeEditor().setPace(TravelPace::walk);
    ASSERT_EQ(h.roads.requests.size(), 3u) << "25.5 km/h drives, so walking needs a new path";
    EXPECT_TRUE(h.roads.requests[2].walking);

    // Once live, the pace still changes but no lookup is started for the path being travelled.
    makeLive(h);
    m.routeEditor().setPace(TravelPace::drive);
    EXPECT_EQ(m.routeEditor().pace(), TravelPace::drive) << "the pace changes during a session";
    EXPECT_EQ(h.roads.requests.size(), 3u) << "but the path being travelled stays";
}

TEST(RouteEditing, PickedStopTakesItsGeocodedNameUnlessRemoved)
{
    MotionHarness h;
    AppModel& m = *h.model;
    // A map-picked place starts a geocode lookup. The stop keeps its id and takes the answered
    // title and subtitle.
    const Place picked = Place::picked(48.5, 11.5);
    m.routeEditor().addStop(picked);
    ASSERT_EQ(h.geocoded.size(), 1u);
    EXPECT_EQ(m.routeEditor().routeStops().front().title, QStringLiteral("Named 1"));
    EXPECT_EQ(m.routeEditor().routeStops().front().subtitle, QStringLiteral("Street"));
    EXPECT_EQ(m.routeEditor().routeStops().front().id, picked.id);

    // Places made with place() are not map-picked, so no geocode lookup is made.
    m.routeEditor().addStop(place(QStringLiteral("Cafe"), 48.6, 11.6));
    EXPECT_EQ(h.geocoded.size(), 1u) << "only map-picked stops are looked up";
}

TEST(RouteEditing, GeocodedNameOfARemovedStopChangesNothing)
{
    MotionHarness h;
    // The gate holds the geocode answer back until it is opened, so the picked stop can be removed
    // while its lookup is pending.
    h.geocodeGate = std::make_shared<coretest::Gate>();
    AppModel& m = *h.model;
    const Place picked = Place::picked(48.5, 11.5);
    const Place other = place(QStringLiteral("Cafe"), 48.6, 11.6);
    m.routeEditor().addStop(picked);
    m.routeEditor().addStop(other);
    m.routeEditor().removeStop(picked);
    // The late answer for the removed stop must neither bring it back nor touch the stop that
    // remains.
    h.geocodeGate->open();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(m.routeEditor().routeStops(), QList<Place>{other});
}
