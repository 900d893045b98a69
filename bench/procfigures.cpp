#include "procfigures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

struct SProcStat {
    pid_t pgrp = 0;
    std::string szName;
    uint64_t uiOwnTicks = 0;      // utime + stime of all threads
    uint64_t uiChildrenTicks = 0; // cutime + cstime
};

std::string ReadText(const std::string &cszPath) {
    // A process that ends between the open and the read fails the read (ESRCH), which the stream
    // buffer throws: such a process is gone, and its file reads as empty.
    try {
        std::ifstream is(cszPath);
        return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure &) {
        return {};
    }
}

std::optional<SProcStat> ReadProcStat(const std::string &cszPid) {
    const std::string szStat = ReadText("/proc/" + cszPid + "/stat");
    // "pid (comm) state ppid pgrp ...": comm may hold spaces and parentheses.
    const size_t uiOpen = szStat.find('('), uiClose = szStat.rfind(')');
    if (uiOpen == std::string::npos || uiClose == std::string::npos || uiClose < uiOpen)
        return std::nullopt;
    std::istringstream isFields(szStat.substr(uiClose + 1));
    std::string szState;
    long lPpid = 0, lPgrp = 0;
    if (!(isFields >> szState >> lPpid >> lPgrp))
        return std::nullopt;
    // Fields 6 to 13 (session ... cmajflt), then utime, stime, cutime, cstime.
    uint64_t uiSkip = 0;
    for (int i = 6; i <= 13; ++i)
        isFields >> uiSkip;
    uint64_t auiTime[4] = {};
    for (uint64_t &ui : auiTime)
        isFields >> ui;
    if (!isFields)
        return std::nullopt;
    SProcStat s;
    s.pgrp = static_cast<pid_t>(lPgrp);
    s.szName = szStat.substr(uiOpen + 1, uiClose - uiOpen - 1);
    s.uiOwnTicks = auiTime[0] + auiTime[1];
    s.uiChildrenTicks = auiTime[2] + auiTime[3];
    return s;
}

// Summed over the process's threads: the run time of schedstat (ns; nullopt where the kernel has
// none) and the voluntary context switches of status.
struct SThreadSums {
    std::optional<uint64_t> ouiRunNs = uint64_t{0};
    uint64_t uiVoluntary = 0;
};

SThreadSums ThreadSums(const std::string &cszPid) {
    SThreadSums s;
    std::error_code ec;
    for (const auto &cEntry : std::filesystem::directory_iterator("/proc/" + cszPid + "/task", ec)) {
        const std::string cszTask = cEntry.path().string();
        std::istringstream isSched(ReadText(cszTask + "/schedstat"));
        uint64_t uiRunNs = 0;
        if (s.ouiRunNs && isSched >> uiRunNs)
            *s.ouiRunNs += uiRunNs;
        else
            s.ouiRunNs.reset();
        std::istringstream isStatus(ReadText(cszTask + "/status"));
        for (std::string szLine; std::getline(isStatus, szLine);)
            if (szLine.rfind("voluntary_ctxt_switches:", 0) == 0)
                s.uiVoluntary += std::strtoull(szLine.c_str() + 24, nullptr, 10);
    }
    return s;
}

uint64_t NsOfTicks(uint64_t uiTicks) {
    return uiTicks * 1000000000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
}

} // namespace

std::vector<SGroupMember> GroupMembers(pid_t pgid) {
    std::vector<SGroupMember> v;
    std::error_code ec;
    for (const auto &cEntry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string csz = cEntry.path().filename().string();
        char *pEnd = nullptr;
        if (strtol(csz.c_str(), &pEnd, 10) <= 0 || *pEnd != '\0')
            continue;
        const std::optional<SProcStat> os = ReadProcStat(csz);
        if (!os || os->pgrp != pgid)
            continue;
        const SThreadSums cs = ThreadSums(csz);
        SGroupMember s;
        s.pid = static_cast<pid_t>(std::stol(csz));
        s.szName = os->szName;
        s.uiCpuNs = cs.ouiRunNs.value_or(NsOfTicks(os->uiOwnTicks)) + NsOfTicks(os->uiChildrenTicks);
        s.uiWakeups = cs.uiVoluntary;
        v.push_back(s);
    }
    std::sort(v.begin(), v.end(), [](const SGroupMember &a, const SGroupMember &b) { return a.pid < b.pid; });
    return v;
}

uint64_t PssKB(pid_t pid) {
    std::istringstream is(ReadText("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    for (std::string szLine; std::getline(is, szLine);)
        if (szLine.rfind("Pss:", 0) == 0)
            return std::strtoull(szLine.c_str() + 4, nullptr, 10);
    return 0;
}

double LoadAverage() {
    std::istringstream is(ReadText("/proc/loadavg"));
    double d = 0.0;
    is >> d;
    return d;
}
