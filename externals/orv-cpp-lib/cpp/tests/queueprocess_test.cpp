#include "base/quantityformatter.h"
#include "base/timedate.h"
#include "bytes.h"
#include "children.h"
#include "linux/queueprocess.h"
#include "linux/sharedmemqueueprocess.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <chrono>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <thread>
#include <vector>

namespace {

// The payload a handler received, as the bytes left in its archive.
std::string Rest(CDataArchive &rAr) {
    std::string sz;
    char ch;
    while (rAr.GetIstream().get(ch))
        sz.push_back(ch);
    return sz;
}

// Serves the queue's requests for ever; the test kills it.
CProcess::FnProcess Serve(CProcess &rProcess) {
    return [&rProcess] {
        for (;;)
            rProcess.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(200u));
    };
}

// A queue whose handlers report every request they get as "<id>:<payload bytes>".
struct CReportingQueue {
    CQueueProcess queue{nullptr, true};
    NTest::CReportPipe &rReport;

    CReportingQueue(NTest::CReportPipe &r, std::initializer_list<int> ilIDs) : rReport(r) {
        queue.SetProcessFcn(Serve(queue));
        CQueueProcess::CIDCallBackMap map;
        for (int iID : ilIDs)
            map[iID] = [this, iID](CDataArchive &rAr) {
                rReport.Send(std::to_string(iID) + ":" + Rest(rAr));
            };
        queue.SetRequestMap(std::move(map));
    }
};

} // namespace

TEST(QueueProcess, RequestsCarryTheirArgumentsAsArchiveBytes) {
    NTest::CReportPipe report;
    CReportingQueue q(report, {5, 10002, 20});
    q.queue.RunProcess("test");
    NTest::CChildGuard guard(q.queue.PID());

    q.queue.UpdateTimeZone("UTC");
    EXPECT_EQ(report.Next(), "10002:" + Bytes({3, 0, 0, 0, 'U', 'T', 'C'}));
    EXPECT_TRUE(q.queue.SendReq(5));
    EXPECT_EQ(report.Next(), "5:");
    EXPECT_TRUE(q.queue.SendReq(20, int32_t(-2), std::string("ab"), uint16_t(7)));
    EXPECT_EQ(report.Next(), "20:" + Bytes({0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'a', 'b', 7, 0}));
}

TEST(QueueProcess, UnknownRequestIsReadWholeAndDropped) {
    NTest::CReportPipe report;
    CReportingQueue q(report, {5});
    q.queue.RunProcess("test");
    NTest::CChildGuard guard(q.queue.PID());

    q.queue.SendReq(6, std::string(3000, '\x05'));
    q.queue.SendReq(5, std::string("next"));
    EXPECT_EQ(report.Next(), "5:" + Bytes({4, 0, 0, 0, 'n', 'e', 'x', 't'}));
}

TEST(QueueProcess, BlockingRequestLargerThanThePipeArrivesWhileTheWriterHoldsTheLock) {
    NTest::CReportPipe report;
    CQueueProcess queue(nullptr, true);
    queue.SetProcessFcn(Serve(queue));
    struct SHandler {
        NTest::CReportPipe &rReport;
        void OnBig(const std::vector<uint32_t> &cv) {
            uint64_t uiSum = 0;
            for (size_t i = 0; i < cv.size(); ++i)
                uiSum += cv[i] * (i + 1);
            rReport.Send("big " + std::to_string(cv.size()) + " " + std::to_string(uiSum));
        }
        void OnSmall(int i) { rReport.Send("small " + std::to_string(i)); }
    } handler{report};
    queue.SetRequestMap({{1, CQueueProcess::MakeReq(&handler, &SHandler::OnBig)},
                         {2, CQueueProcess::MakeReq(&handler, &SHandler::OnSmall)}});
    queue.RunProcess("test");
    NTest::CChildGuard guard(queue.PID());

    std::vector<uint32_t> v(100000); // 400 kB: several times what the pipe holds
    uint64_t uiSum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = static_cast<uint32_t>(i * 2654435761u);
        uiSum += v[i] * (i + 1);
    }
    // Two senders at once: requests never interleave.
    NTest::SChildResult r = NTest::RunInChild([&] {
        NTest::CChild other([&] {
            queue.SendReq(2, v);
            queue.SendReq(2, 7);
        });
        queue.SendReq(1, v);
        queue.SendReq(2, 7);
        other.Wait();
    });
    EXPECT_EQ(r.iExitStatus, 0);
    std::multiset<std::string> setGot;
    for (int i = 0; i < 4; ++i)
        setGot.insert(report.Next());
    // The child's "2" request reads an int from the vector's count: 100000.
    EXPECT_EQ(setGot, (std::multiset<std::string>{"big 100000 " + std::to_string(uiSum), "small 100000",
                                                  "small 7", "small 7"}));
}

