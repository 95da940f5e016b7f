// Bringing the window forward (a second start, "Open Quillo") gives a minimised window back the state it had before
// it was minimised: a maximised or full-screen window stays so, a normal one comes back normal.
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/support/event_drain.h"

#include "core_harness.h"
#include "support/shell_harness.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

TEST(WindowForward, RestoresTheStateFromBeforeMinimising)
{
    const struct {
        const char* name;
        Qt::WindowStates state;
    } cases[] = {
        {"normal", Qt::WindowNoState}, {"maximised", Qt::WindowMaximized}, {"full screen", Qt::WindowFullScreen}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        coretest::CoreHarness harness([](Store& store) { store.onboardingDone = true; });
        harness.build();
        UpdaterController updater([](const QUrl&) { return true; });
        MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()), [] {});
        window.setWindowState(row.state);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.showMinimized();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_TRUE(window.isMinimized());

        window.bringForward();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, row.state);
        window.allowClose();
    }
}

} // namespace
