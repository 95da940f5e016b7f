#pragma once
// Runs a Python script on test data, so that a reader or writer that shares no code with ours (Python's json,
// plistlib) can check what we produce. Plain C++, for the Qt-free suites as much as the Qt ones.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace detail {

// A temporary file holding the bytes; its path, or an empty string when it could not be written.
inline std::string writeTemporary(const char* pattern, std::string_view bytes)
{
    std::string path = pattern;
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

} // namespace detail

// The script's standard output (its errors go to the test's own). The script gets the path of a file that holds
// the input as its first argument.
inline std::string runPython(std::string_view script, std::string_view input = {})
{
    const std::string inputPath = detail::writeTemporary("/tmp/python-input-XXXXXX", input);
    const std::string scriptPath = detail::writeTemporary("/tmp/python-script-XXXXXX", script);
    std::string out;
    if (inputPath.empty() || scriptPath.empty()) {
        out = "could not write the script or its input";
    } else if (FILE* pipe = popen(("/usr/bin/python3 " + scriptPath + " " + inputPath).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    for (const std::string& path : {inputPath, scriptPath}) {
        if (!path.empty()) {
            unlink(path.c_str());
        }
    }
    return out;
}

inline std::string runPython(std::string_view script, const std::vector<std::uint8_t>& input)
{
    return runPython(script, std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
}

} // namespace testsupport