// A request sent only while a condition holds: nothing is written when it does not; the condition
// is asked under the writers' lock, so another writer, which could change what the condition reads,
// waits meanwhile and its request comes after this one.
TEST(QueueProcess, AConditionalRequestIsAskedForUnderTheWritersLock) {
    using TReqValue = TRequestDecl<7, int32_t>;
    NTest::CReportPipe report;
    CReportingQueue q(report, {7});
    q.queue.RunProcess("test");
    NTest::CChildGuard guard(q.queue.PID());

    EXPECT_FALSE(q.queue.SendIf<TReqValue>([] { return false; }, int32_t(1)));
    std::unique_ptr<NTest::CChild> pOther;
    EXPECT_TRUE(q.queue.SendIf<TReqValue>(
        [&] {
            pOther = std::make_unique<NTest::CChild>([&] { q.queue.Send<TReqValue>(int32_t(3)); });
            // Time enough for the other writer, were it not kept out.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        },
        int32_t(2)));
    EXPECT_EQ(report.Next(), "7:" + Bytes({2, 0, 0, 0}));
    EXPECT_EQ(report.Next(), "7:" + Bytes({3, 0, 0, 0}));
    ASSERT_TRUE(pOther);
    EXPECT_EQ(pOther->Wait().iExitStatus, 0);
}

TEST(QueueProcess, NonBlockingQueueRefusesRequestsAbove4096Bytes) {
    CQueueProcess queue(nullptr, false);
    EXPECT_FALSE(queue.IsBlocking());
    EXPECT_TRUE(queue.SendReq(1, std::string(4080, 'x'))); // 12 + 4 + 4080 = 4096
    EXPECT_FALSE(queue.SendReq(1, std::string(4081, 'x')));
}

TEST(QueueProcess, CommonUpdatesAreAppliedAndForwardedInOrder) {
    NTest::CReportPipe report;
    // Sub-processes with handlers of their own for the common ids: the map keeps them.
    CReportingQueue b(report, {10000, 10001, 10002});
    CReportingQueue c(report, {10001});
    CQueueProcess a(nullptr, true);
    a.SetProcessFcn(Serve(a));
    a.SetRequestMap({{50, CQueueProcess::MakeReq([&report] {
                          report.Send(std::string("a:") + setlocale(LC_ALL, nullptr) + "|" +
                                      CQuantityFormatter::DecimalPoint().GetAsciiPtr() + "|" +
                                      CTimeDate::GetLocale());
                      })}});
    a.AddSubprocess(&b.queue);
    a.AddSubprocess(&c.queue);
    b.queue.RunProcess("b");
    NTest::CChildGuard gb(b.queue.PID());
    // c is not started: what a forwards to it stays in its pipe.
    a.RunProcess("a");
    NTest::CChildGuard ga(a.PID());

    a.UpdateUnitSelections("{}");
    a.UpdateTranslationLocale("/tmp/evil"); // not a locale name: neither applied nor forwarded
    a.UpdateTranslationLocale("de_DE");
    a.UpdateTimeZone("Europe/Berlin");
    a.SendReq(50);
    // a's own report and b's reports come from two processes: only b's order is fixed.
    std::vector<std::string> vszB;
    std::string szA;
    for (int i = 0; i < 4; ++i) {
        std::string sz = report.Next();
        (sz.rfind("a:", 0) == 0 ? szA : (vszB.push_back(sz), vszB.back())) = sz;
    }
    EXPECT_EQ(szA, "a:de_DE|,|de_DE");
    EXPECT_EQ(vszB, (std::vector<std::string>{"10000:" + Bytes({2, 0, 0, 0}) + "{}",
                                              "10001:" + Bytes({5, 0, 0, 0}) + "de_DE",
                                              "10002:" + Bytes({13, 0, 0, 0}) + "Europe/Berlin"}));
    c.queue.RunProcess("c");
    NTest::CChildGuard gc(c.queue.PID());
    EXPECT_EQ(report.Next(), "10001:" + Bytes({5, 0, 0, 0}) + "de_DE");
    EXPECT_EQ(report.Next(500), "<timeout>");
}

namespace {
struct SRecord {
    int32_t iCount = 7;
    float fValue = 1.5f;
};
} // namespace

TEST(SharedMemQueueProcess, RecordIsSharedUnderTheLockAndRemovedAtTheEnd) {
    int iShmID = -1, iSemID = -1;
    {
        TSharedMemQueueProcess<SRecord> process(nullptr);
        iSemID = process.SemID();
        SRecord sCopy = process.GetData();
        EXPECT_EQ(sCopy.iCount, 7);
        EXPECT_EQ(sCopy.fValue, 1.5f);
        struct shmid_ds ds;
        // The block is the one whose address this process has attached.
        for (int i = 0; i < 1 << 16 && iShmID < 0; ++i) {
            int id = shmctl(i, SHM_STAT, &ds);
            if (id >= 0 && ds.shm_cpid == getpid() && ds.shm_segsz == sizeof(SRecord))
                iShmID = id;
        }
        ASSERT_GE(iShmID, 0);
        NTest::SChildResult r = NTest::RunInChild([&] {
            SRecord s;
            {
                CProcessLock lock = process.Lock();
                s = process.GetData();
                process.GetData().iCount = s.iCount + 1;
                process.GetData().fValue = 2.5f;
            }
            printf("%d %g", s.iCount, s.fValue);
        });
        EXPECT_EQ(r.szStdout, "7 1.5");
        {
            CProcessLock lock = process.Lock();
            sCopy = process.GetData();
        }
        EXPECT_EQ(sCopy.iCount, 8);
        EXPECT_EQ(sCopy.fValue, 2.5f);
    }
    struct shmid_ds ds;
    EXPECT_EQ(shmctl(iShmID, IPC_STAT, &ds), -1);
    EXPECT_EQ(semctl(iSemID, 0, GETVAL), -1);
}

namespace {

// A protocol of one request, as a process declares its own.
using TReqSetLabel = TRequestDecl<20, int32_t, std::string>;

struct SLabelHandler {
    NTest::CReportPipe &rReport;
    void OnSetLabel(int32_t i, const std::string &csz) {
        rReport.Send("label " + std::to_string(i) + " " + csz);
    }
};

} // namespace

TEST(QueueProcess, RequestWhoseArgumentsAreCutShortIsDroppedWithASyslogLine) {
    NTest::CReportPipe report;
    NTest::CSyslogToReport syslog(report);
    SLabelHandler handler{report};
    CQueueProcess queue(nullptr, true);
    queue.SetProcessFcn(Serve(queue));
    queue.SetRequestMap({CQueueProcess::Handle<TReqSetLabel>(&handler, &SLabelHandler::OnSetLabel)});
    queue.RunProcess("test");
    NTest::CChildGuard guard(queue.PID());

    struct SCase {
        const char *cszWhat;
        std::function<void()> fnSend;
        const char *cszReport;
    } aCases[] = {
        {"no text", [&] { queue.SendReq(20, int32_t(7)); },
         "syslog Queue request 20 dropped: its payload of 4 bytes does not hold its arguments"},
        {"half a count", [&] { queue.SendReq(20, int32_t(7), uint16_t(3)); },
         "syslog Queue request 20 dropped: its payload of 6 bytes does not hold its arguments"},
        {"text shorter than its count", [&] { queue.SendReq(20, int32_t(7), uint32_t(10), 'a', 'b', 'c'); },
         "syslog Queue request 20 dropped: its payload of 11 bytes does not hold its arguments"},
        {"whole", [&] { queue.Send<TReqSetLabel>(int32_t(7), std::string("abc")); }, "label 7 abc"},
        {"more than its arguments", [&] { queue.SendReq(20, int32_t(8), std::string("de"), 'x'); },
         "label 8 de"},
    };
    for (const SCase &c : aCases) {
        c.fnSend();
        EXPECT_EQ(report.Next(), c.cszReport) << c.cszWhat;
    }
}

TEST(QueueProcess, HandlerThatWaitsServesLaterRequestsAndThenReadsOnInItsOwn) {
    NTest::CReportPipe report;
    CQueueProcess queue(nullptr, true);
    queue.SetProcessFcn(Serve(queue));
    bool fInnerServed = false;
    queue.SetRequestMap({
        {1,
         [&](CDataArchive &rAr) {
             int32_t i = 0;
             Serialize(rAr, i);
             // An operation that keeps serving its queue, as a long request does.
             while (!fInnerServed)
                 queue.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(200u));
             std::string sz;
             Serialize(rAr, sz);
             report.Send("outer " + std::to_string(i) + " " + sz + (rAr.IsValid() ? " whole" : " cut"));
         }},
        {2,
         [&](CDataArchive &rAr) {
             int32_t i = 0;
             Serialize(rAr, i);
             fInnerServed = true;
             report.Send("inner " + std::to_string(i));
         }},
    });
    queue.RunProcess("test");
    NTest::CChildGuard guard(queue.PID());

    queue.SendReq(1, int32_t(5), std::string("outer text"));
    queue.SendReq(2, int32_t(9));
    EXPECT_EQ(report.Next(), "inner 9");
    EXPECT_EQ(report.Next(), "outer 5 outer text whole");
}

