#include "operations/endofoperation.h"

#include "base/timetimer.h"
#include "children.h"
#include "hwtestsupport.h"
#include "linux/eventwait.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "operations/webappendpoints.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NOperation;

using NTest::SPostLimitsInForce;

namespace {

// The posts the stand-in received, in order: path, a space, body.
std::vector<std::string> Received(const NTest::CWebAppStandin &cWeb) {
    std::vector<std::string> v;
    for (const NTest::SWebPost &c : cWeb.Posts())
        v.push_back(c.szPath + " " + c.szBody);
    return v;
}

// Waits in rWait, as the operation process does, until fcnDone holds (at most 30 s).
void WaitUntil(CEventWait &rWait, const std::function<bool()> &fcnDone) {
    const CTimeTimer timer;
    while (!fcnDone() && timer.Elapsed() < CTimeInterval::Sec(30u))
        rWait.WaitTimeOrEvent(CTimeInterval::MilliSec(100u));
}

// The stand-in, started with vszWebArgs, as the web application, and end posts whose kept posts
// the waits of wait try, as in the operation process.
struct SRetryRig {
    explicit SRetryRig(const std::vector<std::string> &vszWebArgs) : web(0, vszWebArgs) {
        paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
        posts.RetryInWaits(wait);
    }

    NTest::CTempPlatformPaths paths;
    NTest::CWebAppStandin web;
    CEndOfOperationPosts posts;
    CEventWait wait;
};

// Until the address that did not take a post is tried again.
void PastUnreachable() { CTimeTimer::Sleep(NRestAPI::PostLimits().total); }

std::string RunBody(int iRun, int iCycles) {
    return "{\"anl_id\":7,\"run\":" + std::to_string(iRun) + ",\"cycles\":" + std::to_string(iCycles) + "}";
}

} // namespace

// A web application that takes each post and holds its answer past the limit: each try of a kept
// end is cut at the limit, and the next is due a whole limit after that one ended, so that the
// web application is not pressed. No try holds up a wait of the process (here waits of 200 ms, as
// an operation's steps make), and a try that fails writes nothing to syslog.
TEST(EndOfOperationPosts, AKeptEndIsTriedAgainOneLimitAfterTheLastTryEndedAndHoldsUpNoWait) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(1u));
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    SRetryRig rig({"--hold", "/rest/anldone/=1.5"});
    rig.posts.Started(ceAnalyze, 7);
    rig.posts.PostEnd("C");
    ASSERT_EQ(rig.posts.Kept(), 1u);

    CTimeInterval longest;
    const CTimeTimer timer;
    while (timer.Elapsed() < CTimeInterval::Sec(6u)) {
        const CTimeTimer one;
        rig.wait.WaitTime(CTimeInterval::MilliSec(200u));
        longest = std::max(longest, one.Elapsed());
    }
    EXPECT_LE(longest.MilliSeconds(), 200u + 400u) << "a try held up a wait";
    EXPECT_EQ(rig.posts.Kept(), 1u);
    // The end's own post, then a try every two seconds: one limit inside it, one limit after it.
    const std::vector<NTest::SWebPost> v = rig.web.Posts("/rest/anldone/");
    ASSERT_GE(v.size(), 3u);
    ASSERT_LE(v.size(), 4u);
    for (size_t i = 1; i < v.size(); ++i) {
        EXPECT_GE(v[i].dTime - v[i - 1].dTime, 1.9) << "try " << i;
        EXPECT_LE(v[i].dTime - v[i - 1].dTime, 3.5) << "try " << i;
        EXPECT_EQ(v[i].szBody, R"({"anl_id":7,"state":"C"})");
    }
    const std::vector<std::string> vszLines = NTest::SyslogLinesUntilQuiet(report, 300);
    ASSERT_EQ(vszLines.size(), 1u) << ::testing::PrintToString(vszLines);
    EXPECT_NE(vszLines[0].find("Post to " + rig.web.Address() +
                               "/rest/anldone/ (24 bytes) not delivered: 1 attempt"),
              std::string::npos)
        << vszLines[0];
}

