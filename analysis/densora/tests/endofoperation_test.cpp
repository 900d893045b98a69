#include "operations/endofoperation.h"

#include "base/timetimer.h"
#include "hwtestsupport.h"
#include "linux/eventwait.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "operations/webappendpoints.h"
#include "temppaths.h"
#include "webappstandin.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NOperation;

using NTest::SPostLimitsInForce;

// A web application that takes connections and never answers holds each try of a kept end for the
// whole post limit. The next try is due a whole limit after that one ended, so that the process at
// rest (sleeping until the next try, as the operation process does) is free about half of the time
// to serve its requests; once the web application answers, the end is delivered.
TEST(EndOfOperationPosts, AKeptEndIsTriedAgainOneLimitAfterTheLastTryEnded) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(1u));
    NTest::CTempPlatformPaths paths;
    NTest::CWebAppStandin web;
    paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
    web.Pause();

    CEndOfOperationPosts posts;
    posts.Started(ceAnalyze, 7);
    posts.PostEnd("C");
    ASSERT_EQ(posts.Kept(), 1u);
    // From the end of the first try on: the time at rest, and the part of it inside the post.
    CTimeTimer atRest;
    CTimeInterval inside;
    for (int i = 0; i < 3; ++i) {
        CTimeInterval wait;
        ASSERT_TRUE(posts.UntilRetry(wait));
        CTimeTimer::Sleep(wait);
        const CTimeTimer attempt;
        posts.RetryDue();
        ASSERT_GE(attempt.Elapsed().MilliSeconds(), 900u) << "the try did not wait for an answer";
        if (i == 0)
            atRest.Reset();
        else
            inside += attempt.Elapsed();
        ASSERT_EQ(posts.Kept(), 1u);
        ASSERT_TRUE(posts.UntilRetry(wait));
        EXPECT_GE(wait.MilliSeconds(), 500u) << "try " << i << " is followed by the next at once";
    }
    EXPECT_LE(inside.MilliSeconds(), atRest.Elapsed().MilliSeconds() * 3 / 4)
        << inside.MilliSeconds() << " ms inside the post of " << atRest.Elapsed().MilliSeconds()
        << " ms at rest";

    web.Resume();
    for (int i = 0; i < 10 && posts.Kept() > 0; ++i) {
        CTimeInterval wait;
        ASSERT_TRUE(posts.UntilRetry(wait));
        CTimeTimer::Sleep(wait);
        posts.RetryDue();
    }
    EXPECT_EQ(posts.Kept(), 0u);
    // The stand-in also records the tries it took while it was stopped, once it goes on.
    const std::vector<NTest::SWebPost> v = web.WaitForPosts("/rest/anldone/", 1);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back().szBody, R"({"anl_id":7,"state":"C"})");
}

namespace {

// The posts the stand-in received, in order: path, a space, body.
std::vector<std::string> Received(const NTest::CWebAppStandin &cWeb) {
    std::vector<std::string> v;
    for (const NTest::SWebPost &c : cWeb.Posts())
        v.push_back(c.szPath + " " + c.szBody);
    return v;
}

// Tries the kept posts as the operation process at rest does, until none is left.
void RetryUntilDelivered(CEndOfOperationPosts &r) {
    CTimeInterval wait;
    for (int i = 0; i < 20 && r.UntilRetry(wait); ++i) {
        CTimeTimer::Sleep(wait);
        r.RetryDue();
    }
}

// Until the address that did not take a post is tried again.
void PastUnreachable() { CTimeTimer::Sleep(NRestAPI::PostLimits().total); }

std::string RunBody(int iRun, int iCycles) {
    return "{\"anl_id\":7,\"run\":" + std::to_string(iRun) + ",\"cycles\":" + std::to_string(iCycles) + "}";
}

} // namespace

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
        NTest::CTempPlatformPaths paths;
        NTest::CWebAppStandin web(0, c.vszWebArgs);
        paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
        CEndOfOperationPosts posts;
        c.fcnPosts(posts, NWebApp::Url(NWebApp::cszAnlData));
        RetryUntilDelivered(posts);
        EXPECT_EQ(posts.Kept(), 0u);
        EXPECT_EQ(Received(web), c.vszReceived);
    }
}

