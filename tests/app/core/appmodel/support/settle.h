#pragma once
// Waiting on the event loop for a condition, for tests that need no model.
#include <functional>

namespace coretest {

// Spins the event loop until the condition holds. The limit only ends a test that would hang: generous, so
// a loaded machine never fails a test that is merely slow.
bool settle(const std::function<bool()>& condition, int timeoutMs = 30'000);

} // namespace coretest
