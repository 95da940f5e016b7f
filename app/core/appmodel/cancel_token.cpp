#include "app/core/appmodel/cancel_token.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <coroutine>

namespace quillo {

CancelToken::CancelToken()
    : m_state(std::make_shared<State>())
{}

void CancelToken::cancel()
{
    if (m_state->cancelled) {
        return;
    }
    m_state->cancelled = true;
    // Callbacks may remove others or drop the last copy of the token: run from a local list.
    auto callbacks = std::move(m_state->callbacks);
    m_state->callbacks.clear();
    for (auto& entry : callbacks) {
        entry.second();
    }
}

bool CancelToken::isCancelled() const
{
    return m_state->cancelled;
}

int CancelToken::onCancel(std::function<void()> callback)
{
    if (m_state->cancelled) {
        return 0;
    }
    const int id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancelToken::removeCallback(int id)
{
    auto& callbacks = m_state->callbacks;
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
        if (it->first == id) {
            callbacks.erase(it);
            return;
        }
    }
}

namespace {

// One pending sleep: whichever of the timer and the cancel comes first resumes the coroutine, once.
struct SleepState {
    std::coroutine_handle<> waiting;
    QTimer* timer = nullptr;
    CancelToken token;
    int callbackId = 0;
    bool fired = false;
    bool completed = false;

    explicit SleepState(CancelToken t)
        : token(std::move(t))
    {}
    SleepState(const SleepState&) = delete;
    SleepState& operator=(const SleepState&) = delete;
    // A sleep whose task went away before it woke takes its timer and its place in the token along.
    ~SleepState()
    {
        if (!fired) {
            token.removeCallback(callbackId);
        }
        delete timer;
    }
};

void finishSleep(const std::shared_ptr<SleepState>& state, bool completed)
{
    if (state->fired) {
        return;
    }
    state->fired = true;
    state->completed = completed;
    state->token.removeCallback(state->callbackId);
    if (state->timer) {
        state->timer->stop();
        state->timer->deleteLater();
        state->timer = nullptr;
    }
    auto handle = state->waiting;
    // Resume from the event loop so that cancel() returns before the woken task runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle]() { handle.resume(); }, Qt::QueuedConnection);
}

struct SleepAwaiter {
    std::shared_ptr<SleepState> state;
    std::chrono::milliseconds duration;

    bool await_ready() const { return state->token.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        state->waiting = handle;
        state->timer = new QTimer();
        state->timer->setSingleShot(true);
        state->timer->setTimerType(Qt::PreciseTimer);
        auto weak = std::weak_ptr<SleepState>(state);
        QObject::connect(state->timer, &QTimer::timeout, state->timer, [weak]() {
            if (auto strong = weak.lock()) {
                finishSleep(strong, true);
            }
        });
        // Weakly: the token outlives the sleep, and a strong hold here would keep both alive in a cycle.
        state->callbackId = state->token.onCancel([weak]() {
            if (auto strong = weak.lock()) {
                finishSleep(strong, false);
            }
        });
        state->timer->start(std::max<std::chrono::milliseconds>(duration, std::chrono::milliseconds(0)));
    }

    bool await_resume() const { return state->completed && !state->token.isCancelled(); }
};

} // namespace

QCoro::Task<bool> cancellableSleep(CancelToken token, std::chrono::milliseconds duration)
{
    // A named awaiter: g++ 12 destroys a temporary awaiter of a co_await expression twice.
    SleepAwaiter awaiter{std::make_shared<SleepState>(std::move(token)), duration};
    const bool completed = co_await awaiter;
    co_return completed;
}

} // namespace quillo
