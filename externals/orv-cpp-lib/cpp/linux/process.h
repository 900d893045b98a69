#pragma once
// CProcess: one forked process of the program (fork without exec), with the System V semaphore
// set of two semaphores through which processes share its data; CProcessLock holds one of them.
// Every object is made in the main process before any fork, so each child inherits the set.

#include "base/cstr.h"
#include "linux/eventwait.h"

#include <functional>
#include <sys/types.h>
#include <vector>

class CProcess;

// Holds one semaphore of a process object from construction to destruction; move-only.
class CProcessLock {
public:
    CProcessLock(CProcessLock &&c) noexcept;
    CProcessLock(const CProcessLock &) = delete;
    CProcessLock &operator=(const CProcessLock &) = delete;
    CProcessLock &operator=(CProcessLock &&) = delete;
    ~CProcessLock();

private:
    friend class CProcess;
    CProcessLock(const CProcess *pProcess, unsigned short uiSem);

    // Null after a move, and after a failed acquisition: such a lock releases nothing.
    const CProcess *m_pProcess;
    const unsigned short m_cuiSem;
};

class CProcess {
public:
    using FnProcess = std::function<void()>;

    explicit CProcess(FnProcess fcnProcess);
    virtual ~CProcess();
    CProcess(const CProcess &) = delete;
    CProcess &operator=(const CProcess &) = delete;

    void SetProcessFcn(FnProcess fcnProcess) { m_fcnProcess = std::move(fcnProcess); }
    // Forks the child, which runs the process function and exits; nothing without a function.
    // cszDbgGdbEnv labels the process for the caller; it is not used here.
    void RunProcess(const CStr &cszDbgGdbEnv);
    // The child's id in the process that started it; 0 otherwise.
    pid_t PID() const { return m_PID; }
    // The child's event loop.
    CEventWait &Wait() { return m_wait; }
    // The id of the semaphore set (-1 when it could not be made).
    int SemID() const { return m_iSemID; }

    // Semaphore 0: the process's shared data.
    CProcessLock Lock() const { return CProcessLock(this, 0); }

    // Waits for the first child to end, then sends SIGKILL to every other started object's child.
    static void Monitor();
    // Sends SIGKILL to the child of every started object.
    static void KillProcesses();

protected:
    // Semaphore 1: the request pipe, one whole request at a time.
    CProcessLock LockMessageQueue() const { return CProcessLock(this, 1); }
    // Registers the object's descriptors in the child's event loop before the function runs.
    virtual void AddWaitHandler(CEventWait &rWait);

private:
    FnProcess m_fcnProcess;
    pid_t m_PID = 0;
    int m_iSemID = 0;
    CEventWait m_wait;
    // Only the process that made the set removes it (children inherit the object).
    pid_t m_pidCreator;

    static std::vector<CProcess *> ms_vpProcess;
};
