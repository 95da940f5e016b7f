#pragma once
// The optional settings file (map tile templates) that Qt's QSettings reads, in "$XDG_CONFIG_HOME/Quillo/Quillo.conf"
// once the application carries its organisation name. Versions before that set none, so Qt read the file from
// "$XDG_CONFIG_HOME/Unknown Organization/Quillo.conf": a person's file there is copied to the new place once, and
// left where it was (the app never writes it, so it is not the app's to remove).
#include <QString>

namespace quillo {

// Where QSettings reads the app's settings, in the user's configuration folder `configFolder`.
QString settingsFilePath(const QString& configFolder);
// Where versions without an organisation name read them.
QString earlierSettingsFilePath(const QString& configFolder);

// Copies the file of the earlier place to the settings file's when only the earlier one exists. Runs before the first
// QSettings is made; a copy that fails is logged, and the app reads no settings file.
void adoptEarlierSettingsFile(const QString& configFolder);

} // namespace quillo
