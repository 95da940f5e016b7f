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

QCoro::Task<ChildRun> runChild(QString program, QStringList arguments, ChildOptions options)
{
    ChildRun run;
    auto process = std::make_unique<QProcess>();
    Wakeup done;
    bool fired = false;
    auto fire = [&] {
        if (!fired) {
            fired = true;
            done.fire();
        }
    };

    // Armed on the clock once the process runs, and again for the grace after a termination.
    std::unique_ptr<QObject> deadline;
    std::unique_ptr<QObject> killer;

    process->setProcessChannelMode(options.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    endWithTheApp(*process);
    if (!options.workingDirectory.isEmpty()) {
        process->setWorkingDirectory(options.workingDirectory);
    }
    const auto killIfRunning = [&] {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
        }
    };
    const auto end = [&] {
        process->terminate();
        if (!killer) {
            killer = options.clock->after(options.killGrace, &done, killIfRunning);
        }
    };
    // The flag is set before the signal, so a process ended by its time-out always reports it.
    const auto expire = [&] {
        if (process->state() != QProcess::NotRunning && !run.outputTooLong) {
            run.timedOut = true;
            end();
        }
    };
    // Read as it comes: an answer past the limit ends the command at once, and what follows is drained unkept.
    const auto readOutput = [&] {
        const QByteArray chunk = process->readAllStandardOutput();
        if (run.outputTooLong) {
            return;
        }
        if (run.output.size() + chunk.size() > childOutputLimit) {
            run.outputTooLong = true;
            run.output.clear();
            if (process->state() != QProcess::NotRunning) {
                end();
            }
            return;
        }
        run.output += chunk;
    };
    const auto readErrors = [&] {
        run.errorOutput += process->readAllStandardError();
        if (run.errorOutput.size() > childOutputLimit) {
            run.errorOutput = run.errorOutput.right(childOutputKeep);
        }
    };
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, &done, readOutput);
    QObject::connect(process.get(), &QProcess::readyReadStandardError, &done, readErrors);
    QObject::connect(process.get(), &QProcess::started, &done, [&] {
        run.started = true;
        if (options.timeout.count() > 0) {
            deadline = options.clock->after(options.timeout, &done, expire);
        }
    });
    QObject::connect(process.get(), &QProcess::finished, &done, [&](int exitCode, QProcess::ExitStatus status) {
        run.exitCode = exitCode;
        run.normalExit = status == QProcess::NormalExit;
        fire();
    });
    QObject::connect(process.get(), &QProcess::errorOccurred, &done, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            run.startError = process->errorString();
            fire();
        }
    });

    process->start(program, arguments);
    if (!fired) {
        co_await qCoro(&done, &Wakeup::fired);
    }
    deadline.reset();
    killer.reset();
    if (run.started) {
        readOutput();
        if (!options.mergeChannels) {
            readErrors();
        }
    }
    co_return run;
}

} // namespace quillo
