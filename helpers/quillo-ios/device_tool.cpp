/*
 * Turns the device tool's arguments into JSON output lines and an exit status. runDeviceTool takes
 * the command words from commandOf and the --udid value from optionValue, then dispatches. "list"
 * asks usbmuxd for the attached phones and reads each one's product type and version over
 * lockdown. "devicename" and "devmode get" open a lockdown session for one phone, read one value,
 * close the session and then report. Commands in the unsupported table, and unknown ones, get one
 * failure line with status 1.
 */
#include "helpers/quillo-ios/device_tool.h"

#include "helpers/quillo-ios/json_line.h"
#include "tetherkit/ios/lockdown.h"
#include "tetherkit/ios/usbmux.h"

#include <map>
#include <sys/stat.h>

namespace quillo::iostool {

namespace {

using tetherkit::ios::DeviceEntry;
using tetherkit::ios::LockDownConnection;

constexpr const char* unixScheme = "unix://";

// One ERROR line with status 1, returned as the whole output.
ToolOutput failure(const std::string& message, const std::string& detail)
{
    return {{failureLine(message, detail)}, 1};
}

// One result line with status 0.
ToolOutput result(const std::string& line)
{
    return {{line}, 0};
}

// What this build cannot do, said plainly and without the words the app reads as connection trouble.
const std::map<std::string, std::string>& unsupportedCommands()
{
    // Keyed by the strings commandOf produces, so two-word commands appear as "devmode reveal",
    // "tunnel start" and so on.
    static const std::map<std::string, std::string> commands{
        {"pair", "This build of the device tool cannot pair a phone."},
        {"devmode reveal", "This build of the device tool cannot show the Developer Mode setting."},
        {"devmode enable", "This build of the device tool cannot turn on Developer Mode."},
        {"tunnel ls", "This build of the device tool cannot list developer connections."},
        {"tunnel start", "This build of the device tool cannot open a developer connection."},
        {"setlocation", "This build of the device tool cannot set a location."},
    };
    return commands;
}

// A failed read, or a value that is not text, gives an empty string, so the phone is still listed
// with that field blank.
std::string textValue(LockDownConnection& lockdown, const std::string& key)
{
    auto value = lockdown.getValue(key);
    if (value.err) {
        return {};
    }
    return value.value.text().value_or(std::string());
}

// Without the daemon's socket no iPhone can be attached: an empty list, so the app can still look for
// other phones, rather than a failure.
bool usbmuxdSocketMissing()
{
    const std::string address = tetherkit::ios::getUsbmuxdSocket();
    // Only an address starting with the unix scheme names a file to check; any other address
    // counts as present and is left to listDevices.
    if (address.rfind(unixScheme, 0) != 0) {
        return false;
    }
    struct stat info {};
    return ::stat(address.c_str() + std::char_traits<char>::length(unixScheme), &info) != 0;
}

ToolOutput listPhones()
{
    if (usbmuxdSocketMissing()) {
        // The warning comes first, then an empty device list, with status 0.
        return {{logLine("WARN", "usbmuxd is not running, so no iPhone can be listed"), deviceListLine({})}, 0};
    }
    auto devices = tetherkit::ios::listDevices();
    if (devices.err) {
        return failure("Could not list the attached iPhones.", devices.err.text());
    }
    ToolOutput output;
    std::vector<ListedPhone> phones;
    for (const DeviceEntry& entry : devices.value) {
        // The product type and version stay empty until lockdown answers.
        ListedPhone phone{entry.Properties.SerialNumber, {}, {}, entry.Properties.ConnectionType};
        auto lockdown = tetherkit::ios::connectLockdownWithSession(entry);
        if (lockdown.err) {
            // Listed all the same: the app asks for its name next and learns what the phone needs.
            output.lines.push_back(logLine("WARN", "could not read the phone's details: " + lockdown.err.text()));
        } else {
            phone.productType = textValue(*lockdown.value, "ProductType");
            phone.productVersion = textValue(*lockdown.value, "ProductVersion");
            // Each phone's session is stopped and closed before the next phone is tried.
            lockdown.value->stopSession();
            lockdown.value->close();
        }
        phones.push_back(std::move(phone));
    }
    // Any warnings come before the single device list line.
    output.lines.push_back(deviceListLine(phones));
    return output;
}

// Either lockdown is set, or it is null and failed holds the output to return as it is.
struct Session {
    std::unique_ptr<LockDownConnection> lockdown;
    ToolOutput failed;
};

Session openSession(const std::string& udid)
{
    auto device = tetherkit::ios::getDevice(udid);
    if (device.err) {
        return {nullptr, failure("Could not find the iPhone.", device.err.text())};
    }
    auto lockdown = tetherkit::ios::connectLockdownWithSession(device.value);
    if (lockdown.err) {
        return {nullptr, failure("Could not open a lockdown session with the iPhone.", lockdown.err.text())};
    }
    return {std::move(lockdown.value), {}};
}

void closeSession(LockDownConnection& lockdown)
{
    lockdown.stopSession();
    lockdown.close();
}

ToolOutput deviceName(const std::string& udid)
{
    Session session = openSession(udid);
    if (!session.lockdown) {
        return session.failed;
    }
    auto value = session.lockdown->getValue("DeviceName");
    // Closed before the error is checked, so the session is closed on both paths.
    closeSession(*session.lockdown);
    if (value.err) {
        return failure("Could not read the iPhone's name.", value.err.text());
    }
    const auto name = value.value.text();
    if (!name) {
        // A reply that is not text is reported with the detail "MissingValue".
        return failure("The iPhone did not tell its name.", "MissingValue");
    }
    return result(jsonObject({{"devicename", jsonString(*name)}}));
}

ToolOutput developerModeState(const std::string& udid)
{
    Session session = openSession(udid);
    if (!session.lockdown) {
        return session.failed;
    }
    // getValue as used here takes only a key, so the request naming the amfi domain is built field
    // by field.
    tetherkit::ios::PlistRequest request;
    request.text("Label", tetherkit::ios::kLockdownLabel)
        .text("Key", "DeveloperModeStatus")
        .text("Request", "GetValue")
        .text("Domain", "com.apple.security.mac.amfi");
    if (tetherkit::base::Error err = session.lockdown->send(request)) {
        closeSession(*session.lockdown);
        return failure("Could not ask the iPhone for its Developer Mode state.", err.text());
    }
    auto frame = session.lockdown->readMessage();
    // The session is closed whether or not a reply arrived.
    closeSession(*session.lockdown);
    if (frame.err) {
        return failure("Could not read the iPhone's Developer Mode state.", frame.err.text());
    }
    const auto reply = tetherkit::ios::PlistValue::parse(frame.value);
    // Only a boolean Value counts; otherwise the reply's Error text, or "MissingValue", becomes
    // the detail.
    if (const auto enabled = reply.at("Value").boolean()) {
        // Written as a bare JSON true or false, not as a string.
        return result(jsonObject({{"DeveloperModeEnabled", *enabled ? "true" : "false"}}));
    }
    return failure("The iPhone did not report its Developer Mode state.",
                   reply.at("Error").text().value_or("MissingValue"));
}

} // namespace

std::string commandOf(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    for (const std::string& argument : arguments) {
        // Each argument starting with '-' is dropped, so flags may sit anywhere: {"--udid=abc",
        // "devmode", "get"} gives "devmode get".
        if (argument.rfind('-', 0) != 0) {
            words.push_back(argument);
        }
    }
    if (words.empty()) {
        return {};
    }
    // Only devmode and tunnel take a second word; "setlocation 1 2" gives "setlocation", and a
    // lone "tunnel" gives "tunnel".
    if ((words[0] == "devmode" || words[0] == "tunnel") && words.size() > 1) {
        return words[0] + ' ' + words[1];
    }
    return words[0];
}

std::string optionValue(const std::vector<std::string>& arguments, const std::string& name)
{
    const std::string prefix = "--" + name + "=";
    for (const std::string& argument : arguments) {
        // The first match wins; "--udid" without an equals sign never matches.
        if (argument.rfind(prefix, 0) == 0) {
            return argument.substr(prefix.size());
        }
    }
    return {};
}

ToolOutput runDeviceTool(const std::vector<std::string>& arguments)
{
    const std::string command = commandOf(arguments);
    const std::string udid = optionValue(arguments, "udid");
    if (command == "version") {
        return result(jsonObject({{"version", jsonString(QUILLO_IOS_VERSION)}}));
    }
    if (command == "list") {
        return listPhones();
    }
    if (command == "devicename") {
        return deviceName(udid);
    }
    if (command == "devmode get") {
        return developerModeState(udid);
    }
    // Checked after the implemented commands, so only names with no handler above reach the table.
    if (const auto unsupported = unsupportedCommands().find(command); unsupported != unsupportedCommands().end()) {
        return failure(unsupported->second, "Unsupported command.");
    }
    // An argument list of flags alone gives an empty command.
    return failure("Unknown command.", command.empty() ? "No command was given." : "Unknown command: " + command);
}

} // namespace quillo::iostool
