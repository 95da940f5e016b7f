/*
 * Runs the Python fake phone as a child process and talks to it over two pipes: the child reads
 * its stdin and writes line-based output to its stdout. The constructor spawns `python3 -m
 * fakephone --config <json>` and waits for the first output line, a JSON object that `field` later
 * searches. `waitForEvent` and `finish` both pull lines through `readLine`, which shares the
 * `m_pending` buffer between them. Closing the child's stdin in `finish` asks for the report,
 * which is read up to an END line before the child is reaped.
 */
#include "tests/tetherkit/support/fake_phone.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child is given a copy of this process's environment, read through `environ`.
extern char** environ;

namespace testsupport {

namespace {

// The stack writes to peers that may have gone: a broken pipe must be an error value, not a signal.
const bool sigpipeIgnored = [] {
    // Ignoring SIGPIPE for the whole process during static initialisation makes a write to a
    // closed socket or pipe fail with EPIPE instead of ending the test binary.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

} // namespace

FakePhone::FakePhone(const std::string& configJson)
{
    (void)sigpipeIgnored;
    int in[2], out[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the descriptors that `dup2` creates
    // as the child's 0 and 1 do not carry the flag, so only those survive the exec.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        m_startupError = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end of `in` becomes the child's stdin and the write end of `out` its stdout; stderr
    // is inherited unchanged.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env;
    // Any inherited PYTHONPATH is dropped so the `fakephone` module is found only in the fakes
    // directory added below.
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).starts_with("PYTHONPATH=")) {
            continue;
        }
        env.emplace_back(*e);
    }
    env.push_back(std::string("PYTHONPATH=") + QUILLO_FAKES_DIR);
    // Stops Python from writing bytecode caches into the fakes source tree.
    env.push_back("PYTHONDONTWRITEBYTECODE=1");
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // The argument strings live in locals so `data()` yields the non-const `char*` that
    // `posix_spawn` takes; they outlive the call. The interpreter path is absolute because
    // `posix_spawn` does not search PATH.
    std::string python = "/usr/bin/python3", dashM = "-m", module = "fakephone", flag = "--config";
    std::string config = configJson;
    char* argv[] = {python.data(), dashM.data(), module.data(), flag.data(), config.data(), nullptr};
    // `posix_spawn` reports failure through its return value, not through errno.
    int rc = posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // These are stored even when the spawn fails, so `finish` and the destructor still close them.
    m_toChild = in[1];
    m_fromChild = out[0];
    if (rc != 0) {
        m_startupError = "spawn failed";
        // With no pid, `finish` closes the pipes but skips reading and `waitpid`.
        m_pid = -1;
        return;
    }
    // Up to 20 s for the first line; a start-up line must open with '{'. On failure `m_pid` stays
    // set, so the destructor still reads, kills if needed and reaps the child.
    auto line = readLine(20000);
    if (!line || line->empty() || (*line)[0] != '{') {
        m_startupError = "fake phone did not start: " + line.value_or("<no output>");
        return;
    }
    m_readyLine = *line;
    m_started = true;
}

FakePhone::~FakePhone()
{
    // Ending through `finish` makes sure the child has exited and been reaped before the object
    // goes away.
    if (!m_finished) {
        finish();
    }
    if (m_fromChild >= 0) {
        ::close(m_fromChild);
    }
}

std::string FakePhone::field(const std::string& key) const
{
    // Matches `"key": ` followed by a quoted string (group 2, without quotes) or an optional minus
    // sign and digits (group 3). For `{"rsd_port": 5000}` the key "rsd_port" yields "5000"; a
    // missing key yields "".
    std::regex pattern("\"" + key + "\": (\"([^\"]*)\"|(-?[0-9]+))");
    std::smatch m;
    if (!std::regex_search(m_readyLine, m, pattern)) {
        return "";
    }
    return m[2].matched ? m[2].str() : m[3].str();
}

// Each call returns one complete line without its newline. Bytes after that newline stay in
// `m_pending` for the next call, so a single read can serve several lines.
std::optional<std::string> FakePhone::readLine(int timeoutMs)
{
    for (;;) {
        std::size_t nl = m_pending.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_pending.substr(0, nl);
            m_pending.erase(0, nl + 1);
            return line;
        }
        pollfd p{m_fromChild, POLLIN, 0};
        // The timeout applies to each poll, so one call can wait longer than `timeoutMs` in total
        // when data trickles in without a newline.
        int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            // Timeout or poll error; a partial line stays buffered.
            return std::nullopt;
        }
        char buffer[4096];
        ssize_t n = ::read(m_fromChild, buffer, sizeof buffer);
        // EOF or a read error: a final line without a newline is never returned.
        if (n <= 0) {
            return std::nullopt;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

FakePhone::Report FakePhone::finish()
{
    Report report;
    // A second call returns an empty report.
    if (m_finished) {
        return report;
    }
    m_finished = true;
    if (m_toChild >= 0) {
        ::close(m_toChild);
        m_toChild = -1;
    }
    if (m_pid < 0) {
        return report;
    }
    bool ended = false;
    // Lines are read until END, EOF or 10 s of silence. Lines other than DEVIATION and EVENT are
    // skipped; the prefixes are 10 and 6 characters long.
    while (auto line = readLine(10000)) {
        if (*line == "END") {
            ended = true;
            break;
        }
        if (line->starts_with("DEVIATION ")) {
            report.deviations.push_back(line->substr(10));
        } else if (line->starts_with("EVENT ")) {
            report.events.push_back(line->substr(6));
        }
    }
    if (!ended) {
        // Without END the report is incomplete. SIGKILL makes sure the `waitpid` below cannot
        // block forever.
        report.deviations.push_back("fake phone ended without its report");
        ::kill(m_pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return report;
}

namespace {

// With no needles every text matches.
bool containsAll(const std::string& text, const std::vector<std::string>& needles)
{
    for (const std::string& n : needles) {
        if (text.find(n) == std::string::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> FakePhone::waitForEvent(const std::vector<std::string>& needles, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Events queued by earlier calls are searched first, oldest first, and a match is removed,
        // so each one is returned at most once.
        for (auto it = m_liveEvents.begin(); it != m_liveEvents.end(); ++it) {
            if (containsAll(*it, needles)) {
                std::string event = std::move(*it);
                m_liveEvents.erase(it);
                return event;
            }
        }
        // After `finish`, or when start-up failed, only the queue is consulted.
        if (!m_started || m_finished) {
            return std::nullopt;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        // Only the time left until the shared deadline is passed on, so several lines cannot
        // stretch the wait beyond `timeoutMs`.
        const auto line = readLine(static_cast<int>(left.count()));
        if (!line) {
            return std::nullopt;
        }
        if (line->starts_with("LIVE ")) {
            // Only LIVE lines are queued, with their 5-character prefix stripped; any other line
            // read here is dropped.
            m_liveEvents.push_back(line->substr(5));
        }
    }
}

// Filters without removing, so the same report can be queried many times.
std::vector<std::string> FakePhone::Report::eventsWith(const std::vector<std::string>& needles) const
{
    std::vector<std::string> out;
    for (const std::string& e : events) {
        if (containsAll(e, needles)) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace testsupport
