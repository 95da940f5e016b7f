// The tray, the menu bar, the phone card, the attention banner, the sidebar and the root view follow exactly the model
// members they show: a change of each one reaches the view, and a change of something they do not show (for most, the
// clock's tick during a session) leaves them as they are.
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/device_attention_banner.h"
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/sidebar_view.h"
#include "app/gui/shell/tray_controller.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/app/core/appmodel/support/model_change.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quillo;

using namespace coretest;

namespace {

// Written into a view's widget. If it is still there after a model change, the view did not
// refresh from that change.
const QString kStale = QStringLiteral("stale");

// Each ModelChange pairs the member's name with a function that changes that member on the
// harness.
const ModelChange kAvailableDevices{
    "availableDevices", [](CoreHarness& h) {
        // Appends a second device to the current list, so the new value always differs from the
        // old.
        QList<ListedDevice> devices = h.model->devicePoll().availableDevices();
        devices.append(ListedDevice{
            QStringLiteral("UDID-2"), QStringLiteral("iPhone16,1"), QStringLiteral("18.1"), {QStringLiteral("USB")}});
        AppModelProbe::setAvailableDevices(*h.model, devices);
    }};
const ModelChange kSidebarCollapsed{"sidebarCollapsed",
                                    [](CoreHarness& h) { AppModelProbe::setSidebarCollapsed(*h.model, true); }};
// Toggles between route and joystick, so it is a real change whatever section the harness started
// on.
const ModelChange kSection{"section", [](CoreHarness& h) {
                               h.model->placeChoice().setSection(h.model->placeChoice().section() == AppSection::route
                                                                     ? AppSection::joystick
                                                                     : AppSection::route);
                           }};
// Replaces the saved routes with one two-stop route dated at the harness's clock.
const ModelChange kSavedRoutes{"savedRoutes", [](CoreHarness& h) {
                                   AppModelProbe::setSavedRoutes(
                                       *h.model, {SavedRoute{QUuid::createUuid(),
                                                             QStringLiteral("Loop"),
                                                             {h.place(QStringLiteral("A"), 48.85, 2.29),
                                                              h.place(QStringLiteral("B"), 48.86, 2.30)},
                                                             h.now}});
                               }};
const ModelChange kHistory{
    "history", [](CoreHarness& h) {
        AppModelProbe::setHistory(*h.model, {HistoryEntry{QUuid::createUuid(), changes::pier(h), h.now}});
    }};
// Negates the current value, so the setter always sees a change.
const ModelChange kShowOnboarding{"showOnboarding", [](CoreHarness& h) {
                                      h.model->phoneSetup().setShowOnboarding(!h.model->phoneSetup().showOnboarding());
                                  }};
// The sheet changes set their flag to true, which counts as a change only if the harness starts
// with that sheet hidden.
const ModelChange kShowAboutSheet{"showAboutSheet", [](CoreHarness& h) { h.model->setShowAboutSheet(true); }};
const ModelChange kShowTroubleshootingSheet{"showTroubleshootingSheet",
                                            [](CoreHarness& h) { h.model->setShowTroubleshootingSheet(true); }};
const ModelChange kShowAndroidSetupSheet{"showAndroidSetupSheet",
                                         [](CoreHarness& h) { h.model->setShowAndroidSetupSheet(true); }};

// Searches everything under root by object name. Callers use the result without a null check.
QAction* namedAction(QObject& root, const char* name)
{
    return root.findChild<QAction*>(QString::fromLatin1(name));
}

// Members are built in declaration order, so the updater and the bar exist before menus is built
// from them. Destruction runs in reverse, so menus goes first.
struct MenusWithBar : QObject {
    explicit MenusWithBar(AppModel& model)
        : updater([](const QUrl&) { return true; })
        , menus(
              model, updater, [] {}, bar)
    {}
    UpdaterController updater;
    QMenuBar bar;
    AppMenus menus;
};

// Each case gives a name, a factory for the view, a step that stales one shown value, a check that
// the stale value survived, and the lists of changes the view must follow and must ignore.
std::vector<ViewCase> frameViewCases()
{
    return {
        {"tray",
         [](CoreHarness& h) -> std::shared_ptr<QObject> {
             return std::make_shared<TrayController>(*h.model, TrayCommands{});
         },
         [](QObject& view) {
             auto& tray = static_cast<TrayController&>(view);
             // Both rows are staled, and the check requires both to stay stale, so rewriting
             // either one counts as reaching the tray.
             namedAction(*tray.menu(), "trayStatus")->setText(kStale);
             namedAction(*tray.menu(), "trayActivity")->setText(kStale);
         },
         [](QObject& view) {
             auto& tray = static_cast<TrayController&>(view);
             return namedAction(*tray.menu(), "trayStatus")->text() == kStale &&
                    namedAction(*tray.menu(), "trayActivity")->text() == kStale;
         },
         {changes::session, changes::motion, changes::routePaused, changes::joystickLocked, changes::now, changes::busy,
          changes::phone, changes::phase},
         {changes::selected}},
        {"menus",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<MenusWithBar>(*h.model); },
         [](QObject& view) {
             // Only the sidebar toggle's text is staled, yet the phase, busy and selection changes
             // must still rewrite it.
             static_cast<MenusWithBar&>(view).menus.action(QStringLiteral("toggleSidebarAction"))->setText(kStale);
         },
         [](QObject& view) {
             return static_cast<MenusWithBar&>(view).menus.action(QStringLiteral("toggleSidebarAction"))->text() ==
                    kStale;
         },
         {changes::phase, changes::selected, changes::busy, changes::session, changes::routeStops, kSidebarCollapsed},
         {changes::now}},
        {"phone card",
         [](CoreHarness& h) -> std::shared_ptr<QObject> {
             // The card is built from the poll, the session record and the preferences rather than
             // the whole model, so it can only follow members those objects carry.
             return std::make_shared<DeviceCard>(h.model->devicePoll(), h.model->sessionRecord(),
                                                 h.model->preferences(), true);
         },
         [](QObject& view) {
             view.findChild<QAbstractButton*>(QStringLiteral("deviceCollapsedTile"))->setToolTip(kStale);
         },
         [](QObject& view) {
             // The collapsed tile's tooltip is the probe. A refresh sets it again from the card's
             // texts.
             return view.findChild<QAbstractButton*>(QStringLiteral("deviceCollapsedTile"))->toolTip() == kStale;
         },
         {changes::phase, changes::phone, kAvailableDevices, changes::session},
         {changes::now}},
        {"sidebar",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<SidebarView>(*h.model); },
         [](QObject& view) { static_cast<SidebarView&>(view).row(AppSection::history)->setBadge(42); },
         [](QObject& view) { return static_cast<SidebarView&>(view).row(AppSection::history)->badge() == 42; },
         {kSidebarCollapsed, kSection, changes::routeStops, changes::favorites, kSavedRoutes, kHistory,
          changes::session},
         {changes::now}},
        // Showing a library page or not, it sets whether the map and the inspector take input.
        {"root view",
         [](CoreHarness& h) -> std::shared_ptr<QObject> {
             // The root view's check passes only while the simulate layer stays hidden.
             return std::make_shared<RootView>(*h.model, WindowContent::standard(shelltest::offlineMapServices()));
         },
         [](QObject& view) { view.findChild<QWidget*>(QStringLiteral("simulateLayer"))->hide(); },
         [](QObject& view) { return view.findChild<QWidget*>(QStringLiteral("simulateLayer"))->isHidden(); },
         {kSidebarCollapsed, kSection, kShowOnboarding, kShowAboutSheet, kShowTroubleshootingSheet,
          kShowAndroidSetupSheet},
         {changes::now}},
    };
}

} // namespace

