#pragma once
#include <QString>

namespace quillo {

// "Quillo/android-tools" in the user's application data folder; the tools land in its "platform-tools".
QString defaultAndroidToolsInstallDirectory();

} // namespace quillo
