// The main window's content on a real model: start on first showing, the map kept for the window's life,
// inspectors and library pages made afresh, the guide and the sheets over everything, the sidebar's width.
#include "app/gui/kit/sheet_host.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/library/settings_components.h"
#include "app/gui/onboarding/onboarding_view.h"
#include "app/gui/shell/device_attention_banner.h"
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/support/scoped_env.h"

#include "core_harness.h"
#include "support/qt_warning_log.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace coretest;
using namespace shelltest;
using namespace quillo::uitest;

namespace {

// A CoreHarness that builds its model and puts a RootView over it, made from counting content
// whose made table tallies, per key, how often the view asked for each part; guideDone sets the
// stored onboarding flag before the build.
struct WindowRig : CoreHarness {
    explicit WindowRig(bool guideDone = true)
        : CoreHarness([guideDone](Store& store) { store.onboardingDone = guideDone; })
    {
        // The model has to exist before the view, which is made over it.
        build();
        view = std::make_unique<RootView>(*model, counting.content);
        // Sized but not shown: the model starts only when the view first shows, so a test can
        // check the state before that.
        view->resize(1220, 780);
    }

    // A new inspector refreshes on the next turn and its layouts settle in the turns after.
    void settleView()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    // Declared before the view, so the view is destroyed first and never outlives the content it
    // was made from.
    CountingContent counting;
    std::unique_ptr<RootView> view;
};

} // namespace

TEST(RootView, StartsTheModelOnceWhenFirstShown)
{
    WindowRig rig;
    // Nothing is asked of the engine while the view has never been shown.
    EXPECT_FALSE(rig.engine->calls.contains(QStringLiteral("version")));
    rig.view->show();
    ASSERT_TRUE(settle([&] { return rig.engine->calls.contains(QStringLiteral("list")); }));
    rig.view->hide();
    // Hidden and shown again: a second showing must not start the model again, which the single
    // version call below proves.
    rig.view->show();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(rig.engine->calls.count(QStringLiteral("version")), 1);
}

TEST(RootView, LibraryPagesHideTheMapWhichLivesOn)
{
    WindowRig rig;
    rig.view->show();
    // Kept for after the round trip through the library sections: the same pointer then means the
    // same map widget, not a rebuilt one.
    QWidget* map = rig.view->mapPane();
    ASSERT_TRUE(rig.view->simulateLayer()->isVisible());
    EXPECT_EQ(rig.view->libraryPage(), nullptr);

    for (const AppSection section : {AppSection::favorites, AppSection::history, AppSection::settings}) {
        rig.model->placeChoice().setSection(section);
        rig.settleView();
        EXPECT_FALSE(rig.view->simulateLayer()->isVisible());
        ASSERT_NE(rig.view->libraryPage(), nullptr);
        EXPECT_TRUE(rig.view->libraryPage()->isVisible());
        // A click where the map would be reaches the page.
        const QPoint middle = rig.view->libraryPage()->rect().center();
        // childAt on the page's parent, at the page's centre in the parent's coordinates, finds
        // the topmost child there, so a map still shown over the page would be found instead.
        QWidget* hit = rig.view->libraryPage()->parentWidget()->childAt(rig.view->libraryPage()->mapToParent(middle));
        EXPECT_TRUE(hit == rig.view->libraryPage() || rig.view->libraryPage()->isAncestorOf(hit));
    }
    rig.model->placeChoice().setSection(AppSection::change);
    rig.settleView();
    EXPECT_TRUE(rig.view->simulateLayer()->isVisible());
    EXPECT_EQ(rig.view->libraryPage(), nullptr);
    EXPECT_EQ(rig.view->mapPane(), map);
    // One map made in all, through three library pages and back.
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("map")), 1);
}

