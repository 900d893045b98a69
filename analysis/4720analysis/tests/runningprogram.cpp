/*
 * Starts the analysis program on a temporary root and watches it from outside, through /proc and
 * the file system. The constructors end in one that picks an output file not there yet and calls
 * Start, which launches the simulator or, when a serial device is given, the program on the board
 * with its syslog collector. A copy shares the root but has its own process and output.
 * PidWithOpen and UdpServerPid search the descriptors of the process group, and ExpectCleanEnd
 * waits for the end before it looks for leftovers.
 */
#include "runningprogram.h"

#include "boardnamespace.h"
#include "children.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <glob.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Whether one of the descriptors of pid passes fcn, given the path of its link in /proc.
bool HoldsDescriptor(pid_t pid, const std::function<bool(const std::string &)> &fcn) {
    const std::string szFolder = "/proc/" + std::to_string(pid) + "/fd";
    DIR *pDir = opendir(szFolder.c_str());
    // A process that has ended in the meantime has no such folder and counts as holding nothing.
    if (pDir == nullptr)
        return false;
    bool fHolds = false;
    while (const dirent *pEntry = readdir(pDir))
        fHolds = fHolds || (pEntry->d_name[0] != '.' && fcn(szFolder + "/" + pEntry->d_name));
    closedir(pDir);
    return fHolds;
}

bool HoldsSocket(pid_t pid, const std::string &cszInode) {
    return HoldsDescriptor(pid, [&](const std::string &cszLink) {
        // readlink writes no terminator: the zeroed buffer, offered one byte short, supplies it.
        char ach[64] = {};
        return readlink(cszLink.c_str(), ach, sizeof ach - 1) > 0 &&
               std::string(ach) == "socket:[" + cszInode + "]";
    });
}

// A child of the test that takes the datagrams sent to the socket at cszSocket and appends each as
// a line to cszFile, as the simulator root writes its syslog lines.
std::unique_ptr<NTest::CChild> CollectSyslog(const std::string &cszSocket, const std::string &cszFile) {
    sockaddr_un sAddr{};
    sAddr.sun_family = AF_UNIX;
    // The zeroed structure must keep a terminating zero after the path, so with Linux's 108 bytes
    // a path may have at most 107.
    if (cszSocket.size() >= sizeof sAddr.sun_path) {
        ADD_FAILURE() << "syslog socket path too long: " << cszSocket;
        return nullptr;
    }
    cszSocket.copy(sAddr.sun_path, cszSocket.size());
    // bind fails on a path that exists, and a copy started on the same root may find the socket of
    // the one before.
    unlink(cszSocket.c_str());
    // Bound here and not in the child, so that the socket exists when this function returns and
    // the program can send from its first line on.
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr *>(&sAddr), sizeof sAddr) != 0) {
        ADD_FAILURE() << "no syslog socket at " << cszSocket;
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    auto pChild = std::make_unique<NTest::CChild>([fd, cszFile] {
        const int fdFile = open(cszFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        char ach[8192];
        for (;;) {
            const ssize_t n = recv(fd, ach, sizeof ach - 1, 0);
            if (n < 0 && errno != EINTR)
                return;
            if (n <= 0)
                continue;
            // The newline takes the byte held back from recv, and the line goes out in one
            // appending write, so that text and newline stay together.
            ach[n] = '\n';
            (void)!write(fdFile, ach, static_cast<size_t>(n) + 1);
        }
    });
    close(fd);
    return pChild;
}

// The program the tests start: the built one, unless ORV_TEST_ANALYSIS_PROGRAM names another (a
// stand-in that never comes up shows how the suites report a start that fails).
std::string AnalysisProgram() {
    const char *csz = getenv("ORV_TEST_ANALYSIS_PROGRAM");
    return csz && *csz ? csz : ORV_ANALYSIS_PROGRAM;
}

} // namespace

CRunningProgram::CRunningProgram() : CRunningProgram(std::make_shared<NTest::CTempDir>("orvsimroot"), "") {}

CRunningProgram::CRunningProgram(const std::string &cszSerialDevice)
    : CRunningProgram(std::make_shared<NTest::CTempDir>("orvboardroot"), cszSerialDevice) {}

CRunningProgram::CRunningProgram(std::shared_ptr<NTest::CTempDir> pRoot, const std::string &cszSerialDevice)
    : m_pRoot(std::move(pRoot)), m_szSerialDevice(cszSerialDevice) {
    m_szOutput = m_pRoot->File("output.txt");
    // A later copy on the same root must not write over the output of an earlier one: the names
    // run output.txt, output-2.txt, output-3.txt.
    for (int i = 2; access(m_szOutput.c_str(), F_OK) == 0; ++i)
        m_szOutput = m_pRoot->File("output-" + std::to_string(i) + ".txt");
    Start();
}

