/*
 * Runs the Python fake phone as a child process, reads the addresses and ports its first output
 * line announces, and at finish collects the DEVIATION and EVENT lines it prints up to END.
 * jsonField pulls single fields from those one-line JSON texts, and eventsOf filters events by
 * their kind field.
 */
#include "tests/mover/fake_phone.h"

#include <regex>

namespace quillo::testing {

std::string jsonField(const std::string &json, const std::string &key)
{
    const std::regex text("\"" + key + "\": ?\"((?:[^\"\\\\]|\\\\.)*)\"");
    const std::regex number("\"" + key + "\": ?(-?[0-9.eE+-]+)");
    std::smatch match;
    // The quoted form is tried first, so for {"tunnel_port": 5000} only the number pattern
    // matches, giving "5000".
    if (std::regex_search(json, match, text) || std::regex_search(json, match, number)) {
        return match[1];
    }
    return {};
}

std::vector<std::string> FakePhoneReport::eventsOf(const std::string &kind) const
{
    std::vector<std::string> out;
    for (const auto &event : events) {
        if (jsonField(event, "kind") == kind) {
            out.push_back(event);
        }
    }
    return out;
}

FakePhone::FakePhone(const std::string &config)
{
    process_ = std::make_unique<ChildProcess>("/usr/bin/python3", std::vector<std::string>{"-m", "fakephone", "--config", config},
        std::vector<std::string>{"PYTHONPATH=" QUILLO_FAKES_DIR}, QUILLO_FAKES_DIR);
    // Without a first line within 20 s, every field stays empty and ready() stays false.
    const auto line = process_->readLine(std::chrono::seconds(20));
    if (!line) {
        return;
    }
    usbmuxAddress = jsonField(*line, "usbmux_address");
    address = jsonField(*line, "address");
    udid = jsonField(*line, "udid");
    tunnelPort = std::atoi(jsonField(*line, "tunnel_port").c_str());
    rsdPort = std::atoi(jsonField(*line, "rsd_port").c_str());
    // atoi turns an empty field into 0, which keeps ready_ false.
    ready_ = !usbmuxAddress.empty() && tunnelPort > 0;
}

FakePhoneReport FakePhone::finish()
{
    FakePhoneReport report;
    // Closing the input is what tells the fake to write its report and end.
    process_->closeInput();
    // Also stops when no line arrives within 10 s, so a missing END returns what was read so far.
    while (auto line = process_->readLine(std::chrono::seconds(10))) {
        if (*line == "END") {
            break;
        }
        if (line->rfind("DEVIATION ", 0) == 0) {
            // substr drops the 10-character "DEVIATION " prefix, and below the 6-character "EVENT
            // " prefix.
            report.deviations.push_back(line->substr(10));
        } else if (line->rfind("EVENT ", 0) == 0) {
            report.events.push_back(line->substr(6));
        }
    }
    process_->wait(std::chrono::seconds(10));
    return report;
}

} // namespace quillo::testing
