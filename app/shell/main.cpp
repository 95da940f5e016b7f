// Quillo: the window, the menu bar, the tray and the one quit sequence around the shared model.
#include "app/engines/bundle_info.h"
#include "app/engines/tunnel_keeper.h"
#include "app/shell/app_identity.h"
#include "app/shell/app_runtime.h"
#include "app/shell/main_window.h"
#include "app/shell/quit_sequence.h"
#include "app/shell/termination_signals.h"
#include "app/shell/tray_controller.h"
#include "app/shell/tray_icon.h"
#include "app/shell/update_controller.h"
#include "app/shell/window_content.h"
#include "app/ui/app_icon.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    using namespace quillo;

    // Started by this app to keep its developer tunnel: no window, no Qt.
    if (isTunnelKeeperCall(argc, argv)) {
        return runTunnelKeeper(argc, argv);
    }

    QApplication app(argc, argv);
    // The application name is also the window class (StartupWMClass of the desktop entry).
    QApplication::setApplicationName(appName);
    QApplication::setApplicationDisplayName(appName);
    QApplication::setApplicationVersion(applicationBundleInfo().shortVersion);
    QApplication::setDesktopFileName(appDesktopFileName);
    QApplication::setWindowIcon(appIcon());
    // The window's close and every other trigger end the app through the quit sequence, never directly.
    QApplication::setQuitOnLastWindowClosed(false);

    AppRuntime runtime;
    AppModel& model = runtime.model();
    UpdaterController& updater = UpdaterController::shared();

    MainWindow* window = nullptr;
    QuitSequence quit(model, [&] {
        if (window) {
            window->allowClose();
        }
        QCoreApplication::exit(0);
    });
    const auto requestQuit = [&quit] { quit.request(); };

    MainWindow mainWindow(model, updater, WindowContent::standard(runtime.mapWorkspaceServices(), updater),
                          requestQuit);
    window = &mainWindow;

    TrayController tray(model, TrayCommands{[&mainWindow] { mainWindow.bringForward(); },
                                            [&updater] { updater.checkForUpdatesNow(); }, requestQuit});
    TrayIcon trayIcon(tray);

    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::requested, &quit, &QuitSequence::request);

    mainWindow.show();
    mainWindow.activateWindow();
    QTimer::singleShot(0, &updater, [&updater] { updater.startIfBundled(); });

    return QApplication::exec();
}
