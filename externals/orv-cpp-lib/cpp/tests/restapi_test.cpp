#include "base/jsonhelpers.h"
#include "base/orvsyslog.h"
#include "base/timetimer.h"
#include "linux/restapi.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// In a child: the syslog lines of the process are printed to its standard output, one a line.
void SyslogToStdout() {
    SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                    [](int, const char *, const char *cszText) { printf("syslog %s\n", cszText); }});
}

NRestAPI::SPostLimits Limits(uint32_t uiConnectMs, uint32_t uiTotalMs, uint32_t uiPauseMs, int iAttempts) {
    NRestAPI::SPostLimits s;
    s.connect = CTimeInterval(uiConnectMs);
    s.total = CTimeInterval(uiTotalMs);
    s.pause = CTimeInterval(uiPauseMs);
    s.iAttempts = iAttempts;
    return s;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Runs fnBody in a child whose PATH finds the fake curl first; the fake records into the
// temporary folder and ends as szMode says.
struct RestApiFakeCurl : ::testing::Test {
    NTest::CTempDir dir;

    void SetUp() override {
        ASSERT_EQ(symlink((NTest::FixturesDir() + "/fake-curl").c_str(), dir.File("curl").c_str()), 0);
    }

    // Attempts without pauses between them, on a test clock; the syslog lines on the child's
    // standard output.
    NTest::SChildResult Run(const std::string &cszMode, const std::function<bool()> &fnCall) {
        std::string szDir = dir.Path();
        return NTest::RunInChild([=] {
            setenv("PATH", (szDir + ":/usr/bin:/bin").c_str(), 1);
            setenv("FAKE_CURL_DIR", szDir.c_str(), 1);
            setenv("FAKE_CURL_MODE", cszMode.c_str(), 1);
            NRestAPI::SPostLimits s;
            s.pause = CTimeInterval();
            NRestAPI::SetPostLimits(s);
            SyslogToStdout();
            // Time stands still: every attempt is given the whole limit.
            const CTimeTestClock clock;
            const bool f = fnCall();
            fflush(stdout);
            _exit(f ? 0 : 1);
        });
    }
    size_t Runs() const {
        const std::string sz = NTest::ReadFile(dir.File("runs"));
        return static_cast<size_t>(std::count(sz.begin(), sz.end(), '\n'));
    }
};

} // namespace

TEST_F(RestApiFakeCurl, PostsBodyOnStandardInputWithExactArguments) {
    const std::string cszBody = "{\"a\":1}";
    auto r = Run("exit 0", [&] {
        return NRestAPI::RestAPICall("127.0.0.1:8000/rest/init_anal/", cszBody.data(), cszBody.size());
    });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(NTest::ReadFile(dir.File("args")),
              "--connect-timeout\n3.000\n--max-time\n30.000\n"
              "--data-binary\n@-\n-H\nContent-Type: application/json\n-XPOST\n-s\n"
              "-o\n/dev/null\n127.0.0.1:8000/rest/init_anal/\n");
    EXPECT_EQ(NTest::ReadFile(dir.File("stdin")), cszBody);
    EXPECT_EQ(Runs(), 1u);
    EXPECT_EQ(r.szStdout, "");
}

TEST_F(RestApiFakeCurl, BodyReachesCurlAlsoWhenTheCallerHasNoStandardInput) {
    // The body pipe then takes descriptor 0 itself, which must stay open across curl's exec.
    auto r = Run("exit 0", [] {
        close(STDIN_FILENO);
        return NRestAPI::RestAPICall("x/", "{\"b\":2}", 7);
    });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(NTest::ReadFile(dir.File("stdin")), "{\"b\":2}");
}

TEST_F(RestApiFakeCurl, EmptyBodyGivesEmptyInput) {
    auto r = Run("exit 0", [] { return NRestAPI::RestAPICall("x/", "", 0); });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(NTest::ReadFile(dir.File("stdin")), "");
}

