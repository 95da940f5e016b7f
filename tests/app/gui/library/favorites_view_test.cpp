// The Favorites page on a real model with its store in a throwaway folder.
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/library/favorites_view.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_page.h"
#include "app/gui/library/place_card_row.h"
#include "app/gui/library/saved_route_row.h"
#include "core_harness.h"
#include "support/library_fixtures.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using coretest::CoreHarness;
using librarytest::place;

// The harness callback fills the store with the given favorites and routes and saves it before
// build(), so the model starts with them.
struct FavoritesFixture {
    explicit FavoritesFixture(QList<Place> favorites = {}, QList<SavedRoute> routes = {})
        : harness([&](Store& store) {
            store.favorites = favorites;
            store.savedRoutes = routes;
            store.save();
        })
    {
        harness.build();
        view = std::make_unique<FavoritesView>(model().library(), model().placeChoice(), model().routeEditor());
        // A fixed size gives every test and screenshot the same layout.
        view->resize(900, 760);
    }
    AppModel& model() { return *harness.model; }
    uitest::AnimationsOff still;
    CoreHarness harness;
    std::unique_ptr<FavoritesView> view;
};

TEST(FavoritesView, EmptyTabsOfferTheWayToSaveSomething)
{
    FavoritesFixture f;
    EXPECT_TRUE(f.view->emptyPlacesCard()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->searchField()->isVisibleTo(f.view.get()));
    // A tab's title is its label, two spaces, then the count.
    EXPECT_EQ(f.view->placesTab()->text(), QStringLiteral("Places  0"));
    // The empty Places card leads to the change section, and the empty Routes card leads to route.
    f.view->emptyPlacesCard()->actionButton()->click();
    EXPECT_EQ(f.model().placeChoice().section(), AppSection::change);

    f.view->routesTab()->click();
    // Tab 1 is Routes.
    EXPECT_EQ(f.view->tab(), 1);
    EXPECT_TRUE(f.view->emptyRoutesCard()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->emptyPlacesCard()->isVisibleTo(f.view.get()));
    f.view->emptyRoutesCard()->actionButton()->click();
    EXPECT_EQ(f.model().placeChoice().section(), AppSection::route);
}

TEST(FavoritesView, FilterKeepsTotalsAndRepeatsTheTypedTextWhenNothingMatches)
{
    // The third title holds markup, to show that rows print it as text.
    FavoritesFixture f({place(QStringLiteral("Paris"), QStringLiteral("France"), 48.85837, 2.29448),
                        place(QStringLiteral("Berlin"), QStringLiteral("Germany"), 52.52, 13.405),
                        place(QStringLiteral("<b>Rome</b>"), QStringLiteral("Italy"), 41.9, 12.5)});
    ASSERT_EQ(f.view->placeRows().size(), 3);
    f.view->searchField()->edit()->setFocus();
    // "  PARIS " matches "Paris", so the filter ignores surrounding spaces and case. The tab still
    // counts all three.
    f.view->searchField()->setText(QStringLiteral("  PARIS "));
    ASSERT_EQ(f.view->placeRows().size(), 1);
    EXPECT_EQ(f.view->placeRows()[0]->title(), QStringLiteral("Paris"));
    EXPECT_EQ(f.view->placesTab()->text(), QStringLiteral("Places  3"));
    EXPECT_TRUE(f.view->searchField()->clearButton()->isVisibleTo(f.view.get()));

    f.view->searchField()->setText(QStringLiteral(" Oslo "));
    EXPECT_TRUE(f.view->placeRows().isEmpty());
    EXPECT_TRUE(f.view->noMatchLine()->isVisibleTo(f.view.get()));
    // The no-match line repeats the text exactly as typed, spaces included.
    EXPECT_EQ(f.view->noMatchLine()->text(), QStringLiteral("No favorites match “ Oslo ”."));

    // Clearing brings back all three rows and hides the clear button again.
    f.view->searchField()->clearButton()->click();
    EXPECT_EQ(f.view->placeRows().size(), 3);
    EXPECT_FALSE(f.view->searchField()->clearButton()->isVisibleTo(f.view.get()));
    // Outside text stays literal.
    EXPECT_EQ(f.view->placeRows()[2]->title(), QStringLiteral("<b>Rome</b>"));
}

