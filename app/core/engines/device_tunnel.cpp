/*
 * Keeps the tunnel that session processes reach the phone through. `ensure` reuses the running
 * tunnel's endpoint, adopts one already listening on the current port, or starts a new tunnel
 * process and polls its merged output until it reports a negotiated userspace tunnel and a listing
 * shows an endpoint. Every endpoint is read back with "tunnel ls" against an info port:
 * `m_infoPort` holds the port a tunnel reported, and `m_port` is the fallback. `terminate`,
 * `shutdown` and `leave` end or give up the process. `recycle` also switches `m_port` between the
 * primary and alternate ports.
 */
#include "app/core/engines/device_tunnel.h"

#include "app/core/engines/device_output.h"
#include "app/core/engines/engine_error.h"
#include "app/core/engines/process_runner.h"

#include <utility>

namespace quillo {

DeviceTunnel::DeviceTunnel(TunnelNeeds& engine, const DeviceEngineTimings& timings, std::shared_ptr<EngineClock> clock,
                           QStringList keeper)
    : m_engine(engine)
    , m_timings(timings)
    , m_clock(std::move(clock))
    , m_keeper(std::move(keeper))
{}

// Any EngineError from the listing run, including its timeout, becomes "no endpoint". Otherwise
// the parse picks the first tunnel for the udid that has an address and a service-discovery port.
QCoro::Task<std::optional<TunnelEndpoint>> DeviceTunnel::endpointOn(int port, QString udid)
{
    QString output;
    try {
        const QStringList arguments{QStringLiteral("tunnel"), QStringLiteral("ls"),
                                    QStringLiteral("--tunnel-info-port=") + QString::number(port)};
        output = co_await m_engine.run(arguments, m_timings.tunnelListTimeout);
    } catch (const EngineError&) {
        co_return std::nullopt; // no listing is no endpoint; the caller goes on
    }
    co_return parseTunnelList(output, udid, port);
}

QCoro::Task<void> DeviceTunnel::terminate()
{
    QPointer<DeviceTunnel> self(this);
    QPointer<QProcess> tunnel = m_process;
    if (!isRunning(tunnel)) {
        co_return;
    }
    // Session processes asked to stop may still be stopping the phone through this tunnel, so they
    // get to end first. The tunnel or this object may have gone during that wait, which the next
    // check covers.
    co_await m_engine.awaitFinishing();
    if (!self || !isRunning(tunnel)) {
        co_return;
    }
    tunnel->terminate();
    co_await waitUntilExit(tunnel, m_timings.tunnelTerminateWait, m_timings.sessionPoll, m_clock);
    // A tunnel that ignores SIGTERM must not hold its port for ever.
    if (isRunning(tunnel)) {
        tunnel->kill();
    }
}

QCoro::Task<TunnelEndpoint> DeviceTunnel::ensure(QString udid)
{
    QPointer<DeviceTunnel> self(this);
    if (isRunning(m_process)) {
        // The running tunnel is asked on the port it reported, or on `m_port` when none was
        // recorded.
        auto endpoint = co_await endpointOn(m_infoPort.value_or(m_port), udid);
        if (!self) {
            throw EngineError::shuttingDown();
        }
        if (endpoint) {
            co_return *endpoint;
        }
    }
    // Also adopts a tunnel already listening on our port that we did not start.
    if (auto endpoint = co_await endpointOn(m_port, udid)) {
        if (!self) {
            throw EngineError::shuttingDown();
        }
        m_infoPort = endpoint->infoPort;
        co_return *endpoint;
    }
    if (!self) {
        throw EngineError::shuttingDown();
    }
    // Neither listing found an endpoint, so any recorded tunnel process is ended before a new one
    // claims the port.
    co_await terminate();
    if (!self) {
        throw EngineError::shuttingDown();
    }
    if (!m_engine.deviceTool()) {
        throw EngineError::missingBinary();
    }

    // `newProcess` clears `m_output`, so the readiness checks below only see the new tunnel's own
    // output.
    QPointer<QProcess> tunnel = newProcess(udid);
    if (auto launchError = co_await launchProcess(tunnel, QIODevice::ReadWrite)) {
        discardProcess(tunnel);
        throw EngineError::failed(*launchError);
    }
    if (!self) {
        throw EngineError::shuttingDown();
    }
    m_process = tunnel;
    // Stays `m_port` until the tunnel's log or its listing reports another port.
    m_infoPort = m_port;
    co_return co_await awaitReady(tunnel, udid);
}

QProcess* DeviceTunnel::newProcess(const QString& udid)
{
    m_output.clear();
    QProcess* process = m_engine.newHelperProcess();
    const QStringList tunnelCommand{
        *m_engine.deviceTool(),           QStringLiteral("tunnel"),
        QStringLiteral("start"),          QStringLiteral("--userspace"),
        QStringLiteral("--udid=") + udid, QStringLiteral("--tunnel-info-port=") + QString::number(m_port)};
    // A non-empty keeper is the program, and the device tool's tunnel command becomes its
    // arguments. With no keeper, the device tool itself runs.
    const QStringList command = m_keeper + tunnelCommand;
    process->setProgram(command.first());
    process->setArguments(command.mid(1));
    // A keeper learns that the app is gone from the end of its input (the pipe opened below); a tunnel run directly
    // ends with the app.
    if (m_keeper.isEmpty()) {
        endWithTheApp(*process);
    }
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Output accumulates in `m_output`, capped by `capKeptOutput`. `awaitReady` scans this text
    // for the port and the negotiation line.
    const auto readTunnel = [this, process] {
        if (auto text = decodeUtf8(process->readAll())) {
            m_output += *text;
            capKeptOutput(m_output);
        }
    };
    connect(process, &QProcess::readyReadStandardOutput, this, readTunnel);
    connect(process, &QProcess::finished, this, [readTunnel, process] {
        readTunnel();
        process->deleteLater();
    });
    return process;
}

QCoro::Task<TunnelEndpoint> DeviceTunnel::awaitReady(QPointer<QProcess> tunnel, QString udid)
{
    QPointer<DeviceTunnel> self(this);
    ClockDeadline deadline(m_clock, m_timings.tunnelReady);
    while (!deadline.expired()) {
        // A tunnel that exits before it is ready fails the ensure with its condensed output.
        if (!isRunning(tunnel)) {
            throw EngineError::failed(summarizeOutput(m_output));
        }
        // A later report overrides an earlier one, so the last port logged wins.
        if (auto reported = tunnelInfoPortIn(m_output)) {
            m_infoPort = *reported;
        }
        const int port = m_infoPort.value_or(m_port);
        // The listing is only tried after the negotiation line. A listing that still shows no
        // endpoint falls through to another poll after `tunnelPoll`.
        if (m_output.contains(QLatin1String("userspace tunnel negotiated"))) {
            auto endpoint = co_await endpointOn(port, udid);
            if (!self) {
                throw EngineError::shuttingDown();
            }
            if (endpoint) {
                m_infoPort = endpoint->infoPort;
                co_return *endpoint;
            }
        }
        co_await deadline.pause(m_timings.tunnelPoll);
        if (!self) {
            throw EngineError::shuttingDown();
        }
    }
    // The tunnel stays recorded: the next start either finds its endpoint or replaces it.
    throw EngineError::timedOut();
}

QCoro::Task<void> DeviceTunnel::recycle()
{
    QPointer<DeviceTunnel> self(this);
    co_await terminate();
    if (!self) {
        co_return;
    }
    m_process.clear();
    m_infoPort.reset();
    // For example, the primary port becomes the alternate one, and any other value, the alternate
    // included, becomes the primary.
    m_port = m_port == primaryTunnelInfoPort ? alternateTunnelInfoPort : primaryTunnelInfoPort;
}

QCoro::Task<void> DeviceTunnel::shutdown()
{
    QPointer<DeviceTunnel> self(this);
    QPointer<QProcess> tunnel = m_process;
    // The tunnel is interrupted first. Only one still running after `tunnelShutdownWait` is
    // terminated, and a kill is then scheduled after `killGrace` rather than awaited.
    if (isRunning(tunnel)) {
        interruptProcess(tunnel);
        co_await waitUntilExit(tunnel, m_timings.tunnelShutdownWait, m_timings.sessionPoll, m_clock);
        if (isRunning(tunnel)) {
            tunnel->terminate();
            killIfStillRunningAfter(tunnel, m_timings.killGrace, m_clock);
        }
    }
    if (self) {
        m_process.clear();
    }
}

void DeviceTunnel::leave(bool sessionStillStopping)
{
    QProcess* tunnel = m_process;
    if (!tunnel) {
        return;
    }
    // After this, the tunnel's later output and its end no longer reach this object or its buffer.
    tunnel->disconnect(this);
    if (!isRunning(tunnel)) {
        return;
    }
    auto* helper = qobject_cast<HelperProcess*>(tunnel);
    // While a session is still stopping the phone, a tunnel that is a HelperProcess is released
    // instead of killed. Any other running tunnel is killed and given up to one second to finish.
    if (sessionStillStopping && helper) {
        helper->release();
    } else {
        tunnel->kill();
        tunnel->waitForFinished(1000);
    }
}

} // namespace quillo
