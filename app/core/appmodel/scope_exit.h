#pragma once
// Runs a step when the scope is left by any path: guard flags are cleared however a task ends.
#include <utility>

namespace quillo {

template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F step)
        : m_step(std::move(step))
    {}
    ~ScopeExit() { m_step(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_step;
};

} // namespace quillo
