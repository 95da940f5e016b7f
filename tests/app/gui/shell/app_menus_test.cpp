// The menu bar: the items in order with their shortcuts, what they do to the model, and enabled states and
// titles that follow it.
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "support/window_rig.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// Builds the menus on a ready model with an updater whose opener only records each URL and reports
// success, and a quit callback that only counts, so tests can read what each item asked for.
struct MenuRig : ReadyHarness {
    MenuRig()
        : updater([this](const QUrl& url) {
            opened.append(url);
            return true;
        })
        , menus(
              *model, updater, [this] { ++quits; }, bar)
    {
        // The first-run guide covers the window, and the items wait beneath it (see cover_keys_test.cpp).
        model->phoneSetup().setShowOnboarding(false);
        // Runs once before any test reads enabled states, so those states already reflect the
        // hidden guide.
        settleMenus();
    }

    // Items are found by object name, not by their visible text.
    QAction* item(const char* name) const { return menus.action(QString::fromLatin1(name)); }
    // Enabled states are brought up to date once per turn of the event loop.
    void settleMenus() { QCoreApplication::processEvents(); }

    QList<QUrl> opened;
    int quits = 0;
    // These are declared before menus, which is built with references to updater and bar. Members
    // are constructed in declaration order, so moving these below menus would hand it objects that
    // are not yet constructed.
    UpdaterController updater;
    QMenuBar bar;
    AppMenus menus;
};

QStringList titlesOf(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions()) {
        // Each entry reads "text|shortcut", such as "Quit Quillo|Ctrl+Q", or "About Quillo|" when
        // there is no shortcut. Separators become a dash, so the grouping is checked along with
        // the order.
        titles << (action->isSeparator() ? QStringLiteral("—")
                                         : action->text() + QLatin1Char('|') + action->shortcut().toString());
    }
    return titles;
}

} // namespace

TEST(AppMenus, MenusAndShortcutsInOrder)
{
    MenuRig rig;
    const QList<QAction*> menus = rig.bar.actions();
    // Exactly two top-level menus are expected, and the indexing below relies on that count.
    ASSERT_EQ(menus.size(), 2);
    // Each title with the marker of its Alt letter, which shows as an underline only.
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Quillo"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Location"));
    EXPECT_EQ(titlesOf(*menus[0]->menu()),
              (QStringList{"About Quillo|", "Check for Updates…|", "—", "Quit Quillo|Ctrl+Q"}));
    EXPECT_EQ(titlesOf(*menus[1]->menu()), (QStringList{"Find a Place|Ctrl+F",
                                                        "Change Location Here|Ctrl+Return",
                                                        "Restore Real Location|Ctrl+Shift+R",
                                                        "—",
                                                        "Import GPX Route…|Ctrl+O",
                                                        "Export GPX Route…|Ctrl+E",
                                                        "—",
                                                        "Change Location|Ctrl+1",
                                                        "Simulate Route|Ctrl+2",
                                                        "Move Freely|Ctrl+3",
                                                        "Favorites|Ctrl+4",
                                                        "History|Ctrl+5",
                                                        "—",
                                                        "Hide Sidebar|Ctrl+\\",
                                                        "—",
                                                        "Standard Map|",
                                                        "Hybrid Map|",
                                                        "Satellite Map|",
                                                        "—",
                                                        "Setup Guide…|",
                                                        "Troubleshooting…|"}));
}