TEST(FavoritesView, RowsFollowTheModelByIdAndRemovalReachesTheStateFile)
{
    const Place paris = place(QStringLiteral("Paris"), QStringLiteral("France"), 48.85837, 2.29448);
    // It differs from paris by 0.000001 in each coordinate, which the store counts as the same
    // spot.
    const Place twin = place(QStringLiteral("Paris again"), QStringLiteral("France"), 48.858371, 2.294481);
    const Place berlin = place(QStringLiteral("Berlin"), QStringLiteral("Germany"), 52.52, 13.405);
    FavoritesFixture f({paris, twin, berlin});
    // The Berlin row pointer is kept, so after the removal the test can show the same row object
    // survives rather than being rebuilt.
    PlaceCardRow* berlinRow = f.view->placeRows()[2];

    // Hover swaps a row's favorite button for its remove button.
    uitest::hover(f.view->placeRows()[0]);
    EXPECT_TRUE(f.view->placeRows()[0]->removeButton()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->placeRows()[0]->favoriteButton()->isVisibleTo(f.view.get()));
    f.view->placeRows()[0]->removeButton()->click();
    // The store drops every favorite at the spot, so both Paris cards go at once.
    ASSERT_TRUE(coretest::settle([&] { return f.view->placeRows().size() == 1; }));
    EXPECT_EQ(f.view->placeRows()[0], berlinRow);
    EXPECT_EQ(f.view->placesTab()->text(), QStringLiteral("Places  1"));
    // The state file itself holds only Berlin, so the removal was saved.
    const QJsonArray onDisk = librarytest::stateOnDisk(f.harness.statePath()).value("favorites").toArray();
    ASSERT_EQ(onDisk.size(), 1);
    EXPECT_EQ(onDisk[0].toObject().value("title").toString(), QStringLiteral("Berlin"));

    // Removing the last favorite brings back the empty card and hides the filter.
    f.view->placeRows()[0]->removeButton()->click();
    ASSERT_TRUE(coretest::settle([&] { return f.view->placeRows().isEmpty(); }));
    EXPECT_TRUE(f.view->emptyPlacesCard()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->searchField()->isVisibleTo(f.view.get()));
}

TEST(FavoritesView, PlaceActionsReachTheModel)
{
    const Place paris = place(QStringLiteral("Paris"), QStringLiteral("France"), 48.85837, 2.29448);
    FavoritesFixture f({paris});
    // The section is set to favorites first, so each button's move to route or change is seen.
    f.model().placeChoice().setSection(AppSection::favorites);
    PlaceCardRow* row = f.view->placeRows()[0];
    // The meta line shows the coordinates as stored: 48.85837, 2.29448.
    EXPECT_EQ(row->meta(), QStringLiteral("48.85837, 2.29448"));
    // Route makes the place the only stop; use selects it and opens change.
    row->routeButton()->click();
    EXPECT_EQ(f.model().placeChoice().section(), AppSection::route);
    ASSERT_EQ(f.model().routeEditor().routeStops().size(), 1);
    EXPECT_EQ(f.model().routeEditor().routeStops()[0].title, QStringLiteral("Paris"));
    row->useButton()->click();
    EXPECT_EQ(f.model().placeChoice().section(), AppSection::change);
    ASSERT_TRUE(f.model().placeChoice().selected().has_value());
    EXPECT_EQ(f.model().placeChoice().selected()->title, QStringLiteral("Paris"));
}

TEST(FavoritesView, SavedRoutesLoadAndLeave)
{
    const QList<SavedRoute> routes = librarytest::manyRoutes(3);
    FavoritesFixture f({}, routes);
    f.view->setTab(1);
    ASSERT_EQ(f.view->routeRows().size(), 3);
    EXPECT_TRUE(f.view->searchField()->isVisibleTo(f.view.get()));
    EXPECT_EQ(f.view->searchField()->edit()->placeholderText(), QStringLiteral("Filter saved routes…"));
    EXPECT_EQ(f.view->routesTab()->text(), QStringLiteral("Routes  3"));
    EXPECT_EQ(f.view->routeRows()[0]->name(), routes[0].name);

    // Loading the second route fills the editor with as many stops as that route holds.
    f.view->routeRows()[1]->loadButton()->click();
    EXPECT_EQ(f.model().placeChoice().section(), AppSection::route);
    EXPECT_EQ(f.model().routeEditor().routeStops().size(), routes[1].stops.size());

    // Removing the first route leaves two, both on screen and in the state file.
    f.view->routeRows()[0]->removeButton()->click();
    ASSERT_TRUE(coretest::settle([&] { return f.view->routeRows().size() == 2; }));
    EXPECT_EQ(librarytest::stateOnDisk(f.harness.statePath()).value("savedRoutes").toArray().size(), 2);

    // The filter applies to the tab shown, and stays when switching.
    f.view->searchField()->setText(QStringLiteral("zzz"));
    // The routes tab has its own wording for no match.
    EXPECT_EQ(f.view->noMatchLine()->text(), QStringLiteral("No saved routes match “zzz”."));
    f.view->setTab(0);
    // The filter hides on the empty Places tab but keeps its text.
    EXPECT_FALSE(f.view->searchField()->isVisibleTo(f.view.get()));
    EXPECT_EQ(f.view->searchField()->text(), QStringLiteral("zzz"));
}

