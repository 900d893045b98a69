// The run data of an operation as the web application receives it: real curl posts to the
// stand-in web application, compared byte for byte.
#include "operations/collecteddata.h"

#include "temppaths.h"
#include "webappstandin.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace NOperation;

namespace {

// A 10 cm3 sample chamber and a 10 cm3 reference chamber at 20 C, no thermal expansion.
const NPyc::NP1P2P0::SChamberCalibration csTenAndTen = {10.0, 10.0, 10.0, 10.0, 20.0, 0.0};

// The stand-in at the web application's address for the length of a test.
class CollectedData : public ::testing::Test {
protected:
    CollectedData() {
        paths.Change([&](SPlatformPaths &r) { r.szWebAppAddress = web.Address(); });
    }
    // An ideal gas (no name), the ten-and-ten chambers, no inserts.
    static CCollectedData Make(EAnalysisContext eContext, uint32_t uiID, bool fUseRunPrecision = false,
                               int iP1Points = -1, int iP2Points = -1) {
        return CCollectedData(eContext, uiID, fUseRunPrecision, 0.5f, iP1Points, iP2Points, "", csTenAndTen,
                              {});
    }
    std::vector<std::string> Bodies(const std::string &cszPath, size_t n) {
        std::vector<std::string> v;
        for (const NTest::SWebPost &c : web.WaitForPosts(cszPath, n))
            v.push_back(c.szBody);
        return v;
    }

    NTest::CTempPlatformPaths paths;
    NTest::CWebAppStandin web{0, {"--no-answer"}};
};

// "[true,false]": the exclusion marks of the last post to /rest/anldata/.
std::string LastExclusions(const NTest::CWebAppStandin &cWeb) {
    const std::string szBody = cWeb.Posts("/rest/anldata/").back().szBody;
    const size_t uiAt = szBody.find("\"exclude\":");
    return szBody.substr(uiAt + 10, szBody.size() - uiAt - 11);
}

} // namespace

// The first point of an analysis: its run as the web application stores it, float values
// widened to double and written in their shortest form, keys in their order.
TEST_F(CollectedData, TheFirstPointPostsItsRunAsExactJson) {
    CCollectedData data = Make(ceAnalysis, 42);
    data.StartRun(0);
    data.AddPoint(14.7f, 34.2f, 24.45f, 20.0f, 20.02f, CTimeInterval(1234u));
    // The float values as Python's json writes them widened (computed once with /usr/bin/python3:
    // json.dumps([float(numpy.float32(x)) for x in (14.7, 34.2, 24.45, 20.0, 20.02)])).
    EXPECT_EQ(Bodies("/rest/anldata/", 1),
              std::vector<std::string>{"{\"anl_id\":42,\"run\":0,\"cycles\":1,\"time\":[1234],"
                                       "\"p0\":[14.699999809265137],\"p1\":[34.20000076293945],"
                                       "\"p2\":[24.450000762939453],\"temp_anl\":[20.0],"
                                       "\"temp_valve\":[20.020000457763672],\"exclude\":[false]}"});
    // The second point sends the whole run again.
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(99000u));
    EXPECT_EQ(Bodies("/rest/anldata/", 2).back(),
              "{\"anl_id\":42,\"run\":0,\"cycles\":2,\"time\":[1234,99000],"
              "\"p0\":[14.699999809265137,14.5],\"p1\":[34.20000076293945,34.5],"
              "\"p2\":[24.450000762939453,24.5],\"temp_anl\":[20.0,25.0],"
              "\"temp_valve\":[20.020000457763672,25.5],\"exclude\":[false,false]}");
    EXPECT_EQ(web.Posts().size(), 2u) << "no curves recorded, no curve posts";
}

// Each kind posts to its own path with its own id key; the other kinds carry no id.
TEST_F(CollectedData, EachKindPostsItsRunsToItsPathWithItsKey) {
    const struct {
        EAnalysisContext eContext;
        const char *cszPath;
        const char *cszStart;
    } aCases[] = {
        {ceCalibration, "/rest/caldata/", "{\"cal_id\":7,\"run\":0,"},
        {ceMeasureInsert, "/rest/insmeas_run_data/", "{\"oper_id\":7,\"run\":0,"},
        {ceIdlePurge, "/rest/anldata/", "{\"run\":0,"},
        {ceOtherOper, "/rest/anldata/", "{\"run\":0,"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszPath);
        const size_t n = web.Posts(c.cszPath).size();
        CCollectedData data = Make(c.eContext, 7);
        data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(1u)); // no run started: run 0
        EXPECT_EQ(Bodies(c.cszPath, n + 1).back().substr(0, std::string(c.cszStart).size()), c.cszStart);
    }
}

