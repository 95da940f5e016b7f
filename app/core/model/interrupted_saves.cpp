#include "app/core/model/interrupted_saves.h"

#include "app/core/model/store_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace quillo {

namespace {

constexpr qsizetype kRandomCharacters = 6;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isTemporaryName(QStringView name, QStringView prefix)
{
    if (name.size() != prefix.size() + kRandomCharacters || !name.startsWith(prefix)) {
        return false;
    }
    const QStringView random = name.last(kRandomCharacters);
    return std::all_of(random.begin(), random.end(), isAsciiLetterOrDigit);
}

} // namespace

QString interruptedSavePrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".quillo-save-");
}

QFileInfo savedFile(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth) {
        file.setFile(file.symLinkTarget());
    }
    return file.isSymLink() ? QFileInfo(path) : file;
}

namespace {

// Removes the copies a save of the file `fileName` in `folder` left; appends the paths it removed.
void clearCopiesOf(const QDir& folder, const QString& fileName, QStringList& removed)
{
    const QString prefix = interruptedSavePrefix(fileName);
    // Names are matched here rather than by a wildcard filter: a filter compiles a regular expression, which
    // costs the start half a megabyte of resident memory for one folder listing.
    QDirIterator candidates(folder.path(), QDir::Files | QDir::Hidden);
    while (candidates.hasNext()) {
        const QFileInfo candidate = candidates.nextFileInfo();
        // A save writes a plain file, never a link, and a link is never followed to remove what it points at.
        const QString name = candidate.fileName();
        if (isTemporaryName(name, prefix) && !candidate.isSymLink() && QDir(folder).remove(name)) {
            removed.append(folder.filePath(name));
        }
    }
}

} // namespace

QStringList clearInterruptedSaves(const QString& stateFilePath)
{
    const QFileInfo state(stateFilePath);
    const QFileInfo saved = savedFile(stateFilePath);
    QStringList removed;
    clearCopiesOf(state.dir(), state.fileName(), removed);
    if (saved.absoluteFilePath() != state.absoluteFilePath()) {
        clearCopiesOf(saved.dir(), saved.fileName(), removed);
    }
    if (!removed.isEmpty()) {
        qCInfo(storeLog).noquote() << "Removed what saves cut short left:" << removed.join(QStringLiteral(", "));
    }
    return removed;
}

} // namespace quillo
