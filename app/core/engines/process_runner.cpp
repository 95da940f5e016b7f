#include "app/core/engines/process_runner.h"

#include <QCoroSignal>
#include <QStringDecoder>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace quillo {

namespace {

// Started/failed/finished arrive as signals; the coroutine waits on one Wakeup and re-reads these flags.
struct ProcessWatch {
    bool started = false;
    bool failedToStart = false;
    bool finished = false;
    Wakeup wakeup;
};

} // namespace

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

QString decodeUtf8OrEmpty(const QByteArray& bytes)
{
    return decodeUtf8(bytes).value_or(QString());
}

bool isRunning(const QProcess* process)
{
    return process != nullptr && process->state() != QProcess::NotRunning;
}

void interruptProcess(QProcess* process)
{
    if (isRunning(process) && process->processId() > 0) {
        ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    }
}

void killIfStillRunningAfter(QPointer<QProcess> process, std::chrono::milliseconds grace,
                             const std::shared_ptr<EngineClock>& clock)
{
    if (!isRunning(process)) {
        return;
    }
    // The handle lives as long as the process: the kill is called off when the process goes first.
    QObject* handle = clock
                          ->after(grace, process.data(),
                                  [process] {
                                      if (isRunning(process)) {
                                          process->kill();
                                      }
                                  })
                          .release();
    handle->setParent(process.data());
}

QCoro::Task<bool> waitUntilExit(QPointer<QProcess> process, std::chrono::milliseconds timeout,
                                std::chrono::milliseconds poll, std::shared_ptr<EngineClock> clock)
{
    ClockDeadline deadline(clock, timeout);
    while (!deadline.expired()) {
        if (!isRunning(process)) {
            co_return true;
        }
        co_await deadline.pause(poll);
    }
    co_return !isRunning(process);
}

ClockDeadline::ClockDeadline(const std::shared_ptr<EngineClock>& clock, std::chrono::milliseconds timeout)
    : m_timer(clock->after(timeout, &m_wakeup, [this] {
        m_expired = true;
        m_wakeup.fire();
    }))
{}

QCoro::Task<> ClockDeadline::pause(std::chrono::milliseconds poll)
{
    if (!m_expired) {
        co_await qCoro(&m_wakeup, &Wakeup::fired, poll);
    }
}

void endWithTheApp(QProcess& process)
{
    const pid_t app = ::getpid();
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([app] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The app may have died before the request took hold, and then no signal would ever come.
        if (::getppid() != app) {
            ::_exit(127);
        }
    });
}

void HelperProcess::release()
{
    // No signal: a state that says "ended" keeps the destructor from killing the child.
    disconnect();
    setProcessState(QProcess::NotRunning);
}

void discardProcess(const QPointer<QProcess>& process)
{
    if (process) {
        process->deleteLater();
    }
}

QCoro::Task<std::optional<QString>> launchProcess(QPointer<QProcess> process, QIODevice::OpenMode mode)
{
    auto watch = std::make_unique<ProcessWatch>();
    ProcessWatch* w = watch.get();
    auto startedConnection = QObject::connect(process.data(), &QProcess::started, &w->wakeup, [w] {
        w->started = true;
        w->wakeup.fire();
    });
    auto errorConnection =
        QObject::connect(process.data(), &QProcess::errorOccurred, &w->wakeup, [w](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                w->failedToStart = true;
                w->wakeup.fire();
            }
        });
    process->start(mode);
    // Either signal always comes; the bound only keeps a broken platform from hanging the caller.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (process && !w->started && !w->failedToStart && std::chrono::steady_clock::now() < deadline) {
        co_await qCoro(&w->wakeup, &Wakeup::fired, std::chrono::milliseconds(1000));
    }
    QObject::disconnect(startedConnection);
    QObject::disconnect(errorConnection);
    if (!process) {
        co_return QStringLiteral("The helper was closed before it started.");
    }
    if (w->started) {
        co_return std::nullopt;
    }
    QString description = process->errorString();
    co_return description.isEmpty() ? QStringLiteral("The helper could not be started.") : description;
}

namespace {

// One command's process and what it has said so far: its time-out and the grace after it, the limits of its output,
// and the end it came to.
class ChildWatch {
public:
    explicit ChildWatch(ChildOptions options);

