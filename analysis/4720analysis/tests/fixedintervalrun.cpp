#include "fixedintervalrun.h"

#include "analysisrun.h"
#include "operations/udpclientfunctions.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using NTest::WaitFor;

void RunFixedIntervalCycles(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                            const std::function<void(size_t, bool)> &fcnAt, SMoment &rStart,
                            std::vector<SCyclePressures> &rvCycles) {
    UDPSetTempControl(0.0f, 0);
    NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(uiAnlID, static_cast<int32_t>(uiCycles));
    s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
    s.iIntervalTime = iIntervalSec;
    rStart = Moment(rRig.Web());
    UDPStartAnalysis(s);
    NTest::CBoardEmulator &rBoard = rRig.Board();
    for (size_t i = 0; i < uiCycles; ++i) {
        // The cycle's P1, then its expansion: the valves pass through the expansion's again after
        // P2, on their way to the vent.
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciBoardSample; }, 180000))
            << rRig.Program().Output() << ::testing::PrintToString(Told(rRig.Web(), rStart));
        fcnAt(i, false);
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardExpansion); },
                            120000));
        fcnAt(i, true);
    }
    const bool cfEnded = WaitFor([&] { return HasEnded(rRig.Web(), uiAnlID, rStart); }, 180000);
    rBoard.Command("clear");
    ASSERT_TRUE(cfEnded);
    const std::vector<std::string> cvszTold = Told(rRig.Web(), rStart);
    ASSERT_EQ(cvszTold.back(), AnalysisEndNotice(uiAnlID, "C")) << ::testing::PrintToString(cvszTold);
    const std::vector<NTest::SWebPost> vPosts = rRig.Web().Posts("/rest/anldata/");
    ASSERT_FALSE(vPosts.empty());
    const rapidjson::Document doc = vPosts.back().Json();
    ASSERT_EQ(doc["p2"].Size(), uiCycles) << vPosts.back().szBody;
    rvCycles.clear();
    for (rapidjson::SizeType i = 0; i < uiCycles; ++i)
        rvCycles.push_back({doc["p0"][i].GetDouble(), doc["p1"][i].GetDouble(), doc["p2"][i].GetDouble()});
}
