#pragma once
// The iPhone engine: runs the device tool's one-shot commands, and lends the developer tunnel (DeviceTunnel) and the
// live session (DeviceSession) the device tool, the mover and its helper processes. One instance, on the main thread.
#include "app/core/engines/device_engine_interface.h"
#include "app/core/engines/device_engine_timings.h"
#include "app/core/engines/device_session.h"
#include "app/core/engines/device_tunnel.h"
#include "app/core/engines/engine_clock.h"
#include "app/core/engines/helper_lookup.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillo {

struct DeviceEngineOptions {
    DeviceEngineTimings timings;
    // What a helper lookup sees; read afresh for every lookup.
    std::function<HelperSearch()> helperSearch = &HelperSearch::fromProcess;
    // Working directory of every child process; created when missing.
    std::function<QString()> workingDirectory = &DeviceEngineOptions::defaultWorkingDirectory;
    // Measures every time-out, grace and wait of the timings (not the polls).
    std::shared_ptr<EngineClock> clock = systemClock();
    // The program and leading arguments that keep the tunnel process as their child (see tunnel_keeper.h), so a
    // crash of the app leaves the mover's stop its tunnel; empty runs the tunnel directly.
    QStringList tunnelKeeper;

    // "Quillo/Device" in the user's application data folder.
    static QString defaultWorkingDirectory();
};

class DeviceEngine : public QObject, public DeviceEngineInterface, private TunnelNeeds, private SessionNeeds {
    Q_OBJECT
public:
    explicit DeviceEngine(DeviceEngineOptions options = {}, QObject* parent = nullptr);
    ~DeviceEngine() override;

    bool isAvailable() const override { return m_binary.has_value(); }
    QString helperRefusals() const override;
    QString version() const override { return m_version; }
    std::optional<QString> binary() const { return m_binary; }
    DeviceTunnel& tunnel() override { return m_tunnel; }
    const DeviceTunnel& tunnel() const { return m_tunnel; }
    DeviceSession& session() { return m_session; }
    const DeviceSession& session() const { return m_session; }

    QCoro::Task<void> loadVersion() override;
    QCoro::Task<QList<ListedDevice>> listDevices() override;
    QCoro::Task<QString> deviceName(QString udid) override;
    QCoro::Task<bool> developerMode(QString udid) override;
    QCoro::Task<void> pair(QString udid) override;
    QCoro::Task<void> revealDeveloperMode(QString udid) override;
    QCoro::Task<void> enableDeveloperMode(QString udid) override;

    // ---- the live session (DeviceSession) ------------------------------------------------------------------------
    QCoro::Task<void> startSimulation(QString udid, double latitude, double longitude) override
    {
        return m_session.start(udid, latitude, longitude);
    }
    bool liveChannelOpen() const override { return m_session.state().liveChannelOpen(); }
    [[nodiscard]] bool writeLive(double latitude, double longitude) override
    {
        return m_session.state().writeLive(latitude, longitude);
    }
    QCoro::Task<bool> stopSimulation() override { return m_session.stop(); }
    // The session's stop, the wait for every process still stopping the phone, then the tunnel's end.
    QCoro::Task<void> shutdown() override;
    EngineHealth health() const override { return m_session.health(); }

private:
    // ---- what the tunnel and the session need ---------------------------------------------------------------------
    const std::optional<QString>& deviceTool() const override { return m_binary; }
    QCoro::Task<QString> run(QStringList arguments, std::chrono::milliseconds timeout) override;
    QProcess* newHelperProcess() override;
    QCoro::Task<void> awaitFinishing() override { return m_session.awaitFinishing(); }
    // Keeps the lookup's refusals for helperRefusals().
    std::optional<QString> lookUpMover() override;

    QString preparedWorkingDirectory() const;

    DeviceEngineOptions m_options;
    std::optional<QString> m_binary;
    QStringList m_deviceToolRefusals;
    QStringList m_moverRefusals; // of the latest mover lookup
    QString m_version;
    DeviceTunnel m_tunnel{*this, m_options.timings, m_options.clock, m_options.tunnelKeeper};
    DeviceSession m_session{*this, m_options.timings, m_options.clock};
};

} // namespace quillo
