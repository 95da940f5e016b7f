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

namespace quillo {

class DevicePoll;

class AndroidToolsSetup final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool androidToolsReady READ androidToolsReady NOTIFY androidToolsReadyChanged)
    Q_PROPERTY(std::optional<AdbInUse> adbInUse READ adbInUse NOTIFY adbInUseChanged)
    Q_PROPERTY(bool androidToolsInstalling READ androidToolsInstalling NOTIFY androidToolsInstallingChanged)
    Q_PROPERTY(QString androidToolsStatus READ androidToolsStatus NOTIFY androidToolsStatusChanged)
    Q_PROPERTY(QString androidToolsError READ androidToolsError NOTIFY androidToolsErrorChanged)

public:
    // Without an installer, an install fails at once.
    AndroidToolsSetup(AndroidEngineInterface& androidEngine, std::unique_ptr<AndroidToolsInstallerInterface> installer,
                      DevicePoll& devices);
    ~AndroidToolsSetup() override;

    // Whether the Android engine has an `adb` to use.
    bool androidToolsReady() const { return m_androidToolsReady(); }
    // Which `adb` the Android engine uses; none while it has none.
    const std::optional<AdbInUse>& adbInUse() const { return m_adbInUse(); }
    // Whether an install is under way.
    bool androidToolsInstalling() const { return m_androidToolsInstalling(); }
    // The install's latest progress line.
    const QString& androidToolsStatus() const { return m_androidToolsStatus(); }
    // Why the last install failed; empty unless it did.
    const QString& androidToolsError() const { return m_androidToolsError(); }

    // Starts the install unless one is under way.
    void install();

Q_SIGNALS:
    void androidToolsReadyChanged();
    void adbInUseChanged();
    void androidToolsInstallingChanged();
    void androidToolsStatusChanged();
    void androidToolsErrorChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    QCoro::Task<> runInstall();
    // Reads the engine's `adb` again (at start and after an install).
    void followEngine();

    AndroidEngineInterface& m_androidEngine;
    std::unique_ptr<AndroidToolsInstallerInterface> m_installer;
    DevicePoll& m_devices;

    Published<bool, AndroidToolsSetup> m_androidToolsReady{this, &AndroidToolsSetup::androidToolsReadyChanged, false};
    Published<std::optional<AdbInUse>, AndroidToolsSetup> m_adbInUse{this, &AndroidToolsSetup::adbInUseChanged,
                                                                     std::nullopt};
    Published<bool, AndroidToolsSetup> m_androidToolsInstalling{this, &AndroidToolsSetup::androidToolsInstallingChanged,
                                                                false};
    Published<QString, AndroidToolsSetup> m_androidToolsStatus{this, &AndroidToolsSetup::androidToolsStatusChanged};
    Published<QString, AndroidToolsSetup> m_androidToolsError{this, &AndroidToolsSetup::androidToolsErrorChanged};
};

} // namespace quillo
