#include "app/gui/shell/start_refusal.h"

#include "app/gui/shell/app_identity.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace quillo {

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
        QApplication app(argc, argv);
        QApplication::setApplicationDisplayName(appName);
        if (platformShowsWindows(QGuiApplication::platformName())) {
            showStartRefusal(message);
        }
    }
    return 1;
}

} // namespace quillo
