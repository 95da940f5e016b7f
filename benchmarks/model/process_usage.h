#pragma once
// Runs a program to its end and reports its wall time and peak resident memory.
#include <string>
#include <vector>

struct ProcessUsage {
    bool ok = false;
    double seconds = 0.0;
    long peakKilobytes = 0;
};

// The peak is the child's own high-water mark (VmHWM), sampled every millisecond while it runs: the rusage
// figure would include this process's memory, which a spawned child inherits as its starting maximum.
ProcessUsage runMeasured(const std::vector<std::string>& argv);