namespace {

// A queue with latest-value requests (id 4) beside ordinary ones (id 3), whose process serves what
// it read ahead as the hardware interface process does. Request 9 holds the process until the test
// writes a byte into Go(); request 8 reads ahead meanwhile instead of sleeping. Every handler
// reports "<id>:<int32 argument>".
struct CReadAheadQueue {
    NTest::CReportPipe &rReport;
    SPipe go = MakePipe("the test's go-ahead");
    CQueueProcess queue{nullptr, true};

    explicit CReadAheadQueue(NTest::CReportPipe &r) : rReport(r) {
        queue.SetProcessFcn([this] {
            for (;;)
                if (!queue.ServeReadAhead())
                    queue.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(200u));
        });
        queue.SetRequestMap({{3, Report(3)},
                             {4, Report(4)},
                             {8,
                              [this](CDataArchive &) {
                                  queue.ReadAheadFor(CTimeInterval::Sec(20u), go.fdRead.Get());
                                  TakeGo("8");
                              }},
                             {9, [this](CDataArchive &) { TakeGo("9"); }}});
        queue.SetLatestValueRequests({4});
    }
    CQueueProcess::FnReceiveReq Report(int iID) {
        return [this, iID](CDataArchive &rAr) {
            int32_t i = -1;
            Serialize(rAr, i);
            rReport.Send(std::to_string(iID) + ":" + std::to_string(i));
        };
    }
    void TakeGo(const char *cszWho) {
        char ch = 0;
        ReadExactly(go.fdRead.Get(), &ch, 1);
        rReport.Send(std::string(cszWho) + ":go");
    }
    void Go() { WriteAll(go.fdWrite.Get(), "g", 1); }
    void Start() {
        queue.RunProcess("test");
        pGuard = std::make_unique<NTest::CChildGuard>(queue.PID());
    }

