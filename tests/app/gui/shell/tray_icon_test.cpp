// The tray icon is made where a tray may show it, now or when one comes: at once on X11 (Qt docks it in an XEmbed
// tray whenever one appears), else once a status notifier host is there (Qt takes a host into account only when it
// makes its first icon). The offscreen platform has no tray: the icon is made and asks to be shown, which is all
// the app does.
#include "app/gui/desktop_services/status_notifier_host_watch.h"
#include "app/gui/shell/tray_controller.h"
#include "app/gui/shell/tray_icon.h"

#include "core_harness.h"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

struct IconRig : coretest::CoreHarness {
    IconRig()
    {
        build();
        tray = std::make_unique<TrayController>(*model, TrayCommands{[] {}, [] {}, [] {}});
    }

    // A watch on no bus: it never sees a host by itself.
    StatusNotifierHostWatch statusNotifier{QDBusConnection(QStringLiteral("no-such-connection"))};
    std::unique_ptr<TrayController> tray;
};

} // namespace

TEST(TrayIcon, MadeNowOnX11OrWithAStatusNotifierHost)
{
    EXPECT_TRUE(makeTrayIconNow(true, false));
    EXPECT_TRUE(makeTrayIconNow(true, true));
    EXPECT_TRUE(makeTrayIconNow(false, true));
    EXPECT_FALSE(makeTrayIconNow(false, false));
}

TEST(TrayIcon, OnX11IsMadeAtOnceWithoutATray)
{
    IconRig rig;
    TrayIcon icon(*rig.tray, rig.statusNotifier, true);
    EXPECT_TRUE(icon.made());
    const auto* made = icon.findChild<QSystemTrayIcon*>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->contextMenu(), rig.tray->menu());
    EXPECT_EQ(made->toolTip(), rig.tray->toolTip());
}

TEST(TrayIcon, ElsewhereIsMadeWhenAStatusNotifierHostComes)
{
    IconRig rig;
    TrayIcon icon(*rig.tray, rig.statusNotifier, false);
    EXPECT_FALSE(icon.made());
    // The panel starts after the app.
    Q_EMIT rig.statusNotifier.hostAppeared();
    ASSERT_TRUE(icon.made());
    Q_EMIT rig.statusNotifier.hostAppeared();
    ASSERT_EQ(icon.findChildren<QSystemTrayIcon*>().size(), 1);
    EXPECT_TRUE(icon.findChild<QSystemTrayIcon*>()->isVisible());
}
