#pragma once
// The processes that run in a folder: every helper the app starts runs in its Device folder, so once the app has
// ended, those still listed there are what it left running.
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace testsupport {

inline QList<qint64> processesIn(const QString& folder)
{
    const QString wanted = QFileInfo(folder).canonicalFilePath();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/cwd").arg(entry)).canonicalFilePath() == wanted) {
            found.append(pid);
        }
    }
    return found;
}

} // namespace testsupport
