/*
 * Writes one warning line per failure to the "quillo.appmodel" category, rethrowing the stored
 * exception to reach its text.
 */
#include "app/core/appmodel/failure_log.h"

#include <exception>

namespace quillo {

Q_LOGGING_CATEGORY(appModelLog, "quillo.appmodel")

void logCaughtFailure(const char* what)
{
    logFailure(std::current_exception(), what);
}

void logFailure(const std::exception_ptr& failure, const char* what)
{
    // A null pointer logs nothing.
    if (!failure) {
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        qCWarning(appModelLog).noquote() << what << "failed:" << QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(appModelLog).noquote() << what << "failed with an error that carries no text";
    }
}

} // namespace quillo
