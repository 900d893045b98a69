#pragma once
// CProcess: one forked process of the program (fork without exec), with the System V semaphore
// set of two semaphores through which processes share its data; CProcessLock holds one of them.
// Every object is made in the main process before any fork, so each child inherits the set.
//
// The process framework (linux/) in short:
//
// The child boundary. RunProcess forks; the child registers its wait handlers, runs the process
// function and exits with status 0. It never returns into the caller's code: an exception that
// escapes the process function is written to syslog and ends the child with abort, which the
// parent's Monitor sees as the end of a child. Code that forks for another purpose ends its
// child with _exit or exec in the same way.
//
// Operating-system calls (use these, write no loops or reports of your own):
// - descriptors are owned by CFileDesc (base/filedesc.h); pipes are made with MakePipe
//   (linux/filedesc.h), close-on-exec like every descriptor the framework makes (open with
//   O_CLOEXEC, sockets with SOCK_CLOEXEC), so that curl, python3 and other programs started by a
//   child inherit none;
// - a call interrupted by a signal is retried with RetryInterrupted (base/oserror.h); whole
//   buffers move with ReadExactly and WriteAll (base/filedesc.h);
// - a failed call is reported with ReportOsError (call, object, errno) to syslog, and a process
//   that cannot go on ends with EndProcess (base/oserror.h). Texts that users and peers rely on
//   ("socket creation failed", the CProcessLock messages) stay as they are.
//
// Per-process state. A forked child starts with a copy of everything below as it was at the
// fork, and from then on changes its copy alone:
// - the registry of process objects (CProcess): objects made after the fork are unknown to the
//   child; it never destroys them, and only their creator removes their System V objects;
// - the request pipes, semaphore sets and shared-memory blocks of those objects: shared with
//   every other process through the inherited descriptors and ids;
// - the gettext domain (CQueueProcess::SetGettextDomain): set once before any fork;
// - the request send buffer (CRequestPipe): holds nothing between two sends;
// - the log front end (log-query/logquery.h): the installed interface, the state, the queue of
//   entries before initialisation and the count of those it dropped, the user, the post ids (a
//   child counts on from the parent's);
// - the log channel's answer channel (linux/loguipython.h): renewed by SetEventWait, which every
//   child that asks the user questions calls first in its process function (its FIFO is named
//   by its own pid); a child that has not is answered at once, never through its parent's FIFO;
//   a process whose call found no FIFO takes its questions and forms as Cancel, and a child of
//   it is answered as one that never called it;
// - the log channel's post queue (linux/loguipython.h, PostWithoutWaiting): the calling process's
//   alone; a child forked after it posts as before and never touches its parent's queue or curl;
// - the process-wide UDP client (ProcessUDPClient): renewed on first use in each process;
// - the platform paths (linux/platformpaths.h) and the syslog calls (base/orvsyslog.h);
// - the report model's rendering folder (report/renderfolder.h) and python3 child
//   (report/runpython.h): a child makes its own of each on first use and never touches its
//   parent's; the rendering time limit (CRunPython::SetTimeLimit) is inherited;
// - the time limits of posts, and the address that did not take the last one and since when
//   (linux/restapi.h): a child keeps its parent's until its own posts change them;
// - whether this process adopts the descendants whose parent ends (KeepDescendants): a setting
//   of the process in the kernel, which children do not inherit;
// - whether a stop was asked of this process (the stop signals noted by CatchStopSignals, and in
//   a child with a stop grace, StopRequested): a child starts with none, and a child with a
//   grace notes its own; the grace of the child's object (the seconds after which it ends by
//   itself once asked to stop);
// - the parent-death signal (the kernel's, set in every child right after its fork: SIGTERM for
//   a child with a stop grace, SIGKILL for the others), which children of a child do not inherit;
// - the signal mask: a child starts with the stop signals and SIGCHLD unblocked, whatever its
//   parent's mask, and the framework blocks them only inside Monitor and WaitUnlessStopped;
// - the report style defaults (report/rsdefaults.h): the record, its loaded flag and the two file
//   names; a child forked after the first use keeps its parent's record and never reads the file;
//   the observers of the defaults (report/rsdefaultsnotify.h);
// - the fixed-point formatters of the report's numeric lines (report/rsoptionstable.cpp), made on
//   first use and kept until the process ends, since texts point at them;
// - the base library's string tables, locales, time zone, unit selections and one-shot timers;
// - the null drawing surface of the report views (view/rsdataitemview.cpp): only its lock count,
//   which every lock gives back;
// - the image views' metafile cache (view/rsimageview.h): it holds nothing;
// - the process-wide state of the libraries built on this one: the header that declares it says
//   what a child inherits and what it renews.

#include "base/cstr.h"
#include "linux/eventwait.h"

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <vector>

class CProcess;

