#pragma once
// Checks of a downloaded archive's listing before anything is unpacked. Pure functions over the output of
// `unzip -Z1` (one name a line) and `unzip -Z` (one `ls -l`-like line an entry).
#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

// The names of the entries: split at every kind of line break, empty ones dropped, not trimmed.
QStringList archiveEntryNames(const QString& nameListing);

// True when a name begins with "/", contains ".." or contains a backslash.
bool hasUnsafeName(const QStringList& names);

// The type letters of the entries in the long listing, in order ('-' file, 'd' folder, 'l' link, ...);
// nothing when the listing cannot be read.
std::optional<QString> archiveEntryTypes(const QString& longListing);

// Only plain files and folders may be unpacked: links could point outside the install folder.
bool hasOnlyFilesAndFolders(const QString& entryTypes);

} // namespace quillo
