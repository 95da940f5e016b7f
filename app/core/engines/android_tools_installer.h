#pragma once
// Installs Google's platform-tools for this system into "Quillo/android-tools/platform-tools".
//
// The archive is named by Google's SDK repository manifest (fetched over HTTPS) and must match the checksum
// and size the manifest gives for it, as Google's own SDK manager checks. Its listing is checked for unsafe
// names and links, it is unpacked into a staging folder inside the install folder, its `adb` must answer
// "version" there, and only then does it replace the previous tools in one atomic rename. A failed install
// leaves the previous tools untouched and nothing unverified where the engine looks for `adb`.
#include "app/core/engines/android_tools_installer_interface.h"
#include "app/core/engines/android_tools_paths.h"

#include <QDir>
#include <chrono>

namespace quillo {

struct AndroidToolsInstallerOptions {
    QUrl repositoryUrl = android_tools::officialRepositoryUrl();
    // The manifest's name for this system.
    QString hostOs = QStringLiteral("linux");
    QString installDirectory = defaultAndroidToolsInstallDirectory();
    // Where the downloaded archive waits while it is checked.
    QString temporaryDirectory = QDir::tempPath();
    QString unzipProgram = QStringLiteral("/usr/bin/unzip");
    // A transfer that stalls this long fails.
    std::chrono::milliseconds transferTimeout{60000};
    std::chrono::milliseconds unzipTimeout{120000};
    std::chrono::milliseconds adbVersionTimeout{20000};
    std::chrono::milliseconds killGrace{2000};
};

class AndroidToolsInstaller final : public AndroidToolsInstallerInterface {
public:
    explicit AndroidToolsInstaller(AndroidToolsInstallerOptions options = {});

    QCoro::Task<QString> downloadAndInstall(ProgressCallback onProgress) override;

    const AndroidToolsInstallerOptions& options() const { return m_options; }

private:
    AndroidToolsInstallerOptions m_options;
};

} // namespace quillo
