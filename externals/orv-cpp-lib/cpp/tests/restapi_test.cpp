#include "base/jsonhelpers.h"
#include "linux/restapi.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs fnBody in a child whose PATH finds the fake curl first; the fake records into the
// temporary folder and ends as szMode says.
struct RestApiFakeCurl : ::testing::Test {
    NTest::CTempDir dir;

    void SetUp() override {
        ASSERT_EQ(symlink((NTest::FixturesDir() + "/fake-curl").c_str(), dir.File("curl").c_str()), 0);
    }

    NTest::SChildResult Run(const std::string &cszMode, const std::function<bool()> &fnCall) {
        std::string szDir = dir.Path();
        return NTest::RunInChild([=] {
            setenv("PATH", (szDir + ":/usr/bin:/bin").c_str(), 1);
            setenv("FAKE_CURL_DIR", szDir.c_str(), 1);
            setenv("FAKE_CURL_MODE", cszMode.c_str(), 1);
            _exit(fnCall() ? 0 : 1);
        });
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
              "--data-binary\n@-\n-H\nContent-Type: application/json\n-XPOST\n-s\n"
              "-o\n/dev/null\n127.0.0.1:8000/rest/init_anal/\n");
    EXPECT_EQ(NTest::ReadFile(dir.File("stdin")), cszBody);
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
        auto r = Run(c.cszMode, [&] {
            const std::string &rsz = c.pszBody ? *c.pszBody : std::string("{}");
            return NRestAPI::RestAPICall("x/", rsz.data(), rsz.size());
        });
        // The caller survives (SIGPIPE is ignored, as in the program) and reports the post as
        // not delivered.
        EXPECT_TRUE(r.fExited) << c.cszMode;
        EXPECT_EQ(r.iExitStatus, 1) << c.cszMode;
    }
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
