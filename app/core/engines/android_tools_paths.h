#pragma once
#include <QString>

namespace quillo {

// "Quillo/android-tools" in the user's application data folder; the tools land in its "platform-tools".
QString defaultAndroidToolsInstallDirectory();

// A folder as the user reads it in a status text: native separators, the home folder written "~".
QString folderForDisplay(const QString& path);

} // namespace quillo
