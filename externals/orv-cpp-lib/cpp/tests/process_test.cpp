#include "linux/answerfifo.h"
#include "linux/filedesc.h"
#include "linux/platformpaths.h"
#include "linux/process.h"
#include "logrecorder.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

using NTest::RunIsolated;

namespace {

bool SetExists(int iSemID) {
    semid_ds sDs;
    return semctl(iSemID, 0, IPC_STAT, &sDs) == 0;
}

int SemValue(const CProcess &p, int iSem = 0) { return semctl(p.SemID(), iSem, GETVAL); }

void SleepForever() {
    for (;;)
        pause();
}

int TermSignalOf(pid_t pid) { return NTest::CChildGuard(pid).Wait().iSignal; }

void IgnoreSignal(int) {}

// Catches SIGUSR1 without restarting interrupted calls.
void CatchUsr1() {
    struct sigaction sAction = {};
    sAction.sa_handler = IgnoreSignal;
    sigaction(SIGUSR1, &sAction, nullptr);
}

// A process that exposes its message-queue lock for the test.
struct CQueueLike : CProcess {
    CQueueLike() : CProcess(nullptr) {}
    CProcessLock QueueLock() const { return LockMessageQueue(); }
};

} // namespace

TEST(Process, SemaphoreSetIsRemovedByItsCreatorOnly) {
    int iUnstarted, iStarted;
    {
        CProcess unstarted(nullptr);
        iUnstarted = unstarted.SemID();
        ASSERT_GE(iUnstarted, 0);
        EXPECT_EQ(SemValue(unstarted, 0), 1);
        EXPECT_EQ(SemValue(unstarted, 1), 1);
        unstarted.RunProcess("none"); // no function: not started
        EXPECT_EQ(unstarted.PID(), 0);

        CProcess started([] {});
        iStarted = started.SemID();
        started.RunProcess("quick");
        ASSERT_GT(started.PID(), 0);
        EXPECT_EQ(TermSignalOf(started.PID()), 0);

        // A child that destroys its copy of an object leaves the set alone.
        CProcess *pInherited = new CProcess(nullptr);
        const int iInherited = pInherited->SemID();
        auto r = NTest::RunInChild([pInherited] { delete pInherited; });
        EXPECT_EQ(r.iExitStatus, 0);
        EXPECT_TRUE(SetExists(iInherited));
        delete pInherited;
        EXPECT_FALSE(SetExists(iInherited));
    }
    EXPECT_FALSE(SetExists(iUnstarted));
    EXPECT_FALSE(SetExists(iStarted));
}

TEST(Process, MonitorKillsTheOtherChildrenOnly) {
    RunIsolated([] {
        CatchUsr1();
        const pid_t pidSelf = getpid();
        // Not a process object: interrupts the monitor's wait and must survive it.
        NTest::CChild bystander([pidSelf] {
            usleep(50000);
            kill(pidSelf, SIGUSR1);
            SleepForever();
        });
        CProcess a(SleepForever), b([] { usleep(300000); }), idle(nullptr), c(SleepForever);
        for (CProcess *p : {&a, &b, &idle, &c})
            p->RunProcess("child");
        EXPECT_EQ(idle.PID(), 0); // a kill of pid 0 would end this whole test process
        EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceChildEnded);
        EXPECT_EQ(TermSignalOf(a.PID()), SIGKILL);
        EXPECT_EQ(TermSignalOf(c.PID()), SIGKILL);
        // b ended by itself and the monitor reaped it: an interrupted wait did not kill it.
        errno = 0;
        EXPECT_EQ(waitpid(b.PID(), nullptr, 0), -1);
        EXPECT_EQ(errno, ECHILD);
        EXPECT_TRUE(bystander.IsRunning());
    });
}

