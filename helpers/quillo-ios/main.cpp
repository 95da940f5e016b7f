// quillo-ios: the stand-in device tool. Prints JSON lines on standard output; status 0 is success.
#include "helpers/quillo-ios/device_tool.h"

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One write per line so a reader never sees half of one.
void writeLine(const std::string& line)
{
    const std::string text = line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN); // a reader that went away must not kill us mid-line
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const quillo::iostool::ToolOutput output = quillo::iostool::runDeviceTool(arguments);
    for (const std::string& line : output.lines) {
        writeLine(line);
    }
    return output.exitCode;
}
