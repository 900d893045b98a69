// A measuring step's readings timed when the board made them, on the scripted instrument and the
// test clock: a board whose replies come late measures the prompt board's P2 at a fixed interval,
// as long as its tick can be trusted; a tick that stands (never trusted) times them as the looks at
// the record bound them, each with its doubt.
#include "analysisinreach.h"
#include "operationrig.h"
#include "operations/gridsampler.h"
#include "operations/operexceptions.h"
#include "operations/stepreading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// The pressure after an expansion from 33.7 psia, t s after its valves.
double Settling(double t) { return 24.45 + 9.75 * std::exp(-1.05 * t) - 0.5 * std::exp(-20.0 * t); }

struct SBoard {
    bool fTicks;      // the readings carry the board's tick; else it stands at 0
    uint32_t uiLowMs; // each reply late by a random span from uiLowMs to uiHighMs
    uint32_t uiHighMs;
    uint32_t uiSeed;
};

// P2 at a fixed iInterval after 25 s of the board's readings (a P1 at a fixed 25 s), the gas
// settling from the expansion as the board saw it when it made each reading; the moments of its
// equilibration data points, ms of the analysis after the expansion.
struct SP2 {
    std::optional<float> oflP2;
    std::vector<std::string> vszTold;
    std::vector<double> vdPointMs;
};

SP2 FixedIntervalP2(int iInterval, const SBoard &c) {
    NTest::COperationRig rig;
    CFakeHWPort &rPort = rig.Port();
    rPort.SetLastP0(14.7f);
    // The tick passes 2^32 before the expansion; or it stands.
    rPort.SetTick(c.fTicks ? 1.0 : 0.0, 4294967295u - 27000u);
    std::mt19937 gen(c.uiSeed);
    if (c.uiHighMs)
        rPort.ReadingsLate(
            [&] { return std::uniform_int_distribution<uint32_t>(c.uiLowMs, c.uiHighMs)(gen); });
    uint32_t uiValvesAt = UINT32_MAX;
    rPort.OnValves([&] {
        if (rPort.Valves()[ceExpansionValve] && uiValvesAt == UINT32_MAX)
            uiValvesAt = rPort.Now();
    });
    rPort.ScriptPressure([&](const CFakeHWPort &p) {
        return static_cast<float>(p.MadeAt() < uiValvesAt ? 33.7
                                                          : Settling((p.MadeAt() - uiValvesAt) / 1000.0));
    });
    SAnalysisParameters s;
    s.eP1_P2_EndBy = ceEndByFixedInterval;
    s.fP2RecordEquilibrationData = true;
    s.iP2EquilibrationDataCycles = 1;
    s.iP2EquilibrationDataPoints = -1;
    const uint32_t cuiBuiltMs = rPort.Now();
    NTest::CAnalysisInReach a(ceAnalysis, s, rPort, rig.Status());
    SP2 r;
    try {
        a.m_anlParam.iIntervalTime = 25;
        a.Equilibrate(ceEquilibrateP1, false, nullptr, MarkStep(rPort));
        a.m_anlParam.iIntervalTime = iInterval;
        r.oflP2 = a.Equilibrate(ceEquilibrateP2, true, nullptr, a.SetStepValves(a.m_vExpansion, {}));
    } catch (const error_exception &) {
        r.vszTold = rig.ToldEntries(2);
        return r;
    }
    a.CollectedData().AddPoint(14.7f, 33.7f, *r.oflP2, 20.0f, 20.0f, CTimeInterval(rPort.Now() - cuiBuiltMs));
    const std::vector<NTest::SWebPost> cvCurves = rig.Web().WaitForPosts("/rest/equildata/", 1);
    if (cvCurves.empty())
        return r;
    const rapidjson::Document doc = cvCurves.back().Json();
    for (const auto &cTime : doc["time"].GetArray())
        r.vdPointMs.push_back(cTime.GetDouble() - (uiValvesAt - cuiBuiltMs));
    return r;
}

} // namespace

