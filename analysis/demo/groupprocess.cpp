/*
 * Runs a program as the leader of a new process group by fork and execve, then signals it, polls
 * for its end and finally kills what remains. The argument and environment arrays are built before
 * the fork, so that the child need not allocate. The child's pid doubles as the group id, so one
 * number serves both the program and its children. Once Wait has reaped the program, the stored
 * end state answers later calls and keeps Signal from sending.
 */
#include "groupprocess.h"

#include "base/oserror.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace NLauncher {
namespace {

// This process's environment with vszEnv added or replaced, made before the fork: the child may
// not allocate.
std::vector<std::string> Environment(const std::vector<std::string> &vszEnv) {
    std::vector<std::string> vsz;
    for (char **pp = environ; *pp; ++pp) {
        const std::string sz = *pp;
        bool fReplaced = false;
        // Names are compared up to and including the '=', so "PATH=/a" replaces "PATH=/bin" (both
        // give "PATH=") but leaves "PATHS=x" alone.
        for (const std::string &c : vszEnv)
            fReplaced = fReplaced || c.compare(0, c.find('=') + 1, sz, 0, sz.find('=') + 1) == 0;
        if (!fReplaced)
            vsz.push_back(sz);
    }
    vsz.insert(vsz.end(), vszEnv.begin(), vszEnv.end());
    return vsz;
}

// The pointers lead into the strings of vsz, which must outlive them and stay unchanged; execve
// needs the closing null pointer.
std::vector<char *> Pointers(std::vector<std::string> &vsz) {
    std::vector<char *> vp;
    for (std::string &sz : vsz)
        vp.push_back(sz.data());
    vp.push_back(nullptr);
    return vp;
}

void WriteText(int fd, const char *csz) {
    if (write(fd, csz, strlen(csz)) < 0)
        return;
}

} // namespace

CGroupProcess::CGroupProcess(const std::vector<std::string> &vszArgv, const std::string &cszLogFile,
                             const std::vector<std::string> &vszEnv,
                             const std::function<void()> &fcnBeforeExec) {
    std::vector<std::string> vszArgs = vszArgv;
    std::vector<std::string> vszEnvironment = Environment(vszEnv);
    const std::vector<char *> vpArgs = Pointers(vszArgs);
    const std::vector<char *> vpEnv = Pointers(vszEnvironment);
    if (vszArgs.empty())
        throw std::runtime_error("no program to start");
    const pid_t pidStarter = getpid();
    fflush(stdout);
    fflush(stderr);
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error(OsErrorText("fork", vszArgs[0]));
    if (m_pid > 0) {
        setpgid(m_pid, m_pid); // also here: the caller may signal the group before the child runs
        return;
    }
    setpgid(0, 0);
    // A starter that is killed leaves nothing running: the program gets SIGTERM and stops as asked.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A starter that died between fork and prctl can no longer trigger the signal; the changed
    // parent pid reveals that case.
    if (getppid() != pidStarter)
        _exit(127);
    // O_CLOEXEC closes these two descriptors at execve, while the copies that dup2 makes lack the
    // flag and stay open.
    const int fdLog = open(cszLogFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int fdNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fdLog < 0 || fdNull < 0 || dup2(fdNull, STDIN_FILENO) < 0 || dup2(fdLog, STDOUT_FILENO) < 0 ||
        dup2(fdLog, STDERR_FILENO) < 0)
        _exit(127);
    // The starter may ignore signals that the program must feel.
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        signal(iSignal, SIG_DFL);
    if (fcnBeforeExec)
        fcnBeforeExec();
    execve(vpArgs[0], vpArgs.data(), vpEnv.data());
    WriteText(STDERR_FILENO, "cannot start ");
    WriteText(STDERR_FILENO, vpArgs[0]);
    WriteText(STDERR_FILENO, ": ");
    WriteText(STDERR_FILENO, strerror(errno));
    WriteText(STDERR_FILENO, "\n");
    _exit(127);
}

CGroupProcess::~CGroupProcess() {
    if (m_pid <= 0)
        return;
    kill(-m_pid, SIGKILL);
    // Only a program that Wait has not reaped is left to wait for; the SIGKILL above lets this
    // blocking wait end.
    if (!m_sEnd.fEnded)
        RetryInterrupted([this] { return waitpid(m_pid, nullptr, 0); });
}

// A reaped pid may be given to another process, so nothing is sent after the end.
bool CGroupProcess::Signal(int iSignal) const { return !m_sEnd.fEnded && kill(m_pid, iSignal) == 0; }

SEnd CGroupProcess::Wait(int iTimeoutMs) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (!m_sEnd.fEnded) {
        int iStatus = 0;
        const pid_t pid = RetryInterrupted([&] { return waitpid(m_pid, &iStatus, WNOHANG); });
        if (pid == m_pid) {
            m_sEnd.fEnded = true;
            m_sEnd.fExited = WIFEXITED(iStatus);
            // exit(3) gives fExited true, status 3 and signal 0; death by SIGTERM gives false, -1
            // and 15.
            m_sEnd.iExitStatus = m_sEnd.fExited ? WEXITSTATUS(iStatus) : -1;
            m_sEnd.iSignal = WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0;
        } else if (std::chrono::steady_clock::now() >= tEnd) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return m_sEnd;
}

std::vector<pid_t> CGroupProcess::GroupPids() const {
    std::vector<pid_t> vpid;
    DIR *pDir = opendir("/proc");
    if (pDir == nullptr)
        return vpid;
    while (const dirent *pEntry = readdir(pDir)) {
        // atoi gives 0 for names such as "self", which the test drops. For a process that vanished
        // meanwhile getpgid returns -1, which matches no group here. A program that ended but was
        // not reaped still counts.
        const pid_t pid = static_cast<pid_t>(atoi(pEntry->d_name));
        if (pid > 0 && getpgid(pid) == m_pid)
            vpid.push_back(pid);
    }
    closedir(pDir);
    return vpid;
}

bool CGroupProcess::WaitGroupGone(int iTimeoutMs) const {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        if (GroupPids().empty())
            return true;
        if (std::chrono::steady_clock::now() >= tEnd)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace NLauncher
