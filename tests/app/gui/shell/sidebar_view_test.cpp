// The sidebar on a real model: rows choose the section, counts and hints, the collapsed form, the collapse
// control and the live dot.
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/sidebar_view.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace coretest;
using namespace quillo::uitest;

namespace {

// Builds the model through CoreHarness, then a free-standing SidebarView at the expanded width of
// 218 without a main window.
struct SidebarRig : CoreHarness {
    SidebarRig()
    {
        build();
        sidebar = std::make_unique<SidebarView>(*model);
        sidebar->resize(218, 780);
        sidebar->show();
    }

    // A single event pass: the model changes at once, but a row's selection, count and form show
    // only after queued work runs, so tests call this between a change and a check.
    void settleView() { QCoreApplication::processEvents(); }

    // Declared before sidebar, so animations stay off until after the sidebar is destroyed.
    AnimationsOff still;
    std::unique_ptr<SidebarView> sidebar;
};

} // namespace

// On an empty model no row has a count, and each row's tooltip is its own title.
TEST(Sidebar, RowsChooseTheSectionAndShowTheirCounts)
{
    SidebarRig rig;
    ASSERT_EQ(rig.sidebar->rows().size(), 6);
    EXPECT_TRUE(rig.sidebar->row(AppSection::change)->selected());
    for (SidebarRow* row : rig.sidebar->rows()) {
        EXPECT_FALSE(row->badge().has_value());
        EXPECT_EQ(row->toolTip(), row->info().title);
    }
    // The click sets the model's section at once; the row's selected look needs settleView first.
    QTest::mouseClick(rig.sidebar->row(AppSection::history), Qt::LeftButton);
    EXPECT_EQ(rig.model->placeChoice().section(), AppSection::history);
    rig.settleView();
    EXPECT_TRUE(rig.sidebar->row(AppSection::history)->selected());
    EXPECT_FALSE(rig.sidebar->row(AppSection::change)->selected());
    // Clicking the selected row changes nothing.
    rig.sidebar->row(AppSection::history)->click();
    EXPECT_EQ(rig.model->placeChoice().section(), AppSection::history);

    const Place a = rig.place(QStringLiteral("A"), 1, 2);
    // Two stops give the route row a count of 2 once the view has settled.
    AppModelProbe::setRouteStops(*rig.model, {a, rig.place(QStringLiteral("B"), 3, 4)});
    rig.settleView();
    EXPECT_EQ(rig.sidebar->row(AppSection::route)->badge(), 2);
}

