#include "procfigures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct SProcStat {
    pid_t pgrp = 0;
    uint64_t uiTicks = 0; // utime + stime + cutime + cstime
};

std::optional<SProcStat> ReadProcStat(const std::string &cszPid) {
    std::ifstream is("/proc/" + cszPid + "/stat");
    std::string szStat((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    // "pid (comm) state ppid pgrp ...": comm may hold spaces and parentheses.
    const size_t uiClose = szStat.rfind(')');
    if (uiClose == std::string::npos)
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
    return SProcStat{static_cast<pid_t>(lPgrp), auiTime[0] + auiTime[1] + auiTime[2] + auiTime[3]};
}

// The names of the /proc entries of the processes.
std::vector<std::string> ProcessEntries() {
    std::vector<std::string> v;
    std::error_code ec;
    for (const auto &cEntry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string csz = cEntry.path().filename().string();
        char *pEnd = nullptr;
        if (strtol(csz.c_str(), &pEnd, 10) > 0 && *pEnd == '\0')
            v.push_back(csz);
    }
    return v;
}

// Members as the names of their /proc entries, each with its figures.
std::vector<std::pair<std::string, SProcStat>> Members(pid_t pgid) {
    std::vector<std::pair<std::string, SProcStat>> v;
    for (const std::string &csz : ProcessEntries()) {
        const std::optional<SProcStat> os = ReadProcStat(csz);
        if (os && os->pgrp == pgid)
            v.emplace_back(csz, *os);
    }
    return v;
}

} // namespace

std::vector<pid_t> GroupMembers(pid_t pgid) {
    std::vector<pid_t> v;
    for (const auto &c : Members(pgid))
        v.push_back(static_cast<pid_t>(std::stol(c.first)));
    return v;
}

uint64_t GroupCpuTicks(pid_t pgid) {
    uint64_t ui = 0;
    for (const auto &c : Members(pgid))
        ui += c.second.uiTicks;
    return ui;
}

uint64_t GroupPssKB(pid_t pgid) {
    uint64_t uiKB = 0;
    for (const auto &c : Members(pgid)) {
        std::ifstream is("/proc/" + c.first + "/smaps_rollup");
        std::string szLine;
        while (std::getline(is, szLine))
            if (szLine.rfind("Pss:", 0) == 0) {
                uiKB += std::strtoull(szLine.c_str() + 4, nullptr, 10);
                break;
            }
    }
    return uiKB;
}