TEST_F(RestApiFakeCurl, FailuresGiveFalse) {
    const std::string cszBig(1 << 20, 'x'); // far more than a pipe holds
    struct SCase {
        const char *cszMode;
        const std::string *pszBody;
    } aCases[] = {{"exit 3", nullptr}, {"kill", nullptr}, {"noread", &cszBig}};
    for (const SCase &c : aCases) {
        std::remove(dir.File("runs").c_str());
        auto r = Run(c.cszMode, [&] {
            const std::string &rsz = c.pszBody ? *c.pszBody : std::string("{}");
            return NRestAPI::RestAPICall("x/", rsz.data(), rsz.size());
        });
        // The caller survives (SIGPIPE is ignored, as in the program) and reports the post as
        // not delivered, after three attempts, in syslog.
        EXPECT_TRUE(r.fExited) << c.cszMode;
        EXPECT_EQ(r.iExitStatus, 1) << c.cszMode;
        EXPECT_EQ(Runs(), 3u) << c.cszMode;
        const std::string cszLine = "syslog Post to x/ (" +
                                    std::to_string(c.pszBody ? c.pszBody->size() : 2) +
                                    " bytes) not delivered: 3 attempts in ";
        EXPECT_EQ(r.szStdout.rfind(cszLine, 0), 0u) << r.szStdout;
    }
}

// A post that fails is tried again; one that then succeeds is delivered, and nothing is logged.
TEST_F(RestApiFakeCurl, AFailedAttemptIsTriedAgain) {
    const std::string szFlag = dir.File("failed-once");
    const std::string szScript = dir.File("curl");
    std::remove(szScript.c_str());
    NTest::WriteFile(szScript, "#!/bin/sh\necho run >> \"$FAKE_CURL_DIR/runs\"\ncat > /dev/null\n"
                               "[ -e " +
                                   szFlag + " ] && exit 0\ntouch " + szFlag + "\nexit 7\n");
    chmod(szScript.c_str(), 0755);
    auto r = Run("exit 0", [] { return NRestAPI::RestAPICall("x/", "{}", 2); });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(Runs(), 2u);
    EXPECT_EQ(r.szStdout, "");
}

// RestAPIAttempt runs curl once, whatever the outcome, and logs nothing.
TEST_F(RestApiFakeCurl, AnAttemptIsOneRunOfCurl) {
    auto r = Run("exit 7", [] { return NRestAPI::RestAPIAttempt("x/", "{}", 2); });
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_EQ(Runs(), 1u);
    EXPECT_EQ(r.szStdout, "");
}

// A web application that accepts connections but never answers (stopped) holds a post no longer
// than its total limit. The post is written to syslog as not delivered; for one total limit
// further posts to it are not tried (a question still is), then they are again and reach it once
// it answers.
TEST(RestApi, AWebApplicationThatDoesNotAnswerDelaysAPostNoLongerThanItsLimit) {
    NTest::CWebAppStandin web;
    const std::string szUrl = web.Address() + "/rest/anldata/";
    web.Pause();
    // Each call: "<result> <seconds>".
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            NRestAPI::SetPostLimits(Limits(500, 2000, 200, 3));
            SyslogToStdout();
            const auto Call = [&](const char *cszBody, NRestAPI::EUnreachable e) {
                const auto t = std::chrono::steady_clock::now();
                const bool f = NRestAPI::RestAPICall(szUrl.c_str(), cszBody, strlen(cszBody), e);
                printf("%d %.1f\n", f, SecondsSince(t));
            };
            Call("{}", NRestAPI::EUnreachable::ceSkip);
            Call("{}", NRestAPI::EUnreachable::ceSkip);
            Call("{}", NRestAPI::EUnreachable::ceTry);
            web.Resume();
            // The question's failure renewed the wait: posts go again once the limit has passed.
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
            Call("{\"n\":4}", NRestAPI::EUnreachable::ceSkip);
        },
        30000);
    std::istringstream is(r.szStdout);
    std::vector<std::string> v;
    for (std::string sz; std::getline(is, sz);)
        v.push_back(sz);
    ASSERT_EQ(v.size(), 7u) << r.szStdout;
    const std::string cszPost = "syslog Post to " + szUrl + " (2 bytes) not delivered: ";
    // One attempt, ended by curl's --max-time (status 28).
    const auto OneAttempt = [&](const std::string &csz) {
        return csz.rfind(cszPost + "1 attempt in ", 0) == 0 && csz.size() > cszPost.size() + 20 &&
               csz.substr(csz.size() - 18) == " s, curl status 28";
    };
    EXPECT_TRUE(OneAttempt(v[0])) << v[0];
    const double dFirst = std::stod(v[1].substr(2));
    EXPECT_EQ(v[1].substr(0, 2), "0 ");
    EXPECT_GE(dFirst, 1.9);
    EXPECT_LE(dFirst, 3.5);
    EXPECT_EQ(v[2].rfind(cszPost + "not tried, " + web.Address() + " did not take a post ", 0), 0u) << v[2];
    EXPECT_EQ(v[3].substr(0, 2), "0 ");
    EXPECT_LE(std::stod(v[3].substr(2)), 0.5);
    EXPECT_TRUE(OneAttempt(v[4])) << v[4];
    EXPECT_EQ(v[5].substr(0, 2), "0 ");
    EXPECT_GE(std::stod(v[5].substr(2)), 1.9);
    EXPECT_EQ(v[6].substr(0, 2), "1 ");
    bool fArrived = false;
    for (const NTest::SWebPost &c : web.WaitForPosts("/rest/anldata/", 1))
        fArrived = fArrived || c.szBody == "{\"n\":4}";
    EXPECT_TRUE(fArrived);
}