    void start(const QString& program, const QStringList& arguments) { m_process->start(program, arguments); }
    // The process finished, or failed to start.
    bool ended() const { return m_fired; }
    Wakeup& wakeup() { return m_done; }
    // Once it ended: what it said, with the rest of its output read.
    ChildRun collect();

private:
    void fire();
    void end();
    void killIfRunning();
    void expire();
    void readOutput();
    void readErrors();

    ChildOptions m_options;
    ChildRun m_run;
    std::unique_ptr<QProcess> m_process = std::make_unique<QProcess>();
    Wakeup m_done;
    bool m_fired = false;
    // Armed on the clock once the process runs, and again for the grace after a termination.
    std::unique_ptr<QObject> m_deadline;
    std::unique_ptr<QObject> m_killer;
};

ChildWatch::ChildWatch(ChildOptions options)
    : m_options(std::move(options))
{
    m_process->setProcessChannelMode(m_options.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    endWithTheApp(*m_process);
    if (!m_options.workingDirectory.isEmpty()) {
        m_process->setWorkingDirectory(m_options.workingDirectory);
    }
    QProcess* process = m_process.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, &m_done, [this] { readOutput(); });
    QObject::connect(process, &QProcess::readyReadStandardError, &m_done, [this] { readErrors(); });
    QObject::connect(process, &QProcess::started, &m_done, [this] {
        m_run.started = true;
        if (m_options.timeout.count() > 0) {
            m_deadline = m_options.clock->after(m_options.timeout, &m_done, [this] { expire(); });
        }
    });
    QObject::connect(process, &QProcess::finished, &m_done, [this](int exitCode, QProcess::ExitStatus status) {
        m_run.exitCode = exitCode;
        m_run.normalExit = status == QProcess::NormalExit;
        fire();
    });
    QObject::connect(process, &QProcess::errorOccurred, &m_done, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_run.startError = m_process->errorString();
            fire();
        }
    });
}

ChildRun ChildWatch::collect()
{
    m_deadline.reset();
    m_killer.reset();
    if (m_run.started) {
        readOutput();
        if (!m_options.mergeChannels) {
            readErrors();
        }
    }
    return m_run;
}

void ChildWatch::fire()
{
    if (!m_fired) {
        m_fired = true;
        m_done.fire();
    }
}

void ChildWatch::end()
{
    m_process->terminate();
    if (!m_killer) {
        m_killer = m_options.clock->after(m_options.killGrace, &m_done, [this] { killIfRunning(); });
    }
}

void ChildWatch::killIfRunning()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
    }
}

// The flag is set before the signal, so a process ended by its time-out always reports it.
void ChildWatch::expire()
{
    if (m_process->state() != QProcess::NotRunning && !m_run.outputTooLong) {
        m_run.timedOut = true;
        end();
    }
}

// Read as it comes: an answer past the limit ends the command at once, and what follows is drained unkept.
void ChildWatch::readOutput()
{
    const QByteArray chunk = m_process->readAllStandardOutput();
    if (m_run.outputTooLong) {
        return;
    }
    if (m_run.output.size() + chunk.size() > childOutputLimit) {
        m_run.outputTooLong = true;
        m_run.output.clear();
        if (m_process->state() != QProcess::NotRunning) {
            end();
        }
        return;
    }
    m_run.output += chunk;
}

void ChildWatch::readErrors()
{
    m_run.errorOutput += m_process->readAllStandardError();
    if (m_run.errorOutput.size() > childOutputLimit) {
        m_run.errorOutput = m_run.errorOutput.right(childOutputKeep);
    }
}

} // namespace

QCoro::Task<ChildRun> runChild(QString program, QStringList arguments, ChildOptions options)
{
    ChildWatch watch(std::move(options));
    watch.start(program, arguments);
    if (!watch.ended()) {
        co_await qCoro(&watch.wakeup(), &Wakeup::fired);
    }
    co_return watch.collect();
}

void capKeptOutput(QString& output)
{
    if (output.size() > childOutputLimit) {
        output = output.right(childOutputKeep);
    }
}

} // namespace quillo
