#include "runningprogram.h"

#include <dirent.h>
#include <glob.h>
#include <sstream>
#include <unistd.h>

namespace {

// The inode of the UDP socket bound to 127.0.0.1:iPort ("" if none).
std::string UdpSocketInode(int iPort) {
    std::istringstream in(NTest::ReadFile("/proc/net/udp"));
    char achLocal[32];
    snprintf(achLocal, sizeof achLocal, "0100007F:%04X", static_cast<unsigned>(iPort));
    std::string szLine;
    std::getline(in, szLine);
    while (std::getline(in, szLine)) {
        std::istringstream fields(szLine);
        std::string szSlot, szLocal, szRemote, szState, szQueues, szTimer, szRetr, szUid, szTimeout, szInode;
        fields >> szSlot >> szLocal >> szRemote >> szState >> szQueues >> szTimer >> szRetr >> szUid >>
            szTimeout >> szInode;
        if (szLocal == achLocal)
            return szInode;
    }
    return "";
}

bool HoldsSocket(pid_t pid, const std::string &cszInode) {
    const std::string szFolder = "/proc/" + std::to_string(pid) + "/fd";
    DIR *pDir = opendir(szFolder.c_str());
    if (pDir == nullptr)
        return false;
    bool fHolds = false;
    while (const dirent *pEntry = readdir(pDir)) {
        char ach[64] = {};
        if (readlink((szFolder + "/" + pEntry->d_name).c_str(), ach, sizeof ach - 1) > 0)
            fHolds = fHolds || std::string(ach) == "socket:[" + cszInode + "]";
    }
    closedir(pDir);
    return fHolds;
}

} // namespace

CRunningProgram::CRunningProgram() {
    m_pProcess = std::make_unique<NLauncher::CGroupProcess>(
        std::vector<std::string>{ORV_ANALYSIS_PROGRAM, "--simulate"}, m_root.File("output.txt"),
        std::vector<std::string>{"ORV_SIMULATOR_ROOT=" + m_root.Path(),
                                 "LSAN_OPTIONS=suppressions=" ORV_TEST_FIXTURES_DIR
                                 "/lsan-suppressions.txt:print_suppressions=0"},
        NTest::CIpcNamespace::EnterNewInChild);
}

std::string CRunningProgram::FifoFolder() const {
    return Root() + (geteuid() == 0 ? "/var/orv-log" : "/tmp");
}

std::vector<std::string> CRunningProgram::Fifos() const {
    std::vector<std::string> v;
    glob_t g;
    if (glob((FifoFolder() + "/orv-*.logquery.fifo").c_str(), 0, nullptr, &g) == 0)
        v.assign(g.gl_pathv, g.gl_pathv + g.gl_pathc);
    globfree(&g);
    return v;
}

pid_t CRunningProgram::UdpServerPid(int iPort) const {
    const std::string szInode = UdpSocketInode(iPort);
    if (!szInode.empty())
        for (const pid_t pid : m_pProcess->GroupPids())
            if (HoldsSocket(pid, szInode))
                return pid;
    return -1;
}
