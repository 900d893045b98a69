#include "base/orvsyslog.h"
#include "base/timetimer.h"
#include "linux/eventwait.h"
#include "linux/filedesc.h"
#include "testsupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A pipe that a test fills and empties one byte at a time.
struct CPipe {
    SPipe sPipe = MakePipe("a test pipe");
    int Read() const { return sPipe.fdRead.Get(); }
    int Write() const { return sPipe.fdWrite.Get(); }
    void Put(char ch = 'x') const { EXPECT_TRUE(WriteAll(Write(), &ch, 1)); }
    char Take() const {
        char ch = 0;
        EXPECT_TRUE(ReadExactly(Read(), &ch, 1));
        return ch;
    }
};

int64_t MsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
        .count();
}

// A child that sleeps iDelayMs and then writes to or signals this process; waited for at the end.
struct CLater : NTest::CChild {
    CLater(int iDelayMs, const std::function<void()> &fn)
        : NTest::CChild([=] {
              usleep(static_cast<useconds_t>(iDelayMs) * 1000);
              fn();
          }) {}
    ~CLater() { Wait(); }
};

} // namespace

TEST(EventWait, TimesOutWhenNothingIsReady) {
    CPipe p;
    CEventWait wait;
    int iCalls = 0;
    wait.AddReadEventHandler(p.Read(), [&] { ++iCalls; });
    auto t = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait.WaitTimeOrEvent(0));
    EXPECT_LT(MsSince(t), 100);
    t = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait.WaitTimeOrEvent(1500));
    const int64_t iMs = MsSince(t);
    EXPECT_GE(iMs, 1500);
    EXPECT_LT(iMs, 2500);
    EXPECT_EQ(iCalls, 0);

    CEventWait empty; // nothing registered: sleeps for the time-out
    t = std::chrono::steady_clock::now();
    EXPECT_TRUE(empty.WaitTimeOrEvent(120));
    EXPECT_GE(MsSince(t), 120);
}

TEST(EventWait, ReadyEntriesRunInRegistrationOrder) {
    CPipe a, b;
    CEventWait wait;
    std::vector<std::string> vsz;
    wait.AddReadEventHandler(b.Read(), [&] { vsz.push_back("b1"); });
    wait.AddReadEventHandler(a.Read(), [&] { vsz.push_back("a"); });
    wait.AddWriteEventHandler(a.Write(), [&] { vsz.push_back("a-writable"); });
    wait.AddReadEventHandler(b.Read(), [&] {
        vsz.push_back("b2");
        b.Take();
    });
    wait.AddErrorEventHandler(b.Read(), [&] { vsz.push_back("b-error"); }); // merely readable
    a.Put();
    b.Put();
    EXPECT_FALSE(wait.WaitTimeOrEvent(1000));
    EXPECT_EQ(vsz, (std::vector<std::string>{"b1", "a", "a-writable", "b2"}));
}

TEST(EventWait, ErrorEntryRunsOnUrgentData) {
    const int iListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sAddr = {};
    sAddr.sin_family = AF_INET;
    sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t iLen = sizeof sAddr;
    ASSERT_EQ(bind(iListen, reinterpret_cast<sockaddr *>(&sAddr), sizeof sAddr), 0);
    ASSERT_EQ(listen(iListen, 1), 0);
    ASSERT_EQ(getsockname(iListen, reinterpret_cast<sockaddr *>(&sAddr), &iLen), 0);
    const int iClient = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(iClient, reinterpret_cast<sockaddr *>(&sAddr), sizeof sAddr), 0);
    const int iServer = accept(iListen, nullptr, nullptr);
    ASSERT_GE(iServer, 0);

    CEventWait wait;
    int iErrors = 0;
    wait.AddErrorEventHandler(iServer, [&] {
        ++iErrors;
        char ch;
        EXPECT_EQ(recv(iServer, &ch, 1, MSG_OOB), 1);
    });
    EXPECT_EQ(send(iClient, "!", 1, MSG_OOB), 1);
    EXPECT_FALSE(wait.WaitTimeOrEvent(2000));
    EXPECT_EQ(iErrors, 1);
    close(iServer);
    close(iClient);
    close(iListen);
}

