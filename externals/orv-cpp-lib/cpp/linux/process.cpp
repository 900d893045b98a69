#include "linux/process.h"

#include "base/filedesc.h"
#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "base/timetimer.h"
#include "linux/answerfifo.h"
#include "log-query/logquery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <sys/prctl.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

std::vector<CProcess *> CProcess::ms_vpProcess;

namespace {

volatile sig_atomic_t s_iStopSignal = 0;
// In a child with a stop grace: its seconds; 0 elsewhere.
volatile sig_atomic_t s_iGraceSec = 0;

// How long a child with a stop grace waits for a lock before it looks for a stop again.
constexpr long clLockSliceNs = 20L * 1000 * 1000;

constexpr int caiStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t StopSignalSet() {
    sigset_t s;
    sigemptyset(&s);
    for (int iSignal : caiStopSignals)
        sigaddset(&s, iSignal);
    return s;
}

void OnStopSignal(int iSignal) {
    // The first stop starts the grace, after which the child ends by itself (SIGALRM's default).
    if (s_iStopSignal == 0 && s_iGraceSec > 0)
        alarm(static_cast<unsigned>(s_iGraceSec));
    s_iStopSignal = iSignal;
}

// One try at the lock: in a child with a stop grace in short slices (at once once it stops), so
// that a stop is never held up by a lock that another process keeps; elsewhere until it is free.
int AcquireOnce(int iSemID, unsigned short uiSem) {
    // SEM_UNDO here and on release: the kernel gives the lock back when its holder dies.
    sembuf sOp = {uiSem, -1, SEM_UNDO};
    if (s_iGraceSec == 0)
        return semop(iSemID, &sOp, 1);
    if (s_iStopSignal != 0)
        sOp.sem_flg |= IPC_NOWAIT;
    const timespec sSlice = {0, clLockSliceNs};
    return semtimedop(iSemID, &sOp, 1, &sSlice);
}

} // namespace

CProcessLock::CProcessLock(const CProcess *pProcess, unsigned short uiSem)
    : m_pProcess(pProcess), m_cuiSem(uiSem) {
    const int iSemID = pProcess->SemID();
    for (;;) {
        if (AcquireOnce(iSemID, m_cuiSem) == 0)
            return;
        const int iErr = errno;
        if (s_iGraceSec > 0 && (iErr == EAGAIN || iErr == EINTR)) {
            if (s_iStopSignal == 0)
                continue;
            m_pProcess = nullptr; // a stopping process goes on without it: nothing to release
            return;
        }
        const CStr szText(Fmt("CProcessLock failed to acquire semaphore (pid=%d iSemID=%d, sempid=%d): ") %
                          getpid() % iSemID % semctl(iSemID, 0, GETPID));
        errno = iErr;
        perror(szText);
        if (iErr == EINTR)
            continue;
        NLogQuery::Post(CStr(Fmt("CProcessLock failed to acquire semaphore: %d: %s") % iErr % strerror(iErr)),
                        NLogQuery::ceDefaultError);
        m_pProcess = nullptr; // not held: nothing to release
        return;
    }
}

CProcessLock::CProcessLock(CProcessLock &&c) noexcept : m_pProcess(c.m_pProcess), m_cuiSem(c.m_cuiSem) {
    c.m_pProcess = nullptr;
}

CProcessLock::~CProcessLock() {
    if (!m_pProcess)
        return;
    sembuf sOp = {m_cuiSem, 1, SEM_UNDO};
    if (semop(m_pProcess->SemID(), &sOp, 1) != 0)
        NLogQuery::Post("CProcessLock failed to release semaphore: ", NLogQuery::ceDefaultError);
}

CProcess::CProcess(FnProcess fcnProcess) : m_fcnProcess(std::move(fcnProcess)), m_pidCreator(getpid()) {
    ms_vpProcess.push_back(this);
    m_iSemID = semget(IPC_PRIVATE, 2, IPC_CREAT | 0600);
    if (m_iSemID < 0) {
        ReportOsError("semget", "the semaphore set of a process object");
        return;
    }
    semctl(m_iSemID, 0, SETVAL, 1);
    semctl(m_iSemID, 1, SETVAL, 1);
}

CProcess::~CProcess() {
    auto it = std::find(ms_vpProcess.begin(), ms_vpProcess.end(), this);
    if (it != ms_vpProcess.end())
        ms_vpProcess.erase(it);
    // Also when never started; a set id may be 0.
    if (m_iSemID >= 0 && getpid() == m_pidCreator) {
        semctl(m_iSemID, 0, IPC_RMID);
        m_iSemID = -1;
    }
    m_PID = 0;
}

