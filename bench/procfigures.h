#pragma once
// What /proc tells of a process group: its members, the processor time they used, the memory
// they hold.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct SGroupMember {
    pid_t pid = 0;
    std::string szName; // the command name of /proc/<pid>/stat
    // User and system time in clock ticks, with that of the children it has reaped (a curl that
    // ran in between).
    uint64_t uiTicks = 0;
};

// The processes whose process group is pgid.
std::vector<SGroupMember> GroupMembers(pid_t pgid);

// The proportional set size of the process in kB; 0 when it is gone.
uint64_t PssKB(pid_t pid);
