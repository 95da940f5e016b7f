// Quillo: the window, the menu bar, the tray and the one quit sequence around the shared model.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/banner_display.h"
#include "app/core/engines/bundle_info.h"
#include "app/core/engines/tunnel_keeper.h"
#include "app/core/model/store.h"
#include "app/gui/desktop_services/status_notifier_host_watch.h"
#include "app/gui/kit/app_icon.h"
#include "app/gui/kit/symbol_font_file.h"
#include "app/gui/shell/app_identity.h"
#include "app/gui/shell/app_runtime.h"
#include "app/gui/shell/command_line.h"
#include "app/gui/shell/first_frame.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/quit_sequence.h"
#include "app/gui/shell/settings_file.h"
#include "app/gui/shell/single_instance.h"
#include "app/gui/shell/start_refusal.h"
#include "app/gui/shell/termination_signals.h"
#include "app/gui/shell/tray_controller.h"
#include "app/gui/shell/tray_icon.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// How long the start took, for whoever asks (QT_LOGGING_RULES="quillo.startup.info=true"); silent otherwise.
Q_LOGGING_CATEGORY(startupLog, "quillo.startup", QtWarningMsg)

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Help, version and a mistake are answered before the application connects to a display: they need none. Returns the
// exit status of such an answer, or none when the app is to run.
std::optional<int> answerCommandLine(int argc, char** argv)
{
    using namespace quillo;
    const CommandLine commandLine = readCommandLine(argumentsOf(argc, argv));
    switch (commandLine.action) {
    case CommandLine::Action::help:
        print(stdout, usageText());
        return 0;
    case CommandLine::Action::version:
        print(stdout, versionText(applicationBundleInfo().shortVersion));
        return 0;
    case CommandLine::Action::usageError:
        print(stderr, QStringLiteral("quillo: %1\n\n").arg(commandLine.error) + usageText());
        return 2;
    case CommandLine::Action::run:
        break;
    }
    return std::nullopt;
}

// Claims the data folder for this copy. Returns the exit status of a start handed over to the copy that holds it or
// refused, or none when this copy runs.
std::optional<int> claimDataFolder(quillo::SingleInstance& instance, int argc, char** argv)
{
    using namespace quillo;
    switch (instance.claim()) {
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::unanswered:
        return refuseStart(argc, argv, instance.unansweredMessage());
    case SingleInstance::Claim::otherComputer:
        return refuseStart(argc, argv, instance.otherComputerMessage());
    case SingleInstance::Claim::first:
        break;
    }
    return std::nullopt;
}

// The application's symbol font, names, settings file and icon.
void setUpApplication()
{
    using namespace quillo;
    readSymbolFontFromTrueTypeFile();
    // The application name is also the window class (StartupWMClass of the desktop entry); with the organisation's,
    // it names the settings file's folder.
    QApplication::setApplicationName(appName);
    QApplication::setOrganizationName(appName);
    adoptEarlierSettingsFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QApplication::setApplicationDisplayName(appName);
    QApplication::setApplicationVersion(applicationBundleInfo().shortVersion);
    QApplication::setDesktopFileName(appDesktopFileName);
    QApplication::setWindowIcon(appIcon());
    // The window's close and every other trigger end the app through the quit sequence, never directly.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Asking the desktop for its tray goes over D-Bus: only once the window has shown its first frame.
void makeTrayIconAfterFirstFrame(quillo::MainWindow& mainWindow, quillo::TrayController& tray,
                                 quillo::SingleInstance& instance,
                                 std::optional<quillo::StatusNotifierHostWatch>& statusNotifier,
                                 std::optional<quillo::TrayIcon>& trayIcon)
{
    quillo::onFirstFrame(mainWindow, [&statusNotifier, &trayIcon, &tray, &instance](double milliseconds) {
        qCInfo(startupLog, "first frame %.1f ms after the process started", milliseconds);
        instance.guardLock();
        statusNotifier.emplace();
        trayIcon.emplace(tray, *statusNotifier, QGuiApplication::platformName() == QLatin1StringView("xcb"));
        qCInfo(startupLog, "tray icon made");
    });
}

// What the other copies of the app ask and tell, and what this one tells them.
void followOtherCopies(quillo::SingleInstance& instance, quillo::MainWindow& mainWindow, quillo::QuitSequence& quit,
                       quillo::AppModel& model)
{
    using namespace quillo;
    // A second start comes here as the tray's "Open Quillo" does; once the quit has begun it waits for the end.
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainWindow, &MainWindow::bringForward);
    QObject::connect(&quit, &QuitSequence::started, &instance, &SingleInstance::quitBegun);
    // Another copy that took the folder while this one's lock file was gone is told in the window too.
    QObject::connect(&instance, &SingleInstance::lockLost, &model.bannerDisplay(),
                     qOverload<const QString&>(&BannerDisplay::showFailure));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quillo;

    // Started by this app to keep its developer tunnel: no window, no Qt.
    if (isTunnelKeeperCall(argc, argv)) {
        return runTunnelKeeper(argc, argv);
    }

    if (const std::optional<int> answered = answerCommandLine(argc, argv)) {
        return *answered;
    }

    // One copy per data folder, before the store reads the state file or the model looks for a phone, and before the
    // application connects to a display: a start from a shell without one hands over all the same.
    SingleInstance instance(QFileInfo(Store::stateFilePath(Store::defaultBaseFolder())).absolutePath());
    if (const std::optional<int> ended = claimDataFolder(instance, argc, argv)) {
        return *ended;
    }

    QApplication app(argc, argv);
    setUpApplication();

    instance.answer();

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
    std::optional<StatusNotifierHostWatch> statusNotifier;
    std::optional<TrayIcon> trayIcon;
    makeTrayIconAfterFirstFrame(mainWindow, tray, instance, statusNotifier, trayIcon);
    followOtherCopies(instance, mainWindow, quit, model);

    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::requested, &quit, &QuitSequence::request);

    mainWindow.show();
    mainWindow.activateWindow();
    QTimer::singleShot(0, &updater, [&updater] { updater.startIfBundled(); });

    return QApplication::exec();
}
