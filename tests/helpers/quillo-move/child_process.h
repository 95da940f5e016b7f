#pragma once
// A child process with its standard input, output and error on pipes, for running the mover and the fake phone.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillo::testing {

class ChildProcess {
public:
    // Starts program with args; env entries "NAME=value" are added to (or replace) the current environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, const std::string& workdir = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool writeInput(const std::string& text);
    void closeInput();
    // The next standard-output line without its line feed, or nothing when the timeout passed or output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    void signal(int sig);
    // Waits for the exit; the raw wait status, or nothing on timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Everything still unread on standard output and standard error (call after wait()).
    std::string restOfOutput();
    std::string errorOutput();
    int pid() const { return m_pid; }

private:
    void pump(int fd, std::string& into, std::chrono::milliseconds timeout);

    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outBuffer;
    std::string m_errBuffer;
    bool m_exited = false;
    int m_status = 0;
};

} // namespace quillo::testing