TEST(RootView, InspectorIsRebuiltOnAChangeOfKindAndPagesOnEachEntry)
{
    WindowRig rig;
    rig.view->show();
    EXPECT_EQ(rig.view->inspector()->objectName(), QStringLiteral("changeLocationInspector"));

    // Route, then favorites, then route again: a new route inspector, the same map.
    rig.model->placeChoice().setSection(AppSection::route);
    rig.settleView();
    EXPECT_EQ(rig.view->inspector()->objectName(), QStringLiteral("routeInspector"));
    rig.model->placeChoice().setSection(AppSection::favorites);
    rig.settleView();
    EXPECT_EQ(rig.view->inspector()->objectName(), QStringLiteral("changeLocationInspector"));
    rig.model->placeChoice().setSection(AppSection::route);
    rig.settleView();
    rig.model->placeChoice().setSection(AppSection::joystick);
    rig.settleView();
    EXPECT_EQ(rig.view->inspector()->objectName(), QStringLiteral("joystickInspector"));
    // Worked through: route is entered twice, so two route inspectors; change is made at the start
    // and again on favorites after route, so two as well.
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("route")), 2);
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("change")), 2);

    // The Change Location inspector stays through the library sections; each page entry makes a new page.
    rig.model->placeChoice().setSection(AppSection::change);
    rig.settleView();
    const int changeMade = rig.counting.made.value(QStringLiteral("change"));
    rig.model->placeChoice().setSection(AppSection::history);
    rig.settleView();
    rig.model->placeChoice().setSection(AppSection::settings);
    rig.settleView();
    rig.model->placeChoice().setSection(AppSection::history);
    rig.settleView();
    rig.model->placeChoice().setSection(AppSection::history);
    rig.settleView();
    // The Change Location inspector made before these four steps is the one still in place, so its
    // count does not move.
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("change")), changeMade);
    // History, settings, history, history: the last call sets the section it already has, so
    // history counts two pages, not three, and settings one.
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("history")), 2);
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("settings")), 1);
    EXPECT_EQ(rig.counting.made.value(QStringLiteral("map")), 1);
}

TEST(RootView, GuideCoversTheWindowWhileTheModelStartsBeneath)
{
    WindowRig rig(false);
    ASSERT_TRUE(rig.model->phoneSetup().showOnboarding());
    rig.view->show();
    ASSERT_NE(rig.view->onboarding(), nullptr);
    EXPECT_EQ(rig.view->onboarding()->geometry(), rig.view->rect());
    // The first frame is the guide's alone: the views beneath are made once it is painted, and shown when it goes.
    EXPECT_EQ(rig.view->sidebar(), nullptr);
    EXPECT_EQ(rig.view->mapPane(), nullptr);
    EXPECT_EQ(rig.view->inspector(), nullptr);
    // The views beneath appear on a later turn, and the map stays hidden under the guide until the
    // guide goes.
    ASSERT_TRUE(settle([&] { return rig.view->mapPane() != nullptr; }));
    ASSERT_NE(rig.view->inspector(), nullptr);
    EXPECT_FALSE(rig.view->mapPane()->isVisible());
    // The model starts beneath the guide: the phone listing is asked for while the guide still
    // covers the window.
    ASSERT_TRUE(settle([&] { return rig.engine->calls.contains(QStringLiteral("list")); }));
    saveScreenshot(rig.view.get(), QStringLiteral("window"), QStringLiteral("guide-placeholder"));

    // Skipping clears the model's flag, hides the layer and saves the onboarding flag in the
    // store.
    rig.view->onboarding()->findChild<QPushButton*>(QStringLiteral("onboardingSkipButton"))->click();
    rig.settleView();
    EXPECT_FALSE(rig.model->phoneSetup().showOnboarding());
    EXPECT_TRUE(rig.view->onboarding()->isHidden());
    // A fresh Store over the rig's folder reads the saved flag from disk.
    EXPECT_TRUE(Store(rig.folder.path()).onboardingDone);
    for (QWidget* beneath : {rig.view->sidebar(), rig.view->mapPane(), rig.view->inspector()}) {
        EXPECT_TRUE(beneath->isVisible()) << beneath->objectName().toStdString();
    }
    // The map takes what is left of the width after the sidebar and the inspector column, less two
    // more pixels.
    EXPECT_EQ(rig.view->mapPane()->width(), rig.view->width() - rig.view->sidebarWidth() - inspectorColumnWidth - 2);

    // "Setup Guide…" again: the same layer covers the window once more.
    rig.model->phoneSetup().setShowOnboarding(true);
    rig.settleView();
    EXPECT_FALSE(rig.view->onboarding()->isHidden());
}