TEST(FavoritesView, KeepsFocusInTheFilterWhileTheListChanges)
{
    FavoritesFixture f(librarytest::manyPlaces(5));
    f.view->show();
    f.view->activateWindow();
    f.view->searchField()->edit()->setFocus();
    f.view->searchField()->setText(QStringLiteral("a"));
    // Amsterdam is not among the five, so toggling adds it. The tab then counts six and focus
    // stays in the edit.
    f.model().library().toggleFavoritePlace(place(QStringLiteral("Amsterdam"), QString(), 52.37, 4.89));
    f.view->refreshNow();
    EXPECT_EQ(f.view->placesTab()->text(), QStringLiteral("Places  6"));
    EXPECT_EQ(f.view->focusWidget(), f.view->searchField()->edit());
}

class FavoritesScreens : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(FavoritesScreens, EmptyAndFull)
{
    const ColorScheme scheme = GetParam();
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    {
        FavoritesFixture f;
        uitest::useScheme(f.view.get(), scheme);
        uitest::saveScreenshot(f.view.get(), QStringLiteral("library"), QStringLiteral("favorites-empty-") + suffix);
    }
    {
        QList<Place> places = librarytest::manyPlaces(50);
        // An over-long title shows how a card treats text wider than one line.
        places[1].title = QStringLiteral("A very long place title that a web search returned, far longer than the "
                                         "card has room for on one line");
        FavoritesFixture f(places, librarytest::manyRoutes(40));
        uitest::useScheme(f.view.get(), scheme);
        f.view->refreshNow();
        // The third row is hovered so the shot shows a row's hover buttons.
        uitest::hover(f.view->placeRows()[2]);
        const QImage image = uitest::saveScreenshot(f.view.get(), QStringLiteral("library"),
                                                    QStringLiteral("favorites-places-") + suffix);
        EXPECT_FALSE(image.isNull());
        f.view->setTab(1);
        uitest::saveScreenshot(f.view.get(), QStringLiteral("library"), QStringLiteral("favorites-routes-") + suffix);
        // The no-match shot is taken on the Routes tab, since the filter applies to the tab shown.
        f.view->searchField()->setText(QStringLiteral("nothing like this"));
        uitest::saveScreenshot(f.view.get(), QStringLiteral("library"), QStringLiteral("favorites-no-match-") + suffix);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, FavoritesScreens, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quillo

namespace quillo {
namespace {

// Answers the save panel with a file in the test's folder.
class SavePanelAt final : public FilePanels {
public:
    // Records each suggested file name and always answers the save panel with the given path; the
    // open panel is always declined.
    explicit SavePanelAt(QString path)
        : m_path(std::move(path))
    {}
    std::optional<QString> chooseSaveLocation(const QString&, const QString& suggested) override
    {
        suggestions.append(suggested);
        return m_path;
    }
    std::optional<QString> chooseOpenLocation(const QString&) override { return std::nullopt; }
    QStringList suggestions;

private:
    QString m_path;
};

TEST(FavoritesView, ExportWritesTheRouteAsGpx)
{
    uitest::AnimationsOff still;
    const SavedRoute route = librarytest::route(QStringLiteral("Seine walk"),
                                                {place(QStringLiteral("Pont Neuf"), QString(), 48.8571, 2.3413),
                                                 place(QStringLiteral("Pont des Arts"), QString(), 48.8583, 2.3375),
                                                 place(QStringLiteral("Pont Royal"), QString(), 48.8603, 2.3296)});
    // Only the saved route is put in the store before the model is built.
    CoreHarness harness([&](Store& store) { store.savedRoutes = {route}; });
    const QString target = harness.folder.filePath(QStringLiteral("walk.gpx"));
    auto panels = std::make_unique<SavePanelAt>(target);
    SavePanelAt* panel = panels.get();
    // The panels are installed before build(), so the model is built with this save panel.
    harness.filePanels = std::move(panels);
    harness.build();
    FavoritesView view(harness.model->library(), harness.model->placeChoice(), harness.model->routeEditor());
    view.setTab(1);
    ASSERT_EQ(view.routeRows().size(), 1);
    view.routeRows()[0]->exportButton()->click();
    ASSERT_EQ(panel->suggestions.size(), 1);
    // The suggested name begins with the route's name.
    EXPECT_TRUE(panel->suggestions[0].startsWith(QStringLiteral("Seine walk")));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString gpx = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(gpx.contains(QStringLiteral("Seine walk")));
    // Three stops, so three "<trkpt" entries.
    EXPECT_EQ(gpx.count(QStringLiteral("<trkpt")), 3);
}

} // namespace
} // namespace quillo
