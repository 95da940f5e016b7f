#include "app/gui/shell/start_refusal.h"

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

void refuseStart(const QString& message)
{
    std::fputs(QStringLiteral("quillo: %1\n").arg(message).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    if (platformShowsWindows(QGuiApplication::platformName())) {
        showStartRefusal(message);
    }
}

} // namespace quillo
