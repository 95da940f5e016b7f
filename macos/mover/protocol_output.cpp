#include "macos/mover/protocol_output.h"

#include "tetherkit/base/format.h"

#include <cerrno>
#include <unistd.h>

namespace quillo::mover {

std::string appliedLine(double latitude, double longitude)
{
    // As %.7f: a value that rounds to zero keeps its minus sign ("-0.0000000"), unlike the app's own number texts.
    return tetherkit::base::format("applied %.7f %.7f", latitude, longitude);
}

std::string failureLine(std::string_view failure)
{
    return "{\"level\":\"ERROR\",\"msg\":" + tetherkit::base::quote(failure) + "}";
}

bool writeLine(int fd, std::string_view text)
{
    std::string line(text);
    line.push_back('\n');
    std::size_t done = 0;
    // One write for the line; the loop only continues after an interruption or a short write of a huge line.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void fail(std::string_view failure)
{
    writeLine(STDOUT_FILENO, failureLine(failure));
    _exit(1);
}

} // namespace quillo::mover