// A stop signal to the supervising process ends the supervision as a child's end does: every
// child is killed, their answer FIFOs are removed, and Monitor returns (so that the caller's
// destructors run). The children keep the default action.
TEST(Process, MonitorEndsOnAStopSignal) {
    for (int iSignal : {SIGTERM, SIGINT, SIGHUP}) {
        RunIsolated([iSignal] {
            NTest::CTempDir dir;
            SPlatformPaths sPaths = PlatformPaths();
            sPaths.szRootFifoFolder = sPaths.szUserFifoFolder = dir.Path();
            SetPlatformPaths(sPaths);
            auto fcnWithFifo = [] {
                CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
                SleepForever();
            };
            CProcess a(fcnWithFifo), b(fcnWithFifo);
            a.RunProcess("a");
            b.RunProcess("b");
            while (access(NAnswerFifo::Path(a.PID(), geteuid()).c_str(), F_OK) != 0 ||
                   access(NAnswerFifo::Path(b.PID(), geteuid()).c_str(), F_OK) != 0)
                usleep(5000);
            const pid_t pidSelf = getpid();
            NTest::CChild sender([pidSelf, iSignal] {
                usleep(100000);
                kill(pidSelf, iSignal);
                SleepForever();
            });
            EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceStopRequested);
            EXPECT_EQ(TermSignalOf(a.PID()), SIGKILL) << iSignal;
            EXPECT_EQ(TermSignalOf(b.PID()), SIGKILL) << iSignal;
            EXPECT_NE(access(NAnswerFifo::Path(a.PID(), geteuid()).c_str(), F_OK), 0);
            EXPECT_NE(access(NAnswerFifo::Path(b.PID(), geteuid()).c_str(), F_OK), 0);
            kill(sender.Pid(), SIGKILL);
        });
    }
}

namespace {

// Whether the process exists now (a zombie counts).
bool Exists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

} // namespace

// After KeepDescendants, what the children started (here in a process group of their own, as a
// script runs, and in the child's group) ends with the supervision, whichever child failed: the
// descendants are adopted when their parent is killed, then killed and reaped. Without it, they
// are left as they are.
TEST(Process, MonitorEndsTheDescendantsOfItsChildrenAfterKeepDescendants) {
    for (const bool fKeep : {true, false}) {
        NTest::CReportPipe report;
        NTest::RunIsolated([&report, fKeep] {
            if (fKeep)
                CProcess::KeepDescendants();
            // A child that starts a process group of two and a process in its own group, then waits.
            CProcess starter([&report] {
                const pid_t pidLeader = NTest::ForkChild([&report] {
                    setpgid(0, 0);
                    report.Send("grandchild " + std::to_string(NTest::ForkChild(SleepForever)));
                    SleepForever();
                });
                report.Send("leader " + std::to_string(pidLeader));
                report.Send("sibling " + std::to_string(NTest::ForkChild(SleepForever)));
                SleepForever();
            });
            CProcess other(SleepForever);
            starter.RunProcess("starter");
            other.RunProcess("other");
            std::vector<pid_t> vpid;
            for (int i = 0; i < 3; ++i) {
                const std::string sz = report.Next();
                vpid.push_back(std::stoi(sz.substr(sz.find(' ') + 1)));
            }
            kill(other.PID(), SIGKILL);
            EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceChildEnded);
            for (const pid_t pid : vpid) {
                EXPECT_EQ(Exists(pid), !fKeep) << pid;
                kill(pid, SIGKILL);
            }
        });
    }
}

TEST(Process, KillProcessesSignalsStartedObjectsThatStillExist) {
    RunIsolated([] {
        CProcess a(SleepForever);
        a.RunProcess("a");
        pid_t pidGone;
        {
            CProcess gone(SleepForever);
            gone.RunProcess("gone");
            pidGone = gone.PID();
        } // out of the registry: KillProcesses must not reach it
        CProcess::KillProcesses();
        EXPECT_EQ(TermSignalOf(a.PID()), SIGKILL);
        EXPECT_EQ(waitpid(pidGone, nullptr, WNOHANG), 0); // still running
        kill(pidGone, SIGKILL);
        EXPECT_EQ(TermSignalOf(pidGone), SIGKILL);
    });
}

TEST(Process, OutputBeforeAForkAppearsOnce) {
    auto r = NTest::RunInChild([] {
        setvbuf(stdout, nullptr, _IOFBF, BUFSIZ); // as when stdout is a file or a pipe
        printf("[before]");
        std::cout << "[stream]";
        CProcess p([] { printf("[child]"); });
        p.RunProcess("printer");
        NTest::CChildGuard(p.PID()).Wait();
    });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(r.szStdout, "[before][stream][child]");
}

