/*
 * Picks the folder where Android tools are installed, under the user's data location.
 */
#include "app/engines/android_tools_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace quillo {

QString defaultAndroidToolsInstallDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // When Qt reports no data location, ~/.local/share is used instead.
    if (base.isEmpty()) {
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    }
    return QDir(base).filePath(QStringLiteral("Quillo/android-tools"));
}

} // namespace quillo