// Each run post holds the whole run so far, so a run's newest post alone matters: one that is not
// delivered is kept and goes, unchanged, before the end of its operation, unless a later post of
// its run was delivered. Posts kept from an earlier operation go first. Each reaches the web
// application once.
TEST(EndOfOperationPosts, KeptRunDataGoesBeforeItsEndBehindEarlierOperations) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(1u));
    const std::string cszData = "/rest/anldata/ ";
    const std::string cszDone = "/rest/anldone/ ";
    const struct {
        const char *cszCase;
        std::vector<std::string> vszWebArgs;
        std::function<void(CEndOfOperationPosts &, const std::string &)> fcnPosts; // with the run URL
        std::vector<std::string> vszReceived;
    } ac[] = {
        {"the newest post of a run refused",
         {"--refuse", "/rest/anldata/=2:3"},
         [](CEndOfOperationPosts &r, const std::string &cszUrl) {
             r.Started(ceAnalyze, 7);
             r.PostRunData(0, cszUrl, RunBody(0, 1));
             r.PostRunData(0, cszUrl, RunBody(0, 2));
             PastUnreachable();
             r.PostRunData(1, cszUrl, RunBody(1, 1));
             r.PostEnd("C");
         },
         {cszData + RunBody(0, 1), cszData + RunBody(1, 1), cszData + RunBody(0, 2),
          cszDone + R"({"anl_id":7,"state":"C"})"}},
        {"a refused post replaced by a later one of its run",
         {"--refuse", "/rest/anldata/=1:3"},
         [](CEndOfOperationPosts &r, const std::string &cszUrl) {
             r.Started(ceAnalyze, 7);
             r.PostRunData(0, cszUrl, RunBody(0, 1));
             PastUnreachable();
             r.PostRunData(0, cszUrl, RunBody(0, 2));
             r.PostEnd("C");
         },
         {cszData + RunBody(0, 2), cszDone + R"({"anl_id":7,"state":"C"})"}},
        {"the end of an earlier operation refused",
         {"--refuse", "/rest/anldone/=1:3", "--refuse", "/rest/anldata/=1:3"},
         [](CEndOfOperationPosts &r, const std::string &cszUrl) {
             r.Started(ceAnalyze, 6);
             r.PostEnd("X");
             r.Started(ceAnalyze, 7);
             r.PostRunData(0, cszUrl, RunBody(0, 1));
             r.PostEnd("E");
         },
         {cszDone + R"({"anl_id":6,"state":"X"})", cszData + RunBody(0, 1),
          cszDone + R"({"anl_id":7,"state":"E"})"}},
    };
    for (const auto &c : ac) {
        SCOPED_TRACE(c.cszCase);
        SRetryRig rig(c.vszWebArgs);
        c.fcnPosts(rig.posts, NWebApp::Url(NWebApp::cszAnlData));
        WaitUntil(rig.wait, [&] { return rig.posts.Kept() == 0; });
        EXPECT_EQ(rig.posts.Kept(), 0u);
        EXPECT_EQ(Received(rig.web), c.vszReceived);
    }
}