TEST(Process, TwoProcessesLockInAlternation) {
    RunIsolated([] {
        CProcess shared(nullptr);
        SPipe sOrder = MakePipe("order"), sReady = MakePipe("ready");
        const int iOrder = sOrder.fdWrite.Get(), iReady = sReady.fdWrite.Get();
        CProcess holder([&] {
            CProcessLock lock = shared.Lock();
            WriteAll(iOrder, "A", 1);
            WriteAll(iReady, "r", 1);
            usleep(200000);
            WriteAll(iOrder, "a", 1); // about to release
        });
        holder.RunProcess("holder");
        char ch;
        ASSERT_TRUE(ReadExactly(sReady.fdRead.Get(), &ch, 1));
        const auto t = std::chrono::steady_clock::now();
        {
            CProcessLock lock = shared.Lock();
            WriteAll(iOrder, "B", 1);
            EXPECT_GE(std::chrono::steady_clock::now() - t, std::chrono::milliseconds(100));
            EXPECT_EQ(SemValue(shared), 0);
        }
        EXPECT_EQ(SemValue(shared), 1);
        EXPECT_EQ(TermSignalOf(holder.PID()), 0);
        char ac[4] = {};
        ASSERT_TRUE(ReadExactly(sOrder.fdRead.Get(), ac, 3));
        EXPECT_STREQ(ac, "AaB");
    });
}

TEST(Process, MovedLockReleasesOnce) {
    CQueueLike p;
    {
        CProcessLock first = p.Lock();
        EXPECT_EQ(SemValue(p, 0), 0);
        {
            CProcessLock second(std::move(first));
            EXPECT_EQ(SemValue(p, 0), 0);
        }
        EXPECT_EQ(SemValue(p, 0), 1);
        CProcessLock queue = p.QueueLock();
        EXPECT_EQ(SemValue(p, 1), 0);
        EXPECT_EQ(SemValue(p, 0), 1);
    }
    EXPECT_EQ(SemValue(p, 0), 1);
    EXPECT_EQ(SemValue(p, 1), 1);
}

TEST(Process, FailedAcquisitionPostsAndDoesNotRelease) {
    auto r = NTest::RunInChild([] {
        CStr::InitStringTable(g_baselib_id_lookup);
        NTest::SLogRecord rec;
        NLogQuery::InitializeLog(NTest::MakeRecorder(rec));
        CProcess p(nullptr);
        semctl(p.SemID(), 0, IPC_RMID); // the set is gone
        { CProcessLock lock = p.Lock(); }
        for (const std::string &sz : rec.AddedTexts())
            printf("%s\n", sz.c_str());
    });
    EXPECT_EQ(r.iExitStatus, 0);
    // Only the acquisition is reported; a release was never attempted.
    EXPECT_EQ(r.szStdout, "CProcessLock failed to acquire semaphore: 22: Invalid argument\n");
    EXPECT_NE(r.szStderr.find("CProcessLock failed to acquire semaphore (pid="), std::string::npos);
    EXPECT_NE(r.szStderr.find("): : Invalid argument\n"), std::string::npos);
}

TEST(Process, InterruptedAcquisitionIsReportedAndRetried) {
    auto r = NTest::RunInChild([] {
        CatchUsr1();
        CProcess shared(nullptr);
        SPipe sReady = MakePipe("ready");
        CProcess holder([&] {
            CProcessLock lock = shared.Lock();
            WriteAll(sReady.fdWrite.Get(), "r", 1);
            usleep(500000);
        });
        holder.RunProcess("holder");
        char ch;
        ReadExactly(sReady.fdRead.Get(), &ch, 1);
        const pid_t pidSelf = getpid();
        CProcess signaller([pidSelf] {
            for (int i = 0; i < 2; ++i) {
                usleep(100000);
                kill(pidSelf, SIGUSR1);
            }
        });
        signaller.RunProcess("signaller");
        {
            CProcessLock lock = shared.Lock();
            printf("held=%d pid=%d sem=%d holder=%d\n", SemValue(shared) == 0, getpid(), shared.SemID(),
                   holder.PID());
        }
        NTest::CChildGuard(holder.PID()).Wait();
        NTest::CChildGuard(signaller.PID()).Wait();
    });
    EXPECT_EQ(r.iExitStatus, 0);
    int iHeld = 0, iPid = 0, iSem = 0, iHolder = 0;
    ASSERT_EQ(sscanf(r.szStdout.c_str(), "held=%d pid=%d sem=%d holder=%d", &iHeld, &iPid, &iSem, &iHolder),
              4)
        << r.szStdout;
    EXPECT_EQ(iHeld, 1);
    const std::string szLine = "CProcessLock failed to acquire semaphore (pid=" + std::to_string(iPid) +
                               " iSemID=" + std::to_string(iSem) + ", sempid=" + std::to_string(iHolder) +
                               "): : Interrupted system call\n"; // perror adds ": " to the text
    EXPECT_EQ(r.szStderr, szLine + szLine);
}

