#pragma once
// What the kernel counts for a running process, as a task manager reads it: its resident memory and the CPU time of
// all its threads.
#include <QtGlobal>

// Resident memory in MiB (VmRSS); negative when it cannot be read.
double residentMiB(qint64 pid);

// User and system CPU seconds of every thread of the process, those that have ended included (/proc/<pid>/stat);
// negative when it cannot be read.
double cpuSeconds(qint64 pid);
