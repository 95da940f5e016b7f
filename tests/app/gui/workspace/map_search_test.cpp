/*
 * Tests for MapSearch that drive it through setQuery, choose, chooseFirst and escape against
 * FakeSearch, which records every call and returns a canned list after an optional delay. SetUp
 * builds the harness model first, because the MapSearch is constructed on it together with the
 * fake's function. The tests cover several behaviours: debouncing, which folds quick keystrokes
 * into one search; blank text, which clears at once; and choosing, which either selects a place or
 * adds a route stop depending on the section. They also check coordinate entry and that a dropped
 * search's late result is never shown.
 */
#include "app/gui/workspace/map_search.h"
#include "core_harness.h"
#include "support/map_test_support.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quillo {
namespace {

using testing::waitUntil;

// A search service the test answers by hand.
struct FakeSearch {
    struct Call {
        QString text;
        MapRegion near;
    };
    QList<Call> calls;
    QList<Place> answer;
    std::chrono::milliseconds latency{0};

    // The lambda captures this, so the fake must outlive the MapSearch; the fixture declares fake
    // before search, so search is destroyed first.
    MapSearch::SearchFunction function()
    {
        return [this](QString text, MapRegion near) -> QCoro::Task<QList<Place>> {
            calls.append({text, near});
            // The answer is copied when the call starts, so a test can change answer for the next
            // search without affecting one already running.
            const QList<Place> result = answer;
            if (latency.count() > 0) {
                // Nothing cancels this token, so the sleep always runs the full latency; any
                // dropping of results has to happen inside MapSearch.
                CancelToken never;
                co_await cancellableSleep(never, latency);
            }
            co_return result;
        };
    }
};

class MapSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.build();
        search = std::make_unique<MapSearch>(*harness.model, fake.function());
    }
    // Every place shares one coordinate, so the tests tell places apart by id and title.
    Place place(const QString& title) { return harness.place(title, 48.8584, 2.2945); }

    coretest::CoreHarness harness;
    FakeSearch fake;
    std::unique_ptr<MapSearch> search;
};

TEST_F(MapSearchTest, KeystrokesWithinTheDebounceStartOneSearchForTheWholeText)
{
    fake.answer = {place(QStringLiteral("Paris"))};
    // Typed in one go: each keystroke starts its own wait and drops the one before.
    for (const char* text : {"P", "Pa", "Par", "Pari"}) {
        search->setQuery(QString::fromLatin1(text));
        // The call list stays empty after each keystroke, which shows setQuery never calls the
        // search function synchronously.
        EXPECT_TRUE(fake.calls.isEmpty()) << text;
    }
    // Nothing starts before the pause after the last keystroke is over.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    // Still no call once the event queue is idle: the debounce waits on a timer, not merely on the
    // next event-loop turn.
    EXPECT_TRUE(fake.calls.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !search->results().isEmpty(); }));
    ASSERT_EQ(fake.calls.size(), 1);
    EXPECT_EQ(fake.calls[0].text, QStringLiteral("Pari"));
    // The search is made near the map region currently held by placeChoice.
    EXPECT_EQ(fake.calls[0].near, harness.model->placeChoice().mapRegion());
    EXPECT_FALSE(search->searching());
    // The searches the earlier keystrokes started were dropped, not merely overtaken.
    ASSERT_TRUE(testsupport::drainPast(search->debounce));
    EXPECT_EQ(fake.calls.size(), 1);
}

TEST_F(MapSearchTest, BlankTextClearsAtOnceAndSearchesNothing)
{
    fake.answer = {};
    search->setQuery(QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return search->searchedEmpty(); }));
    EXPECT_TRUE(search->showsEmptyNotice());
    search->setQuery(QStringLiteral("   "));
    // Whitespace-only text resets the empty state immediately, without waiting for the debounce.
    EXPECT_FALSE(search->searchedEmpty());
    EXPECT_FALSE(search->showsEmptyNotice());
    ASSERT_TRUE(testsupport::drainPast(search->debounce));
    // Only the "zzz" search ran; blank text started none.
    EXPECT_EQ(fake.calls.size(), 1);
}

