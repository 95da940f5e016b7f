/*
 * Awaits one adb child run with the given time-out and kill grace. A failure to start, output that
 * is too long, or a non-zero status each become an EngineError, and success returns the decoded
 * text.
 */
#include "app/core/engines/android_adb_runner.h"

#include "app/core/engines/engine_error.h"
#include "app/core/engines/process_runner.h"

namespace quillo {

QCoro::Task<QString> runAdb(QString binary, QStringList arguments, std::chrono::milliseconds timeout,
                            std::chrono::milliseconds killGrace, std::shared_ptr<EngineClock> clock)
{
    const ChildOptions options{timeout, killGrace, true, QString(), std::move(clock)};
    const ChildRun run = co_await runChild(binary, arguments, options);
    if (!run.started) {
        throw EngineError::failed(run.startError);
    }
    if (run.outputTooLong) {
        throw EngineError::failed(QStringLiteral("The Android USB command's answer was too long."));
    }
    // Decoded before the status check, so a failed run's own output becomes the error text.
    const QString text = decodeUtf8OrEmpty(run.output);
    if (run.succeeded()) {
        co_return text;
    }
    throw EngineError::failed(text.isEmpty() ? QStringLiteral("Android USB command failed.") : text);
}

} // namespace quillo
