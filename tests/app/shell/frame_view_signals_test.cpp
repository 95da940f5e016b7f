// The tray, the menu bar, the phone card, the attention banner, the sidebar and the root view follow exactly the model
// members they show: a change of each one reaches the view, and a clock tick that changes nothing they show leaves them
// as they are. A view that refreshed rewrites what it shows, so a text put there by the test tells whether it ran.
#include "app/shell/app_menus.h"
#include "app/shell/device_attention_banner.h"
#include "app/shell/device_card.h"
#include "app/shell/root_view.h"
#include "app/shell/sidebar_view.h"
#include "app/shell/tray_controller.h"
#include "app/shell/update_controller.h"
#include "app/shell/window_content.h"
#include "tests/app/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quillo;

using namespace coretest;

namespace {

// Marker text written into a view by the test; a refresh overwrites it, so if it survives, no
// refresh ran.
const QString kStale = QStringLiteral("stale");

// Processes events over six turns, so refreshes deferred across several event-loop turns have run
// before the view is read.
void settleFrameViews()
{
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
    }
}

// Pairs a member name, used in trace messages and in the banner test's check for "now", with a
// change to that member.
struct MemberChange {
    const char* member;
    std::function<void(CoreHarness&)> apply;
};

const MemberChange kPhase{"phase",
                          [](CoreHarness& h) { AppModelProbe::setPhase(*h.model, DevicePhase::usbRequired()); }};
// Dereferences the current phone without a check, so it needs a model that already has one, as
// ReadyHarness gives.
const MemberChange kPhone{"phone", [](CoreHarness& h) {
                              ConnectedPhone phone = *h.model->phone();
                              phone.name = QStringLiteral("Bo's iPhone");
                              AppModelProbe::setPhone(*h.model, phone);
                          }};
const MemberChange kAvailableDevices{
    "availableDevices", [](CoreHarness& h) {
        // Appends UDID-2 to whatever is already listed, so the list always differs from before.
        QList<ListedDevice> devices = h.model->availableDevices();
        devices.append(ListedDevice{
            QStringLiteral("UDID-2"), QStringLiteral("iPhone16,1"), QStringLiteral("18.1"), {QStringLiteral("USB")}});
        AppModelProbe::setAvailableDevices(*h.model, devices);
    }};
const MemberChange kSession{"session", [](CoreHarness& h) { h.goLive(h.place(QStringLiteral("Tower"), 48.85, 2.29)); }};
const MemberChange kBusy{"busy", [](CoreHarness& h) { AppModelProbe::setBusy(*h.model, Busy::changing); }};
const MemberChange kSelected{"selected", [](CoreHarness& h) {
                                 AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Pier"), 48.86, 2.30));
                             }};
const MemberChange kRouteStops{"routeStops", [](CoreHarness& h) {
                                   AppModelProbe::setRouteStops(*h.model, {h.place(QStringLiteral("A"), 48.85, 2.29),
                                                                           h.place(QStringLiteral("B"), 48.86, 2.30)});
                               }};
const MemberChange kSidebarCollapsed{"sidebarCollapsed",
                                     [](CoreHarness& h) { AppModelProbe::setSidebarCollapsed(*h.model, true); }};
const MemberChange kMotion{"motion", [](CoreHarness& h) { AppModelProbe::setMotion(*h.model, MotionMode::route()); }};
const MemberChange kRoutePaused{"isRoutePaused", [](CoreHarness& h) { AppModelProbe::setRoutePaused(*h.model, true); }};
const MemberChange kJoystickLocked{"joystickLocked",
                                   [](CoreHarness& h) { AppModelProbe::setJoystickLocked(*h.model, true); }};
const MemberChange kSection{"section", [](CoreHarness& h) {
                                // Flips between route and joystick, so it changes the section
                                // whatever it starts as.
                                h.model->setSection(h.model->section() == AppSection::route ? AppSection::joystick
                                                                                            : AppSection::route);
                            }};
const MemberChange kFavorites{"favorites", [](CoreHarness& h) {
                                  AppModelProbe::setFavorites(*h.model, {h.place(QStringLiteral("Pier"), 48.86, 2.30)});
                              }};
const MemberChange kSavedRoutes{"savedRoutes", [](CoreHarness& h) {
                                    AppModelProbe::setSavedRoutes(
                                        *h.model, {SavedRoute{QUuid::createUuid(),
                                                              QStringLiteral("Loop"),
                                                              {h.place(QStringLiteral("A"), 48.85, 2.29),
                                                               h.place(QStringLiteral("B"), 48.86, 2.30)},
                                                              h.now}});
                                }};
