#pragma once
// Failures the model carries on from by design (a poll step, a lookup that falls back, a task nobody awaits)
// are not shown to the user, but each leaves one line in the "quillo.appmodel" log.
#include <QLoggingCategory>

#include <exception>

namespace quillo {

Q_DECLARE_LOGGING_CATEGORY(appModelLog)

// Logs "<what> failed: <the exception's text>".
void logFailure(const std::exception_ptr& failure, const char* what);
// The same for the exception being handled; call only inside a catch block.
void logCaughtFailure(const char* what);

} // namespace quillo
