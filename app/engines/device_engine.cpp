/*
 * Runs the resolved device helper as a child process for each command and turns a failed start, a
 * time-out or the output into a result or an EngineError. Each command builds its arguments, calls
 * run with its own time-out from the options' timings, and parses the text. retire schedules a
 * terminate for a lingering process, and the destructor kills any children still running.
 */
#include "app/engines/device_engine.h"

#include "app/engines/device_output.h"
#include "app/engines/engine_error.h"
#include "app/engines/process_runner.h"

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
    m_binary = resolveDeviceTool(m_options.helperSearch());
}

// Normally shutdown() has ended everything. Whatever still runs is a child of the engine and must not
// outlive it: kill it quietly rather than leave it to QProcess's warning in its destructor.
DeviceEngine::~DeviceEngine()
{
    for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Disconnecting first keeps signals from a dying process from reaching slots of an engine
        // that is being destroyed.
        process->disconnect(this);
        if (isRunning(process)) {
            process->kill();
            // Waits at most one second per process, so destroying the engine cannot hang on a
            // child.
            process->waitForFinished(1000);
        }
    }
}

QString DeviceEngine::preparedWorkingDirectory() const
{
    const QString folder = m_options.workingDirectory();
    QDir().mkpath(folder); // a failure shows up as a launch failure
    return folder;
}

void DeviceEngine::configure(QProcess& process) const
{
    process.setWorkingDirectory(preparedWorkingDirectory());
}

QCoro::Task<QString> DeviceEngine::run(QStringList arguments, std::chrono::milliseconds timeout)
{
    // Without a resolved binary, every command fails at once with missingBinary and no process is
    // started.
    if (!m_binary) {
        throw EngineError::missingBinary();
    }
    // The working folder is created again on each run, so a folder removed while the app runs
    // comes back.
    const ChildOptions options{timeout, m_options.timings.killGrace, true, preparedWorkingDirectory(), m_options.clock};
    const ChildRun run = co_await runChild(*m_binary, arguments, options);
    // A failed start is reported first, then a time-out, and only after both is the output
    // examined.
    if (!run.started) {
        throw EngineError::failed(run.startError);
    }
    if (run.timedOut) {
        throw EngineError::timedOut();
    }
    const QString text = decodeUtf8OrEmpty(run.output);
    if (run.succeeded()) {
        co_return text;
    }
    // A failing run that printed something reports a summary of that output; a silent one gets a
    // fixed message.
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
    // The engine may be destroyed while the helper runs, and the guard keeps m_version from being
    // written on a dead object.
    QPointer<DeviceEngine> self(this);
    std::optional<QString> found;
    try {
        const QStringList arguments{QStringLiteral("version")};
        found = versionFrom(co_await run(arguments, m_options.timings.versionTimeout));
    } catch (const EngineError&) {
        co_return; // the version stays as it was
    }
    // Output with no recognizable version also leaves m_version unchanged, because found stays
    // empty.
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
    // A run that succeeds but prints no recognizable name still fails, with a summary of what it
    // printed.
    if (auto name = deviceNameFrom(output)) {
        co_return *name;
    }
    throw EngineError::failed(summarizeOutput(output));
}

QCoro::Task<bool> DeviceEngine::developerMode(QString udid)
{
    const QStringList arguments{QStringLiteral("devmode"), QStringLiteral("get"), QStringLiteral("--udid=") + udid};
    const QString output = co_await run(arguments, m_options.timings.developerModeTimeout);
    if (auto enabled = developerModeFrom(output)) {
        co_return *enabled;
    }
    throw EngineError::failed(summarizeOutput(output));
}

QCoro::Task<void> DeviceEngine::pair(QString udid)
{
    const QStringList arguments{QStringLiteral("pair"), QStringLiteral("--udid=") + udid};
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

EngineHealth DeviceEngine::health() const
{
    EngineHealth report;
    // Alive needs all three: the holder process is running, the connection is confirmed and no end
    // is recorded. For example, a holder that ended after being confirmed, without the end being
    // intended, reports droppedUnexpectedly.
    report.alive = isRunning(m_state.holder) && m_state.confirmed && !m_state.ended;
    report.confirmed = m_state.confirmed;
    report.droppedUnexpectedly = m_state.ended && m_state.confirmed && !m_state.intentional;
    report.technical = m_state.technical();
    return report;
}

void DeviceEngine::retire(QPointer<QProcess> process, std::chrono::milliseconds wait)
{
    // Nothing is scheduled for a process that has already ended or been deleted.
    if (!isRunning(process)) {
        return;
    }
    const auto grace = m_options.timings.killGrace;
    // The handle lives as long as the process, like the kill that may follow.
    QObject* handle = m_options.clock
                          ->after(wait, process.data(),
                                  [process, grace, clock = m_options.clock] {
                                      // The process is checked again when the wait ends, because
                                      // it may have finished or been deleted in the meantime.
                                      if (isRunning(process)) {
                                          process->terminate();
                                          killIfStillRunningAfter(process, grace, clock);
                                      }
                                  })
                          .release();
    // After release, nothing owns the handle; parenting it to the process deletes it together with
    // the process.
    handle->setParent(process.data());
}

} // namespace quillo
