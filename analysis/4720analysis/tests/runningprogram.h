#pragma once
// 4720analysis --simulate running in its own process group for the length of a test, on a
// temporary simulator root, its output in a file there. As root, the program gets a System V IPC
// namespace of its own, so that every semaphore set and shared-memory block in it is the
// program's and what is left after its end can be listed. Whatever of the group is left at the end
// is killed.

#include "groupprocess.h"
#include "ipcnamespace.h"
#include "testsupport.h"

#include <memory>
#include <string>
#include <vector>

class CRunningProgram {
public:
    CRunningProgram();

    NLauncher::CGroupProcess &Process() { return *m_pProcess; }
    pid_t Pid() const { return m_pProcess->Pid(); }
    const std::string &Root() const { return m_root.Path(); }
    // The folder of its answer FIFOs, and the FIFOs in it now.
    std::string FifoFolder() const;
    std::vector<std::string> Fifos() const;
    // What the program printed so far (standard output and error).
    std::string Output() const { return NTest::ReadFile(m_root.File("output.txt")); }
    // The process of the group that has 127.0.0.1:iPort bound for UDP (-1 if none).
    pid_t UdpServerPid(int iPort) const;

    // The program's IPC namespace: Hold it once the program has started.
    NTest::CIpcNamespace &Ipc() { return m_ipc; }

private:
    NTest::CTempDir m_root{"orvsimroot"};
    std::unique_ptr<NLauncher::CGroupProcess> m_pProcess;
    NTest::CIpcNamespace m_ipc;
};