TEST(EventWait, WaitTimeServesEventsAndLastsTheWholeInterval) {
    CPipe p;
    CEventWait wait;
    int iCalls = 0;
    wait.AddReadEventHandler(p.Read(), [&] {
        p.Take();
        ++iCalls;
    });
    const auto t = std::chrono::steady_clock::now();
    {
        CLater later(30, [&] { p.Put(); });
        wait.WaitTime(100);
    }
    EXPECT_GE(MsSince(t), 100);
    EXPECT_EQ(iCalls, 1);
}

TEST(EventWait, ThrowingHandlerEndsThePass) {
    CPipe a, b;
    CEventWait wait;
    int iLater = 0;
    wait.AddReadEventHandler(a.Read(), [] { throw std::runtime_error("cancel"); });
    wait.AddReadEventHandler(b.Read(), [&] { ++iLater; });
    a.Put();
    b.Put();
    EXPECT_THROW(wait.WaitTime(CTimeInterval::Sec(5)), std::runtime_error);
    EXPECT_EQ(iLater, 0);

    CEventWait emptyHandler;
    emptyHandler.AddReadEventHandler(b.Read(), nullptr);
    EXPECT_THROW(emptyHandler.WaitTimeOrEvent(0), std::bad_function_call);
}

TEST(EventWait, HandlerAfterANestedWaitThatDrainedItDoesNotBlock) {
    // The outer pass sees both pipes ready; the request handler waits again and the nested pass
    // reads the answer; the answer's handler must not then be called with nothing to read.
    NTest::RunIsolated(
        [] {
            CPipe request, answer;
            CEventWait wait;
            int iAnswers = 0;
            wait.AddReadEventHandler(request.Read(), [&] {
                request.Take();
                wait.WaitTimeOrEvent(0);
            });
            wait.AddReadEventHandler(answer.Read(), [&] {
                answer.Take(); // a blocking read
                ++iAnswers;
            });
            request.Put();
            answer.Put();
            EXPECT_FALSE(wait.WaitTimeOrEvent(1000));
            EXPECT_EQ(iAnswers, 1);
        },
        5000);
}

TEST(EventWait, SignalEndsTheWaitWithoutHandlers) {
    NTest::RunIsolated([] {
        struct sigaction sAction = {};
        sAction.sa_handler = [](int) {};
        sigaction(SIGUSR1, &sAction, nullptr); // no SA_RESTART
        CPipe p;
        CEventWait wait;
        int iCalls = 0;
        wait.AddReadEventHandler(p.Read(), [&] { ++iCalls; });
        const pid_t pidSelf = getpid();
        const auto t = std::chrono::steady_clock::now();
        CLater later(50, [pidSelf] { kill(pidSelf, SIGUSR1); });
        EXPECT_FALSE(wait.WaitTimeOrEvent(3000));
        EXPECT_LT(MsSince(t), 2000);
        EXPECT_EQ(iCalls, 0);
    });
}

namespace {
std::vector<std::string> s_vszSyslog;
} // namespace

TEST(EventWait, DescriptorsOutsideTheSetAreRefused) {
    SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                    [](int, const char *, const char *cszText) { s_vszSyslog.push_back(cszText); }});
    CEventWait wait;
    int iCalls = 0;
    for (int fd : {-1, 1024, 5000})
        wait.AddReadEventHandler(fd, [&] { ++iCalls; });
    EXPECT_TRUE(wait.WaitTimeOrEvent(0));
    EXPECT_EQ(iCalls, 0);
    ResetSyslogCalls();
    EXPECT_EQ(s_vszSyslog, (std::vector<std::string>{"CEventWait: descriptor -1 refused",
                                                     "CEventWait: descriptor 1024 refused",
                                                     "CEventWait: descriptor 5000 refused"}));
}

