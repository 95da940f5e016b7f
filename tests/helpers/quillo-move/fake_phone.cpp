/*
 * Reads values from the fake phone's one-line JSON events and picks the events of one kind out of
 * a report.
 */
#include "tests/helpers/quillo-move/fake_phone.h"

#include <regex>

namespace quillo::testing {

std::string jsonField(const std::string& json, const std::string& key)
{
    // The string form is tried before the number form. A string comes back with its backslash
    // escapes kept, and a number as the text it was written with, e.g. "48.85837".
    const std::regex text("\"" + key + "\": ?\"((?:[^\"\\\\]|\\\\.)*)\"");
    const std::regex number("\"" + key + "\": ?(-?[0-9.eE+-]+)");
    std::smatch match;
    if (std::regex_search(json, match, text) || std::regex_search(json, match, number)) {
        return match[1];
    }
    return {};
}

std::vector<std::string> eventsOf(const FakePhone::Report& report, const std::string& kind)
{
    // Matches the "kind" field exactly as the fake phone writes it, with one space after the
    // colon.
    return report.eventsWith({"\"kind\": \"" + kind + "\""});
}

} // namespace quillo::testing
