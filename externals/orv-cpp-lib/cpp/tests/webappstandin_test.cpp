#include "base/timetimer.h"
#include "linux/restapi.h"
#include "testsupport.h"
#include "udppeer.h"
#include "webappstandin.h"

#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

// A stand-in that never reports ready (its ready file is written elsewhere) makes the test fail,
// and is ended rather than left running with its port.
TEST(SlowWebAppStandin, StandInThatNeverBecomesReadyIsEnded) {
    NTest::CTempDir dir;
    EXPECT_THROW(NTest::CWebAppStandin(0, {"--ready", dir.File("elsewhere")}), std::runtime_error);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

namespace {

bool PostTo(const NTest::CWebAppStandin &c, const std::string &cszPath, const std::string &cszBody) {
    return NRestAPI::RestAPICall((c.Address() + cszPath).c_str(), cszBody.data(), cszBody.size());
}

// A question of the log channel as the program posts it.
std::string Question(int iContext, const std::string &cszMessage) {
    return "{\"message\":\"" + cszMessage + "\",\"modal_context\":" + std::to_string(iContext) + "}";
}

} // namespace

// Each recorded post says whether its path is an endpoint of the instrument and whether its body is
// JSON (NaN and Infinity accepted; an empty body only where the endpoint takes none).
TEST(WebAppStandin, FlagsUnknownPathsAndBodiesThatAreNoJson) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    const struct {
        const char *cszPath;
        const char *cszBody;
        bool fKnown, fJson;
    } aCases[] = {
        {"/rest/init_anal/", "", true, true},
        {"/rest/anldata/", "{\"anl_id\":1,\"p0\":[NaN,Infinity,-Infinity]}", true, true},
        {"/rest/anldata/", "", true, false},
        {"/rest/equildata/", "{\"anl_id\":1,", true, false},
        {"/rest/otheroper_done/", "{\"operID\":7,\"state\":\"C\"}", true, true},
        {"/rest/scripts/start/set_error/", "{\"error\":\"boom\\n\"}", true, true},
        {"/rest/log_query/get_log_to_show/", "", true, true},
        {"/rest/log_query/add_log_entry/", "{\"message\":\"x\"}", true, true},
        {"/rest/anldone", "{}", false, true}, // no final slash
        {"/rest/nope/", "not json", false, false},
        {"/rest/nope/", "", false, false},
    };
    for (const auto &c : aCases)
        EXPECT_TRUE(PostTo(web, c.cszPath, c.cszBody)) << c.cszPath;
    const std::vector<NTest::SWebPost> v = web.WaitForPosts("", std::size(aCases));
    ASSERT_EQ(v.size(), std::size(aCases));
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].szPath, aCases[i].cszPath);
        EXPECT_EQ(v[i].szBody, aCases[i].cszBody);
        EXPECT_EQ(v[i].fKnown, aCases[i].fKnown);
        EXPECT_EQ(v[i].fJson, aCases[i].fJson);
    }
    // The posts of one path, parsed.
    const std::vector<NTest::SWebPost> vData = web.Posts("/rest/anldata/");
    ASSERT_EQ(vData.size(), 2u);
    const rapidjson::Document doc = vData[0].Json();
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_TRUE(std::isnan(doc["p0"][0].GetDouble()));
    EXPECT_TRUE(std::isinf(doc["p0"][1].GetDouble()));
}

