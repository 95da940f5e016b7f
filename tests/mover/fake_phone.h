#pragma once
// The Python fake phone (usbmuxd, lockdown, tunnel listener, service discovery, instruments hub) as a child process.
#include "tests/mover/child_process.h"

#include <memory>
#include <string>
#include <vector>

namespace quillo::testing {

struct FakePhoneReport {
    std::vector<std::string> deviations;
    std::vector<std::string> events; // one JSON object each
    // Events of one kind, in order.
    std::vector<std::string> eventsOf(const std::string &kind) const;
};

class FakePhone {
public:
    // config is the fake's JSON configuration.
    explicit FakePhone(const std::string &config);

    bool ready() const { return ready_; }
    std::string usbmuxAddress;
    std::string address;
    std::string udid;
    int tunnelPort = 0;
    int rsdPort = 0;

    // Closes the fake's input and collects its report.
    FakePhoneReport finish();

private:
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

// The text of a JSON string field ("key":"value") or number field of a one-line JSON object, or "".
std::string jsonField(const std::string &json, const std::string &key);

} // namespace quillo::testing
