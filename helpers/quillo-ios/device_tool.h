#pragma once
// The stand-in device tool's commands. It reads what usbmuxd and lockdown tell about attached phones; the
// commands whose protocol this build does not implement answer with one plain failure line and status 1.
#include <string>
#include <vector>

namespace quillo::iostool {

struct ToolOutput {
    std::vector<std::string> lines; // each one JSON object, written with a line feed
    int exitCode = 0;
};

ToolOutput runDeviceTool(const std::vector<std::string>& arguments);

// The command words of an argument list ("devmode get", "tunnel start", "setlocation"), flags left out.
std::string commandOf(const std::vector<std::string>& arguments);
// The value of "--name=value", empty when absent.
std::string optionValue(const std::vector<std::string>& arguments, const std::string& name);

} // namespace quillo::iostool