// While a later operation runs, its waits try the kept posts: here one wait of five seconds, as an
// operation's timed step makes. The kept end of the earlier operation is tried one limit after
// each try ended, one post a try, until it is delivered once; the run data that the running
// operation keeps (not taken while the address counts as unreachable) stays for its own end, and
// goes there before that end.
TEST(EndOfOperationPosts, TheWaitsOfALaterOperationTryTheKeptPostsOnTheirCadence) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(1u));
    SRetryRig rig({"--refuse", "/rest/anldone/=1:5"});
    rig.posts.Started(ceAnalyze, 6);
    rig.posts.PostEnd("C");
    ASSERT_EQ(rig.posts.Kept(), 1u);
    rig.posts.Started(ceAnalyze, 7);
    rig.posts.PostRunData(0, NWebApp::Url(NWebApp::cszAnlData), RunBody(0, 1));

    rig.wait.WaitTime(CTimeInterval::Sec(5u));
    EXPECT_EQ(rig.posts.Kept(), 0u);
    const std::vector<NTest::SWebPost> vRefused = rig.web.Refused("/rest/anldone/");
    const std::vector<NTest::SWebPost> vDone = rig.web.Posts("/rest/anldone/");
    ASSERT_EQ(vRefused.size(), 5u);
    ASSERT_EQ(vDone.size(), 1u);
    EXPECT_EQ(vDone[0].szBody, R"({"anl_id":6,"state":"C"})");
    EXPECT_TRUE(rig.web.Posts("/rest/anldata/").empty()) << "the running operation's run data went ahead";
    // The three attempts of the end's own post, then the tries inside the wait.
    const std::vector<double> vdTries = {vRefused[3].dTime, vRefused[4].dTime, vDone[0].dTime};
    EXPECT_GE(vdTries[0] - vRefused[2].dTime, 0.9);
    for (size_t i = 1; i < vdTries.size(); ++i)
        EXPECT_GE(vdTries[i] - vdTries[i - 1], 0.9) << "try " << i;

    rig.posts.PostEnd("E");
    const std::string cszEnd = R"(/rest/anldone/ {"anl_id":7,"state":"E"})";
    EXPECT_EQ(Received(rig.web), (std::vector<std::string>{"/rest/anldone/ " + vDone[0].szBody,
                                                           "/rest/anldata/ " + RunBody(0, 1), cszEnd}));
}

// A try that delivers a kept post shows the web application's address to be reachable again, as
// any delivered post does: a post of the operation that came just before and was not delivered
// made it count as unreachable, and the next post of the process is tried all the same.
TEST(EndOfOperationPosts, ADeliveredTryMakesTheAddressReachableAgain) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(3u));
    SRetryRig rig({"--refuse", "/rest/otheroper_done/=1:3", "--refuse", "/rest/anldata/=1:3"});
    rig.posts.Started(ceOtherOperation, 5);
    rig.posts.PostEnd("C");
    ASSERT_EQ(rig.posts.Kept(), 1u);
    rig.posts.Started(ceAnalyze, 7);
    // The end's own post marked the address; once that has passed, a run post is refused and marks
    // it again, just before the kept end's try is due.
    PastUnreachable();
    rig.posts.PostRunData(0, NWebApp::Url(NWebApp::cszAnlData), RunBody(0, 1));
    ASSERT_EQ(rig.web.Refused("/rest/anldata/").size(), 3u);
    WaitUntil(rig.wait, [&] { return rig.posts.Kept() == 0; });
    ASSERT_EQ(rig.posts.Kept(), 0u);

    const std::string cszEquil = NWebApp::Url(NWebApp::cszEquilData);
    EXPECT_TRUE(NRestAPI::RestAPICall(cszEquil.c_str(), "{}", 2)) << "not tried after the delivered try";
    EXPECT_EQ(rig.web.Posts("/rest/equildata/").size(), 1u);
}

