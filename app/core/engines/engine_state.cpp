/*
 * Carries out the session state's reactions. append splits output into lines and sets the
 * confirmed, ended and failure flags from markers in them. writeLive and closeLiveInput drive the
 * live mover's standard input. technical() caches its condensed log.
 */
#include "app/core/engines/engine_state.h"

#include "app/core/engines/device_output.h"
#include "app/core/engines/process_runner.h"
#include "common/posix_number.h"

namespace quillo {

bool EngineState::writeLive(double latitude, double longitude)
{
    QPointer<QProcess> process = input;
    if (!process) {
        return false;
    }
    // For example, 48.8566 and 2.3522 become "48.8566000 2.3522000" and a line feed; a short write
    // counts as a failure.
    const std::string line = formatFixed(latitude, 7) + ' ' + formatFixed(longitude, 7) + '\n';
    const qint64 written = process->write(line.data(), static_cast<qint64>(line.size()));
    return written == static_cast<qint64>(line.size());
}

bool EngineState::liveChannelOpen() const
{
    return input && holder && holder->state() != QProcess::NotRunning;
}

void EngineState::append(const QString& chunk)
{
    pendingLine += chunk;
    qsizetype newline;
    // A chunk may hold several lines or none; its unfinished tail stays in pendingLine until a
    // later chunk brings the line feed.
    while ((newline = pendingLine.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = pendingLine.left(newline);
        pendingLine.remove(0, newline + 1);
        sessionLog += line;
        sessionLog += QLatin1Char('\n');
        if (line.contains(QLatin1String("Channel open")) && line.contains(QLatin1String("LocationSimulation"))) {
            confirmed = true;
        }
        if (line.contains(QLatin1String("DTX Connection with EOF"))) {
            ended = true;
        }
        // Only the first error line is kept; later ones leave failure as it is.
        if (line.contains(QLatin1String("\"level\":\"ERROR\"")) && failure.isEmpty()) {
            failure = summarizeOutput(line);
        }
    }
    capKeptOutput(sessionLog);
    capKeptOutput(pendingLine); // a flood without line feeds must not grow without bound either
}

QString EngineState::technical() const
{
    if (!failure.isEmpty()) {
        return failure;
    }
    // The log is condensed again only when the cache is empty or the log has changed since the
    // last call.
    if (m_condensed.isEmpty() || m_condensedLog != sessionLog) {
        m_condensed = summarizeOutput(sessionLog);
        m_condensedLog = sessionLog;
    }
    return m_condensed;
}

void EngineState::closeLiveInput()
{
    QPointer<QProcess> process = input;
    // Cleared before closing, so liveChannelOpen and writeLive report no channel from here on.
    input.clear();
    if (process) {
        process->closeWriteChannel();
    }
}

void EngineState::resetSession()
{
    sessionLog.clear();
    pendingLine.clear();
    failure.clear();
    confirmed = false;
    ended = false;
    intentional = false;
}

} // namespace quillo
