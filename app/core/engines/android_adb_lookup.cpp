#include "app/core/engines/android_adb_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace quillo {

AdbSearch AdbSearch::fromEnvironment(const QString& installDirectory)
{
    return {qEnvironmentVariable("QUILLO_ADB_BINARY"), installDirectory, systemCandidates(QDir::homePath())};
}

QStringList AdbSearch::systemCandidates(const QString& homeDirectory)
{
    const QDir home(homeDirectory);
#ifdef Q_OS_MACOS
    return {
        home.filePath(QStringLiteral("Library/Android/sdk/platform-tools/adb")),
        QStringLiteral("/opt/homebrew/bin/adb"),
        QStringLiteral("/usr/local/bin/adb"),
    };
#else
    // The Mac's SDK and Homebrew folders are no places of this system.
    return {
        // Android Studio's SDK folder.
        home.filePath(QStringLiteral("Android/Sdk/platform-tools/adb")),
        QStringLiteral("/usr/local/bin/adb"),
        // Where Debian's adb package puts it.
        QStringLiteral("/usr/bin/adb"),
    };
#endif
}

QStringList adbCandidates(const AdbSearch& search)
{
    QStringList candidates;
    if (!search.overridePath.isEmpty()) {
        candidates.append(search.overridePath);
    }
    if (!search.installDirectory.isEmpty()) {
        candidates.append(QDir(search.installDirectory).filePath(QStringLiteral("platform-tools/adb")));
    }
    candidates.append(search.otherCandidates);
    return candidates;
}

std::optional<QString> resolveAdb(const AdbSearch& search)
{
    for (const QString& candidate : adbCandidates(search)) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace quillo