// The run precision at 0.5 % of the 10 cm3 chamber (0.05 cm3) over the last five volumes, with
// every earlier point excluded.
TEST_F(CollectedData, RunPrecisionTakesTheLastFiveVolumesWithinTheBandOfTheLast) {
    // P2 for a sample of v cm3 after an expansion from 34.2 into 10 cm3 at 14.7 psia, as float
    // (computed once with /usr/bin/python3: numpy.float32(14.7 + 19.5 / (1 + 10 / (10 - v))) with
    // the float32 P0 and P1; the volumes read back within 1e-6).
    const float fl100 = 23.936842f, fl101 = 23.931438f, fl099 = 23.942242f, fl102 = 23.926027f,
                fl104 = 23.91519f, fl096 = 23.958405f, fl106 = 23.90433f, fl120 = 23.82766f;
    const float flNaN = 14.7f; // P2 = P0: no expansion, the volume is not a number
    const struct {
        const char *cszCase;
        std::vector<float> vflP2;
        bool fAchieved;
        const char *cszExclusions;
    } aCases[] = {
        {"six in the band",
         {fl120, fl100, fl101, fl099, fl102, fl100},
         true,
         "[true,false,false,false,false,false]"},
        {"seven",
         {fl120, fl120, fl100, fl101, fl099, fl102, fl100},
         true,
         "[true,true,false,false,false,false,false]"},
        {"four", {fl100, fl100, fl100, fl100}, false, "[false,false,false,false]"},
        {"five within 0.04 of the last",
         {fl096, fl104, fl100, fl100, fl100},
         true,
         "[false,false,false,false,false]"},
        {"one of the last five 0.06 off",
         {fl100, fl100, fl106, fl100, fl100, fl100},
         false,
         "[true,false,false,false,false,false]"},
        {"a volume that is not a number",
         {fl100, fl100, flNaN, fl100, fl100},
         false,
         "[false,false,false,false,false]"},
        {"the last volume not a number",
         {fl100, fl100, fl100, fl100, flNaN},
         false,
         "[false,false,false,false,false]"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CCollectedData data = Make(ceAnalysis, 3, true);
        data.StartRun(0);
        const size_t n = web.Posts("/rest/anldata/").size();
        for (float flP2 : c.vflP2) {
            data.AddPoint(14.7f, 34.2f, flP2, 20.0f, 20.0f, CTimeInterval(1u));
            EXPECT_EQ(data.IsRunPrecisionAchieved(), c.fAchieved && data.Cycles() == int(c.vflP2.size()))
                << data.Cycles() << " points";
        }
        web.WaitForPosts("/rest/anldata/", n + c.vflP2.size());
        EXPECT_EQ(LastExclusions(web), c.cszExclusions);
    }
    EXPECT_NEAR(Make(ceAnalysis, 3, true).RunPrecisionErrorBand(), 0.05, 1e-9);
}

// A curve posts at most its last samples of the limit (a negative limit: all), as the run count
// and the point's index in its run; a calibration check starts at run 2.
TEST_F(CollectedData, CurvesPostTheirLastSamplesBeforeTheirPoint) {
    const struct {
        int iLimit;
        size_t uiFirst; // 0-based index of the first sample sent
    } aCases[] = {{25, 15}, {-1, 0}, {100, 0}, {40, 0}, {0, 40}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.iLimit);
        const size_t n = web.Posts("/rest/equildata/").size();
        CCollectedData data = Make(ceAnalysis, 42, false, c.iLimit, c.iLimit);
        data.StartRun(0);
        for (int i = 0; i < 40; ++i)
            data.AddP2EquilibrationPoint(20.0f + 0.25f * float(i), CTimeInterval(1000u * uint32_t(i)));
        data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(50000u));
        // The shortest form of each pressure: 20.0, 20.25, 20.5, ...
        std::string szTimes, szPressures;
        for (size_t i = c.uiFirst; i < 40; ++i) {
            char ach[32];
            snprintf(ach, sizeof ach, "%.2f", 20.0 + 0.25 * double(i));
            std::string sz = ach;
            if (sz.back() == '0')
                sz.pop_back();
            szTimes += (szTimes.empty() ? "" : ",") + std::to_string(1000 * i);
            szPressures += (szPressures.empty() ? "" : ",") + sz;
        }
        const std::string szExpected =
            "{\"anl_id\":42,\"is_p1\":false,\"run\":1,\"cycle\":0,\"num\":" + std::to_string(40 - c.uiFirst) +
            ",\"time\":[" + szTimes + "],\"pressures\":[" + szPressures + "]}";
        EXPECT_EQ(Bodies("/rest/equildata/", n + 1).back(), szExpected);
    }

    // A calibration check: runs 0 and 1 stay empty; the second point's P1 curve is its own.
    CCollectedData data = Make(ceCalibration, 7);
    data.StartRun(2);
    data.AddP1EquilibrationPoint(34.0f, CTimeInterval(100u));
    data.AddP1EquilibrationPoint(34.5f, CTimeInterval(200u));
    data.AddP1EquilibrationPoint(34.25f, CTimeInterval(300u));
    const size_t nEquil = web.Posts("/rest/equildata/").size();
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(5000u));
    EXPECT_EQ(Bodies("/rest/equildata/", nEquil + 1).back(),
              "{\"anl_id\":7,\"is_p1\":true,\"run\":3,\"cycle\":0,\"num\":3,\"time\":[100,200,300],"
              "\"pressures\":[34.0,34.5,34.25]}");
    EXPECT_EQ(
        Bodies("/rest/caldata/", 1).back(),
        "{\"cal_id\":7,\"run\":2,\"cycles\":1,\"time\":[5000],\"p0\":[14.5],\"p1\":[34.5],\"p2\":[24.5],"
        "\"temp_anl\":[25.0],\"temp_valve\":[25.5],\"exclude\":[false]}");
    data.AddP1EquilibrationPoint(33.5f, CTimeInterval(6000u));
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(9000u));
    EXPECT_EQ(
        Bodies("/rest/equildata/", nEquil + 2).back(),
        "{\"anl_id\":7,\"is_p1\":true,\"run\":3,\"cycle\":1,\"num\":1,\"time\":[6000],\"pressures\":[33.5]}");
    EXPECT_EQ(data.EquilIndex(), 2u);
}

