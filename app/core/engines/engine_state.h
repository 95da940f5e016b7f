#pragma once
// The iPhone engine's session state: the session's process and what its output has told us.
// Lives on the main thread with its engine; the fields are plain (no lock) because every reader and writer
// runs there.
#include <QPointer>
#include <QProcess>
#include <QString>
#include <optional>

namespace quillo {

class EngineState {
public:
    QPointer<QProcess> holder; // the session's process: the mover or the fixed-location command
    QString sessionLog;        // the session process's output as complete lines
    QString pendingLine;       // output after the last line feed
    bool confirmed = false;    // the phone confirmed the location
    bool ended = false;        // the session's process or its channel has ended
    bool intentional = false;  // the engine itself is ending the session
    QString failure;           // condensed text of the session's first failure line
    QPointer<QProcess> input;  // the process whose standard input is the live mover's open input

    // One later position as a "%.7f %.7f" line. False when there is no open input or the write failed.
    [[nodiscard]] bool writeLive(double latitude, double longitude);
    // The live input is open and the session's process runs: a position can go as one line.
    bool liveChannelOpen() const;
    // Takes a chunk of the session's output and reacts to each complete line.
    void append(const QString& chunk);
    // The first failure, or the condensed session log; never empty. The health the one-second clock reads asks for
    // it each tick: the log is condensed again only when it changed.
    QString technical() const;
    // Closing the mover's input tells it to stop the simulation and exit.
    void closeLiveInput();
    void resetSession();

private:
    mutable QString m_condensedLog; // the session log technical() last condensed, and what it came to
    mutable QString m_condensed;
};

} // namespace quillo
