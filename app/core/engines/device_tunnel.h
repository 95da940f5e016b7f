#pragma once
// The developer tunnel: a long-running device-tool process that the iPhone engine starts once for a phone and reuses,
// with the information port it answers on and its output so far. A tunnel already listening on the port is adopted;
// after a failure that points at the tunnel, the next one runs on the other port. The session's processes, which
// reach the phone through the tunnel, are the engine's (TunnelNeeds).
#include "app/core/engines/device_engine_timings.h"
#include "app/core/engines/engine_clock.h"
#include "app/core/engines/tunnel_endpoint.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace quillo {

inline constexpr int primaryTunnelInfoPort = 28100;
inline constexpr int alternateTunnelInfoPort = 28110;

// What the tunnel needs of its engine.
class TunnelNeeds {
public:
    // The device tool, when one was found.
    virtual const std::optional<QString>& deviceTool() const = 0;
    // One device-tool command to its end: its merged output, or an EngineError.
    virtual QCoro::Task<QString> run(QStringList arguments, std::chrono::milliseconds timeout) = 0;
    // A helper process of the engine in its working directory, not yet started; whether it ends with the app is the
    // caller's to say.
    virtual QProcess* newHelperProcess() = 0;
    // Waits until every session process asked to stop has ended: while one still stops the phone it needs the
    // tunnel.
    virtual QCoro::Task<void> awaitFinishing() = 0;

protected:
    ~TunnelNeeds() = default;
};

class DeviceTunnel final : public QObject {
    Q_OBJECT

public:
    // `keeper` is the program and leading arguments that keep the tunnel process as their child (see
    // tunnel_keeper.h); empty runs the tunnel directly.
    DeviceTunnel(TunnelNeeds& engine, const DeviceEngineTimings& timings, std::shared_ptr<EngineClock> clock,
                 QStringList keeper);

    // A running tunnel's endpoint for the phone: the one already running, one found listening on the port, or a
    // new one started and negotiated.
    QCoro::Task<TunnelEndpoint> ensure(QString udid);
    // What "tunnel ls" on the port says of the phone; none when it says nothing or fails.
    QCoro::Task<std::optional<TunnelEndpoint>> endpointOn(int port, QString udid);
    // Ends the tunnel and switches to the other port.
    QCoro::Task<void> recycle();
    // The quit's last step, once no session process needs the tunnel: interrupted, then ended.
    QCoro::Task<void> shutdown();
    // The engine goes while the tunnel may run: a session still stopping the phone keeps it (its keeper ends it
    // once that stop is through); else it is killed.
    void leave(bool sessionStillStopping);

    // The tunnel process, the information port it answers on, and its output.
    QProcess* process() const { return m_process; }
    std::optional<int> infoPort() const { return m_infoPort; }
    const QString& output() const { return m_output; }
    // The port a new tunnel listens on.
    int port() const { return m_port; }

private:
    QCoro::Task<void> terminate();
    // A new tunnel process for the phone, its output kept as it comes; not yet started.
    QProcess* newProcess(const QString& udid);
    // The started tunnel's endpoint once it has negotiated, within the tunnel's time to get ready.
    QCoro::Task<TunnelEndpoint> awaitReady(QPointer<QProcess> tunnel, QString udid);

    TunnelNeeds& m_engine;
    const DeviceEngineTimings& m_timings;
    std::shared_ptr<EngineClock> m_clock;
    QStringList m_keeper;
    QPointer<QProcess> m_process;
    std::optional<int> m_infoPort;
    QString m_output;
    int m_port = primaryTunnelInfoPort;
};

} // namespace quillo
