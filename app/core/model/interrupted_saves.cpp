#include "app/core/model/interrupted_saves.h"

#include "app/core/model/store_log.h"

#include <QDir>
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

QStringList clearInterruptedSaves(const QString& stateFilePath)
{
    const QFileInfo state(stateFilePath);
    const QString prefix = interruptedSavePrefix(state.fileName());
    QStringList removed;
    QDir folder = state.dir();
    const QFileInfoList candidates = folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& candidate : candidates) {
        // A save writes a plain file, never a link.
        const QString name = candidate.fileName();
        if (!candidate.isSymLink() && isTemporaryName(name, prefix) && folder.remove(name)) {
            removed.append(name);
        }
    }
    if (!removed.isEmpty()) {
        qCInfo(storeLog).noquote() << "Removed what saves cut short left:" << removed.join(QStringLiteral(", "));
    }
    return removed;
}

} // namespace quillo
