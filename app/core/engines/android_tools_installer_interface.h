#pragma once
// What the app model and the setup sheet use of the platform-tools installer. `AndroidToolsInstaller`
// implements it; tests of the model substitute their own.
#include "app/core/engines/android_tools_install_error.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

namespace quillo {

class AndroidToolsInstallerInterface {
public:
    using InstallError = AndroidToolsInstallError;
    using ProgressCallback = std::function<void(const QString& text)>;

    virtual ~AndroidToolsInstallerInterface() = default;

    // Downloads, checks and installs Google's platform-tools and returns the path of the installed `adb`.
    // Progress texts, in order: "Downloading official Android Platform-Tools from Google…",
    // "Installing into " + the app's data folder (as folderForDisplay() writes it) + "…", "Verifying Android USB
    // bridge…" (called on the caller's thread). Throws InstallError or std::runtime_error; what() is the user text.
    virtual QCoro::Task<QString> downloadAndInstall(ProgressCallback onProgress) = 0;
};

// Google's addresses, shown and linked by the setup sheet.
namespace android_tools {

inline QString downloadHost()
{
    return QStringLiteral("dl.google.com");
}

inline QUrl officialTermsUrl()
{
    return QUrl(QStringLiteral("https://developer.android.com/studio/terms"));
}

// The repository manifest that names the current platform-tools archives and their checksums.
inline QUrl officialRepositoryUrl()
{
    return QUrl(QStringLiteral("https://dl.google.com/android/repository/repository2-1.xml"));
}

} // namespace android_tools

} // namespace quillo
