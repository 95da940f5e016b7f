#include "app/core/appmodel/state_file_texts.h"

#include "app/core/model/interrupted_saves.h"

#include <QDir>

namespace quillo {

namespace {

QString remedy(const QString& folder)
{
    return QStringLiteral("Free some space on the disk that holds %1, or make that folder writable")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

QString stateFolder(const Store& store)
{
    return savedFile(store.filePath()).absolutePath();
}

QString unrecordedStopSentence(const QString& why, const QString& folder)
{
    return QStringLiteral("The phone's location was not changed: Quillo could not note in its state file that the "
                          "phone must get its real location back (%1). %2, then try again.")
        .arg(why, remedy(folder));
}

QString unsavedChangesSentence(const QString& why, const QString& folder)
{
    return QStringLiteral("Quillo could not save your changes (%1). %2; until then, changes last only until Quillo "
                          "quits.")
        .arg(why, remedy(folder));
}

} // namespace quillo
