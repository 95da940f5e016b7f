#pragma once
// What the user reads when the state file lets the app down: a save that failed, and the record of a phone's owed
// stop that could not be written, each with the system's words for why and what to do.
#include "app/core/model/store.h"

#include <QString>

#include <optional>

namespace quillo {

// The folder the store's saves write in, as the user finds it: the state file's, or a linked file's target's.
QString stateFolder(const Store& store);

// A start that sent the phone nothing, because the file could not record that the phone is owed its stop.
QString unrecordedStopSentence(const QString& why, const QString& folder);

// A save that failed: the changes since the last one reach no later launch.
QString unsavedChangesSentence(const QString& why, const QString& folder);

// A state file that could not be read, kept where the sentence says; none for a file that read, or was missing.
std::optional<QString> unreadableStateSentence(const Store& store);
// Where the unreadable state file is kept now; empty when the file read.
QString unreadableStatePath(const Store& store);
// The action that shows the kept file, and what is said when no file manager opened its folder.
QString showUnreadableStateTitle();
QString unopenedFolderSentence(const QString& keptPath);

} // namespace quillo