TEST(FrameViewSignals, EachShownMemberReachesTheViewAndNoOtherDoes)
{
    quillo::uitest::AnimationsOff still;
    for (const ViewCase& viewCase : frameViewCases()) {
        // Animations stay off for the whole loop, so refreshes land at once. Each case builds its
        // own view.
        expectFollowsOnlyWhatItShows(viewCase);
    }
}

// The banner rebuilds its action buttons only when what it shows changes, so a button it showed before tells.
TEST(FrameViewSignals, TheBannerFollowsThePhaseThePhoneAndTheBusyStateOnly)
{
    quillo::uitest::AnimationsOff still;
    for (const ModelChange& change : {changes::phase, changes::phone, changes::busy, changes::now}) {
        SCOPED_TRACE(change.member);
        // A fresh harness for each change, so an earlier change cannot carry over into the next.
        ReadyHarness harness;
        // needsTrust is set first because its banner shows the trust prompt button the test
        // watches.
        AppModelProbe::setPhase(*harness.model, DevicePhase::needsTrust());
        DeviceAttentionBanner banner(*harness.model);
        settleViews();
        // QPointer turns null once the button is deleted, which is how a rebuild shows.
        const QPointer<QAbstractButton> prompt =
            banner.findChild<QAbstractButton*>(QStringLiteral("attentionTrustPromptButton"));
        ASSERT_FALSE(prompt.isNull());
        applyModelChange(harness, change);
        // A phase, phone or busy change must rebuild the buttons. A clock tick must leave the same
        // button in place.
        EXPECT_EQ(prompt.isNull(), QByteArray(change.member) != "now");
    }
}
