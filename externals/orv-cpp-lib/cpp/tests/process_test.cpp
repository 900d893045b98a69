#include "linux/process.h"
#include "logrecorder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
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

// A child that sleeps until it is killed; ended by pid on destruction.
class CSleeper {
public:
    explicit CSleeper(const std::function<void()> &fnFirst = [] {}) {
        m_pid = fork();
        if (m_pid == 0) {
            fnFirst();
            for (;;)
                pause();
        }
    }
    ~CSleeper() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    pid_t Pid() const { return m_pid; }
    bool IsAlive() const { return waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid;
};

void SleepForever() {
    for (;;)
        pause();
}

int TermSignalOf(pid_t pid) {
    int iStatus = 0;
    if (waitpid(pid, &iStatus, 0) != pid)
        return -1;
    return WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0;
}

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
        CSleeper bystander([pidSelf] {
            usleep(50000);
            kill(pidSelf, SIGUSR1);
        });
        CProcess a(SleepForever), b([] { usleep(300000); }), idle(nullptr), c(SleepForever);
        for (CProcess *p : {&a, &b, &idle, &c})
            p->RunProcess("child");
        EXPECT_EQ(idle.PID(), 0); // a kill of pid 0 would end this whole test process
        CProcess::Monitor();
        EXPECT_EQ(TermSignalOf(a.PID()), SIGKILL);
        EXPECT_EQ(TermSignalOf(c.PID()), SIGKILL);
        // b ended by itself and the monitor reaped it: an interrupted wait did not kill it.
        errno = 0;
        EXPECT_EQ(waitpid(b.PID(), nullptr, 0), -1);
        EXPECT_EQ(errno, ECHILD);
        EXPECT_TRUE(bystander.IsAlive());
    });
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
        waitpid(p.PID(), nullptr, 0);
    });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(r.szStdout, "[before][stream][child]");
}

TEST(Process, TwoProcessesLockInAlternation) {
    RunIsolated([] {
        CProcess shared(nullptr);
        int aiOrder[2], aiReady[2];
        ASSERT_EQ(pipe(aiOrder), 0);
        ASSERT_EQ(pipe(aiReady), 0);
        CProcess holder([&] {
            CProcessLock lock = shared.Lock();
            write(aiOrder[1], "A", 1);
            write(aiReady[1], "r", 1);
            usleep(200000);
            write(aiOrder[1], "a", 1); // about to release
        });
        holder.RunProcess("holder");
        char ch;
        ASSERT_EQ(read(aiReady[0], &ch, 1), 1);
        const auto t = std::chrono::steady_clock::now();
        {
            CProcessLock lock = shared.Lock();
            write(aiOrder[1], "B", 1);
            EXPECT_GE(std::chrono::steady_clock::now() - t, std::chrono::milliseconds(100));
            EXPECT_EQ(SemValue(shared), 0);
        }
        EXPECT_EQ(SemValue(shared), 1);
        EXPECT_EQ(TermSignalOf(holder.PID()), 0);
        char ac[4] = {};
        ASSERT_EQ(read(aiOrder[0], ac, 3), 3);
        EXPECT_STREQ(ac, "AaB");
        for (int fd : {aiOrder[0], aiOrder[1], aiReady[0], aiReady[1]})
            close(fd);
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
        int aiReady[2];
        pipe(aiReady);
        CProcess holder([&] {
            CProcessLock lock = shared.Lock();
            write(aiReady[1], "r", 1);
            usleep(500000);
        });
        holder.RunProcess("holder");
        char ch;
        read(aiReady[0], &ch, 1);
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
        waitpid(holder.PID(), nullptr, 0);
        waitpid(signaller.PID(), nullptr, 0);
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
