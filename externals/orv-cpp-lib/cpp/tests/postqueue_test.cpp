// The post queue against the stand-in web application, through real curl: posts leave the caller
// at once and go one at a time, in order; a post keeps the limits and the syslog lines of a post
// that is waited for; a stop ends the post under way and drops the waiting ones, their texts in
// syslog.
#include "base/orvsyslog.h"
#include "linux/eventwait.h"
#include "linux/postqueue.h"
#include "linux/restapi.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

const std::string cszPath = "/rest/log_query/add_log_entry/";

std::string Body(const std::string &cszMessage) { return "{\"message\":\"" + cszMessage + "\"}"; }

double SecondsSince(TClock::time_point t) { return std::chrono::duration<double>(TClock::now() - t).count(); }

// In a child: the syslog lines of the process are printed to its standard output, one a line.
void SyslogToStdout() {
    SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                    [](int, const char *, const char *cszText) { printf("syslog %s\n", cszText); }});
}

// The process's loop: waits in its event wait and advances the queue, until the queue is empty or
// fnDone is true (at most iTimeoutMs).
bool Serve(CEventWait &rWait, CPostQueue &rQueue, int iTimeoutMs, const std::function<bool()> &fnDone = {}) {
    const TClock::time_point tEnd = TClock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (!(fnDone ? fnDone() : rQueue.IsEmpty()) && TClock::now() < tEnd) {
        rWait.WaitTimeOrEvent(CTimeInterval::MilliSec(50u));
        rQueue.Advance();
    }
    return fnDone ? fnDone() : rQueue.IsEmpty();
}

std::vector<std::string> Lines(const std::string &csz) {
    std::istringstream is(csz);
    std::vector<std::string> v;
    for (std::string sz; std::getline(is, sz);)
        v.push_back(sz);
    return v;
}

std::vector<std::string> Messages(const std::vector<NTest::SWebPost> &cvs) {
    std::vector<std::string> v;
    for (const NTest::SWebPost &c : cvs) {
        const rapidjson::Document doc = c.Json();
        v.push_back(doc.IsObject() && doc.HasMember("message") ? doc["message"].GetString() : "?");
    }
    return v;
}

bool StartsWith(const std::string &csz, const std::string &cszPrefix) { return csz.rfind(cszPrefix, 0) == 0; }

} // namespace

// Three posts, the first held 2 s by the web application: adding them takes no time, and each goes
// only once the one before it was answered, in the order they were added.
TEST(PostQueue, PostsLeaveTheCallerAtOnceAndGoOneAtATimeInOrder) {
    NTest::CWebAppStandin web(0, {"--hold-message", "first=2"});
    const std::string cszUrl = web.Address() + cszPath;
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            CEventWait wait;
            CPostQueue queue(wait);
            const TClock::time_point t = TClock::now();
            for (const char *csz : {"first", "second", "third"})
                queue.Add(cszUrl, Body(csz), csz);
            printf("added in %.2f\n", SecondsSince(t));
            printf("empty %d\n", Serve(wait, queue, 20000));
        },
        30000);
    const std::vector<std::string> v = Lines(r.szStdout);
    ASSERT_EQ(v.size(), 2u) << r.szStdout;
    EXPECT_LT(std::stod(v[0].substr(9)), 1.0) << v[0];
    EXPECT_EQ(v[1], "empty 1");
    const std::vector<NTest::SWebPost> vs = web.Posts(cszPath);
    EXPECT_EQ(Messages(vs), (std::vector<std::string>{"first", "second", "third"}));
    ASSERT_EQ(vs.size(), 3u);
    EXPECT_GE(vs[1].dTime - vs[0].dTime, 1.9) << "the second went before the first was answered";
}

