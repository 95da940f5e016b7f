/*
 * Runs the device tool's one-shot commands and lends the tunnel and the session the engine's
 * helpers. Every command builds its arguments and goes through run(). run() launches the device
 * tool in the prepared working directory with that command's time-out. A failed start, a time-out,
 * over-long output or a failed exit becomes an EngineError. The parsers from device_output then
 * read the returned text. The device tool is resolved once in the constructor and the mover on
 * each lookup, and their refusals are joined for display. shutdown() stops the session first, then
 * waits for it, and ends the tunnel last.
 */
#include "app/core/engines/device_engine.h"

#include "app/core/engines/device_output.h"
#include "app/core/engines/engine_error.h"
#include "app/core/engines/process_runner.h"

#include <QDir>
#include <QStandardPaths>

namespace quillo {

QString DeviceEngineOptions::defaultWorkingDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Quillo/Device"));
}

DeviceEngine::DeviceEngine(DeviceEngineOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // Looked up once: a tool installed later is found after a relaunch.
    const HelperChoice tool = resolveDeviceTool(m_options.helperSearch());
    m_binary = tool.path;
    m_deviceToolRefusals = tool.refusals;
}

QString DeviceEngine::helperRefusals() const
{
    // Device-tool refusals come first, then those of the latest mover lookup; the result is empty
    // when both lists are empty.
    return (m_deviceToolRefusals + m_moverRefusals).join(QLatin1Char('\n'));
}

std::optional<QString> DeviceEngine::lookUpMover()
{
    const HelperChoice mover = resolveMover(m_options.helperSearch());
    // Replaces the previous refusals rather than adding to them.
    m_moverRefusals = mover.refusals;
    return mover.path;
}

// Normally shutdown() has ended everything. A session process that still runs may be stopping the phone: it
// is let go to finish by itself (its input closes, and it is interrupted), never killed; the tunnel it stops
// through is let go with it, and its keeper ends it once that stop is through. A tunnel nothing needs any more is
// ended here.
DeviceEngine::~DeviceEngine()
{
    // Taken before the loop so the tunnel can be told apart from the helpers and handed to
    // m_tunnel.leave instead.
    QProcess* tunnel = m_tunnel.process();
    bool sessionStillStopping = false;
    for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Disconnecting first keeps the engine's and the session's slots from running when a
        // process finishes after the engine is gone.
        process->disconnect(this);
        process->disconnect(&m_session);
        if (process == tunnel || !isRunning(process)) {
            continue;
        }
        // Only helper processes are released. One that still runs marks a stop in progress, and
        // leave() is told so.
        interruptProcess(process);
        if (auto* helper = qobject_cast<HelperProcess*>(process)) {
            helper->release();
            sessionStillStopping = true;
        }
    }
    m_tunnel.leave(sessionStillStopping);
}

QString DeviceEngine::preparedWorkingDirectory() const
{
    const QString folder = m_options.workingDirectory();
    QDir().mkpath(folder); // a failure shows up as a launch failure
    return folder;
}

QProcess* DeviceEngine::newHelperProcess()
{
    // Every helper is a direct child of the engine, which is how the destructor finds them with
    // findChildren.
    auto* process = new HelperProcess(this);
    process->setWorkingDirectory(preparedWorkingDirectory());
    return process;
}

