#pragma once
// A System V IPC namespace of a program started by a test, so that every semaphore set and
// shared-memory block in it is the program's and what is left after its end can be listed. Only
// a process with CAP_SYS_ADMIN (root on CI) can make one; elsewhere the test says so and checks
// less.

#include "base/filedesc.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace NTest {

class CIpcNamespace {
public:
    // For the program's child just before it starts: a new IPC namespace when this process may
    // make one (system calls only).
    static void EnterNewInChild();

    // Holds the namespace of process pid when it differs from this process's; false otherwise.
    // Call once the program runs. The namespace (and what is left in it) lives while this does.
    bool Hold(pid_t pid);
    bool IsHeld() const { return m_fd.IsOpen(); }
    // The semaphore sets and shared-memory blocks in the held namespace ("sem <id>", "shm <id>").
    std::vector<std::string> Objects() const;

private:
    CFileDesc m_fd;
};

} // namespace NTest
