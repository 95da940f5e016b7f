/*
 * Finds adb by walking an ordered list of candidates, where the first executable file wins. The
 * list holds the environment override, then the install folder's platform-tools copy, then the
 * places usual on this system. fromEnvironment fills an AdbSearch, adbCandidates flattens it in
 * that order, and resolveAdb checks each entry on disk. isGooglePlatformTools compares a chosen
 * path with the two vendor-shipped locations.
 */
#include "app/core/engines/android_adb_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace quillo {

AdbSearch AdbSearch::fromEnvironment(const QString& installDirectory)
{
    return {qEnvironmentVariable("QUILLO_ADB_BINARY"), installDirectory, systemCandidates(QDir::homePath())};
}

QString AdbSearch::androidStudioAdb(const QString& homeDirectory)
{
    const QDir home(homeDirectory);
#ifdef Q_OS_MACOS
    return home.filePath(QStringLiteral("Library/Android/sdk/platform-tools/adb"));
#else
    // Android Studio's SDK folder.
    return home.filePath(QStringLiteral("Android/Sdk/platform-tools/adb"));
#endif
}

QStringList AdbSearch::systemCandidates(const QString& homeDirectory)
{
#ifdef Q_OS_MACOS
    // Android Studio's copy is listed ahead of the system folders, so it wins when both exist.
    return {
        androidStudioAdb(homeDirectory),
        QStringLiteral("/opt/homebrew/bin/adb"),
        QStringLiteral("/usr/local/bin/adb"),
    };
#else
    // The Mac's SDK and Homebrew folders are no places of this system.
    return {
        androidStudioAdb(homeDirectory),
        QStringLiteral("/usr/local/bin/adb"),
        // Where Debian's adb package puts it.
        QStringLiteral("/usr/bin/adb"),
    };
#endif
}

QStringList adbCandidates(const AdbSearch& search)
{
    QStringList candidates;
    // Empty fields are skipped rather than turned into relative paths.
    if (!search.overridePath.isEmpty()) {
        candidates.append(search.overridePath);
    }
    if (!search.installDirectory.isEmpty()) {
        candidates.append(QDir(search.installDirectory).filePath(QStringLiteral("platform-tools/adb")));
    }
    candidates.append(search.otherCandidates);
    return candidates;
}

bool isGooglePlatformTools(const QString& adb, const QString& installDirectory, const QString& homeDirectory)
{
    // Both sides are cleaned so spellings such as "a//b/../adb" compare equal. This is a string
    // comparison only, so links are not followed.
    const QString path = QDir::cleanPath(adb);
    return (!installDirectory.isEmpty() &&
            path == QDir::cleanPath(QDir(installDirectory).filePath(QStringLiteral("platform-tools/adb")))) ||
           (!homeDirectory.isEmpty() && path == QDir::cleanPath(AdbSearch::androidStudioAdb(homeDirectory)));
}

std::optional<QString> resolveAdb(const AdbSearch& search)
{
    for (const QString& candidate : adbCandidates(search)) {
        const QFileInfo info(candidate);
        // A folder or a non-executable file is passed over. If none qualifies, the result is
        // nullopt.
        if (info.isFile() && info.isExecutable()) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace quillo
