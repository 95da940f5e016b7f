#pragma once
// Scripted phone engines and installer for the model's tests. Every call is recorded in `calls`.
#include "gate.h"

#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_tools_installer_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/engines/engine_error.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <deque>
#include <optional>

namespace coretest {

using namespace quillo;

class FakeDeviceEngine final : public DeviceEngineInterface {
public:
    bool isAvailable() const override { return available; }
    QString helperRefusals() const override { return refusals; }
    QString version() const override { return loadedVersion; }
    QCoro::Task<void> loadVersion() override;
    QCoro::Task<QList<ListedDevice>> listDevices() override;
    QCoro::Task<QString> deviceName(QString udid) override;
    QCoro::Task<bool> developerMode(QString udid) override;
    QCoro::Task<void> pair(QString udid) override;
    QCoro::Task<void> revealDeveloperMode(QString udid) override;
    QCoro::Task<void> enableDeveloperMode(QString udid) override;
    QCoro::Task<void> startSimulation(QString udid, double latitude, double longitude) override;
    bool liveChannelOpen() const override { return channelOpen; }
    bool writeLive(double latitude, double longitude) override;
    QCoro::Task<bool> stopSimulation() override;
    QCoro::Task<void> shutdown() override;
    EngineHealth health() const override { return currentHealth; }

    // A confirmed live channel that then ended by itself.
    void dropChannel();
    // Whether a start, stop or shutdown is running now.
    bool locationOperationRunning() const { return locationOperations > 0; }

    bool available = true;
    QString refusals; // the helper copies the lookups skipped, as the real engine words them
    QString versionText = QStringLiteral("2.0.1");
    QString loadedVersion;
    QList<ListedDevice> devices;
    std::optional<EngineError> listError;
    QString name = QStringLiteral("Ada's iPhone");
    std::optional<EngineError> nameError;
    std::optional<bool> developer = true; // none: the query fails with `developerFailure`
    EngineError developerFailure = EngineError::failed(QStringLiteral("no answer"));
    std::optional<EngineError> pairError;
    std::optional<EngineError> revealError;
    std::optional<EngineError> enableError;
    std::deque<EngineError> startFailures; // each start takes the next failure, if any
    std::shared_ptr<Gate> startGate;       // starts wait here when set
    std::shared_ptr<Gate> listGate;        // listings wait here when set
    std::shared_ptr<Gate> stopGate;        // stops wait here when set
    std::shared_ptr<Gate> shutdownGate;    // shutdowns wait here when set
    // As the real engine, this one must never run a start or stop of the location while another runs: each
    // one begun while another was running is counted here.
    int overlaps = 0;
    int locationOperations = 0;
    // The phone holds a simulated location: a start succeeded and no stop or shutdown ended it since.
    bool holdsLocation = false;
    bool channelOpen = false;
    bool writeResult = true;
    // Whether a stop of a live channel is confirmed, as the mover's clean exit confirms it; when it is not, the
    // health's technical text becomes `stopFailure`, as the mover's failure line makes it.
    bool stopConfirms = true;
    QString stopFailure = QStringLiteral("StopSimulateLocation: failed to stop the simulated location: Timed out");
    QList<QPair<double, double>> writes;
    EngineHealth currentHealth;
    QStringList calls;
};

class FakeAndroidEngine final : public AndroidEngineInterface {
public:
    bool isAvailable() const override { return available; }
    std::optional<AdbInUse> adbInUse() const override
    {
        return available ? std::optional<AdbInUse>(adb) : std::nullopt;
    }
    void reloadBinary() override;
    QCoro::Task<QList<ListedAndroidDevice>> listDevices() override;
    QCoro::Task<> startOrUpdate(QString serial, double latitude, double longitude, QString label) override;
    bool enqueueLiveUpdate(const QString& serial, double latitude, double longitude, const QString& label) override;
    qint64 liveFailureCount() const override { return 0; }
    QCoro::Task<AndroidStopResult> stop(std::optional<QString> serial) override;

    bool available = false;
    bool availableAfterReload = false;
    // The adb it tells of while available.
    AdbInUse adb{QStringLiteral("/home/ada/.local/share/Quillo/android-tools/platform-tools/adb"), true};
    QList<ListedAndroidDevice> phones;
    std::deque<EngineError> startFailures;
    std::shared_ptr<Gate> startGate; // starts wait here when set
    std::shared_ptr<Gate> stopGate;  // stops wait here when set
    // Stops of a phone named here wait at its gate, after `stopGate`.
    QHash<QString, std::shared_ptr<Gate>> stopGateOf;
    bool enqueueResult = true;
    QList<std::optional<QString>> stops;
    // Stops under way now, the most that were at once, and stops begun on a phone whose earlier stop had not ended.
    int stopsRunning = 0;
    int mostStopsAtOnce = 0;
    int stopsOverlappingOnAPhone = 0;
    // As the real engine: the phones whose test provider is set up, and the one the engine drives. A stop
    // without a serial ends the driven phone; one naming another phone leaves the driven one running.
    QSet<QString> holding;
    std::optional<QString> activeSerial;
    // When set, a stop that reaches a phone is not taken there: the phone keeps its provider and the stop reports
    // this text, as a failed or timed-out removal does. As with `adb`, a stop reaches only a phone listed in
    // `phones` as ready for commands ("device"); any other fails with adb's words.
    std::optional<QString> stopFailure;
    QStringList calls;

private:
    // What `adb` answers a command on a phone it does not list ready for commands; none when it does.
    std::optional<QString> adbRefusal(const QString& serial) const;
    // As the real queue: a taken update sets its phone up, after any stop that is running when it comes.
    void applyUpdate(const QString& serial);
    // Stops of the driven phone under way: updates wait for them.
    int m_drivenStopsRunning = 0;
    QStringList m_updatesBehindStop;
    QHash<QString, int> m_stopsRunningOn;
};

class FakeInstaller final : public AndroidToolsInstallerInterface {
public:
    QCoro::Task<QString> downloadAndInstall(ProgressCallback onProgress) override;

    QStringList progress = {QStringLiteral("Downloading official Android Platform-Tools from Google…"),
                            QStringLiteral("Installing into ~/.local/share/Quillo…"),
                            QStringLiteral("Verifying Android USB bridge…")};
    // Reported before the failure, if any.
    std::optional<AndroidToolsInstallError> failure;
    std::shared_ptr<Gate> gate; // the install waits here after its progress when set
    int runs = 0;
};

ListedDevice iPhone(const QString& udid, QStringList connections = {QStringLiteral("USB")},
                    const QString& version = QStringLiteral("18.2"),
                    const QString& productType = QStringLiteral("iPhone17,1"));

ListedAndroidDevice androidPhone(const QString& serial, const QString& state = QStringLiteral("device"),
                                 bool companion = true, bool mockAllowed = true);

// Lists the phone as ready for commands, unless it is listed already.
void listAndroidPhoneOnce(FakeAndroidEngine& engine, const QString& serial);

} // namespace coretest
