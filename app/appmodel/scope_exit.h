#pragma once
// Runs a step when the scope is left by any path: guard flags are cleared however a task ends.
#include <utility>

namespace quillo {

template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F step)
        : step_(std::move(step))
    {}
    ~ScopeExit() { step_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F step_;
};

} // namespace quillo