TEST(RootView, TheProgramHostsTheFirstRunGuide)
{
    CoreHarness harness([](Store& store) { store.onboardingDone = false; });
    harness.build();
    // The real standard content rather than the counting one, so the guide here is the program's
    // own OnboardingView, as the cast checks.
    RootView view(*harness.model, WindowContent::standard(shelltest::offlineMapServices()));
    view.resize(1220, 780);
    view.show();
    ASSERT_NE(qobject_cast<OnboardingView*>(view.onboarding()), nullptr);
    EXPECT_EQ(view.onboarding()->geometry(), view.rect());
    AnimationsOff still;
    // Animations off and the queue drained, so the saved picture shows the guide at rest.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    saveScreenshot(&view, QStringLiteral("window"), QStringLiteral("guide-over-window"));
}

TEST(RootView, SheetsFollowTheirFlagsAndCloseThemselves)
{
    AnimationsOff still;
    WindowRig rig;
    rig.view->show();
    EXPECT_EQ(rig.view->sheet(), nullptr);
    // Both flags are raised before the view has settled once, to see which sheet it picks when two
    // are asked for.
    rig.model->setShowTroubleshootingSheet(true);
    rig.model->setShowAboutSheet(true);
    rig.settleView();
    ASSERT_NE(rig.view->sheet(), nullptr);
    // Two flags up: About first.
    EXPECT_EQ(rig.view->sheet()->objectName(), QStringLiteral("aboutSheet"));
    saveScreenshot(rig.view.get(), QStringLiteral("window"), QStringLiteral("sheet-about"));
    // The Done button clears About's flag, and the flag still raised brings its sheet into the
    // same host.
    rig.view->sheet()->findChild<QAbstractButton*>(QStringLiteral("sheetDoneButton"))->click();
    rig.settleView();
    EXPECT_FALSE(rig.model->showAboutSheet());
    ASSERT_NE(rig.view->sheet(), nullptr);
    EXPECT_EQ(rig.view->sheet()->objectName(), QStringLiteral("troubleshootingSheet"));
    // Esc sent to the host closes the troubleshooting sheet and clears its flag; with no flag left
    // the host holds no sheet.
    QTest::keyClick(rig.view->sheetHost(), Qt::Key_Escape);
    rig.settleView();
    EXPECT_FALSE(rig.model->showTroubleshootingSheet());
    EXPECT_EQ(rig.view->sheet(), nullptr);
    // The same command opens it again.
    rig.model->setShowAndroidSetupSheet(true);
    rig.settleView();
    EXPECT_EQ(rig.view->sheet()->objectName(), QStringLiteral("androidToolsSetupSheet"));
}

TEST(RootView, SidebarTakesItsWidthFromTheFlagAndTheWorkAreaTheRest)
{
    // With animations off the sidebar takes its new width without steps, so the width checks below
    // hold after one settle.
    AnimationsOff still;
    WindowRig rig;
    rig.view->show();
    rig.settleView();
    EXPECT_EQ(rig.view->sidebarWidth(), expandedSidebarWidth);
    EXPECT_EQ(rig.view->inspector()->parentWidget()->width(), inspectorColumnWidth);
    const int mapExpanded = rig.view->mapPane()->width();
    // Worked number: the map grows by exactly the difference of the two sidebar widths, the
    // inspector column keeping its own.
    AppModelProbe::setSidebarCollapsed(*rig.model, true);
    rig.settleView();
    EXPECT_EQ(rig.view->sidebarWidth(), collapsedSidebarWidth);
    // The layout settles in the next turn of the event loop.
    EXPECT_TRUE(settle(
        [&] { return rig.view->mapPane()->width() == mapExpanded + expandedSidebarWidth - collapsedSidebarWidth; }));
}

