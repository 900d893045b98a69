#include "fixedintervalrun.h"

#include "analysisrun.h"
#include "operations/udpclientfunctions.h"
#include "testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <rapidjson/document.h>
#include <string>

using NTest::WaitFor;

void RunFixedIntervalAnalysis(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                              const std::function<void(size_t, bool)> &fcnAt, SFixedIntervalEnd &rEnd) {
    UDPSetTempControl(0.0f, 0);
    NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(uiAnlID, static_cast<int32_t>(uiCycles));
    s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
    s.iIntervalTime = iIntervalSec;
    rEnd = SFixedIntervalEnd();
    rEnd.cStart = Moment(rRig.Web());
    UDPStartAnalysis(s);
    NTest::CBoardEmulator &rBoard = rRig.Board();
    const auto Ended = [&] { return HasEnded(rRig.Web(), uiAnlID, rEnd.cStart); };
    for (size_t i = 0; i < uiCycles; ++i) {
        // The cycle's P1, then its expansion: the valves pass through the expansion's again after
        // P2, on their way to the vent.
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciBoardSample || Ended(); }, 180000))
            << rRig.Program().Output() << ::testing::PrintToString(Told(rRig.Web(), rEnd.cStart));
        if (rBoard.Outputs().iValveMask != ciBoardSample && Ended())
            break;
        rEnd.uiCyclesBegun = i + 1;
        fcnAt(i, false);
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardExpansion); },
                            120000));
        fcnAt(i, true);
    }
    const bool cfEnded = WaitFor(Ended, 180000);
    rBoard.Command("clear");
    ASSERT_TRUE(cfEnded);
    rEnd.vszTold = Told(rRig.Web(), rEnd.cStart);
    rEnd.szState = AnalysisEndState(uiAnlID, rEnd.vszTold);
    const std::optional<NTest::SWebPost> coRunData = LastRunData(rRig.Web(), uiAnlID);
    if (!coRunData)
        return;
    const rapidjson::Document doc = coRunData->Json();
    const rapidjson::SizeType cuiDone = std::min({doc["p0"].Size(), doc["p1"].Size(), doc["p2"].Size()});
    for (rapidjson::SizeType i = 0; i < cuiDone; ++i)
        rEnd.vCycles.push_back(
            {doc["p0"][i].GetDouble(), doc["p1"][i].GetDouble(), doc["p2"][i].GetDouble()});
}

void RunFixedIntervalCycles(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                            const std::function<void(size_t, bool)> &fcnAt, SMoment &rStart,
                            std::vector<SCyclePressures> &rvCycles) {
    SFixedIntervalEnd end;
    ASSERT_NO_FATAL_FAILURE(RunFixedIntervalAnalysis(rRig, uiAnlID, uiCycles, iIntervalSec, fcnAt, end));
    rStart = end.cStart;
    ASSERT_EQ(end.szState, "C") << ::testing::PrintToString(end.vszTold);
    ASSERT_EQ(end.vCycles.size(), uiCycles) << ::testing::PrintToString(end.vszTold);
    rvCycles = end.vCycles;
}