namespace {

// A process whose registration of wait handlers throws.
struct CFailingStart : CProcess {
    CFailingStart() : CProcess([] {}) {}
    void AddWaitHandler(CEventWait &) override { throw std::logic_error("no descriptors"); }
};

} // namespace

TEST(Process, ExceptionInTheChildEndsItAbnormallyAndNeverReachesTheCallersCatch) {
    struct SCase {
        std::function<std::unique_ptr<CProcess>()> fnMake;
        const char *cszWhat;
    } aCases[] = {
        {[] { return std::make_unique<CProcess>([] { throw std::runtime_error("valve stuck"); }); },
         "valve stuck"},
        {[] { return std::make_unique<CProcess>([] { throw 42; }); }, "not a std::exception"},
        {[] { return std::make_unique<CFailingStart>(); }, "no descriptors"},
    };
    for (const SCase &c : aCases) {
        NTest::CReportPipe report;
        NTest::CSyslogToReport syslog(report);
        std::unique_ptr<CProcess> p = c.fnMake();
        const pid_t pidTest = getpid();
        // The caller's try, as in a host program: only the parent may ever get past RunProcess.
        try {
            p->RunProcess("thrower");
            report.Send("returned in " + std::to_string(getpid()));
        } catch (...) {
            report.Send("caught in " + std::to_string(getpid()));
            if (getpid() != pidTest)
                _exit(0);
        }
        ASSERT_GT(p->PID(), 0);
        const NTest::SChildEnd sEnd = NTest::CChildGuard(p->PID()).Wait();
        EXPECT_FALSE(sEnd.fExited) << c.cszWhat;
        EXPECT_EQ(sEnd.iSignal, SIGABRT) << c.cszWhat;
        std::multiset<std::string> setLines;
        // Everything was written before the child ended.
        for (std::string sz = report.Next(0); sz != "<timeout>"; sz = report.Next(0))
            setLines.insert(sz);
        EXPECT_EQ(setLines, (std::multiset<std::string>{"returned in " + std::to_string(pidTest),
                                                        "syslog Process " + std::to_string(p->PID()) +
                                                            " ended by an exception: " + c.cszWhat}));
    }
}

namespace {

bool EndsWithin(pid_t pid, int iTimeoutMs) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (NTest::ProcessRuns(pid)) {
        if (std::chrono::steady_clock::now() > tEnd)
            return false;
        usleep(10000);
    }
    return true;
}

// Waits for a stop (looking every 10 ms), then tells the report, with whether the other
// object's child is still there when one is given, and ends.
CProcess::FnProcess StopsWhenAsked(NTest::CReportPipe &rReport, const CProcess *pOther) {
    return [&rReport, pOther] {
        while (!CProcess::StopRequested())
            usleep(10000);
        if (pOther == nullptr)
            rReport.Send("stopped");
        else
            rReport.Send(std::string("stopped, the other ") +
                         (Exists(pOther->PID()) ? "still there" : "gone"));
    };
}

} // namespace

// A child with a stop grace is asked to stop only once the other children are killed and reaped,
// and ends by itself; one that does not stop is killed when its grace is over.
TEST(Process, MonitorAsksAChildWithAStopGraceToStopOnceTheOthersAreGone) {
    NTest::CReportPipe report;
    RunIsolated(
        [&report] {
            CProcess other(SleepForever), ender([] { usleep(200000); });
            CProcess graceful(StopsWhenAsked(report, &other));
            // Long: the child's exit may take seconds on a loaded machine (a sanitizer's leak check).
            graceful.SetStopGrace(60);
            for (CProcess *p : {&other, &graceful, &ender})
                p->RunProcess("child");
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceChildEnded);
            EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(50)) << "ended by itself";
            EXPECT_FALSE(Exists(graceful.PID())) << "reaped";
        },
        60000);
    EXPECT_EQ(report.Next(0), "stopped, the other gone");

    RunIsolated([] {
        CProcess deaf(SleepForever);
        deaf.SetStopGrace(1);
        deaf.RunProcess("deaf");
        const pid_t pidSelf = getpid();
        NTest::CChild sender([pidSelf] {
            usleep(100000);
            kill(pidSelf, SIGTERM);
            SleepForever();
        });
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceStopRequested);
        const auto d = std::chrono::steady_clock::now() - t0;
        EXPECT_GE(d, std::chrono::milliseconds(1000));
        EXPECT_LT(d, std::chrono::milliseconds(2500));
        EXPECT_FALSE(Exists(deaf.PID())) << "killed and reaped";
        kill(sender.Pid(), SIGKILL);
    });
}

