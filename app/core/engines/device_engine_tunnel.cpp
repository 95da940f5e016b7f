// The developer tunnel: a long-running device-tool process that the engine starts once and reuses.
#include "app/core/engines/device_engine.h"

#include "app/core/engines/device_output.h"
#include "app/core/engines/engine_error.h"
#include "app/core/engines/process_runner.h"

namespace quillo {

// Any failure of the listing command, a time-out included, gives no endpoint instead of an error.
QCoro::Task<std::optional<TunnelEndpoint>> DeviceEngine::tunnelEndpoint(int port, QString udid)
{
    QString output;
    try {
        const QStringList arguments{QStringLiteral("tunnel"), QStringLiteral("ls"),
                                    QStringLiteral("--tunnel-info-port=") + QString::number(port)};
        output = co_await run(arguments, m_options.timings.tunnelListTimeout);
    } catch (const EngineError&) {
        co_return std::nullopt; // no listing is no endpoint; the caller goes on
    }
    co_return parseTunnelList(output, udid, port);
}

// Waits for any session process still stopping before touching the tunnel, since that process may
// still need it. The tunnel is checked again afterwards because it may have exited in the
// meantime.
QCoro::Task<void> DeviceEngine::terminateTunnel()
{
    QPointer<DeviceEngine> self(this);
    QPointer<QProcess> tunnel = m_state.tunnel;
    if (!isRunning(tunnel)) {
        co_return;
    }
    co_await awaitFinishing();
    if (!self || !isRunning(tunnel)) {
        co_return;
    }
    // SIGTERM first, then up to tunnelTerminateWait for the exit, checked every sessionPoll.
    tunnel->terminate();
    co_await waitUntilExit(tunnel, m_options.timings.tunnelTerminateWait, m_options.timings.sessionPoll,
                           m_options.clock);
    // A tunnel that ignores SIGTERM must not hold its port for ever.
    if (isRunning(tunnel)) {
        tunnel->kill();
    }
}

// Tries three sources in order: the recorded tunnel if it runs, on the port it reported or else
// the current one; any tunnel answering on the current port; and a new tunnel started here. After
// every await, the loss of the engine throws shuttingDown.
QCoro::Task<TunnelEndpoint> DeviceEngine::ensureTunnel(QString udid)
{
    QPointer<DeviceEngine> self(this);
    if (isRunning(m_state.tunnel)) {
        auto endpoint = co_await tunnelEndpoint(m_state.tunnelPort.value_or(m_tunnelPort), udid);
        if (!self) {
            throw EngineError::shuttingDown();
        }
        if (endpoint) {
            co_return *endpoint;
        }
    }
    // Also adopts a tunnel already listening on our port that we did not start.
    if (auto endpoint = co_await tunnelEndpoint(m_tunnelPort, udid)) {
        if (!self) {
            throw EngineError::shuttingDown();
        }
        m_state.tunnelPort = endpoint->infoPort;
        co_return *endpoint;
    }
    if (!self) {
        throw EngineError::shuttingDown();
    }
    // A recorded tunnel that runs but didn't answer is ended, so it gives up its port before the
    // new launch.
    co_await terminateTunnel();
    if (!self) {
        throw EngineError::shuttingDown();
    }
    if (!m_binary) {
        throw EngineError::missingBinary();
    }

    QPointer<QProcess> tunnel = newTunnelProcess(udid);
    // A failed launch discards the unstarted process and throws its launch error as the message.
    if (auto launchError = co_await launchProcess(tunnel, QIODevice::ReadWrite)) {
        discardProcess(tunnel);
        throw EngineError::failed(*launchError);
    }
    if (!self) {
        throw EngineError::shuttingDown();
    }
    // Recorded before the wait, so a later call or terminateTunnel still finds it if readiness
    // times out.
    m_state.tunnel = tunnel;
    m_state.tunnelPort = m_tunnelPort;
    co_return co_await awaitTunnelReady(tunnel, udid);
}

QProcess* DeviceEngine::newTunnelProcess(const QString& udid)
{
    // The collected output belongs to one tunnel process, so it starts empty for the new one.
    m_state.tunnelText.clear();
    auto* process = new HelperProcess(this);
    configure(*process);
    const QStringList tunnelCommand{*m_binary,
                                    QStringLiteral("tunnel"),
                                    QStringLiteral("start"),
                                    QStringLiteral("--userspace"),
                                    QStringLiteral("--udid=") + udid,
                                    QStringLiteral("--tunnel-info-port=") + QString::number(m_tunnelPort)};
    // With a keeper such as {"keeper", "--x"}, the program is "keeper" and the arguments are "--x"
    // followed by the whole tunnel command. With no keeper, the device tool is the program.
    const QStringList command = m_options.tunnelKeeper + tunnelCommand;
    process->setProgram(command.first());
    process->setArguments(command.mid(1));
    // A keeper learns that the app is gone from the end of its input (the pipe opened below); a tunnel run directly
    // ends with the app.
    if (m_options.tunnelKeeper.isEmpty()) {
        endWithTheApp(*process);
    }
    // Merged channels put error messages in the same text that awaitTunnelReady scans and
    // summarizes.
    process->setProcessChannelMode(QProcess::MergedChannels);
    const auto readTunnel = [this, process] {
        if (auto text = decodeUtf8(process->readAll())) {
            m_state.appendTunnel(*text);
        }
    };
    connect(process, &QProcess::readyReadStandardOutput, this, readTunnel);
    // Output still buffered at exit is read before the process is scheduled for deletion.
    connect(process, &QProcess::finished, this, [readTunnel, process] {
        readTunnel();
        process->deleteLater();
    });
    return process;
}

// Checks the collected output every tunnelPoll until tunnelReady elapses. An exit before then
// fails with the summarized output, and a reported info port replaces the recorded one. Once the
// negotiated line appears, the tunnel listing is queried on each pass until it yields an endpoint.
QCoro::Task<TunnelEndpoint> DeviceEngine::awaitTunnelReady(QPointer<QProcess> tunnel, QString udid)
{
    QPointer<DeviceEngine> self(this);
    ClockDeadline deadline(m_options.clock, m_options.timings.tunnelReady);
    while (!deadline.expired()) {
        if (!isRunning(tunnel)) {
            throw EngineError::failed(summarizeOutput(m_state.tunnelText));
        }
        if (auto reported = tunnelInfoPortIn(m_state.tunnelText)) {
            m_state.tunnelPort = *reported;
        }
        // Until the output reports a port, the port the process was launched with is used.
        const int port = m_state.tunnelPort.value_or(m_tunnelPort);
        if (m_state.tunnelText.contains(QLatin1String("userspace tunnel negotiated"))) {
            auto endpoint = co_await tunnelEndpoint(port, udid);
            if (!self) {
                throw EngineError::shuttingDown();
            }
            if (endpoint) {
                m_state.tunnelPort = endpoint->infoPort;
                co_return *endpoint;
            }
        }
        co_await deadline.pause(m_options.timings.tunnelPoll);
        if (!self) {
            throw EngineError::shuttingDown();
        }
    }
    // The tunnel stays recorded: the next start either finds its endpoint or replaces it.
    throw EngineError::timedOut();
}

// Ends and forgets the tunnel, then switches the launch port: primary becomes alternate, and any
// other value becomes primary, so the next ensureTunnel starts on the other port.
QCoro::Task<void> DeviceEngine::recycleTunnel()
{
    QPointer<DeviceEngine> self(this);
    co_await terminateTunnel();
    if (!self) {
        co_return;
    }
    m_state.tunnel.clear();
    m_state.tunnelPort.reset();
    m_tunnelPort = m_tunnelPort == primaryTunnelInfoPort ? alternateTunnelInfoPort : primaryTunnelInfoPort;
}

} // namespace quillo