bool CRunningProgram::CanRunOnBoard() { return geteuid() == 0; }

std::unique_ptr<CRunningProgram> CRunningProgram::NewCopy() const {
    return std::unique_ptr<CRunningProgram>(new CRunningProgram(m_pRoot, m_szSerialDevice));
}

void CRunningProgram::Start() {
    const std::vector<std::string> vszEnv = {"LSAN_OPTIONS=suppressions=" ORV_TEST_FIXTURES_DIR
                                             "/lsan-suppressions.txt:print_suppressions=0"};
    if (m_szSerialDevice.empty()) {
        std::vector<std::string> vsz = vszEnv;
        vsz.push_back("ORV_SIMULATOR_ROOT=" + Root());
        m_pProcess = std::make_unique<NLauncher::CGroupProcess>(
            std::vector<std::string>{AnalysisProgram(), "--simulate"}, m_szOutput, vsz,
            NTest::CIpcNamespace::EnterNewInChild);
        return;
    }
    // The program, its libraries and locales lie in the build tree, the suppressions in the sources;
    // a serial device given as a link that outlives an unplug lies in a folder of the test's.
    const auto pNamespace = std::make_shared<CBoardNamespace>(
        Root(), m_szSerialDevice,
        std::vector<std::string>{ORV_TEST_SOURCE_DIR, ORV_TEST_BINARY_DIR,
                                 std::filesystem::path(m_szSerialDevice).parent_path().string()});
    mkdir((Root() + "/var/log").c_str(), 0755);
    // The collector comes before the program, so that the socket is there when the first line is
    // sent; the folder for its file must exist before that.
    m_pSyslog = CollectSyslog(Root() + CBoardNamespace::cszSyslogSocket, Root() + "/var/log/syslog");
    // The closure shares ownership of pNamespace, so the object lives at least as long as the
    // closure that enters it.
    m_pProcess = std::make_unique<NLauncher::CGroupProcess>(std::vector<std::string>{AnalysisProgram()},
                                                            m_szOutput, vszEnv, [pNamespace] {
                                                                NTest::CIpcNamespace::EnterNewInChild();
                                                                pNamespace->EnterInChild();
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

// Gives -1 also when stat can't reach cszPath, before any process is looked at.
pid_t CRunningProgram::PidWithOpen(const std::string &cszPath) const {
    struct stat st;
    if (stat(cszPath.c_str(), &st) != 0)
        return -1;
    // The same file, whatever path the program's mount namespace gives it.
    const auto IsIt = [&st](const std::string &cszLink) {
        struct stat stLink;
        return stat(cszLink.c_str(), &stLink) == 0 && stLink.st_dev == st.st_dev &&
               stLink.st_ino == st.st_ino;
    };
    for (const pid_t pid : m_pProcess->GroupPids())
        if (HoldsDescriptor(pid, IsIt))
            return pid;
    return -1;
}

// Works in two steps: /proc/net/udp turns the port into a socket inode, then the group is searched
// for a descriptor on that inode. A socket inherited over a fork shows in several processes; the
// first in the order of GroupPids is returned.
pid_t CRunningProgram::UdpServerPid(int iPort) const {
    const std::string szInode = UdpSocketInode(iPort);
    if (!szInode.empty())
        for (const pid_t pid : m_pProcess->GroupPids())
            if (HoldsSocket(pid, szInode))
                return pid;
    return -1;
}

void ExpectCleanEnd(CRunningProgram &rProgram, bool fOwnIpc, int iExitStatus) {
    // The program gets 30 s to end and the rest of its group 5 s more before FIFOs and IPC objects
    // are counted as left over. The checks are EXPECTs, so one failure doesn't hide the next.
    const NLauncher::SEnd sEnd = rProgram.Process().Wait(30000);
    EXPECT_TRUE(sEnd.fExited) << rProgram.Output();
    EXPECT_EQ(sEnd.iExitStatus, iExitStatus) << rProgram.Output();
    EXPECT_TRUE(rProgram.Process().WaitGroupGone(5000));
    EXPECT_EQ(rProgram.Fifos(), std::vector<std::string>());
    if (fOwnIpc) {
        EXPECT_EQ(rProgram.Ipc().Objects(), std::vector<std::string>());
    } else {
        printf("Not root: the System V objects left are not checked.\n");
    }
}