// Holds one semaphore of a process object from construction to destruction; move-only. A holder
// that dies gives it back (the kernel undoes its hold). In a child with a stop grace, a stop ends
// the wait for a semaphore that another process keeps: the lock is then not held, and the child
// goes on to leave what it drives safe.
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

    // Null after a move, after a failed acquisition and after one that a stop ended: such a lock
    // releases nothing.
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
    // The child of this object is asked to stop before it is killed, so that it can leave what it
    // drives in a safe state: Monitor sends it SIGTERM once every other child is killed and
    // reaped, and SIGKILL when it has not ended within the grace. In the child, SIGTERM, SIGINT
    // and SIGHUP are noted (StopRequested) and interrupt its waits (they are not restarted); from
    // then on its event waits, the waits through WaitUnlessStopped and its lock waits end at once,
    // and the child ends by itself (SIGALRM) once the grace is over, also when no supervisor is
    // left to kill it. Its end is expected as exit status 0 after it left what it drives safe; any
    // other end while it stops gets a syslog line. Its parent-death signal is SIGTERM: it is asked
    // to stop when the supervising process dies. Set before RunProcess; whole seconds (at least
    // one).
    void SetStopGrace(unsigned uiSeconds) { m_uiStopGraceSec = uiSeconds; }
    // In the child of an object with a stop grace: a stop was asked of it.
    static bool StopRequested();
    // For a wait that a stop must end (pselect, ppoll): fcnWait is called with the signal mask to
    // wait under and returns the call's result. In a child with a stop grace the stop signals are
    // blocked from before the look at StopRequested until the wait unblocks them, so that a stop
    // that comes between the two ends the wait at once; once a stop was asked, it returns -1 with
    // errno EINTR without waiting. Elsewhere fcnWait gets a null mask (the mask as it is).
    static int WaitUnlessStopped(const std::function<int(const sigset_t *)> &fcnWait);
    // Forks the child, which runs the process function and exits; nothing without a function.
    // An exception that escapes the function ends the child with abort; the child never
    // returns from here. The child ends when the process that started it dies (its parent-death
    // signal, see SetStopGrace), also when that happened before it ran. cszDbgGdbEnv labels the
    // process for the caller; it is not used here.
    void RunProcess(const CStr &cszDbgGdbEnv);
    // The child's id in the process that started it; 0 otherwise.
    pid_t PID() const { return m_PID; }
    // The child's event loop.
    CEventWait &Wait() { return m_wait; }
    // The id of the semaphore set (-1 when it could not be made).
    int SemID() const { return m_iSemID; }

    // Semaphore 0: the process's shared data.
    CProcessLock Lock() const { return CProcessLock(this, 0); }

    // From now on SIGTERM, SIGINT and SIGHUP to this process are noted, not fatal, and a later
    // Monitor returns at once: for the supervising process once it holds System V objects, so that
    // a stop during its start still lets the destructors remove them. Children started after this
    // get the default actions back.
    static void CatchStopSignals();
    // From now on the descendants of this process whose parent ends (a script's interpreter when
    // the process that ran it is killed, the children of that interpreter) become its children, so
    // that Monitor can end them with the rest: for the supervising process, before it forks.
    static void KeepDescendants();

    enum class EEnd {
        ceStopRequested, // SIGTERM, SIGINT or SIGHUP to this process
        ceChildEnded     // a started object's child ended, which a child never does on its own
    };
    // Waits for the first started object's child to end (syslog says how), or for SIGTERM, SIGINT
    // or SIGHUP to this process, then kills every other started object's child; those with a stop
    // grace are asked to stop once the others are killed and reaped, and killed when their grace
    // is over (syslog says so, and how one ended otherwise than by its normal end). Then it
    // removes the children's answer FIFOs, and, after KeepDescendants, kills every descendant left
    // (with its process group when that is not this process's) and reaps it. A child that ended
    // of a stop signal (or, with a stop grace, normally) while a stop signal came to this process
    // too is a stop of the whole process group (Ctrl-C, a service manager): ceStopRequested. The
    // stop signals and SIGCHLD are blocked outside its wait and unblocked by it atomically, so that
    // none is missed, also one already pending; the mask and SIGCHLD's action are as they were
    // when it returns.
    static EEnd Monitor();
    // Sends SIGKILL to the child of every started object.
    static void KillProcesses();

protected:
    // Semaphore 1: the request pipe, one whole request at a time.
    CProcessLock LockMessageQueue() const { return CProcessLock(this, 1); }
    // Registers the object's descriptors in the child's event loop before the function runs.
    virtual void AddWaitHandler(CEventWait &rWait);

private:
    [[noreturn]] void RunChild(pid_t pidParent);
    [[noreturn]] static void EndChildOnException(const char *cszWhat);

    FnProcess m_fcnProcess;
    pid_t m_PID = 0;
    unsigned m_uiStopGraceSec = 0;
    int m_iSemID = 0;
    CEventWait m_wait;
    // Only the process that made the set removes it (children inherit the object).
    pid_t m_pidCreator;

    static std::vector<CProcess *> ms_vpProcess;
};
