/*
 * Finds the settings file in a config folder, at appName/appName.conf, and copies over a file left
 * under "Unknown Organization". The copy happens only while nothing is at the new path, so the
 * person's own file or link is never replaced. The earlier file stays where it was.
 */
#include "app/gui/shell/settings_file.h"

#include "app/gui/shell/app_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace quillo {

namespace {

Q_LOGGING_CATEGORY(settingsLog, "quillo.settings")

} // namespace

QString settingsFilePath(const QString& configFolder)
{
    return QDir(configFolder).filePath(appName + QLatin1Char('/') + appName + QStringLiteral(".conf"));
}

QString earlierSettingsFilePath(const QString& configFolder)
{
    return QDir(configFolder).filePath(QStringLiteral("Unknown Organization/") + appName + QStringLiteral(".conf"));
}

void adoptEarlierSettingsFile(const QString& configFolder)
{
    const QString current = settingsFilePath(configFolder);
    const QString earlier = earlierSettingsFilePath(configFolder);
    // A symbolic link or anything else at the new place counts as there: it is the person's.
    if (QFileInfo(current).exists() || QFileInfo(current).isSymLink() || !QFileInfo(earlier).isFile()) {
        return;
    }
    // QFile::copy never overwrites, so a file that appears at the new path in the meantime stays
    // as it is.
    if (!QDir().mkpath(QFileInfo(current).absolutePath()) || !QFile::copy(earlier, current)) {
        qCWarning(settingsLog) << "Cannot copy the settings file" << earlier << "to" << current;
        return;
    }
    qCInfo(settingsLog) << "Copied the settings file" << earlier << "to" << current;
}

} // namespace quillo
