#include "app/core/appmodel/detached_task.h"

namespace quillo {

namespace {

QCoro::Task<> awaitAndLog(QCoro::Task<> task, const char* what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logCaughtFailure(what);
    }
}

} // namespace

void detach(QCoro::Task<> task, const char* what)
{
    // The wrapper owns the task until it ends; its own handle can go, since it never throws.
    awaitAndLog(std::move(task), what);
}

} // namespace quillo
