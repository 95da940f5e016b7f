#include "app/core/model/interrupted_saves.h"

#include "app/core/model/store_log.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace quillo {

namespace {

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// The atomic write's temporary name: the file's own name, a point and six random letters, which nearly always mix
// upper and lower case; a name a person gives a copy (state.json.backup) hardly ever does, and stays.
bool isTemporaryName(QStringView name, QStringView stateName)
{
    constexpr qsizetype randomLetters = 6;
    if (name.size() != stateName.size() + 1 + randomLetters || !name.startsWith(stateName) ||
        name[stateName.size()] != u'.') {
        return false;
    }
    const QStringView letters = name.last(randomLetters);
    return std::all_of(letters.begin(), letters.end(), [](QChar c) { return isAsciiLower(c) || isAsciiUpper(c); }) &&
           std::any_of(letters.begin(), letters.end(), isAsciiLower) &&
           std::any_of(letters.begin(), letters.end(), isAsciiUpper);
}

} // namespace

QStringList clearInterruptedSaves(const QString& stateFilePath)
{
    const QFileInfo state(stateFilePath);
    const QString stateName = state.fileName();
    QStringList removed;
    QDir folder = state.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isTemporaryName(name, stateName) && folder.remove(name)) {
            removed.append(name);
        }
    }
    if (!removed.isEmpty()) {
        qCInfo(storeLog).noquote() << "Removed what saves cut short left:" << removed.join(QStringLiteral(", "));
    }
    return removed;
}

} // namespace quillo
