// The simulated instrument from outside, as the web application sees it: the stand-in web
// application and 4720analysis --simulate started by the launcher library, analyses started and
// followed through the UDP client functions, their data read back from what the stand-in
// recorded, and the whole stopped again.
#include "analysisrun.h"
#include "ipcnamespace.h"
#include "launcher.h"
#include "operations/udpclientfunctions.h"
#include "testsupport.h"

#include <chrono>
#include <cmath>
#include <glob.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <thread>
#include <unistd.h>

using namespace NLauncher;

namespace {

// The sample volume for helium (second virial coefficient 11.9 cm3/mol) from one expansion with
// the sample chamber (11 cm3) filled first into the reference chamber (10 cm3): written apart from
// the pycnometry library, from the gas amounts p / Z before and after.
double HeliumVolume(double dP0, double dP1, double dP2, double dTempC) {
    const double dKelvin = dTempC + 273.15;
    const auto Amount = [dKelvin](double dPsia) {
        const double dPascal = dPsia * 6894.757293168;
        return dPsia / (1.0 + 11.9e-6 * dPascal / (8.314462618 * dKelvin));
    };
    const double dRatio = (Amount(dP1) - Amount(dP2)) / (Amount(dP2) - Amount(dP0));
    return 11.0 - 10.0 / dRatio;
}

std::vector<SRecordedRequest> PostsTo(const std::vector<SRecordedRequest> &cv, const std::string &cszPath) {
    std::vector<SRecordedRequest> v;
    for (const SRecordedRequest &c : cv)
        if (c.szPath == cszPath)
            v.push_back(c);
    return v;
}

int64_t IntMember(const std::string &cszJson, const char *cszName) {
    rapidjson::Document doc;
    doc.Parse(cszJson.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember(cszName) || !doc[cszName].IsInt64())
        return -1;
    return doc[cszName].GetInt64();
}

// Index of the first request at or after uiFrom to cszPath whose body satisfies fcn (npos if none).
template <class F>
size_t Find(const std::vector<SRecordedRequest> &cv, size_t uiFrom, const std::string &cszPath, F fcn) {
    for (size_t i = uiFrom; i < cv.size(); ++i)
        if (cv[i].szPath == cszPath && fcn(cv[i].szBody))
            return i;
    return std::string::npos;
}

using NTest::WaitFor;

std::vector<std::string> AnswerFifos(const std::string &cszRoot) {
    std::vector<std::string> v;
    for (const char *cszFolder : {"/var/orv-log", "/tmp"}) {
        glob_t g;
        if (glob((cszRoot + cszFolder + "/orv-*.logquery.fifo").c_str(), 0, nullptr, &g) == 0)
            v.insert(v.end(), g.gl_pathv, g.gl_pathv + g.gl_pathc);
        globfree(&g);
    }
    return v;
}

} // namespace

