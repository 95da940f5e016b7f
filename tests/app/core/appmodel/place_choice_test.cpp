// The chosen place and where the views show it, on its own: the name a picked spot is given, and the sections and
// map focus that choosing, using and searching leave.
#include "app/core/appmodel/place_choice.h"
#include "support/core_basics.h"
#include "support/gate.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quillo;
using namespace coretest;

namespace {

TEST(PlaceChoice, PickedPlaceTakesItsNameUnlessAnotherWasChosen)
{
    // The gate holds every lookup until it is opened, so both picks below are still waiting when
    // it opens.
    auto gate = std::make_shared<Gate>();
    int lookups = 0;
    // The counter rises when the lookup is called, so the first pick's lookup yields "Named 1" and
    // the second's "Named 2".
    PlaceChoice choice([&lookups, gate](Coordinate) -> QCoro::Task<PlaceNames> {
        const PlaceNames names{QStringLiteral("Named %1").arg(++lookups), QStringLiteral("Street")};
        co_await passGate(gate);
        co_return names;
    });
    const qint64 focus = choice.mapFocus();
    // A pick shows a plain title at once, with the coordinate to five decimals as the subtitle.
    choice.pick({48.8583701, 2.2944813});
    ASSERT_TRUE(choice.selected());
    EXPECT_EQ(choice.selected()->title, QStringLiteral("Selected location"));
    EXPECT_EQ(choice.selected()->subtitle, QStringLiteral("48.85837, 2.29448"));
    const QUuid first = choice.selected()->id;
    choice.pick({48.86, 2.30});
    const QUuid second = choice.selected()->id;
    EXPECT_NE(first, second);

    // Both lookups finish after the gate opens, but only the second pick's answer is applied. The
    // pick leaves the section at change and does not move the map focus.
    gate->open();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return choice.selected()->title != QStringLiteral("Selected location"); }, 30'000));
    EXPECT_EQ(choice.selected()->id, second);
    EXPECT_EQ(choice.selected()->title, QStringLiteral("Named 2")) << "the first lookup's answer was dropped";
    EXPECT_EQ(choice.selected()->latitude, 48.86);
    EXPECT_EQ(choice.section(), AppSection::change);
    EXPECT_EQ(choice.mapFocus(), focus);
}

TEST(PlaceChoice, APickWithoutAGeocoderKeepsItsPlainName)
{
    // Without a geocoder, the picked place keeps its plain title.
    PlaceChoice choice({});
    choice.pick({1.0, 2.0});
    EXPECT_EQ(choice.selected()->title, QStringLiteral("Selected location"));
}

TEST(PlaceChoice, SearchFocusSelectAndUseBySection)
{
    struct Row {
        AppSection from;
        AppSection afterFocus;
    };
    // From history, favourites or settings, a search focus or a select that focuses moves the
    // section to change; route and joystick stay where they are.
    const Row rows[] = {
        {AppSection::history, AppSection::change},    {AppSection::favorites, AppSection::change},
        {AppSection::settings, AppSection::change},   {AppSection::route, AppSection::route},
        {AppSection::joystick, AppSection::joystick},
    };
    for (const Row& row : rows) {
        PlaceChoice choice({});
        choice.setSection(row.from);
        choice.requestSearchFocus();
        EXPECT_EQ(choice.section(), row.afterFocus);
        EXPECT_TRUE(choice.focusSearch());

        choice.setSection(row.from);
        const qint64 focus = choice.mapFocus();
        const Place cafe = testPlace(QStringLiteral("Cafe"), 1, 2);
        // A select without focus changes only the selection. A select with focus moves the section
        // and raises the map focus by one. use always goes to change and raises the focus again.
        choice.select(cafe, false);
        EXPECT_EQ(choice.selected(), cafe);
        EXPECT_EQ(choice.section(), row.from);
        EXPECT_EQ(choice.mapFocus(), focus);
        choice.select(cafe, true);
        EXPECT_EQ(choice.section(), row.afterFocus);
        EXPECT_EQ(choice.mapFocus(), focus + 1);

        choice.setSection(row.from);
        choice.use(cafe);
        EXPECT_EQ(choice.section(), AppSection::change);
        EXPECT_EQ(choice.mapFocus(), focus + 2);
    }
}

TEST(PlaceChoice, ALoadedRouteShowsItsFirstStopInTheRouteSection)
{
    PlaceChoice choice({});
    const Place a = testPlace(QStringLiteral("A"), 1, 2);
    // From a fresh choice, whose focus is 0, loading a route selects the first stop, shows the
    // route section and raises the focus to 1. An empty route clears the selection.
    choice.showLoadedRoute({a, testPlace(QStringLiteral("B"), 3, 4)});
    EXPECT_EQ(choice.selected(), a);
    EXPECT_EQ(choice.section(), AppSection::route);
    EXPECT_EQ(choice.mapFocus(), 1);
    choice.showLoadedRoute({});
    EXPECT_FALSE(choice.selected().has_value());
}

TEST(PlaceChoice, TheMapStartsAroundTheFirstPlaceElseAtItsDefault)
{
    PlaceChoice around({});
    // With a place, the map starts on the region regionAround builds from the place's coordinates
    // with 0.05. With none, it starts at the default region and nothing is selected.
    around.startAt(testPlace(QStringLiteral("Home"), 10, 20));
    EXPECT_EQ(around.mapRegion(), regionAround(10, 20, 0.05));
    PlaceChoice nowhere({});
    nowhere.startAt(std::nullopt);
    EXPECT_FALSE(nowhere.selected().has_value());
    EXPECT_EQ(nowhere.mapRegion(), defaultRegion());
}

} // namespace
