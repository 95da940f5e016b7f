// While the Android tools are being installed the window's close button and Esc leave the window and its sheet
// where they are; a deliberate quit (Ctrl+Q, the tray's item, a termination signal) still runs the quit sequence.
#include "app/gui/kit/sheet_host.h"
#include "app/gui/library/android_tools_setup_sheet.h"
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/quit_sequence.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/termination_signals.h"
#include "app/gui/shell/tray_controller.h"
#include "app/gui/shell/update_controller.h"

#include "core_harness.h"
#include "gate.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace coretest;

namespace quillo {
namespace {

// The program's wiring (see main.cpp) around a model whose install waits at a gate after its progress.
struct InstallingApp {
    InstallingApp()
    {
        harness.installer->gate = installGate;
        harness.build();
        quit = std::make_unique<QuitSequence>(*harness.model, [this] {
            window->allowClose();
            ++exits;
        });
        window =
            std::make_unique<MainWindow>(*harness.model, updater, WindowContent::bare(), [this] { quit->request(); });
        tray = std::make_unique<TrayController>(*harness.model, TrayCommands{{}, {}, [this] { quit->request(); }});
        QObject::connect(&termination, &TerminationSignals::requested, quit.get(), &QuitSequence::request);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        model().setShowAndroidSetupSheet(true);
        model().androidToolsSetup().install();
        EXPECT_TRUE(settle([this] {
            return model().androidToolsSetup().androidToolsStatus() ==
                       QStringLiteral("Verifying Android USB bridge…") &&
                   window->rootView().sheetHost()->isPresented();
        }));
    }
    ~InstallingApp()
    {
        // The install ends before the model goes.
        installGate->open();
        settle([this] { return !model().androidToolsSetup().androidToolsInstalling(); });
    }

    AppModel& model() { return *harness.model; }
    SheetHost& sheetHost() { return *window->rootView().sheetHost(); }

    uitest::AnimationsOff still;
    CoreHarness harness;
    std::shared_ptr<Gate> installGate = std::make_shared<Gate>();
    UpdaterController updater{[](const QUrl&) { return true; }};
    int exits = 0;
    TerminationSignals termination;
    std::unique_ptr<QuitSequence> quit;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TrayController> tray;
};

TEST(QuitDuringInstall, TheCloseButtonAndEscLeaveTheWindowAndTheSheetInPlace)
{
    InstallingApp app;
    ASSERT_TRUE(app.model().androidToolsSetup().androidToolsInstalling());

    EXPECT_FALSE(app.window->close());
    QTest::keyClick(&app.sheetHost(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(app.window->isVisible());
    EXPECT_FALSE(app.quit->requested());
    EXPECT_TRUE(app.sheetHost().isPresented());
    EXPECT_EQ(app.sheetHost().view()->objectName(), QStringLiteral("androidToolsSetupSheet"));
    EXPECT_TRUE(app.model().showAndroidSetupSheet());

    // Once the install is over, the close button quits as usual.
    app.installGate->open();
    ASSERT_TRUE(settle([&] { return !app.model().androidToolsSetup().androidToolsInstalling(); }));
    app.window->close();
    EXPECT_TRUE(app.quit->requested());
    EXPECT_FALSE(app.window->isVisible());
    ASSERT_TRUE(settle([&] { return app.exits == 1; }));
}

TEST(QuitDuringInstall, CtrlQTheTrayAndSignalsStillQuit)
{
    const struct {
        const char* name;
        std::function<void(InstallingApp&)> trigger;
    } triggers[] = {
        {"Ctrl+Q", [](InstallingApp& app) { app.window->menus().action(QStringLiteral("quitAction"))->trigger(); }},
        {"tray",
         [](InstallingApp& app) { app.tray->menu()->findChild<QAction*>(QStringLiteral("trayQuit"))->trigger(); }},
        {"SIGTERM", [](InstallingApp&) { std::raise(SIGTERM); }},
    };
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.name);
        InstallingApp app;
        ASSERT_TRUE(app.termination.installed());
        t.trigger(app);
        // The quit sequence has no cancel branch: the phone is shut down and the app exits, install or not.
        ASSERT_TRUE(settle([&] { return app.exits == 1; }));
        EXPECT_TRUE(app.model().androidToolsSetup().androidToolsInstalling());
        EXPECT_TRUE(app.harness.engine->calls.contains(QStringLiteral("shutdown")));
    }
}

} // namespace
} // namespace quillo
