#include "app/gui/shell/start_refusal.h"

#include "app/gui/shell/app_identity.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace quillo {

namespace {

// While the refusal's application connects to the display. The display named may be one that cannot be reached (a
// DISPLAY or WAYLAND_DISPLAY left over from su or ssh): Qt then says so and ends the process with a fatal message that
// advises reinstalling the app. The refusal has been told already, so the start ends as every refusal does, without
// a dialog and without Qt's lines.
void endQuietlyWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg) {
        std::_Exit(1);
    }
}

} // namespace

bool platformShowsWindows(QStringView platformName)
{
    for (const QLatin1StringView unseen :
         {QLatin1StringView("offscreen"), QLatin1StringView("minimal"), QLatin1StringView("minimalegl")}) {
        if (platformName == unseen) {
            return false;
        }
    }
    return !platformName.isEmpty();
}

void showStartRefusal(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("startRefusal"));
    box.setTextFormat(Qt::PlainText); // it names a computer and a path
    box.exec();
}

bool environmentShowsWindows()
{
    const bool displayNamed =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // QT_QPA_PLATFORM may list fallbacks after the first choice ("wayland;xcb") and options after a colon.
    const QString platform =
        qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    return displayNamed && (platform.isEmpty() || platformShowsWindows(platform));
}

int refuseStart(int& argc, char** argv, const QString& message)
{
    std::fputs(QStringLiteral("quillo: %1\n").arg(message).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    if (environmentShowsWindows()) {
        const QtMessageHandler previous = qInstallMessageHandler(endQuietlyWithoutDisplay);
        QApplication app(argc, argv);
        qInstallMessageHandler(previous);
        QApplication::setApplicationDisplayName(appName);
        if (platformShowsWindows(QGuiApplication::platformName())) {
            showStartRefusal(message);
        }
    }
    return 1;
}

} // namespace quillo
