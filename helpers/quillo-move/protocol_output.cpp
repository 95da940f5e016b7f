#include "helpers/quillo-move/protocol_output.h"

#include "common/json_string.h"
#include "common/posix_number.h"
#include "tetherkit/base/format.h"

#include <cerrno>
#include <unistd.h>

namespace quillo::mover {

std::string appliedLine(double latitude, double longitude)
{
    return "applied " + formatFixed(latitude, 7) + " " + formatFixed(longitude, 7);
}

std::string failureLine(std::string_view failure)
{
    // A JSON string rather than the log's quoting: the app reads this line as JSON, and the two agree on
    // printable text.
    return "{\"level\":\"ERROR\",\"msg\":" + jsonString(failure, tetherkit::base::isPrintable) + "}";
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