TEST(RootView, SidebarAnimatesToItsNewWidth)
{
    WindowRig rig;
    rig.view->show();
    rig.settleView();
    // Animations stay on here, unlike the test above, so the width passes through values between
    // the two.
    AppModelProbe::setSidebarCollapsed(*rig.model, true);
    rig.settleView();
    // A few turns after collapsing, the sidebar is still wider than its collapsed width: it gets
    // there over time, within the two seconds allowed below.
    EXPECT_GT(rig.view->sidebarWidth(), collapsedSidebarWidth);
    ASSERT_TRUE(settle([&] { return rig.view->sidebarWidth() == collapsedSidebarWidth; }, 2000));
}

TEST(MainWindow, OpensAtItsDefaultSizeAndCannotShrinkBelowTheMinimum)
{
    ReadyHarness harness;
    UpdaterController updater([](const QUrl&) { return true; });
    // The window's quit callback only counts, so the close below can be seen asking for a quit.
    int quits = 0;
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()),
                      [&] { ++quits; });
    window.show();
    // Shown without a resize, the content takes the default size.
    EXPECT_EQ(window.rootView().size(), defaultWindowSize);
    // A request below the minimum is held back: the content stays at least 960 by 680.
    window.resize(400, 300);
    EXPECT_GE(window.rootView().width(), 960);
    EXPECT_GE(window.rootView().height(), 680);

    // Closing the window asks the quit sequence and goes away; it closes for good only when allowed.
    window.close();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window.isVisible());
    // Once allowed, close returns true and the window really closes.
    window.allowClose();
    EXPECT_TRUE(window.close());
}

TEST(MainWindow, StartsAndFetchesItsFirstTilesWithoutQtWarnings)
{
    ReadyHarness harness;
    // The guide done: the map is on screen (a map the guide covers asks for no tile).
    harness.model->phoneSetup().setShowOnboarding(false);
    UpdaterController updater([](const QUrl&) { return true; });
    // Collects Qt's warnings from here on, so the window's construction and its first requests
    // fall inside it.
    QtWarningLog warnings;
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()), [] {});
    int answered = 0;
    // Connected before show, so the first reply is already counted; answered counts finished
    // replies, failed ones included.
    for (QNetworkAccessManager* network : window.findChildren<QNetworkAccessManager*>()) {
        QObject::connect(network, &QNetworkAccessManager::finished, [&] { ++answered; });
    }
    window.show();
    // Nothing listens on the tile port: the first request fails at once, after its headers were set.
    ASSERT_TRUE(settle([&] { return answered > 0; }));
    // The joined messages are printed on failure, naming each warning.
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(QLatin1Char('\n')).toStdString();
    window.allowClose();
}

TEST(WindowScreens, EachSectionLightAndDarkExpandedAndCollapsed)
{
    AnimationsOff still;
    // Two schemes by two sidebar states by six sections: twenty-four pictures, from a fresh rig
    // for each scheme and state.
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        for (const bool collapsed : {false, true}) {
            WindowRig rig;
            useScheme(rig.view.get(), scheme);
            AppModelProbe::setSidebarCollapsed(*rig.model, collapsed);
            rig.view->show();
            for (const AppSection section : {AppSection::change, AppSection::route, AppSection::joystick,
                                             AppSection::favorites, AppSection::history, AppSection::settings}) {
                rig.model->placeChoice().setSection(section);
                rig.settleView();
                const QString name = QStringLiteral("section-%1-%2-%3")
                                         .arg(caseName(section), collapsed ? "collapsed" : "expanded", modeName);
                const QImage shot = saveScreenshot(rig.view.get(), QStringLiteral("window"), name);
                // The picture is twice the view's logical size in each direction: 2440 by 1560.
                EXPECT_EQ(shot.size(), QSize(1220, 780) * 2);
                // Every paragraph on screen keeps all its lines (the attention banner in the inspector among them).
                for (auto* paragraph : rig.view->findChildren<ParagraphLabel*>()) {
                    // Only paragraphs visible in the view and not wholly clipped are checked;
                    // hidden ones may keep any height.
                    if (paragraph->isVisibleTo(rig.view.get()) && !paragraph->visibleRegion().isEmpty()) {
                        // A height below heightForWidth at the current width would cut off its
                        // last lines.
                        EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width()))
                            << name.toStdString() << ": " << paragraph->text().toStdString();
                    }
                }
            }
        }
    }
}

