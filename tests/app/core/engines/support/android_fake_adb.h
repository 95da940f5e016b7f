#pragma once
#include "support/android_printers.h"
// Test handle on tests/fakes/adb/fake_adb.py: an executable `adb` in a temporary folder whose answers the
// test chooses and whose calls it reads back.
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quillo::testing {

struct FakeAdbCall {
    QStringList args;
    double startedAt = 0;
    double readyAt = -1; // output written and SIGTERM handling in place; -1 until then
    double endedAt = -1; // -1 while still running
};

class FakeAdb {
public:
    FakeAdb();

    // The executable to hand the engine.
    QString program() const;
    void setRules(const QJsonArray& rules);

    // Calls in the order they started.
    QList<FakeAdbCall> calls() const;
    // Calls whose arguments joined by spaces contain the text.
    QList<FakeAdbCall> callsMatching(const QString& text) const;

    static QJsonObject rule(const QString& match, const QString& output = {}, int exit = 0, double delay = 0);
    // The same rule, holding each call after its output until release(name).
    static QJsonObject held(QJsonObject rule, const QString& name);
    // Lets every call held under the name (now and later) end.
    void release(const QString& name);

private:
    QTemporaryDir m_dir;
};

// Runs the event loop until the predicate holds or the time is up; true when it holds. The limit is only a
// bound for a test that would otherwise hang: nothing waited for this way depends on its length.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 30000);

// True when no child process of this test is left, running or unreaped: with the call log, proof that no
// command was started.
bool noChildProcess();

// A coroutine started by a test: its outcome, read once it has finished.
template <typename T>
struct Started {
    using Value = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
    struct Box {
        bool done = false;
        Value value{};
        std::exception_ptr error;
    };
    std::shared_ptr<Box> box = std::make_shared<Box>();

    bool done() const { return box->done; }
    // Runs the event loop until the coroutine has finished; false when it did not within the time.
    bool finish(int timeoutMs = 30000) const
    {
        auto shared = box;
        return waitUntil([shared] { return shared->done; }, timeoutMs);
    }
    bool failed() const { return box->error != nullptr; }
    // The failure's what() text, empty when it succeeded.
    QString errorText() const
    {
        if (!box->error) {
            return {};
        }
        try {
            std::rethrow_exception(box->error);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        } catch (...) {
            return QStringLiteral("unknown failure");
        }
    }
};

template <typename T>
QCoro::Task<> captureOutcome(QCoro::Task<T> task, std::shared_ptr<typename Started<T>::Box> box)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            box->value = true;
        } else {
            box->value = co_await task;
        }
    } catch (...) {
        box->error = std::current_exception();
    }
    box->done = true;
}

// Starts watching a task the caller has just started (coroutines run eagerly up to their first wait).
template <typename T>
Started<T> watch(QCoro::Task<T>&& task)
{
    Started<T> started;
    captureOutcome<T>(std::move(task), started.box);
    return started;
}

// Awaits a task on the event loop.
template <typename T>
Started<T> finish(QCoro::Task<T>&& task, int timeoutMs = 30000)
{
    Started<T> started = watch(std::move(task));
    started.finish(timeoutMs);
    return started;
}

} // namespace quillo::testing
