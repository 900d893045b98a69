/*
 * Forks, watches, stops and reaps processes, taking their state from /proc where waitpid cannot
 * serve because the process need not be a child. In CChildGuard a positive pid means that the
 * child is still to be reaped; CStoppedProcess stops its process first and looks afterwards where
 * it was caught.
 */
#include "children.h"

#include "base/oserror.h"
#include "testsupport.h"

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NTest {

namespace {

// The state letter of /proc/pid/stat ('\0' when there is none).
char StateOf(pid_t pid) {
    const std::string csz = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // "pid (name) state ...": the name may hold anything but ends at the last ')'.
    const size_t uiName = csz.rfind(')');
    // In "42 (a) b) S 1" the last ')' is followed by a space and then the letter, hence the 2.
    return uiName != std::string::npos && uiName + 2 < csz.size() ? csz[uiName + 2] : '\0';
}

// Whether the stopped process pid stopped in the system call of an event wait.
bool InEventWait(pid_t pid) {
    std::istringstream is(ReadFile("/proc/" + std::to_string(pid) + "/syscall"));
    long lCall = -1;
    is >> lCall;
#ifdef SYS_select
    if (lCall == SYS_select)
        return true;
#endif
    return lCall == SYS_pselect6;
}

} // namespace

bool ProcessRuns(pid_t pid) {
    const char ch = StateOf(pid);
    return ch != '\0' && ch != 'Z';
}

CStoppedProcess::CStoppedProcess(pid_t pid) : m_pid(pid) {
    // The place can be judged only once the process stands still, so a stop at the wrong place is
    // undone and tried again. The pauses run from 1 to 7 ms so that the tries do not keep step
    // with a periodic loop.
    for (int i = 0; i < 200 && !m_fStopped; ++i) {
        if (kill(pid, SIGSTOP) != 0 || !WaitFor([pid] { return StateOf(pid) == 'T'; }, 5000))
            break;
        m_fStopped = InEventWait(pid);
        if (!m_fStopped) {
            kill(pid, SIGCONT);
            usleep(static_cast<useconds_t>(1000 * (1 + i % 7)));
        }
    }
    // Also covers a stop that was sent but not seen in time.
    if (!m_fStopped)
        kill(pid, SIGCONT);
}

void CStoppedProcess::Continue() {
    if (m_fStopped)
        kill(m_pid, SIGCONT);
    m_fStopped = false;
}

pid_t ForkChild(const std::function<void()> &fnBody) {
    // The child flushes its copy of these buffers too, so text left in them would be printed
    // twice.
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
    // Keeps the destructor from signalling a pid that the system may have given away again.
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