void CProcess::AddWaitHandler(CEventWait &) {}

void CProcess::RunProcess(const CStr &) {
    if (!m_fcnProcess)
        return;
    // Whatever is buffered would otherwise be written by both processes.
    std::cout.flush();
    std::cerr.flush();
    fflush(stdout);
    fflush(stderr);
    const pid_t pidParent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        ReportOsError("fork", "a process object");
        m_PID = 0;
        return;
    }
    m_PID = pid;
    if (pid > 0)
        return;
    RunChild(pidParent);
}

void CProcess::RunChild(pid_t pidParent) {
    // A stop that the parent noted is the parent's.
    s_iStopSignal = 0;
    s_iGraceSec = static_cast<sig_atomic_t>(m_uiStopGraceSec);
    if (m_uiStopGraceSec > 0) {
        CatchStopSignals();
    } else {
        // A kill from outside ends a child, whatever the supervising process catches.
        for (int iSignal : caiStopSignals)
            signal(iSignal, SIG_DFL);
    }
    // Nor does a child start with the stop signals blocked, whatever its parent was waiting in;
    // what it runs later inherits its mask.
    sigset_t sUnblock = StopSignalSet();
    sigaddset(&sUnblock, SIGCHLD);
    sigprocmask(SIG_UNBLOCK, &sUnblock, nullptr);
    // No child outlives the process that started it; the check closes the race with a parent that
    // died before the signal was set.
    const int iDeathSignal = m_uiStopGraceSec > 0 ? SIGTERM : SIGKILL;
    prctl(PR_SET_PDEATHSIG, iDeathSignal, 0L, 0L, 0L);
    if (getppid() != pidParent)
        raise(iDeathSignal);
    // Nothing may unwind out of here into the caller's code: the child would run on as a copy
    // of its parent. An escaping exception ends the child abnormally, which Monitor sees.
    try {
        AddWaitHandler(m_wait);
        m_fcnProcess();
    } catch (const std::exception &e) {
        EndChildOnException(e.what());
    } catch (...) {
        EndChildOnException("not a std::exception");
    }
    exit(0);
}

void CProcess::EndChildOnException(const char *cszWhat) {
    WriteSyslogErr(("Process " + std::to_string(getpid()) + " ended by an exception: " + cszWhat).c_str());
    abort();
}

bool CProcess::StopRequested() { return s_iStopSignal != 0; }

int CProcess::WaitUnlessStopped(const std::function<int(const sigset_t *)> &fcnWait) {
    if (s_iGraceSec == 0)
        return fcnWait(nullptr);
    // Blocked from before the check until the wait unblocks them: a stop that comes between the
    // two is then pending and ends the wait at once.
    const sigset_t sStop = StopSignalSet();
    sigset_t sOld;
    sigprocmask(SIG_BLOCK, &sStop, &sOld);
    int iResult = -1;
    int iErr = EINTR;
    if (s_iStopSignal == 0) {
        sigset_t sWait = sOld;
        for (int iSignal : caiStopSignals)
            sigdelset(&sWait, iSignal);
        iResult = fcnWait(&sWait);
        iErr = errno;
    }
    sigprocmask(SIG_SETMASK, &sOld, nullptr);
    errno = iErr;
    return iResult;
}

void CProcess::CatchStopSignals() {
    struct sigaction sAction {};
    sAction.sa_handler = OnStopSignal;
    sigemptyset(&sAction.sa_mask);
    for (int iSignal : caiStopSignals)
        sigaction(iSignal, &sAction, nullptr);
}

void CProcess::KeepDescendants() { prctl(PR_SET_CHILD_SUBREAPER, 1L, 0L, 0L, 0L); }