// When the process that started them dies (here by SIGKILL), its children end too: one without a
// stop grace at once, one with a grace after it was asked to stop.
TEST(Process, ChildrenEndWhenTheirParentDies) {
    NTest::CReportPipe report;
    NTest::CChild parent([&report] {
        CProcess plain(SleepForever);
        CProcess graceful(StopsWhenAsked(report, nullptr));
        graceful.SetStopGrace(60);
        plain.RunProcess("plain");
        graceful.RunProcess("graceful");
        report.Send(std::to_string(plain.PID()) + " " + std::to_string(graceful.PID()) + " " +
                    std::to_string(plain.SemID()) + " " + std::to_string(graceful.SemID()));
        SleepForever();
    });
    std::istringstream is(report.Next());
    pid_t pidPlain = 0, pidGraceful = 0;
    int iSemPlain = -1, iSemGraceful = -1;
    is >> pidPlain >> pidGraceful >> iSemPlain >> iSemGraceful;
    ASSERT_GT(pidPlain, 0);
    ASSERT_GT(pidGraceful, 0);
    kill(parent.Pid(), SIGKILL);
    EXPECT_TRUE(EndsWithin(pidPlain, 3000));
    EXPECT_EQ(report.Next(), "stopped");
    EXPECT_TRUE(EndsWithin(pidGraceful, 30000));
    // What the killed parent made, it could not remove.
    for (int iSemID : {iSemPlain, iSemGraceful})
        semctl(iSemID, 0, IPC_RMID);
}

namespace {

// Semaphore iSem of rProcess, taken by a forked child that tells the report and then waits until
// it is killed.
pid_t TakeAndKeep(const CQueueLike &rProcess, int iSem, NTest::CReportPipe &rReport) {
    return NTest::ForkChild([&rProcess, iSem, &rReport] {
        const CProcessLock lock = iSem == 0 ? rProcess.Lock() : rProcess.QueueLock();
        rReport.Send("taken");
        SleepForever();
    });
}

// Waits until a process waits on semaphore iSem of rProcess.
bool SomeoneWaitsOn(const CProcess &rProcess, int iSem) {
    return NTest::WaitFor([&] { return semctl(rProcess.SemID(), iSem, GETNCNT) > 0; }, 10000);
}

} // namespace

// A holder of either lock that is killed gives it back: the next process gets it at once.
TEST(Process, AKilledHoldersLockIsGivenBack) {
    for (const int iSem : {0, 1}) {
        CQueueLike p;
        NTest::CReportPipe report;
        NTest::CChildGuard holder(TakeAndKeep(p, iSem, report));
        ASSERT_EQ(report.Next(), "taken");
        EXPECT_EQ(SemValue(p, iSem), 0) << iSem;
        kill(holder.Pid(), SIGKILL);
        EXPECT_EQ(holder.Wait().iSignal, SIGKILL);
        ASSERT_EQ(SemValue(p, iSem), 1) << iSem; // else the next lock would wait for ever
        {
            const CProcessLock lock = iSem == 0 ? p.Lock() : p.QueueLock();
            EXPECT_EQ(SemValue(p, iSem), 0) << iSem;
        }
        EXPECT_EQ(SemValue(p, iSem), 1) << iSem;
    }
}

