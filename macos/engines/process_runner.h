#pragma once
// Child processes for the phone engines: one-shot commands with a time-out, and the small steps that
// long-running children need (launch, interrupt, bounded waits). Everything runs on the main thread and is
// awaited with QCoro; output comes back with standard output and standard error merged.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quillo {

struct ProcessRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory;          // empty: inherit the app's
    std::chrono::milliseconds timeout{10'000};
    // A process that ignores SIGTERM at its time-out gets SIGKILL this much later.
    std::chrono::milliseconds killGrace{2'000};
};

struct ProcessOutcome {
    enum class Kind {
        exited,       // ended by itself (see normalExit / exitCode)
        launchFailed, // never ran; launchError holds the system's description
        timedOut,     // still running at the time-out and then ended by us, whatever its exit status
    };
    Kind kind = Kind::exited;
    bool normalExit = false; // false when a signal ended it
    int exitCode = -1;
    QByteArray output;       // the whole merged output
    QString launchError;

    bool succeeded() const { return kind == Kind::exited && normalExit && exitCode == 0; }
};

// Runs one command to its end. The time-out wins over an exit that comes after it; exactly one outcome.
QCoro::Task<ProcessOutcome> runProcess(ProcessRequest request);

// Starts a prepared process and waits until it runs or has failed to start. Nothing on success, the
// system's description of the failure otherwise. The process must not be running yet.
QCoro::Task<std::optional<QString>> launchProcess(QProcess* process, QIODevice::OpenMode mode);

// True when the process exists and has not ended.
bool isRunning(const QProcess* process);

// SIGINT: how helpers are asked to wind down gracefully.
void interruptProcess(QProcess* process);

// Waits until the process is no longer running or the time-out has passed, looking every `poll`. Never
// signals the process. True when it is no longer running. A deleted process counts as ended.
QCoro::Task<bool> waitUntilExit(QPointer<QProcess> process, std::chrono::milliseconds timeout,
                                std::chrono::milliseconds poll = std::chrono::milliseconds(150));

// SIGKILL for a process that is still running `grace` from now; it is not awaited.
void killIfStillRunningAfter(QPointer<QProcess> process, std::chrono::milliseconds grace);

// Output text as UTF-8, or nothing when the bytes are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

// A one-signal object a coroutine can await with a time-out while callbacks decide when to wake it.
class Wakeup : public QObject {
    Q_OBJECT
public:
    void fire() { emit fired(); }
signals:
    void fired();
};

} // namespace quillo
