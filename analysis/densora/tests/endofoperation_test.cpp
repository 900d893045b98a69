#include "operations/endofoperation.h"

#include "base/timetimer.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "temppaths.h"
#include "webappstandin.h"

#include <gtest/gtest.h>

using namespace NOperation;

namespace {

// Post limits of this process for the length of a test.
struct SPostLimitsInForce {
    explicit SPostLimitsInForce(CTimeInterval total) {
        NRestAPI::SPostLimits s;
        s.total = total;
        s.pause = CTimeInterval::MilliSec(100u);
        NRestAPI::SetPostLimits(s);
    }
    ~SPostLimitsInForce() { NRestAPI::SetPostLimits(NRestAPI::SPostLimits()); }
};

} // namespace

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
    posts.Post(ceAnalyze, 7, "C");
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
