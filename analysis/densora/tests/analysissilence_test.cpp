// A board that falls silent during an analysis, on the scripted instrument and the test clock: the
// hardware state keeps its last reading until the board answers again or is declared lost, and
// that reading is no measurement. No equilibration samples it or settles on it, no fill is judged
// done on it, and no run data comes of it; a lost board ends the analysis canceled.
#include "analysisinreach.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// The calls made from the first that begins with cszCall on.
std::vector<std::string> CallsFrom(const CFakeHWPort &cPort, const std::string &cszCall) {
    std::vector<std::string> v;
    for (const CFakeHWPort::SCall &c : cPort.Trace())
        if (!v.empty() || c.szText.compare(0, cszCall.size(), cszCall) == 0)
            v.push_back(c.szText);
    return v;
}

} // namespace

// A one-cycle analysis whose board falls silent in one of its steps and is declared lost later.
// Today's fault: the readings it left settled P0, P1 and P2 and were posted as a cycle.
TEST(AnalysisSilence, AnAnalysisTakesNothingFromASilentBoard) {
    const struct {
        const char *cszCase;
        const char *cszSilentFrom; // the board falls silent at this call, after uiAfterMs
        uint32_t uiAfterMs;
        uint32_t uiLostAfterMs;
        const char *cszNotReached; // the next step, never begun
    } aCases[] = {
        {"P0", "SetValves open {sample, reference} close {vent}", 1000, 20000, "SetLastP0"},
        {"the fill's settle", "SetValvesAndWaitTime {sample} 1000 {sample}", 0, 20000, "UseSmoothPressure"},
        {"a fill", "SetValvesAndWaitPressure {inlet, sample} 34.39", 0, 200000,
         "SetValvesAndWaitTime {sample} 1000 {sample}"},
        {"P2", "SetValves open {expansion} close {}", 1000, 20000, "SetValves open {sample, reference}"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        CAnalysis::ms_startupTimer.Reset().Suspend();
        rig.Port().SetLastP0(14.7f);
        rig.Port().SilenceAfter(c.cszSilentFrom, c.uiAfterMs, c.uiLostAfterMs, true);
        rig.CancelAt(UINT32_MAX); // the loss's cancel only
        SAnalysisParameters s;
        s.iNumberOfPurges = 0;
        s.iNumberOfCycles = 1;
        CAnalysis a(s, rig.Port(), rig.Status());
        EXPECT_THROW(a.Analyze(), cancel_exception);
        const std::vector<std::string> v = CallsFrom(rig.Port(), c.cszSilentFrom);
        ASSERT_FALSE(v.empty()) << "the board never fell silent";
        EXPECT_EQ(NTest::CountStartingWith(v, c.cszNotReached), 0u);
        EXPECT_TRUE(rig.Web().Posts("/rest/anldata/").empty()) << "a cycle from a silent board";
        const std::vector<std::string> vszLog = NTest::LogEntries(rig.Web());
        ASSERT_FALSE(vszLog.empty());
        EXPECT_EQ(vszLog.back(), "action 0: Analysis canceled.");
    }
}

// A silence of 4 s that ends before the board is declared lost, 2.5 s into an equilibration: the
// reading it left is none of the equilibration's, and nothing is discarded for it: the seconds of
// the silence are filled from the readings on either side of it once the board answers again, and
// the equilibration ends at the second it ends at without the silence (by its rate at its eighth),
// with each of its samples recorded. A vent vents on meanwhile. A fixed interval of 5 s, silent for
// 3 s from 3.5 s, ends at the look after the reading beyond 3 s past the silence, its window's last
// second the ninth. (Silent for 4 s from 2.5 s, it is refused: the 2 s of readings before the silence,
// from the step's first half second on, could not show a step inside it.)
TEST(AnalysisSilence, AnEquilibrationBridgesAShortSilenceWithItsOwnReadings) {
    const struct {
        const char *cszCase;
        EEquilAction eAction;
        EEndEquil eEndBy;
        uint32_t uiSilentFromMs;
        uint32_t uiSilentMs;
        uint32_t uiEndMs;
    } aCases[] = {
        {"P2 by a fixed interval", ceEquilibrateP2, ceEndByFixedInterval, 3500, 3000, 9700},
        {"P0 by its rate", ceEquilibrateP0, ceEndByEquilibrate, 2500, 4000, 8000},
        {"a vent", ceEquilibrateVent, ceEndByEquilibrate, 2500, 4000, 8000},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().ScriptPressures({14.8f});
        rig.Port().SilenceAfter("UseSmoothPressure", c.uiSilentFromMs, c.uiSilentMs, false);
        SAnalysisParameters r;
        r.fP2RecordEquilibrationData = true;
        r.iP2EquilibrationDataCycles = 1;
        r.iP2EquilibrationDataPoints = -1;
        NTest::CAnalysisInReach a(r, rig.Port(), rig.Status());
        a.m_anlParam.eP1_P2_EndBy = c.eEndBy;
        a.m_anlParam.iIntervalTime = 5;
        a.StartRun(0);
        EXPECT_FLOAT_EQ(a.Equilibrate(c.eAction, true, nullptr), 14.8f);
        const std::vector<CFakeHWPort::SCall> vTrace = rig.Port().Trace();
        EXPECT_EQ(vTrace.back().szText, "UseFastPressure");
        EXPECT_EQ(vTrace.back().uiMs, c.uiEndMs);
        EXPECT_TRUE(rig.Port().ValveTrace().empty());
        a.CollectedData().AddPoint(14.7f, 34.0f, 14.8f, 20.0f, 20.0f, CTimeInterval(c.uiEndMs));
        const std::vector<NTest::SWebPost> vCurves = rig.Web().Posts("/rest/equildata/");
        if (c.eAction == ceEquilibrateP2) {
            ASSERT_EQ(vCurves.size(), 1u);
            EXPECT_EQ(vCurves[0].Json()["num"].GetUint(), 10u) << "seconds 0 to 9";
        } else {
            EXPECT_TRUE(vCurves.empty());
        }
    }
}

// A board that stays silent and is never declared lost: the equilibration waits on, counting its
// seconds, and fails at its limit as one that does not settle.
TEST(AnalysisSilence, AnEquilibrationOnASilentBoardStillEndsAtItsLimit) {
    NTest::COperationRig rig;
    rig.Port().ScriptPressures({34.0f});
    rig.Port().SilenceAfter("UseSmoothPressure", 2500, UINT32_MAX, false);
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    try {
        a.Equilibrate(ceEquilibrateP1, false, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const error_exception &e) {
        EXPECT_EQ(e.GetError(), ceEquilibrationFailure);
    }
    EXPECT_EQ(rig.Port().Readings(), 25u) << "those of its first 2.5 s, looked for every 100 ms";
    EXPECT_EQ(rig.Port().Trace().back().uiMs, 999000u);
    const std::vector<std::string> vszLog = NTest::WaitForLogEntries(rig.Web(), 1);
    ASSERT_FALSE(vszLog.empty());
    EXPECT_EQ(vszLog.front(), "Post: P1 equilibration was not achieved after 999 s. Analysis canceled.");
}

// A board that falls silent and is never declared lost, with no cancel to come (as in the idle
// process, which the hardware's cancel does not reach): a fill whose time limit passes without a
// new reading, and the wait of the settle after a fill for one, end as a fill past its limit
// ends, with every valve closed first; no verdict or warning comes of the reading the board left.
TEST(AnalysisSilence, AFillOnASilentBoardFailsAtItsTimeLimit) {
    const struct {
        const char *cszCase;
        EFillType eType;
        float flFillReads; // while the fill runs; its target is 34.2 psia
        const char *cszSilentFrom;
        uint32_t uiAfterMs;
    } aCases[] = {
        {"a purge's fill", ceFillPurge, 33.42f, "SetValvesAndWaitPressure", 0},
        // Answered, it would end at its limit with a warning: 96 % of its rise.
        {"a fill near its pressure, silent from 100 s on", ceFillAndTopUp, 33.42f, "SetValvesAndWaitPressure",
         100000},
        {"the settle after a fill", ceFillAndTopUp, 34.2f, "SetValvesAndWaitTime", 0},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        rig.Port().ScriptPressure([&c](const CFakeHWPort &cPort) {
            return cPort.Step() == CFakeHWPort::cePressureStep ? c.flFillReads : 34.2f;
        });
        rig.Port().SilenceAfter(c.cszSilentFrom, c.uiAfterMs, UINT32_MAX, false);
        rig.Port().OnCall([&rig] {
            if (rig.Port().Now() > 1000000u)
                throw std::runtime_error("the fill still waits after 1000 s");
        });
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        try {
            a.Fill(34.2f, c.eType, nullptr);
            ADD_FAILURE() << "the fill did not fail";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceFillFailure);
        } catch (const std::runtime_error &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // Stopped 300 s after the silent wait began, every valve closed before anything is told.
        const std::vector<CFakeHWPort::SCall> vTrace = rig.Port().Trace();
        uint32_t uiFromMs = UINT32_MAX, uiStopMs = UINT32_MAX;
        for (const CFakeHWPort::SCall &t : vTrace) {
            if (uiFromMs == UINT32_MAX && t.szText.rfind(c.cszSilentFrom, 0) == 0)
                uiFromMs = t.uiMs;
            else if (uiFromMs != UINT32_MAX && t.szText == "CancelSetValvesAndWait")
                uiStopMs = std::min(uiStopMs, t.uiMs);
        }
        EXPECT_GE(uiStopMs - uiFromMs, 300000u);
        EXPECT_LT(uiStopMs - uiFromMs, 301000u);
        const std::vector<std::string> v = rig.Port().ValveTrace();
        EXPECT_EQ(std::vector<std::string>(v.end() - 2, v.end()),
                  (std::vector<std::string>{"CancelSetValvesAndWait", NTest::cszAllValvesClosed}));
        EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
        EXPECT_EQ(
            rig.ToldEntries(2),
            (std::vector<std::string>{"Post: Maximum fill time (300 s) exceeded. Analysis canceled.",
                                      "SampleLog: Maximum fill time (300 s) exceeded. Analysis canceled."}));
    }
}

// A two-cycle analysis on the plant, P1 and P2 ended at a fixed 10 s, the board silent for a while
// in the first cycle's P2: every sample of P2 comes from readings made after the expansion, so the
// cycle's (P2 - P0) / (P1 - P0) is the second cycle's. Silent from the expansion
// command, the board takes it once it answers, and the step's seconds count from then. Before, the
// first sample was the chamber before the expansion (about 34 psia), and with the seconds of the
// silence adding no sample it stayed in the window: the ratio 0.5650 against 0.5219.
TEST(AnalysisSilence, AFixedIntervalP2SamplesOnlyReadingsAfterTheExpansion) {
    const struct {
        const char *cszCase;
        uint32_t uiSilentMs;
    } aCases[] = {{"silent 2.5 s", 2500}, {"silent 4.5 s", 4500}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        CAnalysis::ms_startupTimer.Reset().Suspend();
        rig.Port().SetLastP0(14.7f);
        rig.Port().SilenceAfter("SetValves open {expansion} close {}", 0, c.uiSilentMs, false);
        SAnalysisParameters s;
        s.iNumberOfPurges = 0;
        s.iNumberOfCycles = 2;
        s.eP1_P2_EndBy = ceEndByFixedInterval;
        s.iIntervalTime = 10;
        CAnalysis a(s, rig.Port(), rig.Status());
        a.Analyze();
        const std::vector<NTest::SWebPost> vPosts = rig.Web().WaitForPosts("/rest/anldata/", 2);
        ASSERT_EQ(vPosts.size(), 2u);
        const rapidjson::Document doc = vPosts[1].Json();
        double adRatio[2] = {};
        for (rapidjson::SizeType i = 0; i < 2; ++i) {
            const double p0 = doc["p0"][i].GetDouble();
            adRatio[i] = (doc["p2"][i].GetDouble() - p0) / (doc["p1"][i].GetDouble() - p0);
        }
        printf("(P2 - P0) / (P1 - P0): %.4f silenced, %.4f not\n", adRatio[0], adRatio[1]);
        EXPECT_NEAR(adRatio[0], adRatio[1], 0.0005);
    }
}