// A post the web application does not take: attempts within the limits, then the syslog line of
// an undelivered post; the next post to the same address is not tried (its own line), as with
// posts that are waited for.
TEST(PostQueue, AnUndeliveredPostKeepsTheLimitsOfAPostAndItsSyslogLine) {
    struct SCase {
        const char *cszHow;
        std::vector<std::string> vszWebArgs;
        const char *cszAttempts; // what the line says after "not delivered: "
        const char *cszEnd;
        size_t uiRefused;
    };
    const SCase asCases[] = {
        {"refused three times", {"--refuse", cszPath + "=1:3"}, "3 attempts in ", ", curl status 52", 3u},
        {"held beyond the total limit",
         {"--hold-message", "lost=5"},
         "1 attempt in ",
         ", curl status 28",
         0u}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.cszHow);
        NTest::CWebAppStandin web(0, c.vszWebArgs);
        const std::string cszUrl = web.Address() + cszPath;
        const NTest::SChildResult r = NTest::RunInChild(
            [&] {
                NRestAPI::SPostLimits s;
                s.connect = CTimeInterval::MilliSec(1000u);
                s.total = CTimeInterval::MilliSec(2000u);
                s.pause = CTimeInterval::MilliSec(300u);
                s.iAttempts = 3;
                NRestAPI::SetPostLimits(s);
                SyslogToStdout();
                CEventWait wait;
                CPostQueue queue(wait);
                queue.Add(cszUrl, Body("lost"), "lost");
                queue.Add(cszUrl, Body("next"), "next");
                printf("empty %d\n", Serve(wait, queue, 20000));
            },
            30000);
        const std::vector<std::string> v = Lines(r.szStdout);
        ASSERT_EQ(v.size(), 3u) << r.szStdout;
        const std::string cszLost = "syslog Post to " + cszUrl + " (18 bytes) not delivered: ";
        EXPECT_TRUE(StartsWith(v[0], cszLost + c.cszAttempts)) << v[0];
        EXPECT_EQ(v[0].substr(v[0].size() - std::string(c.cszEnd).size()), c.cszEnd) << v[0];
        EXPECT_TRUE(StartsWith(v[1], "syslog Post to " + cszUrl + " (18 bytes) not delivered: not tried, " +
                                         web.Address() + " did not take a post "))
            << v[1];
        EXPECT_EQ(v[2], "empty 1");
        const std::vector<NTest::SWebPost> vsRefused = web.Refused(cszPath);
        ASSERT_EQ(vsRefused.size(), c.uiRefused);
        for (size_t i = 1; i < vsRefused.size(); ++i)
            EXPECT_GE(vsRefused[i].dTime - vsRefused[i - 1].dTime, 0.25) << "the pause between attempts";
        EXPECT_EQ(Messages(web.Posts(cszPath)), std::vector<std::string>(c.uiRefused == 0 ? 1u : 0u, "lost"));
    }
}

// The web application holds the first post: a stop kills its curl, reaps it, and writes the texts
// of that post and of the waiting one to syslog; the waiting one never goes.
TEST(PostQueue, AStopEndsThePostUnderWayAndDropsTheWaitingOnesWithTheirTextsInSyslog) {
    NTest::CWebAppStandin web(0, {"--hold-message", "held=30"});
    const std::string cszUrl = web.Address() + cszPath;
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            SyslogToStdout();
            CEventWait wait;
            CPostQueue queue(wait);
            queue.Add(cszUrl, Body("held"), "the held text");
            queue.Add(cszUrl, Body("waiting"), "the waiting text");
            printf("held %d\n", Serve(wait, queue, 10000, [&] { return web.Posts(cszPath).size() == 1; }));
            const TClock::time_point t = TClock::now();
            queue.Stop();
            printf("stopped in %.2f\n", SecondsSince(t));
            printf("empty %d\n", queue.IsEmpty());
            printf("no child %d\n", waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
        },
        30000);
    const std::vector<std::string> v = Lines(r.szStdout);
    ASSERT_EQ(v.size(), 6u) << r.szStdout;
    EXPECT_EQ(v[0], "held 1");
    const std::string cszLine = "syslog Post to " + cszUrl;
    EXPECT_EQ(v[1], cszLine + " (18 bytes) not delivered: the process stopped; it told: the held text");
    EXPECT_EQ(v[2], cszLine + " (21 bytes) not delivered: the process stopped; it told: the waiting text");
    EXPECT_LT(std::stod(v[3].substr(11)), 1.0) << v[3];
    EXPECT_EQ(v[4], "empty 1");
    EXPECT_EQ(v[5], "no child 1");
    EXPECT_EQ(Messages(web.Posts(cszPath)), std::vector<std::string>{"held"});
}