namespace {

// The children of this process now, zombies included, from /proc.
std::vector<pid_t> Children() {
    std::vector<pid_t> v;
    DIR *pDir = opendir("/proc");
    if (pDir == nullptr)
        return v;
    while (const dirent *pEntry = readdir(pDir)) {
        char *pEnd = nullptr;
        const long lPid = strtol(pEntry->d_name, &pEnd, 10);
        if (lPid <= 0 || *pEnd != '\0')
            continue;
        char achPath[64];
        snprintf(achPath, sizeof achPath, "/proc/%ld/stat", lPid);
        CFileDesc fd(open(achPath, O_RDONLY | O_CLOEXEC));
        char ach[512];
        const ssize_t n =
            fd.IsOpen() ? RetryInterrupted([&] { return read(fd.Get(), ach, sizeof ach - 1); }) : -1;
        if (n <= 0)
            continue; // ended meanwhile
        ach[n] = '\0';
        // "pid (name) state ppid ...": the name may hold anything but ends at the last ')'.
        const char *pAfterName = strrchr(ach, ')');
        char chState = 0;
        long lParent = 0;
        if (pAfterName && sscanf(pAfterName + 1, " %c %ld", &chState, &lParent) == 2 && lParent == getpid())
            v.push_back(static_cast<pid_t>(lPid));
    }
    closedir(pDir);
    return v;
}

// Ends every child of this process with its process group (unless that is this process's own)
// and reaps it, until none is left: the descendants adopted after KeepDescendants, whose parents
// were killed. Bounded, so that a process that cannot die does not hold the end.
void EndDescendants() {
    for (int iPass = 0; iPass < 250; ++iPass) {
        const std::vector<pid_t> v = Children();
        if (v.empty())
            return;
        for (const pid_t pid : v) {
            const pid_t pgid = getpgid(pid);
            if (pgid > 0 && pgid != getpgrp())
                kill(-pgid, SIGKILL);
            kill(pid, SIGKILL);
        }
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        CTimeTimer::Sleep(CTimeInterval::MilliSec(20u));
    }
    WriteSyslogErr("Processes of the program could not be ended");
}

std::string HowItEnded(int iStatus) {
    if (WIFEXITED(iStatus))
        return "with status " + std::to_string(WEXITSTATUS(iStatus));
    return "by signal " + std::to_string(WTERMSIG(iStatus));
}

// Asks each of the children to stop (SIGTERM) and reaps them; those still there once the grace is
// over are killed.
void StopGracefully(const std::vector<pid_t> &cvpid, unsigned uiGraceSec) {
    for (const pid_t pid : cvpid)
        kill(pid, SIGTERM);
    std::vector<pid_t> vpidLeft = cvpid;
    const CTimeTimer timer;
    for (;;) {
        const auto Ended = [](pid_t pid) {
            int iStatus = 0;
            const pid_t pidWait = RetryInterrupted([&] { return waitpid(pid, &iStatus, WNOHANG); });
            // Only an exit with status 0 follows the safe step; its own grace alarm, a crash or a
            // kill from outside may have come before it.
            if (pidWait == pid && !(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0))
                WriteSyslogErr(("Process " + std::to_string(pid) + " ended " + HowItEnded(iStatus) +
                                " while it stopped: what it drives may not have been left safe")
                                   .c_str());
            return pidWait == pid || (pidWait < 0 && errno == ECHILD);
        };
        vpidLeft.erase(std::remove_if(vpidLeft.begin(), vpidLeft.end(), Ended), vpidLeft.end());
        if (vpidLeft.empty() || timer.Elapsed() >= CTimeInterval::Sec(uiGraceSec))
            break;
        CTimeTimer::Sleep(CTimeInterval::MilliSec(10u));
    }
    for (const pid_t pid : vpidLeft) {
        WriteSyslogErr(("Process " + std::to_string(pid) + " did not stop within " +
                        std::to_string(uiGraceSec) + " s: it is killed")
                           .c_str());
        kill(pid, SIGKILL);
        RetryInterrupted([pid] { return waitpid(pid, nullptr, 0); });
    }
}

void OnChildEnded(int) {}

// A stop signal to this process that its handler noted or that waits, blocked, to be handled.
bool StopSignalCame() {
    sigset_t sPending;
    if (s_iStopSignal != 0 || sigpending(&sPending) != 0)
        return s_iStopSignal != 0;
    for (int iSignal : caiStopSignals)
        if (sigismember(&sPending, iSignal) == 1)
            return true;
    return false;
}

// The end of a child that a stop of the whole program (a signal to its process group) explains:
// a stop signal's default action, or the normal end of a child that stops on it, while a stop
// signal came to this process too. A signal to a group reaches every member before any of them
// can end.
bool EndedByTheProgramsStop(int iStatus, bool fGraceful) {
    const bool cfStopSignal =
        WIFSIGNALED(iStatus) &&
        (WTERMSIG(iStatus) == SIGTERM || WTERMSIG(iStatus) == SIGINT || WTERMSIG(iStatus) == SIGHUP);
    const bool cfStoppedWell = fGraceful && WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
    return (cfStopSignal || cfStoppedWell) && StopSignalCame();
}

// Blocks the stop signals and SIGCHLD (with a handler, so that a child's end ends a wait) for as
// long as it lives; Wait unblocks them only while it waits.
class CSupervisionSignals {
public:
    CSupervisionSignals() {
        struct sigaction sAction {};
        sAction.sa_handler = OnChildEnded;
        sigemptyset(&sAction.sa_mask);
        sigaction(SIGCHLD, &sAction, &m_sOldChildAction);
        sigset_t sBlock = StopSignalSet();
        sigaddset(&sBlock, SIGCHLD);
        sigprocmask(SIG_BLOCK, &sBlock, &m_sOldMask);
        m_sWaitMask = m_sOldMask;
        for (int iSignal : caiStopSignals)
            sigdelset(&m_sWaitMask, iSignal);
        sigdelset(&m_sWaitMask, SIGCHLD);
    }
    // Whatever came meanwhile is handled once the mask is back.
    ~CSupervisionSignals() {
        sigprocmask(SIG_SETMASK, &m_sOldMask, nullptr);
        sigaction(SIGCHLD, &m_sOldChildAction, nullptr);
    }
    CSupervisionSignals(const CSupervisionSignals &) = delete;
    CSupervisionSignals &operator=(const CSupervisionSignals &) = delete;

