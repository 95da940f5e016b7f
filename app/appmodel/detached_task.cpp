#include "app/appmodel/detached_task.h"

#include <exception>

namespace quillo {

Q_LOGGING_CATEGORY(appModelLog, "quillo.appmodel")

namespace {

QCoro::Task<> logFailure(QCoro::Task<> task, const char* what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qCWarning(appModelLog).noquote() << what << "failed:" << QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(appModelLog).noquote() << what << "failed with an error that carries no text";
    }
}

} // namespace

void detach(QCoro::Task<> task, const char* what)
{
    // The wrapper owns the task until it ends; its own handle can go, since it never throws.
    logFailure(std::move(task), what);
}

} // namespace quillo