TEST_F(MapSearchTest, ChoosingInTheChangeSectionSelectsAndDropsTheRunningSearch)
{
    const Place eiffel = place(QStringLiteral("Eiffel Tower"));
    fake.answer = {eiffel};
    search->setQuery(QStringLiteral("Eiff"));
    ASSERT_TRUE(waitUntil([&] { return !search->results().isEmpty(); }));
    // The delay keeps the second search running while choose is called below.
    fake.latency = 300ms;
    fake.answer = {place(QStringLiteral("Eiffel Tower Restaurant"))};
    search->setQuery(QStringLiteral("Eiffel T"));
    ASSERT_TRUE(waitUntil([&] { return search->searching(); }));
    const qint64 focus = harness.model->placeChoice().mapFocus();
    // The results still hold the first search's Eiffel Tower; choosing it selects it, raises
    // mapFocus by one, puts its title in the query, and clears both results and the searching
    // flag.
    search->choose(search->results().front());
    EXPECT_EQ(harness.model->placeChoice().selected()->id, eiffel.id);
    EXPECT_EQ(harness.model->placeChoice().mapFocus(), focus + 1);
    EXPECT_EQ(search->query(), QStringLiteral("Eiffel Tower"));
    EXPECT_TRUE(search->results().isEmpty());
    EXPECT_FALSE(search->searching());
    ASSERT_TRUE(testsupport::drainPast(fake.latency));
    EXPECT_TRUE(search->results().isEmpty()); // the older search ended unseen
    // The dropped search still reached the fake, so two calls were made even though only one
    // result was shown.
    EXPECT_EQ(fake.calls.size(), 2);
    search->setQuery(QStringLiteral("Eiffel Towe"));
    // Typing after a choice starts searching again.
    ASSERT_TRUE(waitUntil([&] { return fake.calls.size() == 3; }));
}

TEST_F(MapSearchTest, InTheRouteSectionChoicesAndTypedCoordinatesBecomeStops)
{
    // In the route section, choosing a result appends a route stop and empties the query instead
    // of selecting the place.
    harness.model->placeChoice().setSection(AppSection::route);
    const Place louvre = place(QStringLiteral("Louvre"));
    fake.answer = {louvre};
    search->setQuery(QStringLiteral("Louvre"));
    ASSERT_TRUE(waitUntil([&] { return !search->results().isEmpty(); }));
    search->chooseFirst();
    ASSERT_EQ(harness.model->routeEditor().routeStops().size(), 1);
    EXPECT_EQ(harness.model->routeEditor().routeStops()[0].id, louvre.id);
    EXPECT_TRUE(search->query().isEmpty());

    search->setQuery(QStringLiteral("48.8584, 2.2945"));
    // Coordinate text is parsed directly, with no results needed; the stop's subtitle shows each
    // value to five decimals, so 48.8584 becomes 48.85840.
    search->chooseFirst(); // before any result is shown
    ASSERT_EQ(harness.model->routeEditor().routeStops().size(), 2);
    EXPECT_EQ(harness.model->routeEditor().routeStops()[1].title, QStringLiteral("Selected location"));
    EXPECT_EQ(harness.model->routeEditor().routeStops()[1].subtitle, QStringLiteral("48.85840, 2.29450"));
    EXPECT_TRUE(search->query().isEmpty());
    ASSERT_TRUE(testsupport::drainPast(search->debounce));
    // The coordinate choice dropped the pending debounced search, so only the Louvre call was ever
    // made.
    EXPECT_EQ(fake.calls.size(), 1);
}

TEST_F(MapSearchTest, ReturnOnTextThatIsNoCoordinateDoesNothing)
{
    search->setQuery(QStringLiteral("not a place"));
    // An unchanged generation shows that chooseFirst on non-coordinate text with no results
    // changes nothing.
    const qint64 generation = search->generation();
    search->chooseFirst();
    EXPECT_EQ(search->generation(), generation);
    EXPECT_FALSE(harness.model->placeChoice().selected());
    EXPECT_EQ(search->query(), QStringLiteral("not a place"));
}

TEST_F(MapSearchTest, CoordinatesWithALiveRouteSessionSelectAndCentre)
{
    harness.showReadyPhone();
    // A live session overrides the route-section behaviour: coordinates select and centre the map,
    // no stop is added, and the query text stays.
    harness.goLive(place(QStringLiteral("Live")));
    harness.model->placeChoice().setSection(AppSection::route);
    search->setQuery(QStringLiteral("40.7128, -74.006"));
    const qint64 focus = harness.model->placeChoice().mapFocus();
    search->chooseFirst();
    ASSERT_TRUE(harness.model->placeChoice().selected());
    EXPECT_DOUBLE_EQ(harness.model->placeChoice().selected()->latitude, 40.7128);
    EXPECT_EQ(harness.model->placeChoice().mapFocus(), focus + 1);
    EXPECT_TRUE(harness.model->routeEditor().routeStops().isEmpty());
    EXPECT_EQ(search->query(), QStringLiteral("40.7128, -74.006"));
}

TEST_F(MapSearchTest, EscapeWhilePendingClosesTheCardUntilTheSearchEnds)
{
    fake.answer = {place(QStringLiteral("Berlin"))};
    search->setQuery(QStringLiteral("Berl"));
    // Escape hides the results but keeps the query and leaves the pending search running, so
    // results appear once it ends.
    search->escape();
    EXPECT_TRUE(search->results().isEmpty());
    EXPECT_EQ(search->query(), QStringLiteral("Berl"));
    ASSERT_TRUE(waitUntil([&] { return !search->results().isEmpty(); }));
}

} // namespace
} // namespace quillo