// A child with a stop grace that waits for a lock that another process keeps for ever ends that
// wait at a stop (one asked during the wait, or before it), goes on without the lock and releases
// nothing; the keeper's hold stays as it was.
TEST(Process, AStopEndsAGracefulChildsWaitForALockThatAnotherKeeps) {
    for (const bool fStopFirst : {false, true}) {
        SCOPED_TRACE(fStopFirst ? "a stop before the wait" : "a stop during the wait");
        CQueueLike shared;
        NTest::CReportPipe report;
        NTest::CChildGuard keeper(TakeAndKeep(shared, 0, report));
        ASSERT_EQ(report.Next(), "taken");
        CProcess waiter([&shared, &report, fStopFirst] {
            if (fStopFirst)
                raise(SIGTERM);
            { const CProcessLock lock = shared.Lock(); }
            report.Send("past the lock");
        });
        waiter.SetStopGrace(60);
        waiter.RunProcess("waiter");
        NTest::CChildGuard guard(waiter.PID());
        if (!fStopFirst) {
            ASSERT_TRUE(SomeoneWaitsOn(shared, 0));
            kill(waiter.PID(), SIGTERM);
        }
        EXPECT_EQ(report.Next(10000), "past the lock");
        const NTest::SChildEnd sEnd = guard.Wait();
        EXPECT_TRUE(sEnd.fExited);
        EXPECT_EQ(sEnd.iExitStatus, 0);
        EXPECT_EQ(SemValue(shared, 0), 0) << "still the keeper's";
    }
}

// Once a child with a stop grace was asked to stop, its event waits end at once: a stop noted
// just before a wait is not waited past.
TEST(Process, AStopNotedJustBeforeAnEventWaitEndsItAtOnce) {
    NTest::CReportPipe report;
    SPipe sNever = MakePipe("never ready");
    CProcess graceful([&report, &sNever] {
        CEventWait wait;
        wait.AddReadEventHandler(sNever.fdRead.Get(), [] {});
        raise(SIGTERM);
        wait.WaitForEvent();
        report.Send("without a limit");
        wait.WaitTimeOrEvent(CTimeInterval::Hour(1u));
        report.Send("an hour");
    });
    graceful.SetStopGrace(60);
    graceful.RunProcess("graceful");
    NTest::CChildGuard guard(graceful.PID());
    EXPECT_EQ(report.Next(10000), "without a limit");
    EXPECT_EQ(report.Next(10000), "an hour");
}

// Every end of a child with a stop grace while it stops, other than its exit with status 0, is
// in syslog; the normal end is not.
TEST(Process, AGracefulChildsOtherEndWhileItStopsIsInSyslog) {
    struct SCase {
        std::function<void()> fcnOnStop;
        std::string szHow; // "" for none
    } asCases[] = {{[] { exit(0); }, ""},
                   {[] { exit(3); }, "with status 3"},
                   {[] { abort(); }, "by signal 6"},
                   {[] { raise(SIGALRM); }, "by signal 14"}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szHow);
        NTest::CReportPipe report;
        RunIsolated([&report, &c] {
            NTest::CSyslogToReport syslog(report);
            CProcess graceful([&c] {
                while (!CProcess::StopRequested())
                    usleep(10000);
                c.fcnOnStop();
            });
            graceful.SetStopGrace(60);
            graceful.RunProcess("graceful");
            report.Send("pid " + std::to_string(graceful.PID()));
            const pid_t pidSelf = getpid();
            NTest::CChild sender([pidSelf] {
                usleep(100000);
                kill(pidSelf, SIGTERM);
                SleepForever();
            });
            EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceStopRequested);
            report.Send("monitor returned");
            kill(sender.Pid(), SIGKILL);
        });
        const std::string szPid = report.Next();
        ASSERT_EQ(szPid.rfind("pid ", 0), 0u) << szPid;
        std::vector<std::string> vszLines;
        for (std::string sz = report.Next(); sz != "monitor returned" && sz.rfind("<", 0) != 0;
             sz = report.Next())
            vszLines.push_back(sz);
        std::vector<std::string> vszExpected;
        if (!c.szHow.empty())
            vszExpected.push_back("syslog Process " + szPid.substr(4) + " ended " + c.szHow +
                                  " while it stopped: what it drives may not have been left safe");
        EXPECT_EQ(vszLines, vszExpected);
    }
}

