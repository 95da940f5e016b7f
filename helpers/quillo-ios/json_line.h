#pragma once
// The device tool's output: one JSON object per line. A line with "level" is a log line; any other is a result.
#include <string>
#include <string_view>
#include <vector>

namespace quillo::iostool {

// A JSON string literal, quotes included, as the mover writes its failure text: printable text as it is, control
// and invisible characters escaped, a byte that is not UTF-8 as the replacement character.
std::string jsonString(std::string_view text);

// One member of an object: its key and its already-encoded JSON value.
struct JsonMember {
    std::string key;
    std::string value;
};

std::string jsonObject(const std::vector<JsonMember>& members);

// {"level":"ERROR","msg":...,"err":...}
std::string failureLine(std::string_view message, std::string_view detail);
// {"level":...,"msg":...}
std::string logLine(std::string_view level, std::string_view message);

struct ListedPhone {
    std::string udid;
    std::string productType;
    std::string productVersion;
    std::string connectionType;
};

// {"deviceList":[{"Udid":...,"ProductType":...,"ProductVersion":...,"ConnectionType":...}, ...]}
std::string deviceListLine(const std::vector<ListedPhone>& phones);

} // namespace quillo::iostool
