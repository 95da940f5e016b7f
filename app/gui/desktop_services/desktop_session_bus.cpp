#include "app/gui/desktop_services/desktop_session_bus.h"

#include <QDir>
#include <QFileInfo>

namespace quillo {

bool sessionBusNamed(const QString& addressVariable, bool runtimeFolderHasBus)
{
    return !addressVariable.trimmed().isEmpty() || runtimeFolderHasBus;
}

QDBusConnection desktopSessionBus()
{
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool runtimeFolderHasBus =
        !runtimeFolder.isEmpty() && QFileInfo::exists(QDir(runtimeFolder).filePath(QStringLiteral("bus")));
    if (!sessionBusNamed(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), runtimeFolderHasBus)) {
        // A connection without a name is never connected, and making it starts nothing of QtDBus.
        return QDBusConnection(QString());
    }
    return QDBusConnection::sessionBus();
}

} // namespace quillo
