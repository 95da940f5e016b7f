/*
 * Builds the tool's output lines as strings. jsonObject joins members with commas inside braces
 * and quotes only the keys; each value must already be encoded JSON. So failureLine, logLine and
 * deviceListLine pass their text through jsonString first, and deviceListLine builds its array by
 * hand.
 */
#include "helpers/quillo-ios/json_line.h"

#include "common/json_string.h"
#include "tetherkit/base/format.h"

namespace quillo::iostool {

std::string jsonString(std::string_view text)
{
    // tetherkit's isPrintable decides which characters are written as they are.
    return quillo::jsonString(text, tetherkit::base::isPrintable);
}

std::string jsonObject(const std::vector<JsonMember>& members)
{
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += jsonString(members[i].key);
        out += ':';
        out += members[i].value;
    }
    out += '}';
    return out;
}

std::string failureLine(std::string_view message, std::string_view detail)
{
    return jsonObject({{"level", jsonString("ERROR")}, {"msg", jsonString(message)}, {"err", jsonString(detail)}});
}

std::string logLine(std::string_view level, std::string_view message)
{
    return jsonObject({{"level", jsonString(level)}, {"msg", jsonString(message)}});
}

std::string deviceListLine(const std::vector<ListedPhone>& phones)
{
    std::string list = "[";
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (i > 0) {
            list += ',';
        }
        list += jsonObject({{"Udid", jsonString(phones[i].udid)},
                            {"ProductType", jsonString(phones[i].productType)},
                            {"ProductVersion", jsonString(phones[i].productVersion)},
                            {"ConnectionType", jsonString(phones[i].connectionType)}});
    }
    list += ']';
    // The array is already JSON, so it goes in as a value with no quoting.
    return jsonObject({{"deviceList", list}});
}

} // namespace quillo::iostool
