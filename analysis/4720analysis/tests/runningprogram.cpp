#include "runningprogram.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sched.h>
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

// The second column (the id) of every entry of a /proc/sysvipc table.
std::vector<std::string> Ids(const std::string &cszTable, const std::string &cszKind) {
    std::istringstream in(NTest::ReadFile("/proc/sysvipc/" + cszTable));
    std::vector<std::string> v;
    std::string szLine;
    std::getline(in, szLine);
    while (std::getline(in, szLine)) {
        std::istringstream fields(szLine);
        std::string szKey, szId;
        if (fields >> szKey >> szId)
            v.push_back(cszKind + " " + szId);
    }
    return v;
}

} // namespace

CRunningProgram::CRunningProgram() {
    const bool fOwnIpc = geteuid() == 0;
    m_pProcess = std::make_unique<NLauncher::CGroupProcess>(
        std::vector<std::string>{ORV_ANALYSIS_PROGRAM, "--simulate"}, m_root.File("output.txt"),
        std::vector<std::string>{"ORV_SIMULATOR_ROOT=" + m_root.Path(),
                                 "LSAN_OPTIONS=suppressions=" ORV_TEST_FIXTURES_DIR
                                 "/lsan-suppressions.txt:print_suppressions=0"},
        [fOwnIpc] {
            if (fOwnIpc)
                unshare(CLONE_NEWIPC);
        });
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

bool CRunningProgram::HoldIpcNamespace() {
    const auto Namespace = [](const std::string &cszPid) {
        char ach[64] = {};
        return readlink(("/proc/" + cszPid + "/ns/ipc").c_str(), ach, sizeof ach - 1) > 0 ? std::string(ach)
                                                                                          : "";
    };
    const std::string szOwn = Namespace("self");
    const std::string szProgram = Namespace(std::to_string(Pid()));
    if (szProgram.empty() || szProgram == szOwn)
        return false;
    m_fdIpcNamespace.Reset(
        open(("/proc/" + std::to_string(Pid()) + "/ns/ipc").c_str(), O_RDONLY | O_CLOEXEC));
    return m_fdIpcNamespace.IsOpen();
}

std::vector<std::string> CRunningProgram::SysVObjects() const {
    // Read in a child that joins the namespace: /proc/sysvipc shows the reader's.
    const int fd = m_fdIpcNamespace.Get();
    const NTest::SChildResult r = NTest::RunInChild([fd] {
        if (setns(fd, CLONE_NEWIPC) != 0)
            throw std::runtime_error("setns");
        for (const std::string &csz : Ids("sem", "sem"))
            printf("%s\n", csz.c_str());
        for (const std::string &csz : Ids("shm", "shm"))
            printf("%s\n", csz.c_str());
    });
    std::vector<std::string> v;
    std::istringstream in(r.szStdout);
    for (std::string sz; std::getline(in, sz);)
        v.push_back(sz);
    if (!r.fExited || r.iExitStatus != 0)
        v.push_back("(not readable)");
    return v;
}