// The whole window in each phone phase: the card at the foot of the sidebar and the banner over the inspector
// tell the same story, side by side.
TEST(WindowScreens, EachPhonePhaseInTheCardAndTheBanner)
{
    AnimationsOff still;
    // Fourteen phases, ready among them, each pictured in both schemes.
    const struct {
        const char* name;
        DevicePhase phase;
    } phases[] = {
        {"unsupported", DevicePhase::unsupported(QStringLiteral("16.7"))},
        {"unavailable", DevicePhase::unavailable(QStringLiteral("The phone stopped answering."))},
        {"engine-missing", DevicePhase::engineMissing()},
        {"scanning", DevicePhase::scanning()},
        {"no-device", DevicePhase::noDevice()},
        {"usb-required", DevicePhase::usbRequired()},
        {"connecting", DevicePhase::connecting()},
        {"reconnecting", DevicePhase::reconnecting()},
        {"needs-trust", DevicePhase::needsTrust()},
        {"needs-unlock", DevicePhase::needsUnlock()},
        {"needs-developer-mode", DevicePhase::needsDeveloperMode()},
        {"needs-android-companion", DevicePhase::needsAndroidCompanion()},
        {"needs-android-mock-permission", DevicePhase::needsAndroidMockPermission()},
        {"ready", DevicePhase::ready()},
    };
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        WindowRig rig;
        // The phone poll waits at its listing, so the phase set here stays until the picture is taken.
        rig.engine->listGate = std::make_shared<Gate>();
        useScheme(rig.view.get(), scheme);
        rig.view->show();
        rig.showReadyPhone();
        for (const auto& entry : phases) {
            AppModelProbe::setPhase(*rig.model, entry.phase);
            // Six settles, twenty-four turns, so the card and the banner have both taken the new
            // phase before the picture.
            for (int turn = 0; turn < 6; ++turn) {
                rig.settleView();
            }
            const QImage shot =
                saveScreenshot(rig.view.get(), QStringLiteral("window"),
                               QStringLiteral("phase-%1-%2").arg(QString::fromLatin1(entry.name), modeName));
            EXPECT_EQ(shot.size(), QSize(1220, 780) * 2);
            auto* banner = rig.view->findChild<DeviceAttentionBanner*>();
            ASSERT_NE(banner, nullptr);
            // The banner over the inspector shows for every phase but ready, while the card has a
            // title in every phase.
            EXPECT_EQ(banner->isVisible(), entry.phase != DevicePhase::ready()) << entry.name;
            auto* card = rig.view->findChild<DeviceCard*>();
            ASSERT_NE(card, nullptr);
            EXPECT_FALSE(card->texts().title.isEmpty()) << entry.name;
        }
        // The held listing is let go before the rig is destroyed, so the poll that waits there can
        // end.
        rig.engine->listGate->open();
        rig.settleView();
    }
}