// Replies 30 to 130 ms late each, or every one 120 ms late: P2 at a fixed 5 or 10 s is the prompt
// board's within 0.001 psi. What is left is the grid's line between the readings on either side of
// a second, which the prompt board here makes at the very second: the gas bends 3.8 psi/s2 at
// second 1, so a line across readings 0.1 to 0.2 s apart misses it by 0.005 to 0.019 psi there,
// which weighs -0.09 in the centre's value (less at later seconds). With a tick that stands, the
// readings are timed as the looks at the record bound them, each up to 0.1 s or more either way, and
// the moment of the valves so too: P2 at 5 and 10 s, where the gas still moves that much in such a
// while, is refused with its message, or within cdPinnedPsi. Before, timed when seen, the late
// board's P2 counted 0.002 to 0.025 psi below the prompt board's at 5 s, as the gas is a lag
// earlier in each reading than its moment says, most at second 1, where it falls 3.6 psi/s.
TEST(AnalysisBoardClock, AFixedIntervalP2OnALateBoardIsThePromptBoardsByItsTick) {
    for (const int ciInterval : {5, 10}) {
        const SP2 cPrompt = FixedIntervalP2(ciInterval, {true, 0, 0, 1});
        ASSERT_TRUE(cPrompt.oflP2) << ::testing::PrintToString(cPrompt.vszTold);
        const std::string csz = "P2 at " + std::to_string(std::max(ciInterval, 9)) +
                                " s had too few pressure readings from the instrument. Analysis canceled.";
        for (const SBoard &cLate : {SBoard{true, 0, 0, 1}, SBoard{true, 30, 130, 1}, SBoard{true, 30, 130, 2},
                                    SBoard{true, 120, 120, 3}}) {
            SCOPED_TRACE(::testing::Message() << "fixed " << ciInterval << " s, replies " << cLate.uiLowMs
                                              << " to " << cLate.uiHighMs << " ms late");
            const SP2 cByTick = FixedIntervalP2(ciInterval, cLate);
            SBoard cWithout = cLate;
            cWithout.fTicks = false;
            const SP2 cSeen = FixedIntervalP2(ciInterval, cWithout);
            ASSERT_TRUE(cByTick.oflP2) << ::testing::PrintToString(cByTick.vszTold);
            printf("fixed %d s, replies %u-%u ms late: P2 %+.5f psi from the prompt board's by the tick; "
                   "with a tick that stands %s\n",
                   ciInterval, cLate.uiLowMs, cLate.uiHighMs, *cByTick.oflP2 - *cPrompt.oflP2,
                   cSeen.oflP2 ? std::to_string(*cSeen.oflP2 - *cPrompt.oflP2).c_str() : "refused");
            EXPECT_NEAR(*cByTick.oflP2, *cPrompt.oflP2, 0.001);
            if (cSeen.oflP2)
                EXPECT_NEAR(*cSeen.oflP2, *cPrompt.oflP2, CGridSampler::cdPinnedPsi);
            else
                EXPECT_EQ(cSeen.vszTold, (std::vector<std::string>{"Post: " + csz, "SampleLog: " + csz}));
            // The equilibration data points: each grid second's moment on the analysis's clock,
            // whole seconds after the expansion, up to the board's least lateness.
            ASSERT_GE(cByTick.vdPointMs.size(), 9u);
            for (size_t i = 0; i < cByTick.vdPointMs.size(); ++i) {
                const double cdSecondMs =
                    cByTick.vdPointMs[i] - 1000.0 * std::round(cByTick.vdPointMs[i] / 1000.0);
                EXPECT_GE(cdSecondMs, -1.0) << i;
                EXPECT_LE(cdSecondMs, cLate.uiLowMs + 2.0) << i;
                if (i > 0) {
                    EXPECT_NEAR(cByTick.vdPointMs[i] - cByTick.vdPointMs[i - 1], 1000.0, 1.0) << i;
                }
            }
        }
    }
}