// A stop signal to the whole process group (Ctrl-C at a terminal, a service manager's stop)
// reaches the children with the default action too, and one of them may end of it before this
// process has handled its own (held here by a blocked mask until the child has ended): a requested
// stop all the same, also when the child that ended first is one with a stop grace that stopped
// normally. A child killed alone by the same signal still ends the supervision.
TEST(Process, AStopSignalToTheWholeGroupIsARequestedStop) {
    for (const int iSignal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool fGraceful : {false, true}) {
            RunIsolated([iSignal, fGraceful] {
                setpgid(0, 0);
                const auto StopsAtOnce = [] {
                    while (!CProcess::StopRequested())
                        usleep(1000);
                };
                CProcess first(fGraceful ? CProcess::FnProcess(StopsAtOnce)
                                         : CProcess::FnProcess(SleepForever));
                if (fGraceful)
                    first.SetStopGrace(60);
                CProcess other(SleepForever);
                first.RunProcess("first");
                other.RunProcess("other");
                CProcess::CatchStopSignals();
                sigset_t sStop;
                sigemptyset(&sStop);
                sigaddset(&sStop, iSignal);
                sigprocmask(SIG_BLOCK, &sStop, nullptr);
                kill(-getpgrp(), iSignal);
                siginfo_t sInfo = {};
                ASSERT_EQ(waitid(P_PID, first.PID(), &sInfo, WEXITED | WNOWAIT), 0);
                EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceStopRequested)
                    << "signal " << iSignal << (fGraceful ? ", graceful" : "");
            });
        }
    }
    RunIsolated([] {
        CProcess a(SleepForever), b(SleepForever);
        a.RunProcess("a");
        b.RunProcess("b");
        kill(a.PID(), SIGTERM);
        EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceChildEnded);
    });
}

// A stop signal that is pending, blocked, when Monitor is entered ends it at once; the children
// started meanwhile do not inherit the blocked signal, and the mask is as it was afterwards.
TEST(Process, AStopPendingBeforeMonitorEndsItAtOnce) {
    NTest::CReportPipe report;
    RunIsolated(
        [&report] {
            sigset_t sTerm;
            sigemptyset(&sTerm);
            sigaddset(&sTerm, SIGTERM);
            sigprocmask(SIG_BLOCK, &sTerm, nullptr);
            CProcess a([&report] {
                sigset_t sMask;
                sigprocmask(SIG_SETMASK, nullptr, &sMask);
                report.Send(sigismember(&sMask, SIGTERM) == 1 ? "blocked" : "unblocked");
                SleepForever();
            });
            a.RunProcess("a");
            EXPECT_EQ(report.Next(), "unblocked");
            CProcess::CatchStopSignals();
            raise(SIGTERM);
            EXPECT_EQ(CProcess::Monitor(), CProcess::EEnd::ceStopRequested);
            EXPECT_EQ(TermSignalOf(a.PID()), SIGKILL);
            sigset_t sMask;
            sigprocmask(SIG_SETMASK, nullptr, &sMask);
            EXPECT_EQ(sigismember(&sMask, SIGTERM), 1);
            EXPECT_EQ(sigismember(&sMask, SIGCHLD), 0);
        },
        10000);
}

// A stop that lands after a child with a stop grace looked at StopRequested and before its wait
// began (forced here from inside the wait's call) ends that wait at once; once the stop is noted
// no further wait is begun.
TEST(Process, AStopBetweenTheLookAndTheWaitEndsTheWaitAtOnce) {
    NTest::CReportPipe report;
    CProcess graceful([&report] {
        const int iResult = CProcess::WaitUnlessStopped([&report](const sigset_t *pMask) {
            kill(getpid(), SIGTERM);
            report.Send(std::string("noted before the wait: ") + (CProcess::StopRequested() ? "yes" : "no"));
            const timespec sHour = {3600, 0};
            return ppoll(nullptr, 0, &sHour, pMask);
        });
        report.Send("ended " + std::to_string(iResult) + (errno == EINTR ? " EINTR" : ""));
        report.Send(std::string("noted: ") + (CProcess::StopRequested() ? "yes" : "no"));
        bool fCalled = false;
        const int iAgain = CProcess::WaitUnlessStopped([&fCalled](const sigset_t *) {
            fCalled = true;
            return 0;
        });
        report.Send("again " + std::to_string(iAgain) + (fCalled ? " waited" : " not waited"));
    });
    graceful.SetStopGrace(60);
    graceful.RunProcess("graceful");
    NTest::CChildGuard guard(graceful.PID());
    EXPECT_EQ(report.Next(), "noted before the wait: no");
    EXPECT_EQ(report.Next(), "ended -1 EINTR");
    EXPECT_EQ(report.Next(), "noted: yes");
    EXPECT_EQ(report.Next(), "again -1 not waited");
}
