#pragma once
// Drift values chosen by the test: each draw takes the next share (0 = low end, 1 = high end) of the asked range,
// repeating the last one; the ranges asked for are recorded.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/appmodel/session/drift_source.h"

class ScriptedDrift {
public:
    explicit ScriptedDrift(std::vector<double> shares = {0.5})
        : m_state(std::make_shared<State>(State{std::move(shares), 0, {}}))
    {}

    // The draw to hand to the code under test; it shares this script.
    quillo::DriftDraw draw() const
    {
        return [state = m_state](double low, double high) {
            state->ranges.emplace_back(low, high);
            const double share =
                state->shares.empty() ? 0.5 : state->shares[std::min(state->next, state->shares.size() - 1)];
            ++state->next;
            return low + (high - low) * share;
        };
    }

    const std::vector<std::pair<double, double>>& ranges() const { return m_state->ranges; }

private:
    struct State {
        std::vector<double> shares;
        std::size_t next = 0;
        std::vector<std::pair<double, double>> ranges;
    };
    std::shared_ptr<State> m_state;
};