const MemberChange kHistory{
    "history", [](CoreHarness& h) {
        AppModelProbe::setHistory(
            *h.model, {HistoryEntry{QUuid::createUuid(), h.place(QStringLiteral("Pier"), 48.86, 2.30), h.now}});
    }};
// Toggles onboarding rather than setting it, so the value changes from either starting state.
const MemberChange kShowOnboarding{"showOnboarding",
                                   [](CoreHarness& h) { h.model->setShowOnboarding(!h.model->showOnboarding()); }};
const MemberChange kShowAboutSheet{"showAboutSheet", [](CoreHarness& h) { h.model->setShowAboutSheet(true); }};
const MemberChange kShowTroubleshootingSheet{"showTroubleshootingSheet",
                                             [](CoreHarness& h) { h.model->setShowTroubleshootingSheet(true); }};
const MemberChange kShowAndroidSetupSheet{"showAndroidSetupSheet",
                                          [](CoreHarness& h) { h.model->setShowAndroidSetupSheet(true); }};
// Moves the clock one second past the harness time; only the tray lists it as shown.
const MemberChange kNow{"now", [](CoreHarness& h) { AppModelProbe::setNow(*h.model, h.now.addSecs(1)); }};

// Applies the change, which must really change the model, and lets the view's refresh run.
void applyChange(CoreHarness& harness, const MemberChange& change)
{
    // The spy must exist before apply, and the check right after it needs the model to emit
    // changed during apply itself.
    QSignalSpy changed(harness.model.get(), &AppModel::changed);
    change.apply(harness);
    // A change that leaves the model as it was would make the later expectation prove nothing, so
    // this fails first.
    ASSERT_FALSE(changed.isEmpty()) << change.member << " did not change";
    settleFrameViews();
}

// A fresh window frame view on a ready phone, with a text of the test in place of what the view shows.
struct FrameViewCase {
    const char* view;
    // A shared_ptr to QObject lets views of unrelated types fit the same case shape.
    std::function<std::shared_ptr<QObject>(CoreHarness&)> make;
    std::function<void(QObject&)> mark;
    std::function<bool(QObject&)> marked;
    std::vector<MemberChange> shown;
    bool showsTime;
};

// Looks up an action by object name anywhere under root; it gives null when there is none.
QAction* namedAction(QObject& root, const char* name)
{
    return root.findChild<QAction*>(QString::fromLatin1(name));
}

struct MenusWithBar : QObject {
    // Members are declared updater, bar, menus, so the updater and bar exist before menus is built
    // on them and are destroyed after it; the updater's URL handler does nothing.
    explicit MenusWithBar(AppModel& model)
        : updater([](const QUrl&) {})
        , menus(
              model, updater, [] {}, bar)
    {}
    UpdaterController updater;
    QMenuBar bar;
    AppMenus menus;
};

std::vector<FrameViewCase> frameViewCases()
{
    return {
        {"tray",
         [](CoreHarness& h) -> std::shared_ptr<QObject> {
             // TrayCommands is default-constructed, since only the menu texts are checked.
             return std::make_shared<TrayController>(*h.model, TrayCommands{});
         },
         [](QObject& view) {
             auto& tray = static_cast<TrayController&>(view);
             namedAction(*tray.menu(), "trayStatus")->setText(kStale);
             namedAction(*tray.menu(), "trayActivity")->setText(kStale);
         },
         [](QObject& view) {
             auto& tray = static_cast<TrayController&>(view);
             return namedAction(*tray.menu(), "trayStatus")->text() == kStale &&
                    namedAction(*tray.menu(), "trayActivity")->text() == kStale;
         },
         {kSession, kMotion, kRoutePaused, kJoystickLocked, kNow, kBusy, kPhone, kPhase},
         true},
        {"menus",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<MenusWithBar>(*h.model); },
         [](QObject& view) {
             static_cast<MenusWithBar&>(view).menus.action(QStringLiteral("toggleSidebarAction"))->setText(kStale);
         },
         [](QObject& view) {
             return static_cast<MenusWithBar&>(view).menus.action(QStringLiteral("toggleSidebarAction"))->text() ==
                    kStale;
         },
         {kPhase, kSelected, kBusy, kSession, kRouteStops, kSidebarCollapsed},
         false},
        {"phone card",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<DeviceCard>(*h.model, true); },
         [](QObject& view) {
             // The card is made collapsed, so the collapsed tile's tooltip serves as the mark.
             view.findChild<QAbstractButton*>(QStringLiteral("deviceCollapsedTile"))->setToolTip(kStale);
         },
         [](QObject& view) {
             return view.findChild<QAbstractButton*>(QStringLiteral("deviceCollapsedTile"))->toolTip() == kStale;
         },
         {kPhase, kPhone, kAvailableDevices, kSession},
         false},
        {"sidebar",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<SidebarView>(*h.model); },
         [](QObject& view) { static_cast<SidebarView&>(view).row(AppSection::history)->setBadge(42); },
         [](QObject& view) { return static_cast<SidebarView&>(view).row(AppSection::history)->badge() == 42; },
         {kSidebarCollapsed, kSection, kRouteStops, kFavorites, kSavedRoutes, kHistory, kSession},
         false},
        // Showing a library page or not, it sets whether the map and the inspector take input.
        {"root view",
         [](CoreHarness& h) -> std::shared_ptr<QObject> {
             // Built with offline map services.
             return std::make_shared<RootView>(*h.model, WindowContent::standard(shelltest::offlineMapServices()));
         },
         [](QObject& view) { view.findChild<QWidget*>(QStringLiteral("simulateLayer"))->hide(); },
         [](QObject& view) { return view.findChild<QWidget*>(QStringLiteral("simulateLayer"))->isHidden(); },
         {kSidebarCollapsed, kSection, kShowOnboarding, kShowAboutSheet, kShowTroubleshootingSheet,
          kShowAndroidSetupSheet},
         false},
    };
}

} // namespace

