#include "runningprogram.h"

#include "linux/oserror.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

CRunningProgram::CRunningProgram() {
    const std::string szOutput = m_root.File("output.txt");
    fflush(stdout);
    fflush(stderr);
    m_pid = fork();
    if (m_pid != 0)
        return;
    setpgid(0, 0);
    const int fd = open(szOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    setenv("ORV_SIMULATOR_ROOT", m_root.Path().c_str(), 1);
    setenv("LSAN_OPTIONS",
           "suppressions=" ORV_TEST_FIXTURES_DIR "/lsan-suppressions.txt:print_suppressions=0", 1);
    execl(ORV_ANALYSIS_PROGRAM, ORV_ANALYSIS_PROGRAM, "--simulate", static_cast<char *>(nullptr));
    _exit(127);
}

CRunningProgram::~CRunningProgram() {
    if (m_pid <= 0)
        return;
    kill(-m_pid, SIGKILL);
    if (!m_fReaped)
        RetryInterrupted([this] { return waitpid(m_pid, nullptr, 0); });
}

std::vector<pid_t> CRunningProgram::GroupPids() const {
    std::vector<pid_t> vpid;
    DIR *pDir = opendir("/proc");
    if (pDir == nullptr)
        return vpid;
    while (const dirent *pEntry = readdir(pDir)) {
        const pid_t pid = atoi(pEntry->d_name);
        if (pid > 0 && getpgid(pid) == m_pid)
            vpid.push_back(pid);
    }
    closedir(pDir);
    return vpid;
}

NTest::SChildEnd CRunningProgram::Wait(int iTimeoutMs) {
    NTest::SChildEnd sEnd;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (!m_fReaped) {
        int iStatus = 0;
        if (waitpid(m_pid, &iStatus, WNOHANG) == m_pid) {
            m_fReaped = true;
            sEnd.fExited = WIFEXITED(iStatus);
            sEnd.iExitStatus = sEnd.fExited ? WEXITSTATUS(iStatus) : -1;
            sEnd.iSignal = WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0;
            break;
        }
        if (std::chrono::steady_clock::now() > tEnd)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return sEnd;
}
