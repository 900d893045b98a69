#include "operations/webappendpoints.h"

#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "temppaths.h"
#include "webappstandin.h"

#include <gtest/gtest.h>

// Every URL comes from the one address of the platform paths.
TEST(WebAppEndpoints, EveryUrlIsBuiltFromTheAddressOfThePlatformPaths) {
    // A newly made record, not the paths in force, so this pins the built-in default address.
    EXPECT_EQ(SPlatformPaths().szWebAppAddress, "127.0.0.1:8000");
    NTest::CTempPlatformPaths paths;
    paths.Change([](SPlatformPaths &s) { s.szWebAppAddress = "127.0.0.1:8000"; });
    const struct {
        const char *cszPath;
        const char *cszUrl;
    } aCases[] = {
        {NWebApp::cszInitAnal, "127.0.0.1:8000/rest/init_anal/"},
        {NWebApp::cszAnlData, "127.0.0.1:8000/rest/anldata/"},
        {NWebApp::cszCalData, "127.0.0.1:8000/rest/caldata/"},
        {NWebApp::cszInsMeasRunData, "127.0.0.1:8000/rest/insmeas_run_data/"},
        {NWebApp::cszEquilData, "127.0.0.1:8000/rest/equildata/"},
        {NWebApp::cszAnlDone, "127.0.0.1:8000/rest/anldone/"},
        {NWebApp::cszCalDone, "127.0.0.1:8000/rest/caldone/"},
        {NWebApp::cszInsMeasDone, "127.0.0.1:8000/rest/insmeas_done/"},
        {NWebApp::cszOtherOperDone, "127.0.0.1:8000/rest/otheroper_done/"},
        {NWebApp::cszHWCalSaveRTD, "127.0.0.1:8000/rest/hwcal_save_rtd/"},
        {NWebApp::cszHWCalSavePressure, "127.0.0.1:8000/rest/hwcal_save_pressure/"},
        {NWebApp::cszScriptSetError, "127.0.0.1:8000/rest/scripts/start/set_error/"},
        {NWebApp::cszLogQuery, "127.0.0.1:8000/rest/log_query"},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(NWebApp::Url(c.cszPath), c.cszUrl);
    // Same text as the cszLogQuery row of the table: this root has no slash at its end, while the
    // posting endpoints do.
    EXPECT_EQ(NWebApp::LogQueryRoot(), "127.0.0.1:8000/rest/log_query");
    // The same endpoint gave port 8000 in the loop above and must give 45678 now, so an address
    // kept from an earlier Url call would fail here.
    paths.Change([](SPlatformPaths &s) { s.szWebAppAddress = "127.0.0.1:45678"; });
    EXPECT_EQ(NWebApp::Url(NWebApp::cszAnlDone), "127.0.0.1:45678/rest/anldone/");
}

// A post reaches the stand-in at the address set in the platform paths, and every endpoint is one
// it knows.
TEST(WebAppEndpoints, PostsReachTheWebApplicationAtTheAddressSet) {
    NTest::CTempPlatformPaths paths;
    // Nothing listens at the test paths' address.
    EXPECT_FALSE(NRestAPI::RestAPICall(NWebApp::Url(NWebApp::cszInitAnal).c_str(), "", 0));
    NTest::CWebAppStandin web(0, {"--no-answer"});
    paths.Change([&](SPlatformPaths &s) { s.szWebAppAddress = web.Address(); });
    EXPECT_TRUE(NRestAPI::RestAPICall(NWebApp::Url(NWebApp::cszInitAnal).c_str(), "", 0));
    const std::vector<NTest::SWebPost> vInit = web.WaitForPosts("/rest/init_anal/", 1);
    ASSERT_EQ(vInit.size(), 1u);
    EXPECT_EQ(vInit[0].szBody, "");
    EXPECT_TRUE(vInit[0].fKnown && vInit[0].fJson);
    const std::string szBody = "{\"anl_id\":7,\"state\":\"C\"}";
    for (const char *cszPath :
         {NWebApp::cszAnlData, NWebApp::cszCalData, NWebApp::cszInsMeasRunData, NWebApp::cszEquilData,
          NWebApp::cszAnlDone, NWebApp::cszCalDone, NWebApp::cszInsMeasDone, NWebApp::cszOtherOperDone,
          NWebApp::cszHWCalSaveRTD, NWebApp::cszHWCalSavePressure, NWebApp::cszScriptSetError})
        EXPECT_TRUE(NRestAPI::RestAPICall(NWebApp::Url(cszPath).c_str(), szBody.data(), szBody.size()));
    // Twelve is the init_anal post plus the eleven of the loop; the empty path stands for posts to
    // whichever endpoint. cszLogQuery is not posted to.
    const std::vector<NTest::SWebPost> v = web.WaitForPosts("", 12);
    ASSERT_EQ(v.size(), 12u);
    for (const NTest::SWebPost &c : v)
        EXPECT_TRUE(c.fKnown) << c.szPath;
}
