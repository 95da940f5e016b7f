/*
 * Builds the sentences shown when the state file lets the user down: a stop that could not be
 * recorded, a save that failed, and a damaged state file that was set aside or could not be moved.
 * The write-failure sentences fold in the caller's reason and a shared remedy that names the
 * folder with native separators. unreadableStatePath and unreadableStateSentence check the same
 * two store fields in the same order, so the path a "Show in Folder" action opens is the file the
 * sentence names. unopenedFolderSentence takes that path back when no file manager opened it.
 */
#include "app/core/appmodel/state_file_texts.h"

#include "app/core/model/interrupted_saves.h"

#include <QDir>
#include <QFileInfo>

namespace quillo {

namespace {

// Carries no closing punctuation, because each caller continues it: one with ", then try again.",
// the other with a semicolon clause.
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

QString unreadableStatePath(const Store& store)
{
    // A set-aside copy wins. Only when no copy was made does an unmovable reason point at the
    // original file. Otherwise the result is empty.
    if (!store.setAsidePath().isEmpty()) {
        return store.setAsidePath();
    }
    return store.unmovableReason() ? store.filePath() : QString();
}

std::optional<QString> unreadableStateSentence(const Store& store)
{
    // Built before the checks; when neither case holds, the path is empty and this value goes
    // unused.
    const QFileInfo kept(unreadableStatePath(store));
    if (!store.setAsidePath().isEmpty()) {
        return QStringLiteral("Quillo could not read your saved places: the state file was damaged. Quillo kept it as "
                              "%1 in %2 and started with empty lists and its default settings.")
            .arg(kept.fileName(), QDir::toNativeSeparators(kept.absolutePath()));
    }
    // The file stayed where it was, so the sentence gives its full path together with the reason
    // it could not be moved.
    if (store.unmovableReason()) {
        return QStringLiteral("Quillo could not read your saved places: the state file %1 is damaged and could not be "
                              "moved aside (%2). Quillo leaves it as it is and saves none of your changes: move the "
                              "file elsewhere, then start Quillo again.")
            .arg(QDir::toNativeSeparators(kept.absoluteFilePath()), *store.unmovableReason());
    }
    return std::nullopt;
}

QString showUnreadableStateTitle()
{
    return QStringLiteral("Show in Folder");
}

QString unopenedFolderSentence(const QString& keptPath)
{
    const QFileInfo kept(keptPath);
    return QStringLiteral("No file manager opened the folder %1, where the damaged state file is kept as %2.")
        .arg(QDir::toNativeSeparators(kept.absolutePath()), kept.fileName());
}

} // namespace quillo
