#pragma once
// Child processes of a test: forked by ForkChild, or started by the code under test and known by
// their pid. Every child is ended and reaped by its guard, so no test leaves one behind.

#include <functional>
#include <sys/types.h>

namespace NTest {

// How a child ended.
struct SChildEnd {
    bool fExited = false; // ended through exit or _exit
    int iExitStatus = -1; // valid when fExited
    int iSignal = 0;      // the signal that ended it otherwise
};

// Whether the process pid runs: it exists and has not ended (a zombie has), whoever its parent.
bool ProcessRuns(pid_t pid);

// Forks a child that runs fnBody and ends with _exit: status 0 when fnBody returns, 99 when it
// throws. The child never returns into the test's code. Returns its pid (-1 when fork failed).
pid_t ForkChild(const std::function<void()> &fnBody);

// The child pid: killed with SIGKILL and reaped when the guard ends, unless Wait took it before.
class CChildGuard {
public:
    explicit CChildGuard(pid_t pid) : m_pid(pid) {}
    ~CChildGuard();
    CChildGuard(const CChildGuard &) = delete;
    CChildGuard &operator=(const CChildGuard &) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits for the child to end and reaps it.
    SChildEnd Wait();
    // True while the child has not ended (and was not reaped).
    bool IsRunning() const;

private:
    pid_t m_pid;
};

// The process pid stopped with SIGSTOP, a stand-in for a stall, while it waits for events in its
// loop (pselect): so it holds no lock that other processes would then wait for. Continued
// (SIGCONT) by Continue, at the latest when the object ends.
class CStoppedProcess {
public:
    explicit CStoppedProcess(pid_t pid);
    ~CStoppedProcess() { Continue(); }
    CStoppedProcess(const CStoppedProcess &) = delete;
    CStoppedProcess &operator=(const CStoppedProcess &) = delete;

    // False when it could not be stopped so within seconds (it runs then).
    bool IsStopped() const { return m_fStopped; }
    void Continue();

private:
    pid_t m_pid;
    bool m_fStopped = false;
};

// A forked child running fnBody (ForkChild) with its guard.
class CChild : public CChildGuard {
public:
    explicit CChild(const std::function<void()> &fnBody) : CChildGuard(ForkChild(fnBody)) {}
};

} // namespace NTest
