#pragma once
// 4720analysis --simulate running in its own process group for the length of a test, on a
// temporary simulator root, its output in a file. Whatever of the group is left at the end is
// killed and the program reaped.

#include "children.h"
#include "testsupport.h"

#include <string>
#include <sys/types.h>
#include <vector>

class CRunningProgram {
public:
    CRunningProgram();
    ~CRunningProgram();
    CRunningProgram(const CRunningProgram &) = delete;
    CRunningProgram &operator=(const CRunningProgram &) = delete;

    pid_t Pid() const { return m_pid; }
    const std::string &Root() const { return m_root.Path(); }
    // What the program printed so far (standard output and error).
    std::string Output() const { return NTest::ReadFile(m_root.File("output.txt")); }
    // The processes of its group now: the program and its children.
    std::vector<pid_t> GroupPids() const;
    // Waits at most iTimeoutMs for the program to end and reaps it (fExited false if it did not).
    NTest::SChildEnd Wait(int iTimeoutMs);

private:
    NTest::CTempDir m_root{"orvsimroot"};
    pid_t m_pid = -1;
    bool m_fReaped = false;
};
