#include "app/core/appmodel/session/location_gate.h"

#include <QTimer>

#include <chrono>

namespace quillo {

LocationGate::~LocationGate()
{
    const std::deque<std::coroutine_handle<>> waiting = std::exchange(m_state->waiting, {});
    for (const std::coroutine_handle<> waiter : waiting) {
        QTimer::singleShot(std::chrono::milliseconds(0), [waiter] { waiter.resume(); });
    }
}

LocationGate::Turn& LocationGate::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::exchange(other.m_state, {});
    }
    return *this;
}

void LocationGate::Turn::release()
{
    const std::shared_ptr<State> state = std::exchange(m_state, {}).lock();
    if (!state) {
        return; // a moved-from turn, or the gate is gone
    }
    if (state->waiting.empty()) {
        state->held = false;
        return;
    }
    // The turn passes straight to the next waiter, so nobody can slip in between. It resumes from the event
    // loop rather than inside this release, which often runs while the previous holder's task is unwinding.
    const std::coroutine_handle<> next = state->waiting.front();
    state->waiting.pop_front();
    QTimer::singleShot(std::chrono::milliseconds(0), [next] { next.resume(); });
}

bool LocationGate::Awaiter::await_ready()
{
    const std::shared_ptr<State> state = m_state.lock();
    if (!state || state->held) {
        return false;
    }
    state->held = true;
    return true;
}

void LocationGate::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    // Only reached when the turn is held; a gate that is already gone never resumes its waiters, as the model
    // that owned it is gone too.
    if (const std::shared_ptr<State> state = m_state.lock()) {
        state->waiting.push_back(waiter);
    }
}

} // namespace quillo
