#include "app/core/model/interrupted_saves.h"

#include "app/core/model/store_log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillo {

QStringList clearInterruptedSaves(const QString& stateFilePath)
{
    const QFileInfo state(stateFilePath);
    // The atomic write's temporary name: the file's own name, a point and six random letters, which nearly always mix
    // upper and lower case; a name a person gives a copy (state.json.backup) hardly ever does, and stays.
    const QRegularExpression temporary(QStringLiteral("\\A") + QRegularExpression::escape(state.fileName()) +
                                       QStringLiteral("\\.(?=[a-zA-Z]*[a-z])(?=[a-zA-Z]*[A-Z])[A-Za-z]{6}\\z"));
    QStringList removed;
    QDir folder = state.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(name).hasMatch() && folder.remove(name)) {
            removed.append(name);
        }
    }
    if (!removed.isEmpty()) {
        qCInfo(storeLog).noquote() << "Removed what saves cut short left:" << removed.join(QStringLiteral(", "));
    }
    return removed;
}

} // namespace quillo