TEST(AppMenus, ItemsActThroughTheModel)
{
    MenuRig rig;
    AppModel& model = *rig.model;
    const struct {
        const char* item;
        AppSection section;
    } sections[] = {{"routeSectionAction", AppSection::route},
                    {"joystickSectionAction", AppSection::joystick},
                    {"favoritesSectionAction", AppSection::favorites},
                    {"historySectionAction", AppSection::history},
                    {"changeSectionAction", AppSection::change}};
    // Sections are triggered in turn, each starting from the one the previous item left. The
    // streamed item name labels any failure.
    for (const auto& entry : sections) {
        rig.item(entry.item)->trigger();
        EXPECT_EQ(model.placeChoice().section(), entry.section) << entry.item;
    }
    // Each map item differs from the one triggered before it, so every assertion after the first
    // sees a real change.
    rig.item("satelliteMapAction")->trigger();
    EXPECT_EQ(model.mapStyle(), MapStyleOption::satellite);
    rig.item("hybridMapAction")->trigger();
    EXPECT_EQ(model.mapStyle(), MapStyleOption::hybrid);
    rig.item("standardMapAction")->trigger();
    EXPECT_EQ(model.mapStyle(), MapStyleOption::standard);

    rig.item("aboutAction")->trigger();
    EXPECT_TRUE(model.showAboutSheet());
    // The sheet is closed and the menus are settled again, so the next item is triggered from the
    // rig's starting state.
    model.setShowAboutSheet(false);
    rig.settleMenus();
    rig.item("troubleshootingAction")->trigger();
    EXPECT_TRUE(model.showTroubleshootingSheet());
    model.setShowTroubleshootingSheet(false);
    rig.settleMenus();

    // Starting from a later step shows that the item rewinds the guide to welcome and does not
    // only show it.
    model.phoneSetup().setOnboardingStep(OnboardingStep::developer);
    rig.item("setupGuideAction")->trigger();
    EXPECT_EQ(model.phoneSetup().onboardingStep(), OnboardingStep::welcome);
    EXPECT_TRUE(model.phoneSetup().showOnboarding());
    model.phoneSetup().setShowOnboarding(false);
    rig.settleMenus();

    // From a library section, Find a Place goes back to the map and asks for its search field.
    model.placeChoice().setSection(AppSection::history);
    rig.item("findPlaceAction")->trigger();
    EXPECT_EQ(model.placeChoice().section(), AppSection::change);
    EXPECT_TRUE(model.placeChoice().focusSearch());

    // The exact one-element list shows that the updater's opener was called once, with the
    // download page.
    rig.item("checkForUpdatesAction")->trigger();
    EXPECT_EQ(rig.opened, (QList<QUrl>{QUrl(QStringLiteral("https://quillo.app/download"))}));
    // Quit goes only through the callback given to AppMenus, which counts one per trigger.
    rig.item("quitAction")->trigger();
    EXPECT_EQ(rig.quits, 1);
}

TEST(AppMenus, SidebarItemFlipsTheFlagSavesItAndRenamesItself)
{
    MenuRig rig;
    QAction* toggle = rig.item("toggleSidebarAction");
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Sidebar"));
    toggle->trigger();
    rig.settleMenus();
    EXPECT_TRUE(rig.model->preferences().sidebarCollapsed());
    // A Store read fresh from the rig's folder shows that the flag was saved, and not only held in
    // preferences.
    EXPECT_TRUE(Store(rig.folder.path()).sidebarCollapsed);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show Sidebar"));
    toggle->trigger();
    rig.settleMenus();
    EXPECT_FALSE(Store(rig.folder.path()).sidebarCollapsed);
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Sidebar"));
}

