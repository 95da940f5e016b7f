// The History page on a real model with its store in a throwaway folder.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/library/history_view.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_page.h"
#include "app/gui/library/place_card_row.h"
#include "core_harness.h"
#include "screenshot_check.h"
#include "support/library_fixtures.h"
#include "ui_test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using coretest::CoreHarness;
using librarytest::place;

// Builds a real model whose store is seeded and saved before build(), then a HistoryView over
// three parts of that model. The view answers clears through a scripted confirmation and is sized
// 900×760 to match the screenshot check.
struct HistoryFixture {
    explicit HistoryFixture(QList<HistoryEntry> history = {}, QList<Place> favorites = {})
        : harness([&](Store& store) {
            store.history = history;
            store.favorites = favorites;
            // Saving writes the seeded lists to the state file, so historyOnDisk() starts with
            // them.
            store.save();
        })
    {
        harness.build();
        view = std::make_unique<HistoryView>(model().library(), model().placeChoice(), model().routeEditor());
        // The fixture keeps a shared handle on the confirmation, so tests can set its answer or
        // read what it was asked.
        view->setConfirmationService(confirm);
        view->resize(900, 760);
    }
    AppModel& model() { return *harness.model; }
    QJsonArray historyOnDisk() const
    {
        // Reads the state file again on each call, so it reflects what was saved and not the
        // model's in-memory list.
        return librarytest::stateOnDisk(harness.statePath()).value("history").toArray();
    }
    uitest::AnimationsOff still;
    CoreHarness harness;
    std::shared_ptr<librarytest::ScriptedConfirmation> confirm = std::make_shared<librarytest::ScriptedConfirmation>();
    // Declared last, so the view is destroyed before the harness and its model, since members are
    // destroyed in reverse order.
    std::unique_ptr<HistoryView> view;
};

TEST(HistoryView, EmptyHistoryShowsTheCardOnly)
{
    HistoryFixture f;
    EXPECT_TRUE(f.view->emptyCard()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->searchField()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->clearButton()->isVisibleTo(f.view.get()));
    f.view->emptyCard()->actionButton()->click();
    // The empty card's action switches the place choice to the change section.
    EXPECT_EQ(f.model().placeChoice().section(), AppSection::change);
}

TEST(HistoryView, ClearingAsksWithTheFullCountAndKeepsFavorites)
{
    QList<HistoryEntry> entries = librarytest::manyEntries(30);
    HistoryFixture f(entries, {entries[0].place});
    // The filter leaves 3 rows, yet the question below still counts all 30. The count ignores the
    // filter.
    f.view->searchField()->setText(QStringLiteral("Nyhavn"));
    ASSERT_EQ(f.view->rows().size(), 3);

    // A declined question must leave both the model and the file untouched.
    f.confirm->nextAnswer = false;
    f.view->clearButton()->click();
    ASSERT_EQ(f.confirm->asked.size(), 1);
    EXPECT_EQ(f.confirm->asked[0].title, QStringLiteral("Clear all location history?"));
    EXPECT_EQ(f.confirm->asked[0].message,
              QStringLiteral("This removes all 30 recorded locations from Quillo. Your saved favorites will not be "
                             "affected."));
    EXPECT_EQ(f.confirm->asked[0].confirmTitle, QStringLiteral("Clear History"));
    EXPECT_TRUE(f.confirm->asked[0].destructive);
    // Once answered, the view no longer counts as confirming.
    EXPECT_FALSE(f.view->confirmingClear());
    EXPECT_EQ(f.model().library().history().size(), 30);
    EXPECT_EQ(f.historyOnDisk().size(), 30);

    f.confirm->nextAnswer = true;
    f.view->clearButton()->click();
    // settle polls until the empty card appears, because the clear completes after the click
    // returns.
    ASSERT_TRUE(coretest::settle([&] { return f.view->emptyCard()->isVisibleTo(f.view.get()); }));
    EXPECT_TRUE(f.model().library().history().isEmpty());
    EXPECT_EQ(f.historyOnDisk().size(), 0);
    // The single favourite survives clearing history.
    EXPECT_EQ(f.model().library().favorites().size(), 1);
    EXPECT_FALSE(f.view->clearButton()->isVisibleTo(f.view.get()));
    EXPECT_FALSE(f.view->searchField()->isVisibleTo(f.view.get()));
}

TEST(HistoryView, OneQuestionAtATime)
{
    HistoryFixture f(librarytest::manyEntries(2));
    f.view->clearButton()->click();
    // A second click while the question is open asks nothing new.
    f.view->clearButton()->click();
    EXPECT_EQ(f.confirm->asked.size(), 1);
    EXPECT_TRUE(f.view->confirmingClear());
    // pending answers the question that is still open. Declining it ends the confirming state.
    f.confirm->pending(false);
    EXPECT_FALSE(f.view->confirmingClear());
}