namespace {

// A wait on a pipe under a test clock that passes waits; the handler takes one byte a call.
struct EventWaitOnATestClock : ::testing::Test {
    EventWaitOnATestClock() {
        clock.SetPassWaits(true);
        wait.AddReadEventHandler(p.Read(), [this] {
            p.Take();
            ++iCalls;
        });
    }
    CTimeTestClock clock{1000};
    CPipe p;
    CEventWait wait;
    int iCalls = 0;
};

} // namespace

TEST_F(EventWaitOnATestClock, LongWaitsPassWithoutSleeping) {
    const auto t = std::chrono::steady_clock::now();
    wait.WaitTime(CTimeInterval::Min(10));
    EXPECT_EQ(clock.Now(), 1000u + 600000u);
    p.Put();
    EXPECT_FALSE(wait.WaitTimeOrEvent(CTimeInterval::Hour(1))); // an event does not move the clock
    EXPECT_EQ(clock.Now(), 1000u + 600000u);
    EXPECT_EQ(iCalls, 1);
    EXPECT_LT(MsSince(t), 1000);
}

TEST_F(EventWaitOnATestClock, AWaitWithoutLimitBlocksUntilTheNextEvent) {
    const auto t = std::chrono::steady_clock::now();
    {
        const CLater later(300, [this] { p.Put(); });
        wait.WaitForEvent();
    }
    EXPECT_GE(MsSince(t), 300) << "no time-out to pass";
    EXPECT_EQ(iCalls, 1);
    EXPECT_EQ(clock.Now(), 1000u);
}

namespace {
// A task that falls due every iPeriodMs on the clock: the clock's reading at each run.
struct SPeriodicTask {
    explicit SPeriodicTask(CEventWait &rWait, uint32_t uiPeriodMs, int iRuns) : m_uiPeriodMs(uiPeriodMs) {
        rWait.SetDueTask(
            [this, iRuns](CTimeInterval &rUntil) {
                if (static_cast<int>(vuiRuns.size()) >= iRuns)
                    return false;
                rUntil = m_since.Remaining(CTimeInterval(m_uiPeriodMs));
                return true;
            },
            [this] {
                vuiRuns.push_back(CTimeTimer::Unsafe_Now().MilliSeconds());
                m_since.Reset();
            });
    }
    std::vector<uint32_t> vuiRuns;

private:
    uint32_t m_uiPeriodMs;
    CTimeTimer m_since;
};

} // namespace

// Every kind of wait wakes for the due task and runs it when it falls due, then waits on for the
// rest of its time; events end a wait as before. Under a test clock that passes waits, the runs
// fall exactly on the task's period.
TEST_F(EventWaitOnATestClock, ADueTaskRunsInsideEveryWaitWhenItFallsDue) {
    SPeriodicTask task(wait, 300, 7);
    wait.WaitTime(1000);
    EXPECT_EQ(task.vuiRuns, (std::vector<uint32_t>{1300, 1600, 1900}));
    EXPECT_EQ(clock.Now(), 2000u);
    EXPECT_TRUE(wait.WaitTimeOrEvent(CTimeInterval::MilliSec(700)));
    EXPECT_EQ(task.vuiRuns, (std::vector<uint32_t>{1300, 1600, 1900, 2200, 2500}));
    EXPECT_EQ(clock.Now(), 2700u);
    // A wait without limit runs the task's last two runs, then blocks until the event.
    {
        const CLater later(300, [this] { p.Put(); });
        wait.WaitForEvent();
    }
    EXPECT_EQ(task.vuiRuns, (std::vector<uint32_t>{1300, 1600, 1900, 2200, 2500, 2800, 3100}));
    EXPECT_EQ(clock.Now(), 3100u);
    EXPECT_EQ(iCalls, 1);
    // An event ends the wait before the task falls due.
    SPeriodicTask another(wait, 500, 1);
    p.Put();
    EXPECT_FALSE(wait.WaitTimeOrEvent(CTimeInterval::Hour(1)));
    EXPECT_TRUE(another.vuiRuns.empty());
    EXPECT_EQ(iCalls, 2);
}

