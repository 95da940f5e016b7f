#pragma once
// The fake device tool and fake mover, set up in a temporary folder for one test, and the engine options
// that point at them with short intervals.
#include "app/core/engines/device_engine.h"
#include "app/core/engines/engine_error.h"
#include "tests/support/scoped_env.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

namespace quillo {

// Readable failures in test output.
inline void PrintTo(const EngineError& error, std::ostream* out)
{
    *out << "EngineError(" << static_cast<int>(error.kind()) << ", \"" << error.description().toStdString() << "\")";
}

} // namespace quillo

namespace quillo::testing {

class IphoneFakes {
public:
    IphoneFakes();

    // "commands" of the fake device tool (see tests/fakes/devicetool/fake_quillo_ios.py).
    void setDeviceTool(const QJsonObject& commands);
    // One behaviour of the fake mover, or {"attempts": [...]} (see tests/fakes/mover/fake_quillo_move.py).
    void setMover(const QJsonObject& behaviour);

    // What each fake recorded, in order.
    QList<QJsonObject> deviceToolLog() const;
    QList<QJsonObject> moverLog() const;
    // Only the entries of one kind of event, e.g. "run" or "signal".
    static QList<QJsonObject> events(const QList<QJsonObject>& log, const QString& event);

    QString path() const { return m_dir.path(); }
    QString workingDirectory() const;
    static QString deviceToolPath();
    static QString moverPath();

    // Options for an engine using both fakes (or no mover at all): generous bounds for what comes by itself,
    // short waits before a stubborn helper is ended.
    DeviceEngineOptions options(bool withMover = true) const;
    static DeviceEngineTimings shortTimings();

private:
    static std::string fileIn(const QTemporaryDir& dir, const char* name);

    QTemporaryDir m_dir;
    // The fakes find their configurations through these while this object lives.
    testsupport::ScopedEnv m_deviceToolConfig{"FAKE_IOS_CONFIG", fileIn(m_dir, "ios.json")};
    testsupport::ScopedEnv m_moverConfig{"FAKE_MOVE_CONFIG", fileIn(m_dir, "move.json")};
};

// A coroutine's result or its EngineError, waited for in a nested event loop.
template <typename T>
struct Awaited {
    std::optional<T> value;
    std::optional<EngineError> error;
};

template <typename T>
Awaited<T> await(QCoro::Task<T> task)
{
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<Awaited<T>> {
        Awaited<T> result;
        try {
            result.value = co_await std::move(inner);
        } catch (const EngineError& error) {
            result.error = error;
        }
        co_return result;
    };
    return QCoro::waitFor(wrapped(std::move(task)));
}

// For tasks without a value: nothing on success, the error otherwise.
std::optional<EngineError> awaitVoid(QCoro::Task<void> task);

// A task left running while the test does something else (moves the clock); its outcome once `done`.
template <typename T>
struct Background {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<EngineError> error;
};

template <typename T>
std::shared_ptr<Background<T>> inBackground(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Background<T>>();
    [](QCoro::Task<T> inner, std::shared_ptr<Background<T>> into) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                into->value = true;
            } else {
                into->value = co_await std::move(inner);
            }
        } catch (const EngineError& error) {
            into->error = error;
        }
        into->done = true;
    }(std::move(task), outcome);
    return outcome;
}

} // namespace quillo::testing