// Several kept posts of several operations, and a web application that holds its answer to each
// run-data and end post of an analysis just inside the limit (the end of a service operation it
// answers at once): while an operation runs and waits a second at a time, in timed waits and in
// waits that end at an event, the tries deliver every post once and in order, and none of them
// makes a wait last longer than its own time.
TEST(EndOfOperationPosts, TriesOfSeveralKeptPostsHoldUpNoWaitOfTheRunningOperation) {
    NRestAPI::SPostLimits sLimits;
    sLimits.total = CTimeInterval::Sec(3u);
    sLimits.connect = CTimeInterval::Sec(1u);
    sLimits.pause = CTimeInterval::MilliSec(200u);
    const SPostLimitsInForce limits(sLimits);
    SRetryRig rig(
        {"--refuse", "/rest/anldata/=1:3", "--hold", "/rest/anldata/=2.4", "--hold", "/rest/anldone/=2.4"});
    const std::string cszUrl = NWebApp::Url(NWebApp::cszAnlData);
    // The first run post is refused: the address counts as unreachable, and what follows is kept.
    rig.posts.Started(ceAnalyze, 7);
    rig.posts.PostRunData(0, cszUrl, RunBody(0, 1));
    rig.posts.PostEnd("C");
    rig.posts.Started(ceAnalyze, 8);
    rig.posts.PostRunData(0, cszUrl, R"({"anl_id":8,"run":0,"cycles":1})");
    rig.posts.PostEnd("X");
    rig.posts.Started(ceOtherOperation, 9);
    rig.posts.PostEnd("E");
    rig.posts.Started(ceAnalyze, 10);
    rig.posts.PostEnd("C");
    ASSERT_EQ(rig.posts.Kept(), 6u);
    ASSERT_EQ(rig.web.Refused().size(), 3u);
    ASSERT_EQ(rig.web.Posts().size(), 0u);

    rig.posts.Started(ceCalibrateVolume, 11); // runs
    CTimeInterval longest;
    const CTimeTimer timer;
    for (int i = 0; rig.posts.Kept() > 0 && timer.Elapsed() < CTimeInterval::Sec(60u); ++i) {
        const CTimeTimer one;
        if (i % 2 == 0)
            rig.wait.WaitTime(CTimeInterval::Sec(1u));
        else
            rig.wait.WaitTimeOrEvent(CTimeInterval::Sec(1u));
        longest = std::max(longest, one.Elapsed());
    }
    EXPECT_EQ(rig.posts.Kept(), 0u);
    EXPECT_LE(longest.MilliSeconds(), 1000u + 400u) << "a try held up a wait";
    EXPECT_EQ(Received(rig.web),
              (std::vector<std::string>{"/rest/anldata/ " + RunBody(0, 1),
                                        R"(/rest/anldone/ {"anl_id":7,"state":"C"})",
                                        R"(/rest/anldata/ {"anl_id":8,"run":0,"cycles":1})",
                                        R"(/rest/anldone/ {"anl_id":8,"state":"X"})",
                                        R"(/rest/otheroper_done/ {"operID":9,"state":"E"})",
                                        R"(/rest/anldone/ {"anl_id":10,"state":"C"})"}));
}

// The operation process ends (killed, as at a program stop) while a try is under way: its curl
// ends with it, and the supervising process learns from the shared record which post went with
// it: its URL, its size, and for an end the text it told. The note is read once.
TEST(EndOfOperationPosts, TheRecordTellsTheTryThatWentWithTheProcess) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(3u));
    const struct {
        const char *cszCase;
        const char *cszPath;
        bool fEnd;
    } ac[] = {{"an end", "/rest/otheroper_done/", true}, {"run data", "/rest/anldata/", false}};
    for (const auto &c : ac) {
        SCOPED_TRACE(c.cszCase);
        const std::string cszPath = c.cszPath;
        NTest::CTempPlatformPaths paths;
        NTest::CWebAppStandin web(0, {"--refuse", cszPath + "=1:3", "--hold", cszPath + "=30"});
        paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
        const std::string cszUrl = web.Address() + cszPath;
        const std::string cszEnd = R"({"operID":12,"state":"X"})";
        const std::string cszRun = RunBody(0, 1);
        CEndOfOperationPosts posts;
        NTest::CChild operation([&] {
            CEventWait wait;
            posts.RetryInWaits(wait);
            if (c.fEnd) {
                posts.Started(ceOtherOperation, 12);
                posts.PostEnd("X");
            } else {
                posts.Started(ceAnalyze, 7);
                posts.PostRunData(0, cszUrl, cszRun);
                posts.PostEnd("C");
            }
            wait.WaitTime(CTimeInterval::Sec(60u));
        });
        ASSERT_EQ(web.WaitForPosts(cszPath, 1, 20000).size(), 1u);
        const std::string cszCurl = "/dev/null " + cszUrl;
        ASSERT_EQ(NTest::ProcessesWithCommandLine(cszCurl).size(), 1u);
        ASSERT_EQ(kill(operation.Pid(), SIGKILL), 0);
        operation.Wait();
        EXPECT_TRUE(NTest::WaitFor([&] { return NTest::ProcessesWithCommandLine(cszCurl).empty(); }, 5000));

        CEndOfOperationPosts::STryCut s;
        ASSERT_TRUE(posts.TakeTryCut(s));
        EXPECT_EQ(s.szUrl, cszUrl);
        EXPECT_EQ(s.uiLen, (c.fEnd ? cszEnd : cszRun).size());
        EXPECT_EQ(s.szTold, c.fEnd ? cszEnd : "");
        EXPECT_FALSE(posts.TakeTryCut(s)) << "read twice";
    }
}