TEST(MainWindow, SettingsChecksForUpdatesThroughTheWindowsOneController)
{
    // A bare name is no website address: the row names the built-in website, as the check opens it.
    std::optional<testsupport::ScopedEnv> website;
    // A bare name with no scheme, set only around the click: the reset below puts the environment
    // back.
    website.emplace("QUILLO_WEB_URL", "quillo.example");
    ReadyHarness harness;
    QList<QUrl> opened;
    UpdaterController updater([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    // The same controller goes to the window and to its content, so the settings row checks
    // through the window's one controller.
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices(), updater),
                      [] {});
    window.show();
    harness.model->placeChoice().setSection(AppSection::settings);
    ASSERT_TRUE(settle([&] { return window.rootView().libraryPage() != nullptr; }));
    auto* row = window.rootView().libraryPage()->findChild<LinkRow*>(QStringLiteral("softwareUpdatesRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->subtitle(), QStringLiteral("Checks quillo.app for a newer version in your web browser."));
    row->click();
    website.reset();
    // Exactly one page was opened, the built-in download page, despite the bare name in the
    // environment.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://quillo.app/download"))}));
    window.allowClose();
}

// In Settings the map and its banner are hidden under the page: without a browser the row itself says so, with the
// address to open, and the map's banner stays as it was. A check that opens the page clears the answer.
TEST(MainWindow, SettingsAnswersAnUnopenedPageWhereItsButtonIs)
{
    AnimationsOff still;
    ReadyHarness harness;
    bool browser = false;
    // The browser answer is read at each click, so flipping browser later changes what the same
    // row does.
    UpdaterController updater([&](const QUrl&) { return browser; });
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices(), updater),
                      [] {});
    harness.model->phoneSetup().setShowOnboarding(false);
    window.show();
    harness.model->placeChoice().setSection(AppSection::settings);
    ASSERT_TRUE(settle([&] { return window.rootView().libraryPage() != nullptr; }));
    QWidget* page = window.rootView().libraryPage();
    auto* row = page->findChild<LinkRow*>(QStringLiteral("softwareUpdatesRow"));
    ASSERT_NE(row, nullptr);
    row->click();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    auto* answer = page->findChild<ParagraphLabel*>(QStringLiteral("softwareUpdatesAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->isVisible());
    // The answer is the sentence built for a page that could not be opened, with the address in
    // it.
    EXPECT_EQ(answer->text(), unopenedPageSentence(QUrl(QStringLiteral("https://quillo.app/download"))));
    // Right under the row, inside the help card.
    const QRect rowRect(row->mapTo(page, QPoint()), row->size());
    const QRect answerRect(answer->mapTo(page, QPoint()), answer->size());
    // The answer's top is at or below the row's last pixel row and less than 24 pixels under it.
    EXPECT_GE(answerRect.top(), rowRect.bottom());
    EXPECT_LT(answerRect.top() - rowRect.bottom(), 24);
    EXPECT_TRUE(row->parentWidget()->isAncestorOf(answer));
    // No banner: with the map hidden under the page, the answer goes only to the row.
    EXPECT_EQ(harness.model->bannerDisplay().banner(), std::nullopt);
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        useScheme(&window, scheme);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        // Two schemes at three device pixel ratios: six pictures of the same answer.
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            saveScreenshot(
                paintShown(&window.rootView(), ratio), QStringLiteral("window"),
                QStringLiteral("settings-update-check-no-browser-%1-%2x").arg(QLatin1String(modeName)).arg(ratio));
        }
    }

    browser = true;
    row->click();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    // A check that opens the page hides the earlier answer.
    EXPECT_FALSE(answer->isVisible());
    window.allowClose();
}

// Without a browser the check says so over the map and shows the address to copy, until the user closes it.
TEST(MainWindow, UpdateCheckWithoutABrowserShowsTheAddressInAFailedBanner)
{
    AnimationsOff still;
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        ReadyHarness harness;
        // The opener always reports failure, as with no browser at all.
        UpdaterController updater([](const QUrl&) { return false; });
        MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices(), updater),
                          [] {});
        useScheme(&window, scheme);
        harness.model->phoneSetup().setShowOnboarding(false);
        window.show();
        // A dismissal pending for an earlier banner does not take this one with it.
        AppModelProbe::setBanner(*harness.model, Banner::info(QStringLiteral("Exported route.gpx.")));
        // An info banner with its dismissal already scheduled, so that the timer meant for it can
        // be seen to leave the later failed banner alone.
        AppModelProbe::scheduleBannerDismiss(*harness.model);
        auto* check = window.findChild<QAction*>(QStringLiteral("checkForUpdatesAction"));
        ASSERT_NE(check, nullptr);
        // Available once the menu has seen the guide go.
        ASSERT_TRUE(settle([&] { return check->isEnabled(); }));
        check->trigger();
        const QString sentence = unopenedPageSentence(QUrl(QStringLiteral("https://quillo.app/download")));
        EXPECT_EQ(harness.model->bannerDisplay().banner(), Banner::failed(sentence));
        // After the dismiss delay the failed banner is still up: it stays until it is closed.
        ASSERT_TRUE(testsupport::drainPast(harness.timing.bannerDismiss));
        EXPECT_EQ(harness.model->bannerDisplay().banner(), Banner::failed(sentence));
        auto* text = window.findChild<ParagraphLabel*>(QStringLiteral("statusBannerText"));
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(settle([&] { return text->isVisible() && text->text() == sentence; }));
        // Six more turns before the picture, so the banner's layout has settled.
        for (int turn = 0; turn < 6; ++turn) {
            QCoreApplication::processEvents();
        }
        saveScreenshot(&window.rootView(), QStringLiteral("window"),
                       QStringLiteral("update-check-no-browser-%1").arg(QLatin1String(modeName)));
        window.allowClose();
    }
}