// StartRun keeps the runs up to its own and drops those after.
TEST_F(CollectedData, StartingAnEarlierRunDropsTheLaterOnes) {
    CCollectedData data = Make(ceAnalysis, 1);
    EXPECT_EQ(data.Cycles(), 0);
    data.StartRun(0);
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(1u));
    data.StartRun(1);
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(2u));
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(3u));
    EXPECT_EQ(data.Cycles(), 2);
    EXPECT_EQ(data.EquilIndex(), 3u);
    data.StartRun(0);
    EXPECT_EQ(data.Cycles(), 1);
    EXPECT_EQ(data.EquilIndex(), 1u);
    EXPECT_EQ(data.Volume(1), 0.0) << "beyond the run's points";
}

// The end of an operation: the id key of its kind and the end-state letter.
TEST_F(CollectedData, CloseDataPostsTheEndStateOfTheKind) {
    const struct {
        EAnalysisContext eContext;
        uint32_t uiID;
        EError eError;
        const char *cszPath;
        const char *cszBody;
    } aCases[] = {
        {ceCalibration, 7, ceCanceled, "/rest/caldone/", "{\"cal_id\":7,\"state\":\"X\"}"},
        {ceCalibration, 7, ceEquilibrationFailure, "/rest/caldone/", "{\"cal_id\":7,\"state\":\"E\"}"},
        {ceAnalysis, 42, ceNoError, "/rest/anldone/", "{\"anl_id\":42,\"state\":\"C\"}"},
        {ceAnalysis, 4294967295u, ceScriptError, "/rest/anldone/", "{\"anl_id\":4294967295,\"state\":\"E\"}"},
        {ceMeasureInsert, 9, ceNoError, "/rest/insmeas_done/", "{\"oper_id\":9,\"state\":\"C\"}"},
        {ceIdlePurge, 5, ceCanceled, "/rest/anldone/", "{\"state\":\"X\"}"},
    };
    for (const auto &c : aCases) {
        const size_t n = web.Posts(c.cszPath).size();
        CCollectedData::CloseData(c.eContext, c.uiID, c.eError);
        EXPECT_EQ(Bodies(c.cszPath, n + 1).back(), c.cszBody);
    }
    for (const NTest::SWebPost &c : web.Posts())
        EXPECT_TRUE(c.fKnown && c.fJson) << c.szPath;
}

// Without a web application the data is lost and the operation goes on.
TEST(CollectedDataWithoutWebApp, PostsAreFireAndForget) {
    NTest::CTempPlatformPaths paths; // nothing listens at its address
    CCollectedData data(ceAnalysis, 1, false, 0.5f, -1, -1, "", csTenAndTen, {});
    data.StartRun(0);
    data.AddP1EquilibrationPoint(34.0f, CTimeInterval(1u));
    data.AddPoint(14.5f, 34.5f, 24.5f, 25.0f, 25.5f, CTimeInterval(2u));
    CCollectedData::CloseData(ceAnalysis, 1, ceNoError);
    EXPECT_EQ(data.Cycles(), 1);
}
