#pragma once
// The iPhone engine: runs the device tool and the location mover as child processes, keeps the developer
// tunnel open (DeviceTunnel), feeds live positions and reports the channel's health. One instance, on the main thread.
#include "app/core/engines/device_engine_interface.h"
#include "app/core/engines/device_engine_timings.h"
#include "app/core/engines/device_tunnel.h"
#include "app/core/engines/engine_clock.h"
#include "app/core/engines/engine_state.h"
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

class DeviceEngine : public QObject, public DeviceEngineInterface, private TunnelNeeds {
    Q_OBJECT
public:
    explicit DeviceEngine(DeviceEngineOptions options = {}, QObject* parent = nullptr);
    ~DeviceEngine() override;

    bool isAvailable() const override { return m_binary.has_value(); }
    QString helperRefusals() const override;
    QString version() const override { return m_version; }
    std::optional<QString> binary() const { return m_binary; }
    DeviceTunnel& tunnel() { return m_tunnel; }
    const DeviceTunnel& tunnel() const { return m_tunnel; }
    EngineState& state() { return m_state; }
    const EngineState& state() const { return m_state; }

    QCoro::Task<void> loadVersion() override;
    QCoro::Task<QList<ListedDevice>> listDevices() override;
    QCoro::Task<QString> deviceName(QString udid) override;
    QCoro::Task<bool> developerMode(QString udid) override;
    QCoro::Task<void> pair(QString udid) override;
    QCoro::Task<void> revealDeveloperMode(QString udid) override;
    QCoro::Task<void> enableDeveloperMode(QString udid) override;

    QCoro::Task<void> startSimulation(QString udid, double latitude, double longitude) override;
    bool liveChannelOpen() const override { return m_state.liveChannelOpen(); }
    [[nodiscard]] bool writeLive(double latitude, double longitude) override
    {
        return m_state.writeLive(latitude, longitude);
    }
    QCoro::Task<bool> stopSimulation() override;
    QCoro::Task<void> shutdown() override;
    EngineHealth health() const override;

    // The two paths of a start: the mover with a live input, or the device tool holding one location.
    QCoro::Task<void> startLive(QString udid, double latitude, double longitude);
    QCoro::Task<void> startFixed(QString udid, double latitude, double longitude);

private:
    // ---- what the tunnel needs ----------------------------------------------------------------------------------
    const std::optional<QString>& deviceTool() const override { return m_binary; }
    QCoro::Task<QString> run(QStringList arguments, std::chrono::milliseconds timeout) override;
    QProcess* newHelperProcess() override;
    QCoro::Task<void> awaitFinishing() override;

    QString preparedWorkingDirectory() const;
    // The tunnel's endpoint, with any earlier session ended.
    QCoro::Task<TunnelEndpoint> prepareSession(QString udid);
    QProcess* newSessionProcess(const QString& program, const QStringList& arguments);
    // Starts a start's own session process: fails the start when it cannot be launched, or when a stop or a newer
    // start took the session over meanwhile (the process is then asked to stop).
    QCoro::Task<void> launchSession(QPointer<QProcess> own, QIODevice::OpenMode mode, quint64 request);
    QCoro::Task<void> awaitConfirmation(QPointer<QProcess> process, bool hasInput, quint64 request);
    // Ends the session's process; the stop of `stopSimulation()` and the first step of every start. True when
    // the process confirmed the stop.
    QCoro::Task<bool> endSession();
    // A stop or a newer start came after the start of this request number and took the session over.
    bool overtakenSince(quint64 request) const { return m_sessionRequests != request; }
    // Gives up a start's own process: the state forgets it only while it is still the session's.
    void releaseOwn(const QPointer<QProcess>& process);
    // After a failed start that followed a confirmed channel: the channel counts as dropped.
    void markChannelLost(const QString& reason);
    // A session process asked to stop (its input closed, and interrupted when `interrupt`) winds down on its own;
    // it stays a child of the engine until it ends, and only the guard against a hung one ever kills it.
    void letFinish(const QPointer<QProcess>& process, bool interrupt);
    // The mover as a start finds it now; keeps the lookup's refusals for helperRefusals().
    std::optional<QString> lookUpMover();

    DeviceEngineOptions m_options;
    std::optional<QString> m_binary;
    QStringList m_deviceToolRefusals;
    QStringList m_moverRefusals; // of the latest mover lookup
    QString m_version;
    EngineState m_state;
    // Counts the starts and stops asked for; a start that sees it move on has been overtaken by another
    // request, and its failure says nothing about the session that request left.
    quint64 m_sessionRequests = 0;
    // Session processes asked to stop that may still be stopping the phone.
    QList<QPointer<QProcess>> m_finishing;
    DeviceTunnel m_tunnel{*this, m_options.timings, m_options.clock, m_options.tunnelKeeper};
};

} // namespace quillo
