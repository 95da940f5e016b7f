#pragma once
// One turn at a time for the operations that start or stop the phone's location (on either engine). The
// engines forbid a start overlapping another start or a stop: the second would end or overwrite the first's
// process half-way, and the phone could keep a simulated location that no session shows. Every start and
// stop of the model waits here for its turn; turns are handed out in the order they were asked for.
// A Qt header first: moc, which reads this header through the session's, parses <coroutine> only after one.
#include <QtGlobal>
#include <coroutine>
#include <deque>
#include <memory>
#include <utility>

namespace quillo {

class LocationGate {
    struct State {
        bool held = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    LocationGate() = default;
    LocationGate(const LocationGate&) = delete;
    LocationGate& operator=(const LocationGate&) = delete;
    // Wakes whoever still waits (from the event loop, with no turn to hold): they find their owner gone and end.
    ~LocationGate();

    // The right to start or stop the location; the next waiter gets its turn when this is destroyed.
    class Turn {
    public:
        Turn() = default;
        explicit Turn(std::weak_ptr<State> state)
            : m_state(std::move(state))
        {}
        Turn(Turn&& other) noexcept
            : m_state(std::exchange(other.m_state, {}))
        {}
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { release(); }

    private:
        void release();
        std::weak_ptr<State> m_state;
    };

    class Awaiter {
    public:
        explicit Awaiter(std::weak_ptr<State> state)
            : m_state(std::move(state))
        {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        Turn await_resume() { return Turn(m_state); }

    private:
        std::weak_ptr<State> m_state;
    };

    // `co_await gate.enter()` resumes on the main thread once the caller's turn has come.
    Awaiter enter() { return Awaiter(m_state); }
    // Some start or stop holds the turn now.
    bool isBusy() const { return m_state->held; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quillo
