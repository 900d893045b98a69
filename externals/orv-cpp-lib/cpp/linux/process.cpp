#include "linux/process.h"

#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "linux/answerfifo.h"
#include "log-query/logquery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

std::vector<CProcess *> CProcess::ms_vpProcess;

CProcessLock::CProcessLock(const CProcess *pProcess, unsigned short uiSem)
    : m_pProcess(pProcess), m_cuiSem(uiSem) {
    const int iSemID = pProcess->SemID();
    for (;;) {
        sembuf sOp = {m_cuiSem, -1, 0};
        if (semop(iSemID, &sOp, 1) == 0)
            return;
        const int iErr = errno;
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
    sembuf sOp = {m_cuiSem, 1, 0};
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
    const pid_t pid = fork();
    if (pid < 0) {
        ReportOsError("fork", "a process object");
        m_PID = 0;
        return;
    }
    m_PID = pid;
    if (pid > 0)
        return;
    RunChild();
}

void CProcess::RunChild() {
    // A kill from outside ends a child, whatever the supervising process catches.
    for (int iSignal : {SIGTERM, SIGINT, SIGHUP})
        signal(iSignal, SIG_DFL);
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

namespace {

volatile sig_atomic_t s_iStopSignal = 0;

void OnStopSignal(int iSignal) { s_iStopSignal = iSignal; }

} // namespace

void CProcess::CatchStopSignals() {
    struct sigaction sAction {};
    sAction.sa_handler = OnStopSignal;
    sigemptyset(&sAction.sa_mask);
    for (int iSignal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(iSignal, &sAction, nullptr);
}

void CProcess::Monitor() {
    // SIGTERM, SIGINT and SIGHUP end the supervision as a child's end does, so that the caller's
    // destructors still remove the System V objects. The children keep the default actions: a
    // kill from outside still ends one.
    CatchStopSignals();
    pid_t pidEnded = -1;
    while (s_iStopSignal == 0) {
        pidEnded = wait(nullptr);
        if (pidEnded >= 0 || errno != EINTR)
            break;
    }
    for (CProcess *p : ms_vpProcess)
        if (p->PID() > 0 && p->PID() != pidEnded)
            kill(p->PID(), SIGKILL);
    // The answer FIFOs of the program's processes go with them.
    for (CProcess *p : ms_vpProcess)
        if (p->PID() > 0)
            unlink(NAnswerFifo::Path(p->PID(), geteuid()).c_str());
}

void CProcess::KillProcesses() {
    for (CProcess *p : ms_vpProcess)
        if (p->PID() > 0)
            kill(p->PID(), SIGKILL);
}
