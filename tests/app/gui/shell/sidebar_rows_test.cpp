// The sidebar's rows and the counts they carry.
#include "app/gui/kit/symbols.h"
#include "app/gui/shell/sidebar_rows.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

// The simulate group is read before the library group, so the expected lists also fix the order of
// the six rows across the two groups.
TEST(SidebarRows, GroupsTitlesAndHints)
{
    QStringList titles;
    QStringList hints;
    for (const auto* group : {&simulateRows(), &libraryRows()}) {
        for (const SidebarRowInfo& row : *group) {
            titles << row.title;
            hints << row.hint;
        }
    }
    EXPECT_EQ(titles,
              (QStringList{"Change Location", "Simulate Route", "Move Freely", "Favorites", "History", "Settings"}));
    // Settings is the one row without a keyboard shortcut, so its hint is an empty string rather
    // than a missing entry.
    EXPECT_EQ(hints, (QStringList{"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", ""}));
}

TEST(SidebarRows, SelectedRowsUseTheFilledSymbolAndTheOthersTheOutline)
{
    QStringList selected;
    QStringList unselected;
    QStringList traced;
    for (const auto* group : {&simulateRows(), &libraryRows()}) {
        for (const SidebarRowInfo& row : *group) {
            // The second argument picks the selected form (true) or the unselected one (false) of
            // the same row's symbol.
            const RowSymbol on = rowSymbol(row, true);
            const RowSymbol off = rowSymbol(row, false);
            // A selected row is never drawn with a traced outline; only unselected forms may be
            // traced.
            EXPECT_FALSE(on.traced) << row.title.toStdString();
            selected << on.name;
            unselected << off.name;
            if (off.traced) {
                traced << off.name;
            }
            // Either the font has two glyphs or the outline is traced: the two forms never look the same, except
            // for the route symbol, which has one form only.
            const SymbolName onGlyph = *SymbolName::find(on.name);
            // Both results of find are dereferenced, so every name rowSymbol returns must be one
            // SymbolName knows.
            const SymbolName offGlyph = *SymbolName::find(off.name);
            if (row.section != AppSection::route) {
                EXPECT_TRUE(off.traced || onGlyph.glyph() != offGlyph.glyph()) << row.title.toStdString();
            }
        }
    }
    EXPECT_EQ(selected, (QStringList{"location.fill", "point.topleft.down.to.point.bottomright.curvepath", "dpad.fill",
                                     "star.fill", "clock.fill", "gearshape.fill"}));
    EXPECT_EQ(unselected, (QStringList{"location", "point.topleft.down.to.point.bottomright.curvepath", "dpad", "star",
                                       "clock", "gearshape"}));
    // Only these three outlines are traced; star and clock are not, so by the check above their
    // outline glyphs differ from their filled ones.
    EXPECT_EQ(traced, (QStringList{"location", "dpad", "gearshape"}));
}

// A freshly built model has nothing saved, so every section has no count at all, which is nullopt
// rather than 0.
TEST(SidebarRows, CountsOnlyWhatThereIs)
{
    CoreHarness harness;
    AppModel& model = harness.build();
    for (const AppSection section : {AppSection::change, AppSection::route, AppSection::joystick, AppSection::favorites,
                                     AppSection::history, AppSection::settings}) {
        EXPECT_FALSE(sidebarBadgeCount(model.library(), model.routeEditor(), section).has_value());
    }
    // No favourite places but two saved routes: the Favorites row shows 2.
    const Place a = harness.place(QStringLiteral("A"), 1, 2);
    const Place b = harness.place(QStringLiteral("B"), 3, 4);
    AppModelProbe::setSavedRoutes(model, {SavedRoute{QUuid::createUuid(), QStringLiteral("One"), {a, b}, harness.now},
                                          SavedRoute{QUuid::createUuid(), QStringLiteral("Two"), {b, a}, harness.now}});
    EXPECT_EQ(sidebarBadgeCount(model.library(), model.routeEditor(), AppSection::favorites), 2);
    // One favourite place on top of the two saved routes gives 2 + 1 = 3, so the Favorites count
    // adds places and saved routes together.
    AppModelProbe::setFavorites(model, {a});
    EXPECT_EQ(sidebarBadgeCount(model.library(), model.routeEditor(), AppSection::favorites), 3);
    // The route row counts the stops in the route editor: two stops give 2.
    AppModelProbe::setRouteStops(model, {a, b});
    EXPECT_EQ(sidebarBadgeCount(model.library(), model.routeEditor(), AppSection::route), 2);
    AppModelProbe::setHistory(model, {HistoryEntry{QUuid::createUuid(), a, harness.now}});
    EXPECT_EQ(sidebarBadgeCount(model.library(), model.routeEditor(), AppSection::history), 1);
    // Settings has no count even once the library holds routes, favourites and history.
    EXPECT_FALSE(sidebarBadgeCount(model.library(), model.routeEditor(), AppSection::settings).has_value());
}
