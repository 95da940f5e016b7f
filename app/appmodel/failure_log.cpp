/*
 * Logs the exception currently being handled under the app model's category, with its text when it
 * derives from std::exception.
 */
#include "app/appmodel/failure_log.h"

#include <exception>

namespace quillo {

Q_LOGGING_CATEGORY(appModelLog, "quillo.appmodel")

void logCaughtFailure(const char* what)
{
    try {
        // Rethrows the active exception to inspect its type. This must only be called inside a
        // catch handler, since a bare throw with no active exception calls std::terminate.
        throw;
    } catch (const std::exception& error) {
        qCWarning(appModelLog).noquote() << what << "failed:" << QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(appModelLog).noquote() << what << "failed with an error that carries no text";
    }
}

} // namespace quillo