    std::unique_ptr<NTest::CChildGuard> pGuard; // ends the process before the queue goes
};

} // namespace

// Requests that arrive while the process is busy: a latest-value request replaces the one of its
// id still waiting and takes the place of the newer one; the others keep their order.
TEST(QueueProcess, ALatestValueRequestReplacesTheOneOfItsIdStillWaiting) {
    NTest::CReportPipe report;
    CReadAheadQueue q(report);
    q.Start();

    q.queue.SendReq(9);
    for (int32_t i : {1, 2, 3})
        q.queue.SendReq(4, i);
    q.queue.SendReq(3, int32_t(10));
    q.queue.SendReq(4, int32_t(4));
    q.queue.SendReq(3, int32_t(11));
    q.queue.SendReq(4, int32_t(5));
    q.queue.SendReq(3, int32_t(12));
    q.Go();
    std::vector<std::string> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(report.Next(5000));
    EXPECT_EQ(v, (std::vector<std::string>{"9:go", "3:10", "3:11", "4:5", "3:12"}));
    EXPECT_EQ(report.Next(300), "<timeout>") << "the superseded values are never served";
}

// A process that waits for something else reads its requests meanwhile: a sender of many more
// requests than the pipe holds is never held up, and of the latest-value ones only the last is
// served; every other request is served, in order, also beyond what the list holds at once.
TEST(QueueProcess, AProcessThatReadsAheadWhileItWaitsNeverHoldsUpItsSenders) {
    NTest::CReportPipe report;
    CReadAheadQueue q(report);
    q.Start();

    q.queue.SendReq(8);
    // 50000 requests of 16 bytes: twelve times what the pipe holds.
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            for (int32_t i = 0; i < 50000; ++i)
                q.queue.SendReq(4, i);
        },
        10000);
    EXPECT_TRUE(r.fExited) << "the sender was held up";
    q.Go();
    EXPECT_EQ(report.Next(5000), "8:go");
    EXPECT_EQ(report.Next(5000), "4:49999");

    q.queue.SendReq(8);
    const int32_t ciOthers = 3000;
    const NTest::SChildResult rOthers = NTest::RunInChild(
        [&] {
            for (int32_t i = 0; i < ciOthers; ++i)
                q.queue.SendReq(3, i);
        },
        10000);
    EXPECT_TRUE(rOthers.fExited);
    q.Go();
    EXPECT_EQ(report.Next(5000), "8:go");
    int32_t iNext = 0;
    for (; iNext < ciOthers; ++iNext)
        if (report.Next(5000) != "3:" + std::to_string(iNext))
            break;
    EXPECT_EQ(iNext, ciOthers) << "served in order, none lost";
}