// Once the operation process has ended, the supervising process learns from the shared record what
// the web application may lack of the last operation: that it still ran, or its end when that
// may not have been delivered; nothing when the end waits behind run data that went with the
// process. Reading it clears it.
TEST(EndOfOperationPosts, TheRecordTellsWhatTheWebApplicationMayLackOfTheLastOperation) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(1u));
    const std::string cszRun = R"({"anl_id":7,"run":0,"cycles":1})";
    const struct {
        const char *cszCase;
        std::vector<std::string> vszWebArgs;
        std::function<void(CEndOfOperationPosts &, CEventWait &)> fcnPosts;
        bool fOutstanding;
        EOperation eOperation;
        const char *cszState;
    } ac[] = {
        {"none started", {}, [](CEndOfOperationPosts &, CEventWait &) {}, false, ceIdle, ""},
        {"running",
         {},
         [](CEndOfOperationPosts &r, CEventWait &) { r.Started(ceCalibrateVolume, 7); },
         true,
         ceCalibrateVolume,
         ""},
        {"its end delivered",
         {},
         [](CEndOfOperationPosts &r, CEventWait &) {
             r.Started(ceCalibrateVolume, 7);
             r.PostEnd("C");
         },
         false,
         ceIdle,
         ""},
        {"its end kept",
         {"--refuse", "/rest/caldone/=1:3"},
         [](CEndOfOperationPosts &r, CEventWait &) {
             r.Started(ceCalibrateVolume, 7);
             r.PostEnd("X");
         },
         true,
         ceCalibrateVolume,
         "X"},
        {"its end kept behind its run data",
         {"--refuse", "/rest/caldata/=1:3"},
         [&](CEndOfOperationPosts &r, CEventWait &) {
             r.Started(ceCalibrateVolume, 7);
             r.PostRunData(0, NWebApp::Url(NWebApp::cszCalData), cszRun);
             r.PostEnd("C");
         },
         false,
         ceIdle,
         ""},
        {"its run data delivered late, its end kept",
         {"--refuse", "/rest/caldata/=1:3", "--refuse", "/rest/caldone/=1:1"},
         [&](CEndOfOperationPosts &r, CEventWait &rWait) {
             r.Started(ceCalibrateVolume, 7);
             r.PostRunData(0, NWebApp::Url(NWebApp::cszCalData), cszRun);
             r.PostEnd("C");
             // Until the end's first try has failed: its next is then a limit away.
             CTimeInterval until;
             WaitUntil(rWait,
                       [&] { return r.Kept() == 1 && r.UntilRetry(until) && until > CTimeInterval(); });
             ASSERT_EQ(r.Kept(), 1u);
         },
         true,
         ceCalibrateVolume,
         "C"},
        {"a later operation started",
         {"--refuse", "/rest/caldone/=1:3"},
         [](CEndOfOperationPosts &r, CEventWait &) {
             r.Started(ceCalibrateVolume, 6);
             r.PostEnd("C");
             r.Started(ceAnalyze, 7);
         },
         true,
         ceAnalyze,
         ""},
    };
    for (const auto &c : ac) {
        SCOPED_TRACE(c.cszCase);
        SRetryRig rig(c.vszWebArgs);
        c.fcnPosts(rig.posts, rig.wait);
        CEndOfOperationPosts::SOutstanding s;
        ASSERT_EQ(rig.posts.TakeOutstanding(s), c.fOutstanding);
        if (c.fOutstanding) {
            EXPECT_EQ(s.eOperation, c.eOperation);
            EXPECT_EQ(s.uiOperID, 7u);
            EXPECT_EQ(s.szState, c.cszState);
        }
        EXPECT_FALSE(rig.posts.TakeOutstanding(s)) << "read twice";
    }
}
