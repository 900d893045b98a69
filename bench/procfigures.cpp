#include "procfigures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

struct SProcStat {
    pid_t pgrp = 0;
    SGroupMember sMember;
};

std::optional<SProcStat> ReadProcStat(const std::string &cszPid) {
    std::ifstream is("/proc/" + cszPid + "/stat");
    std::string szStat((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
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
    s.sMember.pid = static_cast<pid_t>(std::stol(cszPid));
    s.sMember.szName = szStat.substr(uiOpen + 1, uiClose - uiOpen - 1);
    s.sMember.uiTicks = auiTime[0] + auiTime[1] + auiTime[2] + auiTime[3];
    return s;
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
        if (os && os->pgrp == pgid)
            v.push_back(os->sMember);
    }
    return v;
}

uint64_t PssKB(pid_t pid) {
    std::ifstream is("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string szLine;
    while (std::getline(is, szLine))
        if (szLine.rfind("Pss:", 0) == 0)
            return std::strtoull(szLine.c_str() + 4, nullptr, 10);
    return 0;
}
