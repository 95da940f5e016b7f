#pragma once
// Waiting on the event loop for a condition, for tests that need no model.
#include <functional>

namespace coretest {

// Spins the event loop until the condition holds (or a generous limit passes).
bool settle(const std::function<bool()>& condition, int timeoutMs = 3000);

} // namespace coretest
