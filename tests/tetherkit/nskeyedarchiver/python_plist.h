#pragma once
// Runs Python's plistlib, a property-list reader and writer that shares no code with ours, on test data.
#include "tests/support/run_python.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tetherkit::testing {

using testsupport::runPython;

// The property list in the file as canonical JSON: sorted keys, UIDs as {"UID": n}, bytes as {"data": hex},
// reals marked {"real": repr}.
inline std::string plistAsJson(const std::vector<std::uint8_t>& bytes)
{
    return runPython(R"(import json, plistlib, sys
def conv(v):
    if isinstance(v, plistlib.UID): return {"UID": v.data}
    if isinstance(v, bytes): return {"data": v.hex()}
    if isinstance(v, float): return {"real": repr(v)}
    if isinstance(v, dict): return {k: conv(x) for k, x in v.items()}
    if isinstance(v, list): return [conv(x) for x in v]
    return v
with open(sys.argv[1], "rb") as f:
    print(json.dumps(conv(plistlib.load(f)), sort_keys=True, ensure_ascii=False), end="")
)",
                     bytes);
}

// What the fake phone's strict binary property-list check finds wrong with the bytes, or "" when it accepts them.
inline std::string layoutProblem(const std::vector<std::uint8_t>& bytes)
{
    return runPython("import sys\nsys.path.insert(0, '" QUILLO_FAKES_DIR
                     "')\nfrom fakephone.bplist import check_layout\n"
                     "try:\n    check_layout(open(sys.argv[1], 'rb').read())\nexcept ValueError as exc:\n"
                     "    print(exc, end='')\n",
                     bytes);
}

// Bytes that a Python expression (with plistlib and UID imported) evaluates to.
inline std::vector<std::uint8_t> pythonBytes(const std::string& expression)
{
    const std::string hex = runPython("import plistlib, sys\nfrom plistlib import UID, dumps, FMT_BINARY, FMT_XML\n"
                                      "sys.stdout.write((" +
                                      expression + ").hex())\n");
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

} // namespace tetherkit::testing
