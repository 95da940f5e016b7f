// A running copy whose lock file was deleted and then taken by another copy before it could make it again says so in
// its window, as the program wires it: a failed banner over the map that stays until it is closed, with the words it
// also writes on standard error.
#include "app/core/appmodel/banner_display.h"
#include "app/gui/map/map_view.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/single_instance.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/status_banner.h"

#include "core_harness.h"
#include "screenshot_check.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace quillo;

TEST(LockLostBanner, TellsTheUserInTheWindow)
{
    uitest::AnimationsOff still;
    const std::pair<ColorScheme, const char*> schemes[] = {{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}};
    for (const auto& [scheme, schemeName] : schemes) {
        QTemporaryDir home;
        const QString appFolder = QDir(home.path()).filePath(QStringLiteral("Quillo"));
        SingleInstance running(appFolder);
        ASSERT_EQ(running.claim(SingleInstance::Patience{std::chrono::milliseconds(0), std::chrono::milliseconds(0)}),
                  SingleInstance::Claim::first);
        coretest::CoreHarness harness([](Store& store) { store.onboardingDone = true; });
        harness.build();
        UpdaterController updater([](const QUrl&) { return true; });
        MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()), [] {});
        window.resize(1220, 780);
        uitest::useScheme(&window, scheme);
        window.show();
        QObject::connect(&running, &SingleInstance::lockLost, &harness.model->bannerDisplay(),
                         qOverload<const QString&>(&BannerDisplay::showFailure));

        // Another copy's lock, held, takes the place of this copy's at once.
        const QString another = QDir(home.path()).filePath(QStringLiteral("another.lock"));
        {
            QFile file(another);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("4242\nQuillo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        const int held = ::open(QFile::encodeName(another).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        ASSERT_EQ(std::rename(QFile::encodeName(another).constData(),
                              QFile::encodeName(SingleInstance::lockPath(appFolder)).constData()),
                  0);
        running.guardLock();
        ASSERT_TRUE(testsupport::drainPast(harness.timing.bannerDismiss));

        const QString expected = QStringLiteral("Quillo now also runs for this data folder as process 4242: this "
                                                "copy's lock file was deleted. Quit one of the two copies, or each "
                                                "may save over the other's changes.");
        EXPECT_EQ(harness.model->bannerDisplay().banner(), Banner::failed(expected)) << schemeName;
        auto* pane = qobject_cast<MapWorkspace*>(window.rootView().mapPane());
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->statusBanner()->isVisible());
        EXPECT_EQ(pane->statusBanner()->text(), expected);
        // The loopback port refuses the map's tiles sooner or later with the machine's load: the picture shows the
        // map as it stays, its offline notice up.
        ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->map()->isOffline(); }, 10000));
        ASSERT_TRUE(testsupport::drainUntilIdle());
        const QImage shot = uitest::paintShown(&window);
        const QString name = QStringLiteral("lock-lost-banner-%1").arg(QString::fromLatin1(schemeName));
        uitest::saveScreenshot(shot, QStringLiteral("window"), name);
        EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("window"), name));
        window.allowClose();
        ::close(held);
    }
}