// For each view, every listed change must wipe the mark. A view that doesn't show time must then
// keep the mark through three clock ticks.
TEST(FrameViewSignals, EachShownMemberReachesTheViewAndTheClockOnlyWhereTimeShows)
{
    quillo::uitest::AnimationsOff still;
    for (const FrameViewCase& viewCase : frameViewCases()) {
        for (const MemberChange& change : viewCase.shown) {
            SCOPED_TRACE(testing::Message() << viewCase.view << " after a change of " << change.member);
            // A fresh harness for each change, so no earlier change leaks into the next case.
            ReadyHarness harness;
            const std::shared_ptr<QObject> view = viewCase.make(harness);
            // Settling before marking matters: otherwise the view's first refresh would wipe the
            // mark and the test would pass without the change.
            settleFrameViews();
            viewCase.mark(*view);
            applyChange(harness, change);
            EXPECT_FALSE(viewCase.marked(*view));
        }
        if (!viewCase.showsTime) {
            SCOPED_TRACE(testing::Message() << viewCase.view << " after clock ticks");
            ReadyHarness harness;
            // The session ends an hour out, so the time-dependent state actually moves with each
            // tick that follows.
            harness.goLive(harness.place(QStringLiteral("Tower"), 48.85, 2.29), harness.now.addSecs(3600));
            const std::shared_ptr<QObject> view = viewCase.make(harness);
            settleFrameViews();
            viewCase.mark(*view);
            for (int second = 1; second <= 3; ++second) {
                // Each tick captures its own second, so the model's clock goes to now+1, now+2 and
                // now+3; each is a real change, so the check in applyChange holds.
                applyChange(harness, MemberChange{"now", [second](CoreHarness& h) {
                                                      AppModelProbe::setNow(*h.model, h.now.addSecs(second));
                                                  }});
            }
            // The mark must survive all three ticks for a view that doesn't show time.
            EXPECT_TRUE(viewCase.marked(*view));
        }
    }
}

// The banner rebuilds its action buttons only when what it shows changes, so a button it showed before tells.
TEST(FrameViewSignals, TheBannerFollowsThePhaseThePhoneAndTheBusyStateOnly)
{
    quillo::uitest::AnimationsOff still;
    // The clock is the one member here that must leave the banner as it was.
    for (const MemberChange& change : {kPhase, kPhone, kBusy, kNow}) {
        SCOPED_TRACE(change.member);
        ReadyHarness harness;
        // needsTrust makes the banner show its trust prompt button, which the test then watches.
        AppModelProbe::setPhase(*harness.model, DevicePhase::needsTrust());
        DeviceAttentionBanner banner(*harness.model);
        settleFrameViews();
        // QPointer turns null when the button is deleted, which is how a rebuild shows.
        const QPointer<QAbstractButton> prompt =
            banner.findChild<QAbstractButton*>(QStringLiteral("attentionTrustPromptButton"));
        ASSERT_FALSE(prompt.isNull());
        applyChange(harness, change);
        // Expects the button to be gone after the phase, phone and busy changes, and still present
        // after now.
        EXPECT_EQ(prompt.isNull(), QByteArray(change.member) != "now");
    }
}