TEST(FixedPortSlowEndToEnd, AnalysesOnTheSimulatedInstrumentFromStartToShutdown) {
    NTest::CTempDir work("orve2e");
    SLaunchOptions sOptions;
    sOptions.szAnalysisProgram = ORV_ANALYSIS_PROGRAM;
    sOptions.szStandinScript = NTest::FixturesDir() + "/webapp_standin.py";
    sOptions.szWorkFolder = work.Path();
    sOptions.vszProgramEnv = {"LSAN_OPTIONS=suppressions=" + NTest::FixturesDir() +
                              "/lsan-suppressions.txt:print_suppressions=0"};
    sOptions.fcnProgramBeforeExec = NTest::CIpcNamespace::EnterNewInChild;
    CSimulatedInstrument instrument(sOptions);
    ASSERT_TRUE(instrument.WaitReady(60000)) << NTest::ReadFile(instrument.ProgramLog());
    NTest::CIpcNamespace ipc;
    const bool fOwnIpc = ipc.Hold(instrument.Program().Pid());
    SendSettings();

    // Analysis 4242, its start sent twice back to back: one analysis, three cycles, complete.
    const NOperation::SAnalysisParameters sParams = ShortAnalysis(4242, 3);
    UDPStartAnalysis(sParams);
    UDPStartAnalysis(sParams);
    ASSERT_TRUE(FollowOperation(8 * 60 * 1000, {}, {})) << NTest::ReadFile(instrument.ProgramLog());
    // The end is posted as the operation ends; a second analysis would start right after it.
    const auto DonePosts = [&] { return PostsTo(instrument.Requests(), "/rest/anldone/"); };
    ASSERT_TRUE(WaitFor([&] { return DonePosts().size() == 1; }, 30000));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(UDPGetOperationStatus().eOperation, NOperation::ceIdle);

    const std::vector<SRecordedRequest> vAll = instrument.Requests();
    for (const SRecordedRequest &c : vAll)
        EXPECT_TRUE(c.szMethod == "POST" && c.fKnown && c.fJson)
            << c.szMethod << " " << c.szPath << " " << c.szBody;
    ASSERT_FALSE(vAll.empty());
    EXPECT_EQ(vAll[0].szPath, "/rest/log_query/get_log_to_show/");
    const auto Any = [](const std::string &) { return true; };
    const size_t uiInit = Find(vAll, 0, "/rest/init_anal/", Any);
    ASSERT_NE(uiInit, std::string::npos);
    EXPECT_EQ(vAll[uiInit].szBody, "");
    size_t uiAt = uiInit;
    for (int64_t iCycles = 1; iCycles <= 3; ++iCycles) {
        uiAt = Find(vAll, uiAt, "/rest/anldata/", [iCycles](const std::string &csz) {
            return IntMember(csz, "anl_id") == 4242 && IntMember(csz, "cycles") == iCycles;
        });
        ASSERT_NE(uiAt, std::string::npos) << "cycles " << iCycles;
    }
    const std::vector<SRecordedRequest> vData = PostsTo(vAll, "/rest/anldata/");
    EXPECT_EQ(vData.size(), 3u);
    const std::vector<SRecordedRequest> vDone = PostsTo(vAll, "/rest/anldone/");
    ASSERT_EQ(vDone.size(), 1u);
    EXPECT_EQ(vDone[0].szBody, R"({"anl_id":4242,"state":"C"})");
    EXPECT_NE(Find(vAll, uiAt, "/rest/anldone/", Any), std::string::npos);

    // Each point: P0 at the atmosphere, the fill and expansion of the 19.5 psig cycle, an ideal
    // gas's 1.000 cm3 sample, and the helium volume as computed here.
    const std::vector<SCycleVolume> vCycles = CycleVolumes(vData.back().szBody, sParams);
    ASSERT_EQ(vCycles.size(), 3u);
    for (const SCycleVolume &c : vCycles) {
        EXPECT_NEAR(c.dP0, 14.7, 0.01);
        EXPECT_GE(c.dP1 - c.dP0, 19.2);
        EXPECT_LE(c.dP1 - c.dP0, 19.9);
        EXPECT_GE(c.dP2 - c.dP0, 9.5);
        EXPECT_LE(c.dP2 - c.dP0, 10.0);
        EXPECT_NEAR(11.0 - 10.0 / ((c.dP1 - c.dP0) / (c.dP2 - c.dP0) - 1.0), 1.0, 0.005);
        EXPECT_NEAR(c.dIdealGasVolume, 1.0, 0.005);
        EXPECT_NEAR(c.dVolume, HeliumVolume(c.dP0, c.dP1, c.dP2, c.dTempC), 1e-9);
    }

    // A 10-cycle analysis canceled after its first point ends "X", canceled, every valve closed.
    UDPStartAnalysis(ShortAnalysis(4243, 10));
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<SRecordedRequest> v = PostsTo(instrument.Requests(), "/rest/anldata/");
            return !v.empty() && IntMember(v.back().szBody, "anl_id") == 4243;
        },
        4 * 60 * 1000));
    ASSERT_TRUE(FollowOperation(2 * 60 * 1000, {}, [] { return true; }));
    ASSERT_TRUE(WaitFor([&] { return DonePosts().size() == 2; }, 30000));
    const std::vector<SRecordedRequest> vDone2 = DonePosts();
    EXPECT_EQ(vDone2[1].szBody, R"({"anl_id":4243,"state":"X"})");
    EXPECT_EQ(UDPGetOperationStatus().eError, NOperation::ceCanceled);
    const SHWState sHW = UDPGetHWState();
    for (size_t i = 0; i < sHW.afValveOpen.size(); ++i)
        EXPECT_FALSE(sHW.afValveOpen[i]) << "valve " << i;

    // Shutdown: the program ends with 0 on SIGTERM, then the stand-in; nothing is left.
    const SStopResult sStop = instrument.Stop();
    EXPECT_TRUE(sStop.sProgramEnd.fExited) << NTest::ReadFile(instrument.ProgramLog());
    EXPECT_EQ(sStop.sProgramEnd.iExitStatus, 0) << NTest::ReadFile(instrument.ProgramLog());
    EXPECT_TRUE(sStop.sStandinEnd.fEnded);
    EXPECT_EQ(sStop.szLeft, "");
    EXPECT_EQ(AnswerFifos(instrument.SimulatorRoot()), std::vector<std::string>());
    if (fOwnIpc) {
        EXPECT_EQ(ipc.Objects(), std::vector<std::string>());
    } else {
        printf("Not root: the System V objects left are not checked.\n");
    }
    EXPECT_FALSE(UDPIsReady());
}
