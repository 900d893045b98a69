/*
 * Starts a program as the leader of its own process group and later ends that whole group. The
 * constructor forks and executes, Stop asks with SIGTERM and polls until a deadline, and both Stop
 * and the destructor finish with SIGKILL to what is left. The wait status can be collected once,
 * so m_fReaped records that and guards the later waits. Whether the group is empty is read from
 * the process list, apart from the program's own end.
 */
#include "programgroup.h"

#include "linux/oserror.h"
#include "procfigures.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

CProgramGroup::CProgramGroup(const std::vector<std::string> &vszArgv, const std::string &cszLogFile,
                             const std::vector<std::pair<std::string, std::string>> &vEnv) {
    // execv takes writable pointers, and these point into the copies, so vszArgs must not change
    // once vpArgv is filled.
    std::vector<std::string> vszArgs = vszArgv;
    std::vector<char *> vpArgv;
    for (std::string &rsz : vszArgs)
        vpArgv.push_back(rsz.data());
    vpArgv.push_back(nullptr);
    fflush(stdout);
    fflush(stderr);
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error(OsErrorText("fork", vszArgv.at(0)));
    if (m_pid == 0) {
        setpgid(0, 0);
        const int fdLog = open(cszLogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fdNull = open("/dev/null", O_RDONLY);
        if (fdLog < 0 || fdNull < 0)
            _exit(127);
        dup2(fdNull, STDIN_FILENO);
        dup2(fdLog, STDOUT_FILENO);
        dup2(fdLog, STDERR_FILENO);
        // Default actions, whatever the benchmark set for itself.
        signal(SIGPIPE, SIG_DFL);
        for (const auto &cVar : vEnv)
            setenv(cVar.first.c_str(), cVar.second.c_str(), 1);
        execv(vpArgv[0], vpArgv.data());
        // Reached only when execv fails. The parent sees exit code 127, which Stop reports as wait
        // status 32512 (127 * 256).
        _exit(127);
    }
    // Also here, so that the group exists before anyone signals it.
    setpgid(m_pid, m_pid);
}

CProgramGroup::~CProgramGroup() {
    KillGroup();
    if (!m_fReaped)
        waitpid(m_pid, nullptr, 0);
}

bool CProgramGroup::IsRunning() {
    if (m_fReaped)
        return false;
    // WNOHANG gives 0 while the program runs and its pid once it has ended, with the status left
    // for Stop.
    const pid_t pid = RetryInterrupted([&] { return waitpid(m_pid, &m_iStatus, WNOHANG); });
    m_fReaped = pid == m_pid || (pid < 0 && errno == ECHILD);
    return !m_fReaped;
}

std::string CProgramGroup::Stop(int iTimeoutMs) {
    if (IsRunning())
        kill(m_pid, SIGTERM);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    // The children the program killed are reaped by init once the program has ended.
    while ((IsRunning() || !IsGroupGone()) && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // IsRunning is asked first because m_iStatus means something only after the program has been
    // reaped.
    std::string szFault;
    if (IsRunning())
        szFault = "did not end within " + std::to_string(iTimeoutMs) + " ms of SIGTERM";
    else if (!WIFEXITED(m_iStatus) || WEXITSTATUS(m_iStatus) != 0)
        szFault = "ended with wait status " + std::to_string(m_iStatus);
    else if (!IsGroupGone())
        szFault = "left processes behind";
    KillGroup();
    if (!m_fReaped) {
        waitpid(m_pid, nullptr, 0);
        m_fReaped = true;
    }
    return szFault;
}

bool CProgramGroup::IsGroupGone() const { return GroupMembers(m_pid).empty(); }

void CProgramGroup::KillGroup() {
    // A negative id addresses the group. The check on m_pid matters: 0 would signal the
    // benchmark's own group.
    if (m_pid > 0 && !IsGroupGone())
        kill(-m_pid, SIGKILL);
}