// A row shows its shortcut only while hovered, only when it has a hint, and only when it carries
// no count.
TEST(Sidebar, HintsOnlyOnHoverWithoutACount)
{
    SidebarRig rig;
    SidebarRow* change = rig.sidebar->row(AppSection::change);
    EXPECT_EQ(change->info().hint, QStringLiteral("Ctrl+1"));
    SidebarRow* freely = rig.sidebar->row(AppSection::joystick);
    EXPECT_FALSE(freely->hintShown());
    hover(freely);
    EXPECT_TRUE(freely->hintShown());
    EXPECT_EQ(freely->info().hint, QStringLiteral("Ctrl+3"));
    saveScreenshot(rig.sidebar.get(), QStringLiteral("window"), QStringLiteral("sidebar-hover-hint"));
    unhover(freely);
    EXPECT_FALSE(freely->hintShown());

    // The selected row shows its hint too; "Ctrl+1" beside "Change Location" in semibold cuts the title short.
    hover(change);
    EXPECT_TRUE(change->hintShown());
    // The title is shortened with an ellipsis to make room for the hint rather than pushing it out
    // of the row.
    EXPECT_TRUE(change->shownTitle().endsWith(QStringLiteral("…"))) << change->shownTitle().toStdString();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        useScheme(rig.sidebar.get(), scheme);
        saveScreenshot(rig.sidebar.get(), QStringLiteral("window"),
                       QStringLiteral("sidebar-hover-selected-") +
                           (scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    useScheme(rig.sidebar.get(), ColorScheme::light);
    unhover(change);
    // Once the hint is hidden, the full title comes back.
    EXPECT_EQ(change->shownTitle(), QStringLiteral("Change Location"));

    SidebarRow* settings = rig.sidebar->row(AppSection::settings);
    hover(settings);
    // Settings has an empty hint, so hovering it shows nothing.
    EXPECT_FALSE(settings->hintShown());

    // A single stop gives the route row a count of 1; hovering it shows no hint, because the count
    // takes that place.
    AppModelProbe::setRouteStops(*rig.model, {rig.place(QStringLiteral("A"), 1, 2)});
    rig.settleView();
    SidebarRow* route = rig.sidebar->row(AppSection::route);
    hover(route);
    EXPECT_FALSE(route->hintShown());
}

// One click changes four things: the model's preference, the saved store, the sidebar's form and
// the device card's form.
TEST(Sidebar, CollapseControlFlipsSavesAndSwitchesTheForm)
{
    SidebarRig rig;
    auto* collapse = rig.sidebar->findChild<QAbstractButton*>(QStringLiteral("sidebarCollapseButton"));
    ASSERT_NE(collapse, nullptr);
    EXPECT_EQ(collapse->toolTip(), QStringLiteral("Collapse sidebar (Ctrl+\\)"));
    collapse->click();
    rig.settleView();
    EXPECT_TRUE(rig.model->preferences().sidebarCollapsed());
    // A fresh Store read from the rig's folder shows that the flip was written to disk, not only
    // kept in memory.
    EXPECT_TRUE(Store(rig.folder.path()).sidebarCollapsed);
    EXPECT_TRUE(rig.sidebar->collapsed());
    EXPECT_TRUE(rig.sidebar->deviceCard()->collapsed());

    // Collapsed: a row with a count shows a dot only; the title is still the tooltip.
    AppModelProbe::setHistory(*rig.model,
                              {HistoryEntry{QUuid::createUuid(), rig.place(QStringLiteral("A"), 1, 2), rig.now}});
    rig.settleView();
    // The count is kept while collapsed; only its drawing changes.
    EXPECT_EQ(rig.sidebar->row(AppSection::history)->badge(), 1);
    EXPECT_EQ(rig.sidebar->row(AppSection::history)->toolTip(), QStringLiteral("History"));
    hover(rig.sidebar->row(AppSection::change));
    // Collapsed rows show no hint on hover, even though Change Location has a hint and no count.
    EXPECT_FALSE(rig.sidebar->row(AppSection::change)->hintShown());

    auto* expand = rig.sidebar->findChild<QAbstractButton*>(QStringLiteral("sidebarExpandButton"));
    EXPECT_EQ(expand->toolTip(), QStringLiteral("Expand sidebar (Ctrl+\\)"));
    expand->click();
    rig.settleView();
    // Expanding writes false back to the saved store.
    EXPECT_FALSE(Store(rig.folder.path()).sidebarCollapsed);
}

// The dot is hidden before a session, shown once goLive starts one, and hidden again when the
// sidebar collapses while the session still runs.
TEST(Sidebar, LiveDotOnlyExpandedAndOnlyDuringASession)
{
    SidebarRig rig;
    auto* dot = rig.sidebar->findChild<QWidget*>(QStringLiteral("sidebarLiveDot"));
    EXPECT_FALSE(dot->isVisible());
    rig.showReadyPhone();
    rig.goLive(rig.place(QStringLiteral("Tower"), 48.85, 2.29));
    rig.settleView();
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(dot->toolTip(), QStringLiteral("Location simulation active"));
    AppModelProbe::setSidebarCollapsed(*rig.model, true);
    rig.settleView();
    EXPECT_FALSE(dot->isVisible());
}

// Counts on three rows, the live dot, the selected row with a count, in both forms and both schemes.
TEST(Sidebar, ScreensWithCountsAndALiveSession)
{
    // Four runs, two schemes times two forms, each with a fresh rig so no state carries over
    // between screenshots.
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        for (const bool collapsed : {false, true}) {
            SidebarRig rig;
            useScheme(rig.sidebar.get(), scheme);
            rig.showReadyPhone();
            const Place a = rig.place(QStringLiteral("A"), 1, 2);
            const Place b = rig.place(QStringLiteral("B"), 3, 4);
            AppModelProbe::setRouteStops(*rig.model, {a, b, rig.place(QStringLiteral("C"), 5, 6)});
            AppModelProbe::setFavorites(*rig.model, {a, b});
            QList<HistoryEntry> history;
            // Twelve entries one minute apart, from now back to 660 seconds before, give a
            // two-digit count.
            for (int i = 0; i < 12; ++i) {
                history.append(HistoryEntry{QUuid::createUuid(), a, rig.now.addSecs(-60 * i)});
            }
            AppModelProbe::setHistory(*rig.model, history);
            // Route is both the selected row and a row with a count (3 stops), which puts the
            // selected-with-count look in the screenshots.
            rig.model->placeChoice().setSection(AppSection::route);
            rig.goLive(a);
            AppModelProbe::setSidebarCollapsed(*rig.model, collapsed);
            rig.settleView();
            if (collapsed) {
                // The rig sized the sidebar to 218; the collapsed screenshot needs the collapsed
                // width of 64 set by hand.
                rig.sidebar->resize(64, 780);
            }
            saveScreenshot(rig.sidebar.get(), QStringLiteral("window"),
                           QStringLiteral("sidebar-counts-live-%1-%2")
                               .arg(collapsed ? "collapsed" : "expanded", QLatin1String(modeName)));
            if (collapsed) {
                // The phone tile's square stands in line with the row icons.
                const QWidget* tile = rig.sidebar->deviceCard()->collapsedTile();
                const SidebarRow* row = rig.sidebar->row(AppSection::change);
                // The tile's left edge plus 20 must lie within half a pixel of the row's
                // horizontal centre; for a row at x 0 and 64 wide, the tile starts at x 12.
                EXPECT_NEAR(positionIn(tile, rig.sidebar.get()).x() + 20,
                            positionIn(row, rig.sidebar.get()).x() + row->width() / 2.0, 0.5);
            }
            // The counts are the same in both forms: three stops, two favourites and twelve
            // history entries.
            EXPECT_EQ(rig.sidebar->row(AppSection::route)->badge(), 3);
            EXPECT_EQ(rig.sidebar->row(AppSection::favorites)->badge(), 2);
            EXPECT_EQ(rig.sidebar->row(AppSection::history)->badge(), 12);
        }
    }
}

// A phone name too long for one line takes the card's second title line; the card grows to show it whole.
TEST(Sidebar, LongPhoneNameGrowsTheCard)
{
    SidebarRig rig;
    rig.showReadyPhone();
    std::optional<ConnectedPhone> phone = rig.model->devicePoll().phone();
    phone->name = QStringLiteral("Ada's very own iPhone for testing");
    AppModelProbe::setPhone(*rig.model, phone);
    // settleView runs one pass only; the name change and the card's height change that follows are
    // given six.
    for (int turn = 0; turn < 6; ++turn) {
        rig.settleView();
    }
    const DeviceCard* card = rig.sidebar->deviceCard();
    // The card's height follows heightForWidth at its current width.
    EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
    // At width 1000 the name fits on one line, so at the sidebar's width the card must come out
    // taller.
    EXPECT_GT(card->heightForWidth(card->width()), card->heightForWidth(1000));
    saveScreenshot(rig.sidebar.get(), QStringLiteral("window"), QStringLiteral("sidebar-long-phone-name"));
}

// The logo mark takes an s × s box; its shadow takes no room, so nothing below or beside it moves.
TEST(Sidebar, HeaderLaysTheMarkOutInItsOwnSize)
{
    // Gives each named widget's rectangle in sidebar coordinates, or an empty rectangle after a
    // failed check if it is missing.
    SidebarRig rig;
    rig.settleView();
    const auto at = [&](const char* name) {
        const QWidget* widget = rig.sidebar->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget ? QRectF(positionIn(widget, rig.sidebar.get()), QSizeF(widget->size())) : QRectF();
    };
    // Expanded: 38 of band, then the row (14 at the sides) of the 32 mark and the names, 10 apart, 20 below.
    const QRectF mark = at("sidebarLogoMark");
    const QRectF name = at("sidebarAppName");
    const QRectF subtitle = at("sidebarAppSubtitle");
    // The row is as tall as the taller of the 32 mark and the name-and-subtitle block; with a
    // block 36 tall the row is 36, the mark sits at 38 + 2 = 40, the name at 38, and the header
    // ends at 38 + 36 + 20 = 94.
    const qreal row = std::max<qreal>(32, subtitle.bottom() - name.top());
    EXPECT_EQ(mark.size(), QSizeF(32, 32));
    EXPECT_EQ(mark.left(), 14);
    EXPECT_EQ(mark.top(), 38 + std::floor((row - 32) / 2));
    // 14 of margin, 32 of mark and 10 of gap put the name at x 56.
    EXPECT_EQ(name.left(), 14 + 32 + 10);
    EXPECT_EQ(name.top(), 38 + std::floor((row - (subtitle.bottom() - name.top())) / 2));
    EXPECT_EQ(at("sidebarExpandedHeader").bottom(), 38 + row + 20);

    // Collapsed: the 28 mark centred under the band, the expand button 10 below it, the first row 16 below that.
    AppModelProbe::setSidebarCollapsed(*rig.model, true);
    rig.settleView();
    rig.sidebar->resize(64, 780);
    rig.settleView();
    // Centred in 64: (64 − 28) / 2 = 18.
    EXPECT_EQ(at("sidebarCollapsedLogoMark"), QRectF(18, 38, 28, 28));
    // The button is 34 wide, so centring puts it at (64 − 34) / 2 = 15, and its top at 38 + 28 +
    // 10 = 76.
    EXPECT_EQ(at("sidebarExpandButton"), QRectF(15, 38 + 28 + 10, 34, 28));
    // The first row starts 16 below the button's bottom at 104, at y 120.
    EXPECT_EQ(positionIn(rig.sidebar->row(AppSection::change), rig.sidebar.get()).y(), 38 + 28 + 10 + 28 + 16);
}