TEST(RestApi, NoCurlOnPathGivesFalse) {
    auto r = NTest::RunInChild([] {
        setenv("PATH", "/nonexistent", 1);
        _exit(NRestAPI::RestAPICall("x/", "{}", 2) || !NRestAPI::RestAPIJson("x/").empty() ? 1 : 0);
    });
    EXPECT_EQ(r.iExitStatus, 0);
}

TEST(RestApi, RealCurlPostsToListener) {
    NTest::CWebAppStandin web;
    const std::string cszBody = "{\"message\":\"Valve error\",\"n\":2.0}";
    std::string szUrl = web.Address() + "/rest/anldata/";
    EXPECT_TRUE(NRestAPI::RestAPICall(szUrl.c_str(), cszBody.data(), cszBody.size()));
    auto vszReq = web.WaitForRequests(1);
    ASSERT_EQ(vszReq.size(), 1u);
    rapidjson::Document doc = ParseJson(vszReq[0]);
    EXPECT_STREQ(doc["method"].GetString(), "POST");
    EXPECT_STREQ(doc["path"].GetString(), "/rest/anldata/");
    EXPECT_EQ(std::string(doc["body"].GetString()), cszBody);

    EXPECT_EQ(NRestAPI::RestAPIJson((web.Address() + "/rest/x").c_str()), "{}");
}

// A body is taken up to 16 MiB; a longer one is refused whole and its curl ended.
TEST(RestApi, BodiesAreCappedAt16MiB) {
    for (const size_t uiSize : {NRestAPI::cuiMaxBody, NRestAPI::cuiMaxBody + 1}) {
        NTest::CWebAppStandin web(0, {"--get-body-size", std::to_string(uiSize)});
        const std::string szBody = NRestAPI::RestAPIJson((web.Address() + "/rest/big").c_str());
        if (uiSize <= NRestAPI::cuiMaxBody) {
            EXPECT_EQ(szBody.size(), uiSize);
            EXPECT_EQ(szBody.find_first_not_of('x'), std::string::npos);
        } else {
            EXPECT_EQ(szBody, "") << uiSize;
        }
    }
}

TEST_F(RestApiFakeCurl, EndlessBodyIsRefused) {
    const auto r = Run("flood", [] { return NRestAPI::RestAPIJson("x/").empty(); });
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 0);
}

TEST(RestApi, ClosedPortGivesFalse) {
    int iPort;
    {
        NTest::CWebAppStandin web; // a port that was free a moment ago and is closed now
        iPort = web.Port();
    }
    std::string szUrl = "127.0.0.1:" + std::to_string(iPort) + "/rest/log_query/";
    EXPECT_FALSE(NRestAPI::RestAPICall(szUrl.c_str(), "{}", 2));
    EXPECT_EQ(NRestAPI::RestAPIJson(szUrl.c_str()), "");
}