QCoro::Task<QString> DeviceEngine::run(QStringList arguments, std::chrono::milliseconds timeout)
{
    // Without a device tool, every command fails at once, before any process starts.
    if (!m_binary) {
        throw EngineError::missingBinary();
    }
    // The per-command time-out and the shared kill grace are both measured on the injected clock.
    const ChildOptions options{timeout, m_options.timings.killGrace, true, preparedWorkingDirectory(), m_options.clock};
    const ChildRun run = co_await runChild(*m_binary, arguments, options);
    if (!run.started) {
        throw EngineError::failed(run.startError);
    }
    if (run.timedOut) {
        throw EngineError::timedOut();
    }
    if (run.outputTooLong) {
        throw EngineError::failed(QStringLiteral("The device helper's answer was too long."));
    }
    const QString text = decodeUtf8OrEmpty(run.output);
    if (run.succeeded()) {
        co_return text;
    }
    // On a failed exit, any output is condensed by summarizeOutput into the error message; silent
    // output gives a generic message.
    if (!text.isEmpty()) {
        throw EngineError::failed(summarizeOutput(text));
    }
    throw EngineError::failed(QStringLiteral("The device helper stopped unexpectedly."));
}

QCoro::Task<void> DeviceEngine::loadVersion()
{
    if (!m_binary) {
        co_return;
    }
    // Detects the engine being destroyed while the command runs; the version is then not written.
    QPointer<DeviceEngine> self(this);
    std::optional<QString> found;
    try {
        const QStringList arguments{QStringLiteral("version")};
        found = versionFrom(co_await run(arguments, m_options.timings.versionTimeout));
    } catch (const EngineError&) {
        co_return; // the version stays as it was
    }
    // found stays empty when the output carries no version text, which also keeps the old version.
    if (self && found) {
        m_version = *found;
    }
}

QCoro::Task<QList<ListedDevice>> DeviceEngine::listDevices()
{
    const QStringList arguments{QStringLiteral("list"), QStringLiteral("--details")};
    const QString output = co_await run(arguments, m_options.timings.listTimeout);
    co_return parseDevices(output);
}

QCoro::Task<QString> DeviceEngine::deviceName(QString udid)
{
    const QStringList arguments{QStringLiteral("devicename"), QStringLiteral("--udid=") + udid};
    const QString output = co_await run(arguments, m_options.timings.nameTimeout);
    if (auto name = deviceNameFrom(output)) {
        co_return *name;
    }
    // Output that succeeded but holds no usable name still fails, carrying the summarized output.
    throw EngineError::failed(summarizeOutput(output));
}

QCoro::Task<bool> DeviceEngine::developerMode(QString udid)
{
    const QStringList arguments{QStringLiteral("devmode"), QStringLiteral("get"), QStringLiteral("--udid=") + udid};
    const QString output = co_await run(arguments, m_options.timings.developerModeTimeout);
    if (auto enabled = developerModeFrom(output)) {
        co_return *enabled;
    }
    // Output without a boolean DeveloperModeEnabled field fails the same way.
    throw EngineError::failed(summarizeOutput(output));
}

QCoro::Task<void> DeviceEngine::pair(QString udid)
{
    const QStringList arguments{QStringLiteral("pair"), QStringLiteral("--udid=") + udid};
    // Only a successful exit matters; the output is discarded.
    co_await run(arguments, m_options.timings.pairTimeout);
}

QCoro::Task<void> DeviceEngine::revealDeveloperMode(QString udid)
{
    const QStringList arguments{QStringLiteral("devmode"), QStringLiteral("reveal"), QStringLiteral("--udid=") + udid};
    co_await run(arguments, m_options.timings.revealTimeout);
}

QCoro::Task<void> DeviceEngine::enableDeveloperMode(QString udid)
{
    const QStringList arguments{QStringLiteral("devmode"), QStringLiteral("enable"), QStringLiteral("--udid=") + udid};
    co_await run(arguments, m_options.timings.enableTimeout);
}

QCoro::Task<void> DeviceEngine::shutdown()
{
    QPointer<DeviceEngine> self(this);
    // Each await may outlive the engine, and the guard ends the sequence once it is gone. The
    // tunnel is ended last because a stopping session may still go through it.
    co_await m_session.stop();
    if (!self) {
        co_return;
    }
    co_await m_session.awaitFinishing();
    if (!self) {
        co_return;
    }
    co_await m_tunnel.shutdown();
}

} // namespace quillo
