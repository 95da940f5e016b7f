#pragma once
// Failures the model carries on from by design (a poll step, a lookup that falls back, a task nobody awaits)
// are not shown to the user, but each leaves one line in the "quillo.appmodel" log.
#include <QLoggingCategory>

namespace quillo {

Q_DECLARE_LOGGING_CATEGORY(appModelLog)

// Call only inside a catch block: logs "<what> failed: <the exception's text>".
void logCaughtFailure(const char* what);

} // namespace quillo
