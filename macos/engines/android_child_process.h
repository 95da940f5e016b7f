#pragma once
// One run of a child process to its end, awaited without blocking the main thread: the Android engine's
// `adb` commands and the installer's tools go through it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace quillo {

struct ChildOptions {
    // Zero means no time-out. At the time-out the process is terminated, and killed after the grace when it
    // ignores that, so a hung tool can never stall its caller for ever.
    std::chrono::milliseconds timeout { 0 };
    std::chrono::milliseconds killGrace { 2000 };
    // Standard error joins standard output in `output` when set; otherwise it lands in `errorOutput`.
    bool mergeChannels = true;
};

struct ChildRun {
    bool started = false;
    // The platform's description when the process could not be started.
    QString startError;
    int exitCode = -1;
    bool normalExit = false;
    bool timedOut = false;
    QByteArray output;
    QByteArray errorOutput;

    bool succeeded() const { return started && normalExit && exitCode == 0 && !timedOut; }
};

QCoro::Task<ChildRun> runChild(QString program, QStringList arguments, ChildOptions options);

// Bytes that are not valid UTF-8 count as an empty text.
QString decodeUtf8OrEmpty(const QByteArray& bytes);

} // namespace quillo
