/*
 * Runs one program under QProcess inside a coroutine and describes its end in a ChildRun. The
 * process's signals write into the local run record. Whichever of finished or failed-to-start
 * comes first fires one notifier, which the coroutine awaits. The started signal arms the optional
 * deadline; when it expires, the process is terminated and a second timer kills it after the
 * grace. Output is read only after the wait, and only when the process started.
 */
#include "macos/engines/android_child_process.h"

#include "macos/engines/android_notifier.h"

#include <QProcess>
#include <QStringDecoder>
#include <QTimer>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace quillo {

QCoro::Task<ChildRun> runChild(QString program, QStringList arguments, ChildOptions options)
{
    // The lambdas capture these locals by reference; connecting them with done as context removes
    // the connections when done is destroyed, which happens before process is.
    ChildRun run;
    auto process = std::make_unique<QProcess>();
    AndroidNotifier done;
    // fired makes fire notify at most once.
    bool fired = false;
    auto fire = [&] {
        if (!fired) {
            fired = true;
            done.notify();
        }
    };

    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer killer;
    killer.setSingleShot(true);

    process->setProcessChannelMode(options.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    // A child that reads its standard input gets end of file at once instead of waiting for input.
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process.get(), &QProcess::started, &done, [&] {
        run.started = true;
        // The time-out is counted from the start signal, and a zero time-out arms no deadline.
        if (options.timeout.count() > 0) {
            deadline.start(options.timeout);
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
    QObject::connect(&deadline, &QTimer::timeout, &done, [&] {
        // A process that has already exited is left alone, so a late deadline does nothing.
        if (process->state() != QProcess::NotRunning) {
            run.timedOut = true;
            process->terminate();
            killer.start(options.killGrace);
        }
    });
    QObject::connect(&killer, &QTimer::timeout, &done, [&] {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
        }
    });

    process->start(program, arguments);
    // start can fail before returning; awaiting then would wait for a notification that was
    // already sent.
    if (!fired) {
        co_await qCoro(&done, &AndroidNotifier::notified);
    }
    // Stopping both timers keeps them from firing into a finished run.
    deadline.stop();
    killer.stop();
    if (run.started) {
        run.output = process->readAllStandardOutput();
        if (!options.mergeChannels) {
            run.errorOutput = process->readAllStandardError();
        }
    }
    co_return run;
}

QString decodeUtf8OrEmpty(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Any invalid sequence discards the whole text rather than returning the part decoded so far.
    if (decoder.hasError()) {
        return QString();
    }
    return text;
}

} // namespace quillo
