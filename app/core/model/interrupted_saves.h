#pragma once
// A save writes a temporary copy beside the state file and then renames it over the file; a kill or a power loss
// between the two leaves the copy there for good. The copy's name is one no other program or person gives a file:
// a hidden name made of the state file's own, "quillo-save" and six random letters or digits
// (.state.json.quillo-save-a1B2c3). Only such names are ever cleared.
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace quillo {

// The start of the temporary copy's name for the file named `fileName`; six random letters or digits complete it.
QString interruptedSavePrefix(const QString& fileName);

// The file a save of `path` replaces: a symbolic link's target, followed to its end, so that the link stays; the
// path itself when it is no link or its links go round. The temporary copy is written beside it.
QFileInfo savedFile(const QString& path);

// Removes the temporary copies a save of the state file at `stateFilePath` writes: beside the file a save replaces
// (the target of a link), and beside the state file itself, where saves wrote before it became a link. Returns the
// paths it removed. Only the copy of the app that holds the data folder may call it, before its store loads: a save
// under way in another copy has such a file too.
QStringList clearInterruptedSaves(const QString& stateFilePath);

} // namespace quillo
