#pragma once
// A program the benchmark starts and stops: run in a process group of its own (the group's id is
// its pid, and every process it forks stays in it), standard output and error to a log file.

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class CProgramGroup {
public:
    // vszArgv[0] is the program's path (no PATH search); vEnv adds (name, value) pairs to the
    // environment. Throws std::runtime_error when the program cannot be started.
    CProgramGroup(const std::vector<std::string> &vszArgv, const std::string &cszLogFile,
                  const std::vector<std::pair<std::string, std::string>> &vEnv = {});
    // Kills whatever of the group is left.
    ~CProgramGroup();
    CProgramGroup(const CProgramGroup &) = delete;
    CProgramGroup &operator=(const CProgramGroup &) = delete;

    pid_t Pid() const { return m_pid; }
    // True while the program itself has not ended.
    bool IsRunning();
    // SIGTERM to the program, then waits up to iTimeoutMs for it to end and for its group to be
    // gone; whatever is still there is killed. Empty when the program ended by itself with
    // status 0 and left no process, else what went wrong.
    std::string Stop(int iTimeoutMs);
    // True when no process of the group is left (zombies included).
    bool IsGroupGone() const;

private:
    void KillGroup();

    pid_t m_pid = -1;
    bool m_fReaped = false;
    int m_iStatus = 0;
};