// The task's own waits (a task may wait on the same loop) leave it out, also while it is due; after
// a run that threw, the next wait runs it again. A wait whose time is spent runs a task that stays
// due no more: the next wait does.
TEST_F(EventWaitOnATestClock, ADueTaskNeverRunsInsideItself) {
    int iRuns = 0;
    bool fThrow = true;
    wait.SetDueTask(
        [](CTimeInterval &rUntil) {
            rUntil = CTimeInterval();
            return true;
        },
        [&] {
            ++iRuns;
            wait.WaitTime(100);
            if (fThrow)
                throw std::runtime_error("failed");
        });
    EXPECT_THROW(wait.WaitTimeOrEvent(0), std::runtime_error);
    EXPECT_EQ(iRuns, 1);
    EXPECT_EQ(clock.Now(), 1100u);
    fThrow = false;
    wait.SetDueTask(
        [&](CTimeInterval &rUntil) {
            rUntil = CTimeInterval();
            return iRuns < 3;
        },
        [&] {
            ++iRuns;
            wait.WaitTime(100);
        });
    EXPECT_TRUE(wait.WaitTimeOrEvent(0));
    EXPECT_EQ(iRuns, 2);
    EXPECT_EQ(clock.Now(), 1200u);
    EXPECT_TRUE(wait.WaitTimeOrEvent(0));
    EXPECT_EQ(iRuns, 3);
    EXPECT_EQ(clock.Now(), 1300u);
}

// A task that stays due at once and takes 200 ms a run: a wait of 300 ms runs it while it has time
// left, twice, and then ends; it never runs the task on for as long as the task stays due.
TEST_F(EventWaitOnATestClock, AWaitEndsOnceItsTimeIsSpentThoughTheTaskStaysDue) {
    int iRuns = 0;
    wait.SetDueTask(
        [&](CTimeInterval &rUntil) {
            rUntil = CTimeInterval();
            return iRuns < 10;
        },
        [&] {
            ++iRuns;
            CTimeTimer::Sleep(CTimeInterval::MilliSec(200u));
        });
    EXPECT_TRUE(wait.WaitTimeOrEvent(CTimeInterval::MilliSec(300u)));
    EXPECT_EQ(iRuns, 2);
    EXPECT_EQ(clock.Now(), 1400u);
}

TEST(EventWait, HandlersAddedDuringAPassRunFromTheNextPassOn) {
    struct SContext {
        CPipe p;
        CEventWait wait;
        std::vector<int> viRan;
        int iAdderRuns = 0;
    } ctx;
    // A capture small enough to live inside the std::function: were the entry moved while it
    // runs, the handler would read its capture from freed memory.
    ctx.wait.AddReadEventHandler(ctx.p.Read(), [pCtx = &ctx] {
        if (++pCtx->iAdderRuns == 1)
            for (int i = 0; i < 100; ++i)
                pCtx->wait.AddReadEventHandler(pCtx->p.Read(), [pCtx, i] { pCtx->viRan.push_back(i); });
        pCtx->viRan.push_back(-pCtx->iAdderRuns);
    });
    ctx.p.Put();
    EXPECT_FALSE(ctx.wait.WaitTimeOrEvent(1000));
    EXPECT_EQ(ctx.viRan, std::vector<int>{-1});
    EXPECT_FALSE(ctx.wait.WaitTimeOrEvent(1000));
    std::vector<int> viExpected = {-1, -2};
    for (int i = 0; i < 100; ++i)
        viExpected.push_back(i);
    EXPECT_EQ(ctx.viRan, viExpected);
}