TEST(AppMenus, EnabledStatesFollowTheModel)
{
    MenuRig rig;
    AppModel& model = *rig.model;
    QAction* change = rig.item("changeLocationHereAction");
    QAction* restore = rig.item("restoreAction");
    QAction* exportGpx = rig.item("exportGpxAction");

    // With nothing selected, both location items are disabled, while Check for Updates stays
    // enabled.
    AppModelProbe::setSelected(model, std::nullopt);
    rig.settleMenus();
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(rig.item("checkForUpdatesAction")->isEnabled());

    const Place tower = rig.place(QStringLiteral("Tower"), 48.85837, 2.29448);
    model.placeChoice().select(tower, false);
    rig.settleMenus();
    EXPECT_TRUE(change->isEnabled());

    // Live at the selected place: nothing to change to; another place selected: the session can move there.
    rig.goLive(tower);
    rig.settleMenus();
    EXPECT_FALSE(change->isEnabled());
    EXPECT_TRUE(restore->isEnabled());
    model.placeChoice().select(rig.place(QStringLiteral("Bridge"), 48.86, 2.30), false);
    rig.settleMenus();
    EXPECT_TRUE(change->isEnabled());
    // While a change is underway, both location items are disabled even with a different place
    // selected.
    AppModelProbe::setBusy(model, Busy::changing);
    rig.settleMenus();
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(restore->isEnabled());
    // Resetting to idle keeps the busy state from masking the route checks below.
    AppModelProbe::setBusy(model, Busy::idle);

    // A single stop leaves export disabled; two stops are enough to enable it.
    AppModelProbe::setRouteStops(model, {tower});
    rig.settleMenus();
    EXPECT_FALSE(exportGpx->isEnabled());
    AppModelProbe::setRouteStops(model, {tower, rig.place(QStringLiteral("Bridge"), 48.86, 2.30)});
    rig.settleMenus();
    EXPECT_TRUE(exportGpx->isEnabled());
}

TEST(AppMenus, TheWindowBindsCtrlReturnOnce)
{
    // Counts every Ctrl+Return binding in the whole window, both action shortcuts and standalone
    // QShortcuts. Qt treats a key bound more than once in the same scope as ambiguous, so any
    // second binding fails the count.
    ReadyHarness harness;
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()), [] {});
    int bound = 0;
    for (const QAction* action : window.findChildren<QAction*>()) {
        // count tallies occurrences of the sequence among one action's shortcuts, so an action
        // holding it twice adds two.
        bound += action->shortcuts().count(QKeySequence(Qt::CTRL | Qt::Key_Return));
    }
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        bound += shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Return) ? 1 : 0;
    }
    EXPECT_EQ(bound, 1);
}

// The menu bar answers the keys of this desktop: F10 opens its first menu, and each title takes Alt and its first
// letter, underlined in a title that otherwise reads as before.
TEST(AppMenus, F10AndAltLettersOpenTheMenus)
{
    uitest::AnimationsOff still;
    shelltest::WindowRig rig;
    QMenuBar* bar = rig.window->menuBar();
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    const struct {
        const char* title;
        QKeySequence mnemonic;
    } titles[] = {{"Quillo", QKeySequence(Qt::ALT | Qt::Key_Q)}, {"Location", QKeySequence(Qt::ALT | Qt::Key_L)}};
    for (qsizetype at = 0; at < menus.size(); ++at) {
        // Removing the '&' markers gives the title as it reads, for example "&Location" reads
        // "Location".
        EXPECT_EQ(QString(menus[at]->text()).remove(QLatin1Char('&')), QString::fromUtf8(titles[at].title));
        // QKeySequence::mnemonic turns the marker into its Alt combination, so "&Location" gives
        // Alt+L.
        EXPECT_EQ(QKeySequence::mnemonic(menus[at]->text()), titles[at].mnemonic);
    }

    // An open menu shows as the application's active popup; with none open, the cast gives null.
    const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    rig.press(Qt::Key_F10);
    // The popup opens through the event loop rather than inside the key press, so this waits for
    // it up to the given timeout.
    ASSERT_TRUE(settle([&] { return openMenu() != nullptr; }, 2000));
    EXPECT_EQ(openMenu(), menus[0]->menu());
    // Closing with Escape and waiting for the popup to go keeps the Alt+L check from finding the
    // first menu still open.
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    ASSERT_TRUE(settle([&] { return openMenu() == nullptr; }, 2000));

    rig.press(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(settle([&] { return openMenu() != nullptr; }, 2000));
    EXPECT_EQ(openMenu(), menus[1]->menu());
    QTest::keyClick(openMenu(), Qt::Key_Escape);
}
