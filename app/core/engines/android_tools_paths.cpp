/*
 * Computes the default install folder for the Android tools, and turns a path into the short form
 * shown to users, with the home folder written "~".
 */
#include "app/core/engines/android_tools_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace quillo {

QString defaultAndroidToolsInstallDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        // Used when Qt reports no writable data location.
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    }
    return QDir(base).filePath(QStringLiteral("Quillo/android-tools"));
}

QString folderForDisplay(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QString home = QDir::cleanPath(QDir::homePath());
    // The "/" check keeps a root home folder from turning every absolute path into "~…". The
    // separator check keeps /home/u2 from matching a home of /home/u.
    if (home != QLatin1String("/") && (clean == home || clean.startsWith(home + QLatin1Char('/')))) {
        return QDir::toNativeSeparators(QStringLiteral("~") + clean.mid(home.size()));
    }
    return QDir::toNativeSeparators(clean);
}

} // namespace quillo