TEST(HistoryView, StarFollowsTheFavoritesAndRemovalLeavesThemAlone)
{
    const Place paris = place(QStringLiteral("Paris"), QStringLiteral("France"), 48.85837, 2.29448);
    // A different place value within 0.00001 degrees of the favorite.
    const Place nearParis = place(QStringLiteral("Paris (near)"), QString(), 48.858375, 2.294485);
    // A fixed UTC time keeps the meta text stable.
    const QDateTime used(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    HistoryFixture f({librarytest::entry(nearParis, used),
                      librarytest::entry(place(QStringLiteral("Berlin"), QString(), 52.52, 13.405), used)},
                     {paris});
    PlaceCardRow* first = f.view->rows()[0];
    // Hovering first, so the star is checked in the state where the row shows it.
    uitest::hover(first);
    ASSERT_TRUE(first->favoriteButton()->isVisibleTo(f.view.get()));
    EXPECT_EQ(first->favoriteButton()->toolTip(), QStringLiteral("Remove from Favorites"));
    EXPECT_TRUE(
        first->meta().startsWith(coordinateText(nearParis.latitude, nearParis.longitude) + QStringLiteral("  ·  ")));

    first->favoriteButton()->click();
    ASSERT_TRUE(coretest::settle([&] { return f.model().library().favorites().isEmpty(); }));
    f.view->refreshNow();
    // After refreshing, the same row object is reused, which is why it still reports hovering.
    EXPECT_EQ(f.view->rows()[0], first);
    EXPECT_EQ(first->favoriteButton()->toolTip(), QStringLiteral("Save to Favorites"));
    EXPECT_TRUE(first->hovering());

    first->favoriteButton()->click();
    ASSERT_TRUE(coretest::settle([&] { return f.model().library().favorites().size() == 1; }));
    // Removing a history row leaves the re-saved favourite in place.
    first->removeButton()->click();
    ASSERT_TRUE(coretest::settle([&] { return f.view->rows().size() == 1; }));
    EXPECT_EQ(f.historyOnDisk().size(), 1);
    EXPECT_EQ(f.model().library().favorites().size(), 1);
}

TEST(HistoryView, NewEntriesAppearWhileFiltering)
{
    HistoryFixture f(librarytest::manyEntries(3));
    f.view->searchField()->setText(QStringLiteral("zzz"));
    // The typed text is echoed inside curly quotes.
    EXPECT_EQ(f.view->noMatchLine()->text(), QStringLiteral("No history entries match “zzz”."));
    f.view->searchField()->setText(QStringLiteral("tor"));
    const qsizetype before = f.view->rows().size();
    // What the model does when the phone accepts a place.
    AppModelProbe::store(f.model()).remember(place(QStringLiteral("Torino"), QString(), 45.07, 7.68));
    AppModelProbe::store(f.model()).save();
    f.model().library().removeHistory(HistoryEntry{}); // republishes the store's history
    ASSERT_TRUE(coretest::settle([&] { return f.view->rows().size() == before + 1; }));
    // The new place comes first and passes the "tor" filter, so it shows up without the filter
    // being cleared.
    EXPECT_EQ(f.view->rows()[0]->title(), QStringLiteral("Torino"));
}

class HistoryScreens : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(HistoryScreens, EmptyAndFull)
{
    const ColorScheme scheme = GetParam();
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Each shot is written whole, at the view's size.
    const auto shoot = [&](HistoryView* view, const QString& name) {
        const QImage shot = uitest::saveScreenshot(view, QStringLiteral("library"), name);
        EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("library"), name)) << name.toStdString();
        // 900×760 is the fixture's resize, scaled by the screenshot ratio.
        EXPECT_EQ(shot.size(), QSize(900, 760) * uitest::screenshotRatio) << name.toStdString();
    };
    {
        HistoryFixture f;
        uitest::useScheme(f.view.get(), scheme);
        shoot(f.view.get(), QStringLiteral("history-empty-") + suffix);
        EXPECT_TRUE(f.view->rows().isEmpty());
    }
    {
        QList<HistoryEntry> entries = librarytest::manyEntries(50);
        // entries[1] is a favourite, so the full shot includes a starred entry.
        HistoryFixture f(entries, {entries[1].place});
        uitest::useScheme(f.view.get(), scheme);
        uitest::hover(f.view->rows()[1]);
        shoot(f.view.get(), QStringLiteral("history-full-") + suffix);
        // All 50 entries get rows, so no cap applies.
        EXPECT_EQ(f.view->rows().size(), entries.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, HistoryScreens, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quillo
