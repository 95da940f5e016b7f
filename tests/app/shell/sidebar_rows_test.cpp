// The sidebar's rows and the counts they carry.
#include "app/shell/sidebar_rows.h"

#include "core_harness.h"

#include <gtest/gtest.h>

using namespace coretest;

// Simulate rows come first, then library rows; Settings is the only row with an empty hint.
TEST(SidebarRows, GroupsTitlesAndHints)
{
    QStringList titles;
    QStringList hints;
    // Takes pointers to both row lists, so they iterate as one initializer list.
    for (const auto* group : {&simulateRows(), &libraryRows()}) {
        for (const SidebarRowInfo& row : *group) {
            titles << row.title;
            hints << row.hint;
        }
    }
    EXPECT_EQ(titles,
              (QStringList{"Change Location", "Simulate Route", "Move Freely", "Favorites", "History", "Settings"}));
    EXPECT_EQ(hints, (QStringList{"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", ""}));
}

TEST(SidebarRows, CountsOnlyWhatThereIs)
{
    CoreHarness harness;
    // On a freshly built model, every section gives nullopt, meaning no badge rather than a badge
    // of zero.
    AppModel& model = harness.build();
    for (const AppSection section : {AppSection::change, AppSection::route, AppSection::joystick, AppSection::favorites,
                                     AppSection::history, AppSection::settings}) {
        EXPECT_FALSE(sidebarBadgeCount(model, section).has_value());
    }
    // No favourite places but two saved routes: the Favorites row shows 2.
    const Place a = harness.place(QStringLiteral("A"), 1, 2);
    const Place b = harness.place(QStringLiteral("B"), 3, 4);
    AppModelProbe::setSavedRoutes(model, {SavedRoute{QUuid::createUuid(), QStringLiteral("One"), {a, b}, harness.now},
                                          SavedRoute{QUuid::createUuid(), QStringLiteral("Two"), {b, a}, harness.now}});
    // The Favorites badge adds saved routes to favourite places: 2 routes and 0 places give 2, and
    // then 2 + 1 gives 3.
    EXPECT_EQ(sidebarBadgeCount(model, AppSection::favorites), 2);
    AppModelProbe::setFavorites(model, {a});
    EXPECT_EQ(sidebarBadgeCount(model, AppSection::favorites), 3);
    AppModelProbe::setRouteStops(model, {a, b});
    // The Route badge counts the stops.
    EXPECT_EQ(sidebarBadgeCount(model, AppSection::route), 2);
    AppModelProbe::setHistory(model, {HistoryEntry{QUuid::createUuid(), a, harness.now}});
    EXPECT_EQ(sidebarBadgeCount(model, AppSection::history), 1);
    // Settings gets no count, even with data present.
    EXPECT_FALSE(sidebarBadgeCount(model, AppSection::settings).has_value());
}