// While a later operation runs, its waits try the kept posts: here one wait of five seconds, as an
// operation's timed step makes, with no call of RetryDue. The kept end of the earlier operation is
// tried one limit after each try ended, one post a try, until it is delivered once; the run data
// that the running operation keeps (not taken while the address counts as unreachable) stays for
// its own end, and goes there before that end.
TEST(EndOfOperationPosts, TheWaitsOfALaterOperationTryTheKeptPostsOnTheirCadence) {
    const SPostLimitsInForce limits(CTimeInterval::Sec(1u));
    NTest::CTempPlatformPaths paths;
    NTest::CWebAppStandin web(0, {"--refuse", "/rest/anldone/=1:5"});
    paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
    CEndOfOperationPosts posts;
    CEventWait wait;
    posts.RetryInWaits(wait);
    posts.Started(ceAnalyze, 6);
    posts.PostEnd("C");
    ASSERT_EQ(posts.Kept(), 1u);
    posts.Started(ceAnalyze, 7);
    posts.PostRunData(0, NWebApp::Url(NWebApp::cszAnlData), RunBody(0, 1));

    wait.WaitTime(CTimeInterval::Sec(5u));
    EXPECT_EQ(posts.Kept(), 0u);
    const std::vector<NTest::SWebPost> vRefused = web.Refused("/rest/anldone/");
    const std::vector<NTest::SWebPost> vDone = web.Posts("/rest/anldone/");
    ASSERT_EQ(vRefused.size(), 5u);
    ASSERT_EQ(vDone.size(), 1u);
    EXPECT_EQ(vDone[0].szBody, R"({"anl_id":6,"state":"C"})");
    EXPECT_TRUE(web.Posts("/rest/anldata/").empty()) << "the running operation's run data went ahead";
    // The three attempts of the end's own post, then the tries inside the wait.
    const std::vector<double> vdTries = {vRefused[3].dTime, vRefused[4].dTime, vDone[0].dTime};
    EXPECT_GE(vdTries[0] - vRefused[2].dTime, 0.9);
    for (size_t i = 1; i < vdTries.size(); ++i)
        EXPECT_GE(vdTries[i] - vdTries[i - 1], 0.9) << "try " << i;

    posts.PostEnd("E");
    const std::string cszEnd = R"(/rest/anldone/ {"anl_id":7,"state":"E"})";
    EXPECT_EQ(Received(web), (std::vector<std::string>{"/rest/anldone/ " + vDone[0].szBody,
                                                       "/rest/anldata/ " + RunBody(0, 1), cszEnd}));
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
        std::function<void(CEndOfOperationPosts &)> fcnPosts;
        bool fOutstanding;
        EOperation eOperation;
        const char *cszState;
    } ac[] = {
        {"none started", {}, [](CEndOfOperationPosts &) {}, false, ceIdle, ""},
        {"running",
         {},
         [](CEndOfOperationPosts &r) { r.Started(ceCalibrateVolume, 7); },
         true,
         ceCalibrateVolume,
         ""},
        {"its end delivered",
         {},
         [](CEndOfOperationPosts &r) {
             r.Started(ceCalibrateVolume, 7);
             r.PostEnd("C");
         },
         false,
         ceIdle,
         ""},
        {"its end kept",
         {"--refuse", "/rest/caldone/=1:3"},
         [](CEndOfOperationPosts &r) {
             r.Started(ceCalibrateVolume, 7);
             r.PostEnd("X");
         },
         true,
         ceCalibrateVolume,
         "X"},
        {"its end kept behind its run data",
         {"--refuse", "/rest/caldata/=1:3"},
         [&](CEndOfOperationPosts &r) {
             r.Started(ceCalibrateVolume, 7);
             r.PostRunData(0, NWebApp::Url(NWebApp::cszCalData), cszRun);
             r.PostEnd("C");
         },
         false,
         ceIdle,
         ""},
        {"its run data delivered late, its end kept",
         {"--refuse", "/rest/caldata/=1:3", "--refuse", "/rest/caldone/=1:1"},
         [&](CEndOfOperationPosts &r) {
             r.Started(ceCalibrateVolume, 7);
             r.PostRunData(0, NWebApp::Url(NWebApp::cszCalData), cszRun);
             r.PostEnd("C");
             CTimeInterval wait;
             ASSERT_TRUE(r.UntilRetry(wait));
             CTimeTimer::Sleep(wait);
             r.RetryDue();
             ASSERT_EQ(r.Kept(), 1u);
         },
         true,
         ceCalibrateVolume,
         "C"},
        {"a later operation started",
         {"--refuse", "/rest/caldone/=1:3"},
         [](CEndOfOperationPosts &r) {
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
        NTest::CTempPlatformPaths paths;
        NTest::CWebAppStandin web(0, c.vszWebArgs);
        paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
        CEndOfOperationPosts posts;
        c.fcnPosts(posts);
        CEndOfOperationPosts::SOutstanding s;
        ASSERT_EQ(posts.TakeOutstanding(s), c.fOutstanding);
        if (c.fOutstanding) {
            EXPECT_EQ(s.eOperation, c.eOperation);
            EXPECT_EQ(s.uiOperID, 7u);
            EXPECT_EQ(s.szState, c.cszState);
        }
        EXPECT_FALSE(posts.TakeOutstanding(s)) << "read twice";
    }
}
