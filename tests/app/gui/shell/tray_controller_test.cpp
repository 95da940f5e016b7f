// The tray's menu and label, driven without a tray.
#include "app/gui/shell/tray_controller.h"
#include "app/gui/shell/tray_icon.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// The tray's three commands only count their calls, so a test can check that each one reaches the
// app.
struct TrayRig : CoreHarness {
    TrayRig()
    {
        build();
        tray = std::make_unique<TrayController>(
            *model, TrayCommands{[this] { ++opens; }, [this] { ++checks; }, [this] { ++quits; }});
    }

    // The texts a user sees, in order (hidden items left out).
    QStringList visibleItems()
    {
        // Any queued update of the menu runs before its items are read.
        QCoreApplication::processEvents();
        QStringList items;
        for (const QAction* action : tray->menu()->actions()) {
            if (action->isVisible()) {
                // Each separator is written as "—", so an expected list shows the menu's layout.
                items << (action->isSeparator() ? QStringLiteral("—") : action->text());
            }
        }
        return items;
    }

    // Returns null when no action has that object name.
    QAction* item(const char* name) { return tray->menu()->findChild<QAction*>(QString::fromLatin1(name)); }

    int opens = 0;
    int checks = 0;
    int quits = 0;
    std::unique_ptr<TrayController> tray;
};

} // namespace

TEST(TrayMenu, StatusWithoutASessionFollowsThePhone)
{
    TrayRig rig;
    // The items that follow the status in every state of this test.
    const QStringList tail{"—", "Open Quillo", "Check for Updates…", "Quit Quillo"};
    EXPECT_EQ(rig.visibleItems(), QStringList{"No phone connected"} + tail);
    // A phone that needs USB gets its own line. A phone that needs trust shows the same "No phone
    // connected" as no phone at all.
    AppModelProbe::setPhase(*rig.model, DevicePhase::usbRequired());
    EXPECT_EQ(rig.visibleItems(), QStringList{"Connect USB cable to continue"} + tail);
    rig.showReadyPhone();
    AppModelProbe::setPhase(*rig.model, DevicePhase::needsTrust());
    EXPECT_EQ(rig.visibleItems(), QStringList{"No phone connected"} + tail);
    AppModelProbe::setPhase(*rig.model, DevicePhase::ready());
    // The phone's own name shows as written, ampersand included.
    ConnectedPhone phone = *rig.model->devicePoll().phone();
    phone.name = QStringLiteral("Ada & Bo's iPhone");
    AppModelProbe::setPhone(*rig.model, phone);
    // QAction text treats "&" as a mnemonic marker, so a literal ampersand appears doubled as
    // "&&".
    EXPECT_EQ(rig.visibleItems(), QStringList{"Ada && Bo's iPhone · Ready via USB"} + tail);
    // Without a session the label is empty and the tooltip holds only the app's name.
    EXPECT_EQ(rig.tray->label(), QString());
    EXPECT_EQ(rig.tray->toolTip(), QStringLiteral("Quillo"));
}

TEST(TrayMenu, LiveSessionShowsItsStatusRemainingTimeAndRestore)
{
    TrayRig rig;
    rig.showReadyPhone();
    // The session ends 3723 s after rig.now, and the model's clock is set to that same moment:
    // 3723 = 3600 + 120 + 3, which shows as 1:02:03.
    rig.goLive(rig.place(QStringLiteral("Café & Bar"), 48.85, 2.29), rig.now.addSecs(3723));
    AppModelProbe::setNow(*rig.model, rig.now);
    EXPECT_EQ(rig.visibleItems(),
              (QStringList{"Location Active: Café && Bar", "Remaining: 1:02:03", "—", "Restore Real Location", "—",
                           "Open Quillo", "Check for Updates…", "Quit Quillo"}));
    EXPECT_EQ(rig.tray->label(), QStringLiteral("1:02:03"));
    EXPECT_EQ(rig.tray->toolTip(), QStringLiteral("Quillo — 1:02:03"));
    EXPECT_TRUE(rig.item("trayRestore")->isEnabled());
    EXPECT_FALSE(rig.item("trayActivity")->isEnabled()); // a display text, not an action

    // While the model is restoring, the restore item is disabled; visibleItems runs only to let
    // the menu update.
    AppModelProbe::setBusy(*rig.model, Busy::restoring);
    rig.visibleItems();
    EXPECT_FALSE(rig.item("trayRestore")->isEnabled());
}

TEST(TrayMenu, RoutePauseOnlyDuringARouteAndTheLabelTicks)
{
    TrayRig rig;
    rig.showReadyPhone();
    // A session given no end shows "Unlimited" as its label.
    rig.goLive(rig.place(QStringLiteral("Start"), 48.85, 2.29));
    EXPECT_FALSE(rig.visibleItems().contains(QStringLiteral("Pause Route")));
    EXPECT_EQ(rig.tray->label(), QStringLiteral("Unlimited"));

    // A route adds the pause item. Triggering it pauses the route and turns the item into "Resume
    // Route", and joystick motion removes it again.
    AppModelProbe::setMotion(*rig.model, MotionMode::route());
    EXPECT_TRUE(rig.visibleItems().contains(QStringLiteral("Pause Route")));
    rig.item("trayPauseRoute")->trigger();
    EXPECT_TRUE(rig.model->sessionMotion().isRoutePaused());
    EXPECT_TRUE(rig.visibleItems().contains(QStringLiteral("Resume Route")));

    AppModelProbe::setMotion(*rig.model, MotionMode::joystick(0.5, 1.0));
    EXPECT_FALSE(rig.visibleItems().contains(QStringLiteral("Resume Route")));
}

TEST(TrayMenu, CommandsReachTheApp)
{
    TrayRig rig;
    rig.item("trayOpen")->trigger();
    rig.item("trayCheckForUpdates")->trigger();
    rig.item("trayQuit")->trigger();
    EXPECT_EQ(rig.opens, 1);
    EXPECT_EQ(rig.checks, 1);
    EXPECT_EQ(rig.quits, 1);
    // Each trigger calls its own command exactly once, and the update check stays enabled after it
    // runs.
    EXPECT_TRUE(rig.item("trayCheckForUpdates")->isEnabled());
}

TEST(TrayIcon, APrimaryClickOpensTheSameMenuAsASecondaryOne)
{
    // The desktop opens the context menu itself on a secondary click; the others are ours to answer.
    const struct {
        QSystemTrayIcon::ActivationReason reason;
        bool opensMenu;
    } cases[] = {
        {QSystemTrayIcon::Trigger, true},      {QSystemTrayIcon::DoubleClick, true}, {QSystemTrayIcon::Context, false},
        {QSystemTrayIcon::MiddleClick, false}, {QSystemTrayIcon::Unknown, false},
    };
    // Only a single click or a double click opens the menu from here; a middle click or an unknown
    // reason opens nothing.
    for (const auto& entry : cases) {
        EXPECT_EQ(trayActivationOpensMenu(entry.reason), entry.opensMenu) << int(entry.reason);
    }
}
