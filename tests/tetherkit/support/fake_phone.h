#pragma once
// Runs the Python fake phone (tests/fakes/fakephone) for one test and collects its report.
//
//   FakePhone phone(R"({"lockdown": {"product_version": "17.5"}})");
//   ASSERT_TRUE(phone.started()) << phone.startupError();
//   ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));   // tests/support/scoped_env.h
//   ... drive the stack; phone.waitForEvent({"dtx_channel"}) waits for a "live_events" kind ...
//   ... close every socket ...
//   FakePhone::Report report = phone.finish();      // closes its stdin, waits for the report
//   EXPECT_THAT(report.deviations, IsEmpty());
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class FakePhone {
public:
    explicit FakePhone(const std::string& configJson = "{}");
    ~FakePhone();
    FakePhone(const FakePhone&) = delete;
    FakePhone& operator=(const FakePhone&) = delete;

    bool started() const { return m_started; }
    const std::string& startupError() const { return m_startupError; }
    // A string or number field of the start-up JSON line, as text.
    std::string field(const std::string& key) const;
    int tunnelPort() const { return std::stoi(field("tunnel_port")); }
    int rsdPort() const { return std::stoi(field("rsd_port")); }

    struct Report {
        std::vector<std::string> deviations;
        std::vector<std::string> events; // JSON objects, one per event
        // Events whose text contains every needle.
        std::vector<std::string> eventsWith(const std::vector<std::string>& needles) const;
    };
    Report finish();

    // The next event listed in the config's "live_events" whose text contains every needle, waiting for it up to
    // the timeout; nullopt when it did not come. Each live event is returned once.
    std::optional<std::string> waitForEvent(const std::vector<std::string>& needles, int timeoutMs = 10000);

private:
    bool m_started = false;
    bool m_finished = false;
    std::string m_startupError;
    std::string m_readyLine;
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_pending;
    std::vector<std::string> m_liveEvents; // live events read but not yet waited for
    std::optional<std::string> readLine(int timeoutMs);
};

} // namespace testsupport
