/*
 * Spawns a program with its stdout and stderr sent to /dev/null, then records its wall time,
 * whether it exited with status 0, and its peak resident memory. runMeasured polls the child about
 * every millisecond with a non-blocking wait. Before each poll, highWaterKilobytes reads the VmHWM
 * field from /proc/<pid>/status, and the largest value read is kept.
 */
#include "process_usage.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// Returns 0 when the status file cannot be read or has no VmHWM line; the caller's max then keeps
// the earlier sample. substr(6) drops "VmHWM:", and stol skips the spaces and stops before " kB".
long highWaterKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

} // namespace

ProcessUsage runMeasured(const std::vector<std::string>& argv)
{
    // posix_spawn takes non-const char pointers. The strings are owned by the caller's argv, which
    // outlives the spawn call.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to /dev/null, so the child's output does not mix with the benchmark
    // report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    ProcessUsage usage;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a full path.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        for (;;) {
            usage.peakKilobytes = std::max(usage.peakKilobytes, highWaterKilobytes(pid));
            // WNOHANG lets the loop keep sampling memory while the child runs. A negative result
            // ends the loop with ok still false.
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                break;
            }
            if (done < 0) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The time is taken even when the spawn failed, so a failed run still carries a duration.
    usage.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return usage;
}