// Questions are answered by their message, forms by their title; the others get the default
// answer (OK) and forms their own data.
TEST(WebAppStandin, AnswersQuestionsAndFormsByTheirMessage) {
    NTest::CUdpPeer peer;
    NTest::CWebAppStandin web(0, {"--udp-port", std::to_string(peer.Port()), "--answer",
                                  "Remove the sample.=2", "--answer", "a=b=1", "--form",
                                  "Pressure Calibration={\"Gauge SN\":\"G-7\"}", "--form", "Leak Test=Hold",
                                  "--form", "={\"a\":1}", "--form", "=Cancel", "--form", "={\"a\":3}"});
    const auto Answer = [&](const char *cszPath, const std::string &cszBody) {
        EXPECT_TRUE(PostTo(web, cszPath, cszBody));
        return peer.Receive();
    };
    const auto Head = [](int iID, int iLength, int iContext, int iResponse) {
        const int32_t ai[] = {iID, iLength, iContext, iResponse};
        return std::string(reinterpret_cast<const char *>(ai), sizeof ai);
    };
    EXPECT_EQ(Answer("/rest/log_query/show_modal/", Question(41, "Remove the sample.")),
              Head(10003, 8, 41, 2));
    EXPECT_EQ(Answer("/rest/log_query/show_modal/", Question(42, "Insert the sample.")),
              Head(10003, 8, 42, 0));
    EXPECT_EQ(Answer("/rest/log_query/show_modal/", Question(43, "a=b")), Head(10003, 8, 43, 1));
    const std::string szForm = "{\"Gauge SN\":\"G-7\"}";
    EXPECT_EQ(
        Answer("/rest/log_query/show_input/",
               "{\"message\":\"Pressure Calibration\",\"modal_context\":44,\"input_params\":{\"x\":1}}"),
        Head(10004, static_cast<int>(szForm.size()) + 8, 44, 0) + szForm);
    // "Hold": recorded, left for the test to answer; the next datagram answers the next form.
    EXPECT_TRUE(PostTo(web, "/rest/log_query/show_input/",
                       "{\"message\":\"Leak Test\",\"modal_context\":46,\"input_params\":{}}"));
    EXPECT_EQ(
        Answer("/rest/log_query/show_input/",
               "{\"message\":\"Temperature Calibration\",\"modal_context\":45,\"input_params\":{\"x\":1}}"),
        Head(10004, 15, 45, 0) + "{\"x\":1}");
    // Several answers for one title (here the empty one) in turn, the last for every later form;
    // "Cancel" answers Cancel.
    const std::string aszAnswers[] = {"{\"a\":1}", "{}", "{\"a\":3}", "{\"a\":3}"};
    const int aiResponse[] = {0, 2, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(
            Answer("/rest/log_query/show_input/",
                   "{\"message\":\"\",\"modal_context\":" + std::to_string(50 + i) + ",\"input_params\":{}}"),
            Head(10004, static_cast<int>(aszAnswers[i].size()) + 8, 50 + i, aiResponse[i]) + aszAnswers[i])
            << i;
}

// Chosen posts of one path are read and left unanswered, the connection closed, and recorded as
// refused; the posts of a held path are recorded at once and answered later. Other paths, and the
// other posts of the path, are answered at once.
TEST(WebAppStandin, LeavesChosenPostsOfAPathUnansweredAndHoldsTheAnswersOfAnother) {
    NTest::CWebAppStandin web(0, {"--refuse", "/rest/anldata/=2:2", "--hold", "/rest/anldone/=1.5"});
    const auto Attempt = [&](const std::string &cszPath, const std::string &cszBody) {
        return NRestAPI::RestAPIAttempt((web.Address() + cszPath).c_str(), cszBody.data(), cszBody.size());
    };
    const bool afExpected[] = {true, false, false, true};
    for (size_t i = 0; i < std::size(afExpected); ++i)
        EXPECT_EQ(Attempt("/rest/anldata/", std::to_string(i + 1)), afExpected[i]) << i + 1;
    const auto Bodies = [](const std::vector<NTest::SWebPost> &cv) {
        std::vector<std::string> v;
        for (const NTest::SWebPost &c : cv)
            v.push_back(c.szBody);
        return v;
    };
    EXPECT_EQ(Bodies(web.Posts("/rest/anldata/")), (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(Bodies(web.Refused("/rest/anldata/")), (std::vector<std::string>{"2", "3"}));

    const CTimeTimer timer;
    EXPECT_TRUE(Attempt("/rest/caldata/", "{}"));
    EXPECT_LT(timer.Elapsed().MilliSeconds(), 1000u);
    EXPECT_TRUE(Attempt("/rest/anldone/", "{}"));
    EXPECT_GE(timer.Elapsed().MilliSeconds(), 1500u);
    const std::vector<NTest::SWebPost> v = web.Posts("/rest/anldone/");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_LT(v[0].dTime - web.Posts("/rest/caldata/").at(0).dTime, 1.0) << "recorded when received";
}