// What a waiting process wakes for to read ahead: the pipe while the list has room, also for one
// request only, and nothing while the list is full or the queue does not read ahead.
TEST(QueueProcess, AWaitWakesToReadAheadOnlyWhileTheListHasRoom) {
    CQueueProcess queue{nullptr, true};
    int32_t iServed = -1;
    queue.SetRequestMap({{3, [&](CDataArchive &rAr) { Serialize(rAr, iServed); }}});
    EXPECT_EQ(queue.ReadAheadID(), -1) << "a queue that does not read ahead";
    queue.SetLatestValueRequests({4});
    EXPECT_EQ(queue.ReadAheadID(), queue.RequestReadID());

    for (int32_t i = 0; i < static_cast<int32_t>(CQueueProcess::cuiReadAheadMax) + 2; ++i)
        queue.SendReq(3, i);
    queue.ReadAhead();
    EXPECT_EQ(queue.ReadAheadID(), -1) << "a full list, two requests left in the pipe";
    ASSERT_TRUE(queue.ServeReadAhead());
    EXPECT_EQ(iServed, 0);
    EXPECT_EQ(queue.ReadAheadID(), queue.RequestReadID()) << "room for one";
    queue.ReadAhead();
    EXPECT_EQ(queue.ReadAheadID(), -1);
    for (int32_t i = 1; i < static_cast<int32_t>(CQueueProcess::cuiReadAheadMax) + 2; ++i)
        if (!queue.ServeReadAhead() || iServed != i)
            FAIL() << "request " << i << " served as " << iServed;
    EXPECT_FALSE(queue.ServeReadAhead());
    EXPECT_EQ(queue.ReadAheadID(), queue.RequestReadID());
}

// A process in the middle of something serves only the requests that may change it: the oldest of
// those ids first, a later one read ahead meanwhile too; the others wait, in their order, for the
// next ordinary serve.
TEST(QueueProcess, ServingSomeIdsLeavesTheOthersWaitingInTheirOrder) {
    CQueueProcess queue{nullptr, true};
    std::vector<std::string> vszServed;
    const auto Served = [&](int iID) {
        return [&vszServed, iID](CDataArchive &rAr) {
            int32_t i = -1;
            Serialize(rAr, i);
            vszServed.push_back(std::to_string(iID) + ":" + std::to_string(i));
        };
    };
    queue.SetRequestMap({{3, Served(3)}, {4, Served(4)}, {5, Served(5)}});
    queue.SetLatestValueRequests({4});
    queue.SendReq(3, int32_t(1));
    queue.SendReq(5, int32_t(2));
    queue.SendReq(3, int32_t(3));
    queue.SendReq(4, int32_t(4));
    EXPECT_TRUE(queue.ServeReadAheadOf({4, 5}));
    queue.SendReq(4, int32_t(5));
    EXPECT_TRUE(queue.ServeReadAheadOf({4, 5}));
    EXPECT_FALSE(queue.ServeReadAheadOf({4, 5}));
    EXPECT_EQ(vszServed, (std::vector<std::string>{"5:2", "4:5"})) << "the newest of a latest-value id";
    while (queue.ServeReadAhead())
        ;
    EXPECT_EQ(vszServed, (std::vector<std::string>{"5:2", "4:5", "3:1", "3:3"}));
}
