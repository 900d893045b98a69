#pragma once
// 4720analysis running in its own process group for the length of a test, on a temporary root
// folder, its output in a file there: with --simulate on the simulator root, or on the board
// emulator. As root, the program gets a System V IPC namespace of its own, so that every semaphore
// set and shared-memory block in it is the program's and what is left after its end can be
// listed. Whatever of the group is left at the end is killed. ORV_TEST_ANALYSIS_PROGRAM, when set,
// names a program started in its place.
//
// On the board the program runs without --simulate, as on the instrument, and only as root: in a
// mount namespace of its own (CBoardNamespace), /dev/ttyACM0 leads to the emulator's
// pseudo-terminal (also through the emulator's --device link, which outlives an unplug) and /var
// and /tmp are the root's folders, so that nothing of the machine's is touched; the checkout
// stays reachable wherever it lies. Its syslog lines go to var/log/syslog under the root, as on
// the simulator (a child of the test takes them from /dev/log in its namespace).

#include "children.h"
#include "groupprocess.h"
#include "ipcnamespace.h"
#include "testsupport.h"

#include <memory>
#include <string>
#include <vector>

class CRunningProgram {
public:
    // On the simulator.
    CRunningProgram();
    // On the board whose serial line is cszSerialDevice; see CanRunOnBoard.
    explicit CRunningProgram(const std::string &cszSerialDevice);
    // Whether this process may make the mount namespace of a program on the board.
    static bool CanRunOnBoard();
    // A new copy on the same root, the same way (simulator or board) as this one.
    std::unique_ptr<CRunningProgram> NewCopy() const;

    NLauncher::CGroupProcess &Process() { return *m_pProcess; }
    pid_t Pid() const { return m_pProcess->Pid(); }
    const std::string &Root() const { return m_pRoot->Path(); }
    // The folder of its answer FIFOs, and the FIFOs in it now.
    std::string FifoFolder() const;
    std::vector<std::string> Fifos() const;
    // What the program printed so far (standard output and error).
    std::string Output() const { return NTest::ReadFile(m_szOutput); }
    // The process of the group that has 127.0.0.1:iPort bound for UDP (-1 if none).
    pid_t UdpServerPid(int iPort) const;
    // The process of the group that has the file at cszPath open (-1 if none).
    pid_t PidWithOpen(const std::string &cszPath) const;

    // The program's IPC namespace: Hold it once the program has started.
    NTest::CIpcNamespace &Ipc() { return m_ipc; }

private:
    CRunningProgram(std::shared_ptr<NTest::CTempDir> pRoot, const std::string &cszSerialDevice);
    void Start();

    std::shared_ptr<NTest::CTempDir> m_pRoot;
    std::string m_szSerialDevice; // "" on the simulator
    std::string m_szOutput;
    std::unique_ptr<NLauncher::CGroupProcess> m_pProcess;
    // On the board: the child that writes the program's syslog lines into the root.
    std::unique_ptr<NTest::CChild> m_pSyslog;
    NTest::CIpcNamespace m_ipc;
};

// After the program's end: its exit status, no process of its group, no answer FIFO and, where
// the test can see them (fOwnIpc), no semaphore set or shared-memory block.
void ExpectCleanEnd(CRunningProgram &rProgram, bool fOwnIpc, int iExitStatus = 0);
