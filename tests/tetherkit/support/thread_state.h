#pragma once
// A test that needs a call to be blocked waits for its thread to block instead of sleeping and assuming.
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>

namespace testsupport {

// Waits until the thread (its kernel id; 0 until the thread has stored it) sleeps in the kernel, state S in its
// /proc stat line: its read, wait or lock is blocked. False when that did not happen in time.
inline bool waitUntilAsleep(const std::atomic<pid_t>& thread,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const pid_t id = thread.load()) {
            std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t nameEnd = line.rfind(')');
            if (nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S') {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace testsupport
