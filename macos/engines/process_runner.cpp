/*
 * Runs helper processes from coroutines. Small helpers decode UTF-8, check whether a process is
 * running, send SIGINT, schedule a delayed kill and poll for exit. launchProcess waits for the
 * started or failed-to-start signal. runProcess launches one request, collects merged output as it
 * arrives and waits for finished up to the request's time-out. When that time passes, it
 * terminates the process and waits the kill grace, then kills it and waits once more. Each wait
 * loop pairs ProcessWatch flags with a Wakeup, so after any signal or time bound it re-reads the
 * flags.
 */
#include "macos/engines/process_runner.h"

#include <QStringDecoder>
#include <QTimer>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <signal.h>

namespace quillo {

namespace {

// The QProcess is deleted through the event loop instead of at the coroutine's end.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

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
    // Stateless keeps no state between calls, so a sequence cut off at the end of bytes counts as
    // an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool isRunning(const QProcess* process)
{
    // A null pointer, including a QPointer whose process was deleted, counts as not running.
    return process != nullptr && process->state() != QProcess::NotRunning;
}

void interruptProcess(QProcess* process)
{
    // No signal is sent without a positive process id, i.e. before the start.
    if (isRunning(process) && process->processId() > 0) {
        ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    }
}

void killIfStillRunningAfter(QPointer<QProcess> process, std::chrono::milliseconds grace)
{
    if (!isRunning(process)) {
        return;
    }
    // With the process as the timer's context, deleting the process during the grace cancels the
    // kill.
    QTimer::singleShot(grace, process.data(), [process] {
        if (isRunning(process)) {
            process->kill();
        }
    });
}

QCoro::Task<bool> waitUntilExit(QPointer<QProcess> process, std::chrono::milliseconds timeout,
                                std::chrono::milliseconds poll)
{
    // Polled rather than signal-driven; for example a 500 ms time-out with 100 ms polls checks
    // about five times plus once after the deadline, so an exit during the last sleep still
    // counts.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!isRunning(process)) {
            co_return true;
        }
        co_await QCoro::sleepFor(poll);
    }
    co_return !isRunning(process);
}

QCoro::Task<std::optional<QString>> launchProcess(QProcess* process, QIODevice::OpenMode mode)
{
    // The watch lives in the coroutine frame; the connections use its Wakeup as context and are
    // also removed explicitly below.
    auto watch = std::make_unique<ProcessWatch>();
    ProcessWatch* w = watch.get();
    auto startedConnection = QObject::connect(process, &QProcess::started, &w->wakeup, [w] {
        w->started = true;
        w->wakeup.fire();
    });
    auto errorConnection = QObject::connect(process, &QProcess::errorOccurred, &w->wakeup,
                                            [w](QProcess::ProcessError error) {
                                                if (error == QProcess::FailedToStart) {
                                                    w->failedToStart = true;
                                                    w->wakeup.fire();
                                                }
                                            });
    process->start(mode);
    // Either signal always comes; the bound only keeps a broken platform from hanging the caller.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each wait is capped at one second so the 30-second bound is re-checked even if no signal
    // ever comes.
    while (!w->started && !w->failedToStart && std::chrono::steady_clock::now() < deadline) {
        co_await qCoro(&w->wakeup, &Wakeup::fired, std::chrono::milliseconds(1000));
    }
    QObject::disconnect(startedConnection);
    QObject::disconnect(errorConnection);
    // No value means started; otherwise the platform's text, or a fixed text when that is empty.
    if (w->started) {
        co_return std::nullopt;
    }
    QString description = process->errorString();
    co_return description.isEmpty() ? QStringLiteral("The helper could not be started.") : description;
}

QCoro::Task<ProcessOutcome> runProcess(ProcessRequest request)
{
    std::unique_ptr<QProcess, DeleteLater> process(new QProcess);
    process->setProgram(request.program);
    process->setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty()) {
        process->setWorkingDirectory(request.workingDirectory);
    }
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Read as it comes so a long output can never fill the pipe.
    auto output = std::make_shared<QByteArray>();
    QProcess* raw = process.get();
    // The buffer is shared with the connection, which lives as long as the process, and the
    // process is deleted only later.
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [raw, output] { output->append(raw->readAll()); });

    ProcessOutcome outcome;
    // A launch failure returns with the exit fields at their defaults.
    if (auto launchError = co_await launchProcess(raw, QIODevice::ReadOnly)) {
        outcome.kind = ProcessOutcome::Kind::launchFailed;
        outcome.launchError = *launchError;
        co_return outcome;
    }

    auto watch = std::make_unique<ProcessWatch>();
    ProcessWatch* w = watch.get();
    QObject::connect(raw, &QProcess::finished, &w->wakeup, [w] {
        w->finished = true;
        w->wakeup.fire();
    });
    // Recomputes the remaining time after each wake, so repeated fires never stretch the limit; it
    // is true once finished or not running, and false when time is left at zero or less.
    auto waitForEnd = [&](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!w->finished && raw->state() != QProcess::NotRunning) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                co_return false;
            }
            co_await qCoro(&w->wakeup, &Wakeup::fired, left);
        }
        co_return true;
    };

    bool timedOut = false;
    // When the time-out passes, the run escalates: terminate, then wait one grace; then kill, then
    // wait one grace more. The result of that last wait is not checked, and the kind stays
    // timedOut even if the process then exits normally.
    if (!co_await waitForEnd(request.timeout)) {
        timedOut = true;
        raw->terminate();
        if (!co_await waitForEnd(request.killGrace)) {
            raw->kill();
            co_await waitForEnd(request.killGrace);
        }
    }
    // Collects output still buffered that no readyRead delivered.
    output->append(raw->readAll());
    outcome.output = *output;
    outcome.normalExit = raw->exitStatus() == QProcess::NormalExit;
    outcome.exitCode = raw->exitCode();
    outcome.kind = timedOut ? ProcessOutcome::Kind::timedOut : ProcessOutcome::Kind::exited;
    co_return outcome;
}

} // namespace quillo
