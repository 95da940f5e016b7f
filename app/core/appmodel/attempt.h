#pragma once
// Awaiting an operation that may fail, without a co_await inside a catch block (where it is not allowed).
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/failure_log.h"
#include "app/core/engines/android_engine_interface.h"

#include <QCoroTask>

#include <exception>

namespace quillo {

// The outcome of an awaited operation: its failure, or none. (A task cannot carry a bare exception_ptr as its
// value: QCoro keeps values and failures apart by type.)
struct Attempt {
    std::exception_ptr failure;
    bool succeeded() const { return !failure; }
};

inline QCoro::Task<Attempt> attempt(QCoro::Task<> operation)
{
    Attempt outcome;
    try {
        co_await std::move(operation);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// For the stops and shutdowns that never fail: a failure all the same must not end the caller's sequence; it
// leaves a line in the model's log.
inline QCoro::Task<> quietly(QCoro::Task<> operation, const char* what = "a stop or shutdown")
{
    const Attempt outcome = co_await attempt(std::move(operation));
    logFailure(outcome.failure, what);
}

// The same for a stop that tells whether the phone confirmed it; a failure counts as not confirmed.
inline QCoro::Task<bool> quietly(QCoro::Task<bool> stop, const char* what = "a stop")
{
    bool confirmed = false;
    std::exception_ptr failure;
    try {
        confirmed = co_await std::move(stop);
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(failure, what);
    co_return confirmed;
}

// The same for the Android stop, which also says why it is in doubt.
inline QCoro::Task<AndroidStopResult> quietly(QCoro::Task<AndroidStopResult> stop, const char* what = "a stop")
{
    AndroidStopResult result;
    std::exception_ptr failure;
    try {
        result = co_await std::move(stop);
    } catch (...) {
        failure = std::current_exception();
        result = AndroidStopResult{false, failureDescription(failure), std::nullopt};
    }
    logFailure(failure, what);
    co_return result;
}

} // namespace quillo
