#pragma once
// What /proc tells of a process group: its members, the processor time they used, how often they
// woke, the memory they hold.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct SGroupMember {
    pid_t pid = 0;
    std::string szName; // the command name of /proc/<pid>/stat
    // Processor time of all its threads in nanoseconds (the scheduler's own count where the kernel
    // keeps one, else clock ticks), with that of the children it has reaped (a curl that ran in
    // between; clock ticks).
    uint64_t uiCpuNs = 0;
    // Voluntary context switches of all its threads: each is one sleep, so one wake-up.
    uint64_t uiWakeups = 0;
};

// The processes whose process group is pgid, in the order of their ids.
std::vector<SGroupMember> GroupMembers(pid_t pgid);

// The proportional set size of the process in kB; 0 when it is gone.
uint64_t PssKB(pid_t pid);

// The first field of /proc/loadavg: runnable processes averaged over a minute.
double LoadAverage();
