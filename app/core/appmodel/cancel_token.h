#pragma once
// Cancellation for the model's background tasks. QCoro tasks cannot be cancelled from outside, so each loop
// or delayed action carries a token: cancelling it wakes a pending cancellableSleep() and every later check
// of isCancelled() sees it. A replaced loop keeps checking its own token, never the model's current handle.
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillo {

class CancelToken {
public:
    CancelToken();

    // Marks the token cancelled and wakes everything waiting on it. Calling it again does nothing.
    void cancel();
    bool isCancelled() const;

    // Runs the callback once when the token is cancelled (from within cancel()). Returns an id for
    // removeCallback(). A token that is already cancelled runs nothing and returns 0.
    int onCancel(std::function<void()> callback);
    void removeCallback(int id);

    // Copies share one state: the copy held by a task sees the cancel of the copy held by the model.
    bool sameAs(const CancelToken& other) const { return m_state == other.m_state; }

private:
    struct State {
        bool cancelled = false;
        int nextId = 1;
        std::vector<std::pair<int, std::function<void()>>> callbacks;
    };
    std::shared_ptr<State> m_state;
};

// Sleeps on the main thread's event loop for the duration, or until the token is cancelled, whichever comes
// first. Returns true when the full duration passed, false when the sleep was cut short (or the token was
// already cancelled). The waiting coroutine is always resumed from the event loop, never from inside cancel(),
// so cancelling a task from within model code cannot re-enter that code.
QCoro::Task<bool> cancellableSleep(CancelToken token, std::chrono::milliseconds duration);

} // namespace quillo
