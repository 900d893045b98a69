#pragma once
// What /proc tells of a process group: its members, the processor time they used, the memory
// they hold.

#include <cstdint>
#include <sys/types.h>
#include <vector>

// The processes whose process group is pgid.
std::vector<pid_t> GroupMembers(pid_t pgid);

// Processor time of the group's processes in clock ticks: user and system time of each, with that
// of the children each has reaped (a curl that ran in between).
uint64_t GroupCpuTicks(pid_t pgid);

// The proportional set size of the group's processes together, in kB.
uint64_t GroupPssKB(pid_t pgid);