    // Until a signal came: a stop or a child's end, also one that came since the last look.
    void Wait() const { sigsuspend(&m_sWaitMask); }

private:
    sigset_t m_sOldMask;
    sigset_t m_sWaitMask;
    struct sigaction m_sOldChildAction;
};

} // namespace

CProcess::EEnd CProcess::Monitor() {
    // SIGTERM, SIGINT and SIGHUP end the supervision as a child's end does, so that the caller's
    // destructors still remove the System V objects. The children keep the default actions: a
    // kill from outside still ends one.
    CatchStopSignals();
    const CSupervisionSignals signals;
    const auto Started = [](pid_t pid) -> const CProcess * {
        const auto it = std::find_if(ms_vpProcess.begin(), ms_vpProcess.end(),
                                     [pid](const CProcess *p) { return p->PID() == pid; });
        return it == ms_vpProcess.end() ? nullptr : *it;
    };
    EEnd eEnd = EEnd::ceStopRequested;
    pid_t pidEnded = -1;
    while (s_iStopSignal == 0) {
        int iStatus = 0;
        const pid_t pid = waitpid(-1, &iStatus, WNOHANG);
        if (pid == 0) {
            signals.Wait();
            continue;
        }
        if (pid < 0 && errno == EINTR)
            continue;
        const CProcess *pEnded = pid > 0 ? Started(pid) : nullptr;
        if (pid > 0 && pEnded == nullptr)
            continue; // a descendant adopted after KeepDescendants, or the caller's own child
        if (pid > 0) {
            pidEnded = pid;
            if (EndedByTheProgramsStop(iStatus, pEnded->m_uiStopGraceSec > 0))
                break;
        }
        eEnd = EEnd::ceChildEnded;
        if (pid < 0)
            break; // no child left to wait for
        WriteSyslogErr(("Process " + std::to_string(pid) + " ended " + HowItEnded(iStatus) +
                        ": the program's processes are ended")
                           .c_str());
        break;
    }
    // Those with a stop grace are asked to stop once the others are gone: then nothing gives them
    // new work while they stop.
    std::vector<pid_t> vpidGraceful;
    unsigned uiGraceSec = 0;
    for (CProcess *p : ms_vpProcess) {
        if (p->PID() <= 0 || p->PID() == pidEnded)
            continue;
        if (p->m_uiStopGraceSec > 0) {
            vpidGraceful.push_back(p->PID());
            uiGraceSec = std::max(uiGraceSec, p->m_uiStopGraceSec);
        } else {
            kill(p->PID(), SIGKILL);
        }
    }
    int iSubreaper = 0;
    const bool cfSubreaper = prctl(PR_GET_CHILD_SUBREAPER, &iSubreaper, 0L, 0L, 0L) == 0 && iSubreaper;
    // Reaped first: a killed process may still be writing a request, and after KeepDescendants
    // their children are ours when EndDescendants looks.
    if (cfSubreaper || !vpidGraceful.empty())
        for (CProcess *p : ms_vpProcess)
            if (p->PID() > 0 && p->PID() != pidEnded && p->m_uiStopGraceSec == 0)
                RetryInterrupted([p] { return waitpid(p->PID(), nullptr, 0); });
    StopGracefully(vpidGraceful, uiGraceSec);
    if (cfSubreaper)
        EndDescendants();
    // The answer FIFOs of the program's processes go with them.
    for (CProcess *p : ms_vpProcess)
        if (p->PID() > 0)
            unlink(NAnswerFifo::Path(p->PID(), geteuid()).c_str());
    return eEnd;
}

void CProcess::KillProcesses() {
    for (CProcess *p : ms_vpProcess)
        if (p->PID() > 0)
            kill(p->PID(), SIGKILL);
}
