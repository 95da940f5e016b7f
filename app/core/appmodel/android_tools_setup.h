#pragma once
// The install of Google's Android platform tools from the Android setup sheet: whether `adb` is ready, the install
// under way with its progress, and its failure. A finished install reloads the Android engine's `adb` and polls the
// phones again.
#include "app/core/appmodel/published.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_tools_installer_interface.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

// The values the install publishes, one line each (see published.h).
#define QUILLO_ANDROID_TOOLS_VALUES(X)                                                                                 \
    X(androidToolsReady, AndroidToolsReady, bool, false, readOnly)                                                     \
    X(androidToolsInstalling, AndroidToolsInstalling, bool, false, readOnly)                                           \
    X(androidToolsStatus, AndroidToolsStatus, QString, {}, readOnly)                                                   \
    X(androidToolsError, AndroidToolsError, QString, {}, readOnly)

namespace quillo {

class DevicePoll;

class AndroidToolsSetup final : public QObject {
    Q_OBJECT

public:
    // Without an installer, an install fails at once.
    AndroidToolsSetup(AndroidEngineInterface& androidEngine, std::unique_ptr<AndroidToolsInstallerInterface> installer,
                      DevicePoll& devices);
    ~AndroidToolsSetup() override;

    QUILLO_ANDROID_TOOLS_VALUES(QUILLO_PUBLISHED_GETTER)

    // Starts the install unless one is under way.
    void install();

Q_SIGNALS:
    QUILLO_ANDROID_TOOLS_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = AndroidToolsSetup;

    QCoro::Task<> runInstall();

    AndroidEngineInterface& m_androidEngine;
    std::unique_ptr<AndroidToolsInstallerInterface> m_installer;
    DevicePoll& m_devices;

    QUILLO_ANDROID_TOOLS_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
