#pragma once
// The shared fake-phone fixture, plus reading its one-line JSON events.
#include "tests/tetherkit/support/fake_phone.h"

#include <string>
#include <vector>

namespace quillo::testing {

using FakePhone = testsupport::FakePhone;

// The text of a string or number field of a one-line JSON object, or "".
std::string jsonField(const std::string& json, const std::string& key);
// The report's events of one kind, in order.
std::vector<std::string> eventsOf(const FakePhone::Report& report, const std::string& kind);

} // namespace quillo::testing
