#pragma once
// A program started in a process group of its own, so that a Ctrl-C at the terminal reaches only
// the starter and the whole group (the program and its children) can be told apart and ended.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace NLauncher {

// How a program ended.
struct SEnd {
    bool fEnded = false;  // it ended (and was reaped) within the wait
    bool fExited = false; // through exit
    int iExitStatus = -1; // valid when fExited
    int iSignal = 0;      // the signal that ended it otherwise
};

class CGroupProcess {
public:
    // Starts vszArgv[0] (a path: no PATH search) with the arguments vszArgv, standard input
    // /dev/null, standard output and error appended to cszLogFile, the environment of this process
    // with vszEnv ("NAME=value") added or replaced. fcnBeforeExec runs in the child just before
    // the program is started (it must only make system calls). A program that cannot be started
    // ends with status 127 after a line in the log file. When the thread that started it ends (the
    // starter killed, say), the program gets SIGTERM. Throws std::runtime_error when no child can be
    // made.
    CGroupProcess(const std::vector<std::string> &vszArgv, const std::string &cszLogFile,
                  const std::vector<std::string> &vszEnv = {},
                  const std::function<void()> &fcnBeforeExec = {});
    // Kills what is left of the group with SIGKILL and reaps the program.
    ~CGroupProcess();
    CGroupProcess(const CGroupProcess &) = delete;
    CGroupProcess &operator=(const CGroupProcess &) = delete;

    pid_t Pid() const { return m_pid; }
    // Sends iSignal to the program (not to its group).
    bool Signal(int iSignal) const;
    // Waits at most iTimeoutMs for the program to end, and reaps it.
    SEnd Wait(int iTimeoutMs);
    // The processes of the group now: the program and the children it made.
    std::vector<pid_t> GroupPids() const;
    // Waits at most iTimeoutMs until no process of the group is left.
    bool WaitGroupGone(int iTimeoutMs) const;

private:
    pid_t m_pid = -1;
    SEnd m_sEnd;
};

} // namespace NLauncher
