/*
 * Runs a program as a child process with its three standard streams on pipes, for tests to drive
 * and read. The constructor merges extra variables into the inherited environment, forks, and in
 * the child wires the pipes to descriptors 0 to 2 before exec; the parent keeps the write end of
 * input and the read ends of output and error. readLine, restOfOutput and errorOutput fill buffers
 * kept across calls through pump, and readLine and wait drain standard error as they go. wait
 * reaps the child and caches its raw status; the destructor kills and reaps a child not yet
 * reaped, then closes the descriptors still open.
 */
#include "tests/helpers/quillo-move/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace quillo::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& workdir)
{
    // O_CLOEXEC keeps the child from inheriting the other ends past exec; dup2 below gives
    // descriptors 0 to 2 without the flag, so those stay open in the new program.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        // Nothing is started when a pipe cannot be made.
        return;
    }
    // An entry of env replaces any inherited entry of the same name and is appended at the end:
    // inherited PATH=/usr/bin with env {"PATH=/x"} leaves only PATH=/x.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& extra : env) {
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        }
        if (!replaced) {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), env.begin(), env.end());
    // The program path doubles as argv[0]; both arrays point into strings that outlive the execve.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // Everything the child needs is built before fork, so the child only duplicates descriptors,
    // resets signals, changes directory and execs.
    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The test runner may ignore these; the child starts with default dispositions like a real launch.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        // Exit codes 126 for a bad working directory and 127 for a failed exec tell the two apart
        // in the parent's wait status.
        if (!workdir.empty() && chdir(workdir.c_str()) != 0) {
            _exit(126);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // Closing the child's ends here lets the parent see end of file once the child closes its
    // output, and the child see it once closeInput runs.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
}

ChildProcess::~ChildProcess()
{
    // A child still running is killed and reaped within 5 s.
    if (!m_exited && m_pid > 0) {
        kill(m_pid, SIGKILL);
        wait(std::chrono::seconds(5));
    }
    for (int fd : {m_in, m_out, m_err}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool ChildProcess::writeInput(const std::string& text)
{
    // SIGPIPE is ignored for the whole test process, so writing to a child that closed its input
    // fails instead of killing the test; a short write also counts as failure.
    std::signal(SIGPIPE, SIG_IGN);
    return m_in >= 0 && ::write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::closeInput()
{
    if (m_in >= 0) {
        close(m_in);
        m_in = -1;
    }
}

// At most one read of up to 4096 bytes, only if the descriptor turns readable within the timeout;
// end of file or an error appends nothing.
void ChildProcess::pump(int fd, std::string& into, std::chrono::milliseconds timeout)
{
    if (fd < 0) {
        return;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
        return;
    }
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
    }
}

// A line already buffered returns at once without the newline; a partial line stays buffered for
// restOfOutput.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto newline = m_outBuffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_outBuffer.substr(0, newline);
            m_outBuffer.erase(0, newline + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        const std::size_t before = m_outBuffer.size();
        pump(m_out, m_outBuffer, left);
        // Keep standard error drained so a chatty child never blocks on it.
        pump(m_err, m_errBuffer, std::chrono::milliseconds(0));
        if (m_outBuffer.size() == before) {
            pollfd p{m_out, POLLIN, 0};
            // Hangup with nothing left to read means the child closed its output, so no further
            // line can come.
            if (poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) {
                return std::nullopt;
            }
        }
    }
}

void ChildProcess::signal(int sig)
{
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, sig);
    }
}

// Returns the raw waitpid status (read it with WIFEXITED and its kin), or nullopt on timeout.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    if (m_exited) {
        return m_status;
    }
    // The process's descriptor becomes readable when it ends; its standard error is drained meanwhile, so a child
    // writing much there never blocks on a full pipe.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    if (process < 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<int> status;
    bool errorOpen = m_err >= 0;
    for (;;) {
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_exited = true;
            status = m_status;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd watched[2] = {{process, POLLIN, 0}, {m_err, POLLIN, 0}};
        // The extra millisecond keeps a wait under 1 ms, truncated to 0, from polling without
        // blocking.
        if (poll(watched, errorOpen ? 2 : 1, static_cast<int>(left.count()) + 1) > 0 && errorOpen) {
            if (watched[1].revents & POLLIN) {
                pump(m_err, m_errBuffer, std::chrono::milliseconds(0));
            } else if (watched[1].revents) {
                errorOpen = false; // closed: only the end of the process is left to wait for
            }
        }
    }
    close(process);
    return status;
}

std::string ChildProcess::restOfOutput()
{
    for (;;) {
        const std::size_t before = m_outBuffer.size();
        // Reads until 200 ms pass with nothing new, then hands over and clears the buffer.
        pump(m_out, m_outBuffer, std::chrono::milliseconds(200));
        if (m_outBuffer.size() == before) {
            break;
        }
    }
    return std::exchange(m_outBuffer, {});
}

std::string ChildProcess::errorOutput()
{
    // Unlike restOfOutput, the buffer is not cleared, so the result also holds what readLine and
    // wait drained earlier.
    for (;;) {
        const std::size_t before = m_errBuffer.size();
        pump(m_err, m_errBuffer, std::chrono::milliseconds(100));
        if (m_errBuffer.size() == before) {
            break;
        }
    }
    return m_errBuffer;
}

} // namespace quillo::testing
