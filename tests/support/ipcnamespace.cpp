/*
 * Puts a program into its own System V IPC namespace, keeps that namespace open through a
 * descriptor and lists what is in it. EnterNewInChild comes first, in the child; Hold follows in
 * the test, and Objects needs a successful Hold.
 */
#include "ipcnamespace.h"

#include "testsupport.h"

#include <fcntl.h>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace NTest {
namespace {

std::string NamespaceOf(const std::string &cszPid) {
    // readlink adds no terminating 0; the zeroed array and the byte held back supply it.
    char ach[64] = {};
    return readlink(("/proc/" + cszPid + "/ns/ipc").c_str(), ach, sizeof ach - 1) > 0 ? std::string(ach) : "";
}

// "<kind> <id>" for every entry of a /proc/sysvipc table (the id is its second column).
void PrintIds(const std::string &cszTable) {
    std::istringstream in(ReadFile("/proc/sysvipc/" + cszTable));
    std::string szLine;
    // Drops the table's line of column headings.
    std::getline(in, szLine);
    while (std::getline(in, szLine)) {
        std::istringstream fields(szLine);
        std::string szKey, szId;
        if (fields >> szKey >> szId)
            printf("%s %s\n", cszTable.c_str(), szId.c_str());
    }
}

} // namespace

void CIpcNamespace::EnterNewInChild() {
    if (geteuid() == 0)
        unshare(CLONE_NEWIPC);
}

bool CIpcNamespace::Hold(pid_t pid) {
    const std::string szPid = std::to_string(pid);
    const std::string szProgram = NamespaceOf(szPid);
    // Equal link texts mean one shared namespace, whose objects may belong to other programs.
    if (szProgram.empty() || szProgram == NamespaceOf("self"))
        return false;
    m_fd.Reset(open(("/proc/" + szPid + "/ns/ipc").c_str(), O_RDONLY | O_CLOEXEC));
    return m_fd.IsOpen();
}

std::vector<std::string> CIpcNamespace::Objects() const {
    // Read in a child that joins the namespace: /proc/sysvipc shows the reader's.
    const int fd = m_fd.Get();
    const SChildResult r = RunInChild([fd] {
        if (setns(fd, CLONE_NEWIPC) != 0)
            throw std::runtime_error("setns");
        PrintIds("sem");
        PrintIds("shm");
    });
    std::vector<std::string> v;
    std::istringstream in(r.szStdout);
    for (std::string sz; std::getline(in, sz);)
        v.push_back(sz);
    // Without this entry a failed reading would look like an empty namespace.
    if (!r.fExited || r.iExitStatus != 0)
        v.push_back("(the namespace could not be read)");
    return v;
}

} // namespace NTest
