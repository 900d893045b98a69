#include "children.h"

#include "base/oserror.h"
#include "testsupport.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace NTest {

bool ProcessRuns(pid_t pid) {
    const std::string csz = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // "pid (name) state ...": the name may hold anything but ends at the last ')'.
    const size_t uiName = csz.rfind(')');
    return uiName != std::string::npos && uiName + 2 < csz.size() && csz[uiName + 2] != 'Z';
}

pid_t ForkChild(const std::function<void()> &fnBody) {
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    int iStatus = 0;
    try {
        fnBody();
    } catch (...) {
        iStatus = 99;
    }
    fflush(stdout);
    fflush(stderr);
    _exit(iStatus);
}

CChildGuard::~CChildGuard() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    RetryInterrupted([this] { return waitpid(m_pid, nullptr, 0); });
}

SChildEnd CChildGuard::Wait() {
    SChildEnd sEnd;
    int iStatus = 0;
    if (m_pid <= 0 || RetryInterrupted([&] { return waitpid(m_pid, &iStatus, 0); }) != m_pid)
        return sEnd;
    m_pid = -1;
    if (WIFEXITED(iStatus)) {
        sEnd.fExited = true;
        sEnd.iExitStatus = WEXITSTATUS(iStatus);
    } else if (WIFSIGNALED(iStatus)) {
        sEnd.iSignal = WTERMSIG(iStatus);
    }
    return sEnd;
}

bool CChildGuard::IsRunning() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

} // namespace NTest
