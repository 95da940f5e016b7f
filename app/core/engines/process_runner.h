#pragma once
// Child processes for the phone engines and the tools installer: one-shot commands with a time-out, and the
// small steps that long-running children need (launch, interrupt, bounded waits). Everything runs on the main
// thread and is awaited with QCoro.
#include "app/core/engines/engine_clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace quillo {

// What the app keeps of a child's output for diagnostics: the last childOutputKeep characters, cut back to them
// once it passes childOutputLimit. A one-shot command's answer is read whole, so one that passes the limit ends
// the command and fails it instead.
inline constexpr qsizetype childOutputLimit = 24'000;
inline constexpr qsizetype childOutputKeep = 12'000;
// Cuts output kept as it comes back to its last childOutputKeep characters once it passed childOutputLimit.
void capKeptOutput(QString& output);

struct ChildOptions {
    // Zero means no time-out. At the time-out the process is terminated, and killed after the grace when it
    // ignores that, so a hung tool can never stall its caller for ever.
    std::chrono::milliseconds timeout{0};
    std::chrono::milliseconds killGrace{2'000};
    // Standard error joins standard output in `output` when set; otherwise it lands in `errorOutput`.
    bool mergeChannels = true;
    QString workingDirectory; // empty: inherit the app's
    // Measures the time-out and the grace.
    std::shared_ptr<EngineClock> clock = systemClock();
};

struct ChildRun {
    bool started = false;
    // The platform's description when the process could not be started.
    QString startError;
    int exitCode = -1;
    bool normalExit = false; // false when a signal ended it
    // Still running at the time-out and then ended by us, whatever its exit status.
    bool timedOut = false;
    // The answer (standard output, or both channels merged) passed childOutputLimit: the command was ended like
    // at a time-out, and `output` is empty.
    bool outputTooLong = false;
    QByteArray output;
    // Standard error when it is kept apart: its last childOutputKeep bytes once it passed childOutputLimit.
    QByteArray errorOutput;

    bool succeeded() const { return started && normalExit && exitCode == 0 && !timedOut && !outputTooLong; }
};

// Runs one command to its end; exactly one outcome, and a time-out wins over an exit that comes after it.
// Standard input is empty. The output is read as it comes, so a flood never piles up; the child gets SIGTERM
// when the app dies (endWithTheApp).
[[nodiscard]] QCoro::Task<ChildRun> runChild(QString program, QStringList arguments, ChildOptions options);

// The lifetime rule of the helper processes. A one-shot command owns its process for the length of its own
// wait (runChild). A long-running helper (the live session, the tunnel) is a child of its engine, which may be
// destroyed while a task waits on it: after any wait such a process is reached only through a QPointer, and
// let go only through discardProcess(), so nothing touches or deletes a process that went with its engine.

// A long-running helper process that can be let go while its child still runs. Destroying a QProcess kills its
// child, which must never happen to a mover still stopping the phone.
class HelperProcess : public QProcess {
    Q_OBJECT
public:
    using QProcess::QProcess;

    // Forgets the child without signalling it: it runs on by itself, and its standard input and output close
    // when this object goes.
    void release();
};

// Asks the system to send the child SIGTERM when the app dies, however it dies, so no helper outlives it. Set before
// the start of every child process that has nothing else to tell it: the one-shot commands and the fixed-location
// command. The signal comes when the thread that started the child ends, which may be before the app's other
// threads have, so a helper that must outlast the app a little (the mover, the tunnel keeper) reads a pipe from the
// app instead, whose end comes only once the whole app has ended.
void endWithTheApp(QProcess& process);

// Starts a prepared process and waits until it runs or has failed to start. Nothing on success, the
// system's description of the failure otherwise. The process must not be running yet; one deleted during
// the wait counts as failed to start.
[[nodiscard]] QCoro::Task<std::optional<QString>> launchProcess(QPointer<QProcess> process, QIODevice::OpenMode mode);

// Deletes a helper process later, unless it is already gone (with its engine).
void discardProcess(const QPointer<QProcess>& process);

// True when the process exists and has not ended.
bool isRunning(const QProcess* process);

// SIGINT: how helpers are asked to wind down gracefully.
void interruptProcess(QProcess* process);

// Waits until the process is no longer running or the time-out has passed on the clock, looking every `poll`.
// Never signals the process. True when it is no longer running. A deleted process counts as ended.
[[nodiscard]] QCoro::Task<bool> waitUntilExit(QPointer<QProcess> process, std::chrono::milliseconds timeout,
                                              std::chrono::milliseconds poll, std::shared_ptr<EngineClock> clock);

// SIGKILL for a process that is still running `grace` from now; it is not awaited.
void killIfStillRunningAfter(QPointer<QProcess> process, std::chrono::milliseconds grace,
                             const std::shared_ptr<EngineClock>& clock = systemClock());

// Output text as UTF-8, or nothing when the bytes are not valid UTF-8 (a sequence cut off at the end included).
std::optional<QString> decodeUtf8(const QByteArray& bytes);
// The same, with bytes that are not valid UTF-8 counting as an empty text.
QString decodeUtf8OrEmpty(const QByteArray& bytes);

// A one-signal object a coroutine can await with a time-out while callbacks decide when to wake it.
class Wakeup : public QObject {
    Q_OBJECT
public:
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

// A bounded wait that re-checks a state: armed on the clock at construction, it wakes a pending pause at once
// when it expires.
class ClockDeadline {
public:
    ClockDeadline(const std::shared_ptr<EngineClock>& clock, std::chrono::milliseconds timeout);
    ClockDeadline(const ClockDeadline&) = delete;
    ClockDeadline& operator=(const ClockDeadline&) = delete;

    bool expired() const { return m_expired; }
    // Resumes after `poll`, or sooner when the deadline expires meanwhile.
    QCoro::Task<> pause(std::chrono::milliseconds poll);

private:
    bool m_expired = false;
    Wakeup m_wakeup;
    std::unique_ptr<QObject> m_timer;
};

} // namespace quillo
