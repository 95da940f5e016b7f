#pragma once
// A save writes a temporary copy beside the state file (state.json.XXXXXX) and then renames it over the file; a
// kill or a power loss between the two leaves the copy there for good.
#include <QString>
#include <QStringList>

namespace quillo {

// Removes the temporary copies beside the state file at `stateFilePath`; returns the names it removed. Only the copy
// of the app that holds the data folder may call it, before its store loads: a save under way in another copy has
// such a file too.
QStringList clearInterruptedSaves(const QString& stateFilePath);

} // namespace quillo