// The sidebar's header, expanded and collapsed, and the About sheet, at the default and the smallest window.
// In the smallest window the notices box alone gives up height; every gap of the sheet keeps its size.
TEST(WindowScreens, SidebarHeaderAndAboutAtTheDefaultAndTheSmallestWindow)
{
    AnimationsOff still;
    // Two sizes by two schemes by two sidebar states: eight window pictures, and four About
    // pictures from the expanded ones.
    for (const QSize size : {QSize(1220, 780), QSize(960, 680)}) {
        for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
            const QString suffix =
                QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(QLatin1String(modeName));
            for (const bool collapsed : {false, true}) {
                WindowRig rig;
                useScheme(rig.view.get(), scheme);
                AppModelProbe::setSidebarCollapsed(*rig.model, collapsed);
                rig.view->resize(size);
                rig.view->show();
                rig.settleView();
                saveScreenshot(rig.view.get(), QStringLiteral("window"),
                               QStringLiteral("window-%1-").arg(collapsed ? "collapsed" : "expanded") + suffix);
                if (collapsed) {
                    // The About sheet is checked only with the sidebar expanded.
                    continue;
                }
                rig.model->setShowAboutSheet(true);
                rig.settleView();
                QWidget* sheet = rig.view->sheet();
                ASSERT_NE(sheet, nullptr);
                saveScreenshot(rig.view.get(), QStringLiteral("window"), QStringLiteral("about-") + suffix);
                const auto box = [&](const char* name) {
                    const QWidget* widget = sheet->findChild<QWidget*>(QString::fromLatin1(name));
                    EXPECT_NE(widget, nullptr) << name;
                    return widget ? QRect(widget->mapTo(rig.view.get(), QPoint()), widget->size()) : QRect();
                };
                const QRect panel = rig.view->sheetHost()->panelRect().translated(
                    rig.view->sheetHost()->mapTo(rig.view.get(), QPoint()));
                const QRect mark = box("aboutLogoMark");
                const QRect name = box("aboutName");
                const QRect notices = box("aboutNotices");
                const QRect done = box("sheetDoneButton");
                // The panel keeps a 24-pixel margin above and below: at 680 high it is at most
                // 632.
                EXPECT_LE(panel.height(), size.height() - 2 * 24) << suffix.toStdString();
                EXPECT_EQ(mark.size(), QSize(72, 72));
                // The mark sits 34 pixels under the panel's top, 28 and then 6.
                EXPECT_EQ(mark.top(), panel.top() + 28 + 6) << suffix.toStdString();
                // QRect's bottom is its last row, so bottom plus one is the first row below; the
                // name starts 12 pixels under the mark.
                EXPECT_EQ(name.top(), mark.bottom() + 1 + 12) << suffix.toStdString();
                EXPECT_EQ(done.top(), notices.bottom() + 1 + 20) << suffix.toStdString();
                // 28 pixels from the Done button's foot to the panel's foot, measured the same
                // way.
                EXPECT_EQ(done.bottom() + 1 + 28, panel.bottom() + 1) << suffix.toStdString();
                EXPECT_GE(notices.height(), 100) << suffix.toStdString();
                EXPECT_LE(notices.height(), 150) << suffix.toStdString();
                // At the default size the notices box has its full 150 pixels; at the smallest it
                // alone gives up height, keeping at least 100.
                if (size == QSize(1220, 780)) {
                    EXPECT_EQ(notices.height(), 150);
                } else {
                    EXPECT_LT(notices.height(), 150);
                }
            }
        }
    }
}
