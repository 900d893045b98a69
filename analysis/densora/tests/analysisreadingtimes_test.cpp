// Equilibrations on a board whose readings come late, seldom or around a short silence, on the
// scripted instrument's plant and the test clock: each still ends on a full window of its own
// readings, for its own moment, and gives the prompt board's result.
#include "analysisinreach.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// The expansion of a cycle, and the P0 step of MeasureP0.
const char cszExpansion[] = "SetValves open {expansion} close {}";
const char cszP0Step[] = "SetValves open {sample, reference} close {vent}";

struct SRun {
    bool fCompleted = false;
    std::vector<double> vdRatio;     // (P2 - P0) / (P1 - P0) of each cycle
    double dVolume = 0.0;            // of the first cycle, cm3
    uint32_t uiP2Ms = 0;             // the first cycle's P2 taken, after its expansion
    std::vector<std::string> vszLog; // what was told, when it failed
};

// An analysis of uiCycles cycles on the plant with a sample of 1 cm3, the port scripted first; a fixed
// interval of iInterval seconds.
SRun Analyse(int iCycles, EEndEquil eEndBy, const std::function<void(CFakeHWPort &)> &fcnScript,
             int iInterval = 10) {
    NTest::COperationRig rig;
    CAnalysis::ms_startupTimer.Reset().Suspend();
    rig.Port().SetLastP0(14.7f);
    rig.Port().SetSimSampleVolume(1.0f);
    fcnScript(rig.Port());
    SAnalysisParameters s;
    s.sChamberCal = {11.0, 10.0, 11.0, 10.0, 20.0, 0.0};
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = iCycles;
    s.eP1_P2_EndBy = eEndBy;
    s.iIntervalTime = iInterval;
    CAnalysis a(s, rig.Port(), rig.Status());
    SRun r;
    try {
        a.Analyze();
    } catch (const std::exception &e) {
        r.vszLog = NTest::LogEntries(rig.Web());
        r.vszLog.insert(r.vszLog.begin(), e.what());
        return r;
    }
    const std::vector<NTest::SWebPost> vPosts = rig.Web().WaitForPosts("/rest/anldata/", iCycles);
    if (vPosts.size() != static_cast<size_t>(iCycles))
        return r;
    const rapidjson::Document doc = vPosts.back().Json();
    for (rapidjson::SizeType i = 0; i < doc["p0"].Size(); ++i) {
        const double p0 = doc["p0"][i].GetDouble();
        r.vdRatio.push_back((doc["p2"][i].GetDouble() - p0) / (doc["p1"][i].GetDouble() - p0));
    }
    r.dVolume = a.CollectedData().Volume(0);
    const std::vector<CFakeHWPort::SCall> vTrace = rig.Port().Trace();
    const auto itExpansion = std::find_if(
        vTrace.begin(), vTrace.end(), [](const CFakeHWPort::SCall &c) { return c.szText == cszExpansion; });
    const auto itTaken = std::find_if(
        itExpansion, vTrace.end(), [](const CFakeHWPort::SCall &c) { return c.szText == "UseFastPressure"; });
    if (itTaken != vTrace.end())
        r.uiP2Ms = itTaken->uiMs - itExpansion->uiMs;
    r.fCompleted = NTest::LogEntries(rig.Web()).back() == "action 0: Analysis completed.";
    return r;
}

} // namespace

// The start-up P0 on the plant at rest: its bypass opens once the window is full (8 s after the
// step's valves) and it ends 10 s later. A reading lost or a short silence in those 10 s used to
// empty the window, and the value of the part-full window was stored: 12.66, 5.47, -1.34 psia.
TEST(AnalysisReadingTimes, TheStartUpP0IsTheRoomsAroundALostReadingOrASilence) {
    const struct {
        const char *cszCase;
        uint32_t uiSilentAfterMs; // after the P0 step's valves
        uint32_t uiSilentMs;
    } aCases[] = {
        {"undisturbed", 0, 0},
        {"one reading lost 3 s into the 10 s", 10950, 100},
        {"silent 1.2 s at 4 s", 12000, 1200},
        {"silent 2.5 s at 8.5 s", 16500, 2500},
    };
    float flUndisturbed = 0.0f;
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        if (c.uiSilentMs)
            rig.Port().SilenceAfter(cszP0Step, c.uiSilentAfterMs, c.uiSilentMs, false);
        CAnalysis a(rig.Port(), rig.Status());
        const float flP0 = a.MeasureInitialP0();
        printf("%s: P0 %.5f psia\n", c.cszCase, flP0);
        if (!c.uiSilentMs)
            flUndisturbed = flP0;
        EXPECT_NEAR(flP0, 14.7f, 0.001f);
        EXPECT_NEAR(flP0, flUndisturbed, 1e-4f);
        EXPECT_EQ(rig.Port().GetLastP0(), flP0);
    }
}

// A one-cycle analysis ended by the rate on a board whose readings come 1.2 s apart (every answer
// 0.6 s late) or 2 s apart: it completes with the prompt board's volume. Before, a second without a
// new reading emptied the window, which never filled: "P0 equilibration was not achieved after
// 999 s."
TEST(AnalysisReadingTimes, ABoardWhoseReadingsComeSecondsApartStillMeasures) {
    const SRun cPrompt = Analyse(1, ceEndByEquilibrate, [](CFakeHWPort &) {});
    ASSERT_TRUE(cPrompt.fCompleted) << ::testing::PrintToString(cPrompt.vszLog);
    for (const uint32_t cuiEveryMs : {1200u, 2000u}) {
        SCOPED_TRACE(cuiEveryMs);
        const SRun r = Analyse(1, ceEndByEquilibrate, [&](CFakeHWPort &p) { p.ReadingsEvery(cuiEveryMs); });
        printf("readings %u ms apart: %.5f cm3 against %.5f\n", cuiEveryMs, r.dVolume, cPrompt.dVolume);
        EXPECT_TRUE(r.fCompleted) << ::testing::PrintToString(r.vszLog);
        EXPECT_NEAR(r.dVolume, cPrompt.dVolume, 0.01);
    }
}

// P2 at a fixed 10 s after the expansion, the board silent once for 0.5 to 4 s: P2 is taken at the
// interval, or at the board's first reading after it, and the silenced cycle's ratio is the
// undisturbed run's within the spread of its two cycles (0.000002). Before, the window started
// again after the silence, P2 was taken up to 4 s later and its ratio was 0.500005 against
// 0.497812; and then, while this plant's gas still settles fast (most of it within 2 s), a silence
// early in the step was bridged by a straight line: 0.490774 (2.5 s from the expansion), 0.502205
// (4 s from 1 s), 0.498822 (2 s at 3 s).
TEST(AnalysisReadingTimes, AFixedIntervalP2StandsForItsIntervalAroundASilence) {
    const SRun cUndisturbed = Analyse(2, ceEndByFixedInterval, [](CFakeHWPort &) {});
    ASSERT_EQ(cUndisturbed.vdRatio.size(), 2u) << ::testing::PrintToString(cUndisturbed.vszLog);
    const double cdSpread = std::fabs(cUndisturbed.vdRatio[0] - cUndisturbed.vdRatio[1]);
    printf("undisturbed: %.6f %.6f\n", cUndisturbed.vdRatio[0], cUndisturbed.vdRatio[1]);
    const struct {
        const char *cszCase;
        uint32_t uiAfterMs; // after the expansion
        uint32_t uiSilentMs;
    } aCases[] = {
        {"0.5 s at the interval", 9600, 500},
        {"1 s inside", 8000, 1000},
        {"2 s across the interval", 9000, 2000},
        {"4 s across the interval", 8000, 4000},
        {"0.5 s from the expansion", 1, 500},
        {"2.5 s from the expansion", 1, 2500},
        {"3.95 s from the expansion", 1, 3950},
        {"4 s from 1 s", 1000, 4000},
        {"2 s at 3 s", 3000, 2000},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const SRun r = Analyse(2, ceEndByFixedInterval, [&](CFakeHWPort &p) {
            p.SilenceAfter(cszExpansion, c.uiAfterMs, c.uiSilentMs, false);
        });
        ASSERT_EQ(r.vdRatio.size(), 2u) << ::testing::PrintToString(r.vszLog);
        printf("%s: P2 at %u ms against %u, ratio %.6f against %.6f (spread %.6f)\n", c.cszCase, r.uiP2Ms,
               cUndisturbed.uiP2Ms, r.vdRatio[0], cUndisturbed.vdRatio[0], cdSpread);
        // Taken at the interval, or at the board's first reading after it.
        EXPECT_LE(r.uiP2Ms, std::max(cUndisturbed.uiP2Ms, c.uiAfterMs + c.uiSilentMs) + 100u)
            << "measured later";
        EXPECT_NEAR(r.vdRatio[0], cUndisturbed.vdRatio[0], cdSpread);
    }
}

// A fixed-interval P2 still settling whose window at its interval has samples between readings more
// than 5 s apart, across which the pressure moved, fails the cycle with a clear message, instead of
// measuring later. Before, a board whose readings came 3 s apart failed after 999 s, and the one
// silent for 10 s was measured at 18 s; since, a window counted its readings, and a board 3 s apart
// failed too (it now measures).
TEST(AnalysisReadingTimes, AFixedIntervalWithTooFewReadingsFails) {
    const struct {
        const char *cszCase;
        std::function<void(CFakeHWPort &)> fcnScript;
    } aCases[] = {
        {"readings 6 s apart", [](CFakeHWPort &p) { p.ReadingsEvery(6000); }},
        {"silent from 1.5 s to 11.8 s",
         [](CFakeHWPort &p) { p.SilenceAfter("SetValves open {expansion} close {}", 1500, 10300, false); }},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        rig.Port().ScriptPressure([](const CFakeHWPort &p) {
            return static_cast<float>(24.45 + 9.75 * std::exp(-0.35 * p.Now() / 1000.0));
        });
        c.fcnScript(rig.Port());
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.eP1_P2_EndBy = ceEndByFixedInterval;
        a.m_anlParam.iIntervalTime = 12;
        try {
            a.Equilibrate(ceEquilibrateP2, false, nullptr, a.SetStepValves(a.m_vExpansion, {}));
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceEquilibrationFailure);
        }
        const std::string csz =
            "P2 at 12 s had too few pressure readings from the instrument. Analysis canceled.";
        EXPECT_EQ(rig.ToldEntries(2), (std::vector<std::string>{"Post: " + csz, "SampleLog: " + csz}));
        EXPECT_EQ(rig.Port().Now(), 12000u) << "measured later";
    }
}

// P2 at a fixed interval on a settling pressure (a first-order approach from the expansion), the
// step's first reading seen in the look that saw the board take the expansion or in the next one:
// the step ends at the same second after the valves, max(interval, 9), with the same value, the
// window never holding the second of the valves. Before, an interval of 1 to 8 s ended at second 8
// when the first look caught a reading and at second 9 when it did not, and the values differed:
// 24.1222 against 24.3353 psia.
TEST(AnalysisReadingTimes, AShortFixedIntervalEndsAtTheSameSecondWheneverItsFirstReadingIsSeen) {
    struct SEnd {
        uint32_t uiMs; // after the valves
        float flP2;
    };
    const auto P2At = [](int iInterval, uint32_t uiReadingsEveryMs) {
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        const uint32_t cuiFrom = rig.Port().Now();
        rig.Port().ScriptPressure([cuiFrom](const CFakeHWPort &p) {
            return static_cast<float>(24.45 + 9.75 * std::exp(-1.05 * (p.Now() - cuiFrom) / 1000.0));
        });
        // Every call a reading, so the look that sees the valves taken has one; or at most one a
        // millisecond, so that look repeats the step's mark and the first comes a look later.
        rig.Port().ReadingsEvery(uiReadingsEveryMs);
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.eP1_P2_EndBy = ceEndByFixedInterval;
        a.m_anlParam.iIntervalTime = iInterval;
        const float cfl = a.Equilibrate(ceEquilibrateP2, false, nullptr, a.SetStepValves(a.m_vExpansion, {}));
        return SEnd{rig.Port().Now() - cuiFrom, cfl};
    };
    const struct {
        int iInterval;
        uint32_t uiEndMs;
    } aCases[] = {{1, 9000}, {5, 9000}, {8, 9000}, {9, 9000}, {10, 10000}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.iInterval);
        const SEnd cFirstLook = P2At(c.iInterval, 0);
        const SEnd cNextLook = P2At(c.iInterval, 1);
        printf(
            "interval %d s: first reading in the first look %u ms, %.4f psia; in the next %u ms, %.4f psia\n",
            c.iInterval, cFirstLook.uiMs, cFirstLook.flP2, cNextLook.uiMs, cNextLook.flP2);
        EXPECT_EQ(cFirstLook.uiMs, c.uiEndMs);
        EXPECT_EQ(cNextLook.uiMs, c.uiEndMs);
        EXPECT_FLOAT_EQ(cNextLook.flP2, cFirstLook.flP2);
    }
}

// A board whose readings come steadily 2 or 2.5 s apart (every answer about 0.9 s late) is never
// silent: an analysis at a fixed 20 s completes with the prompt board's volume, and its start-up P0
// is the room's, also with readings 8 s apart (one frame in three), across which the room's
// pressure stands still. A window whose first seconds came before P2's first reading, which only
// the pressure before the expansion and that reading bound, fails the cycle with a clear message
// (at 5 s on both boards, at 10 s 2.5 s apart); a later window completes. Before, a window
// spanning fewer than five readings failed the cycle ("P1 at 9 s had too few pressure readings from
// the instrument.", at 5 s on both boards, at 10 and 20 s 2.5 s apart) and kept the start-up vent's
// last 10 s from ending 2.5 and 8 s apart: "Pressure equilibration for venting was not achieved
// after 999 s."; and then those first seconds lay on the straight line from the pressure before
// the expansion: 1.48483 and 1.40751 cm3 at 5 s, 1.23226 at 10 s 2.5 s apart, against 0.99982.
TEST(AnalysisReadingTimes, ABoardWhoseReadingsComeSteadilySecondsApartMeasuresAtAFixedInterval) {
    const SRun cPrompt = Analyse(
        1, ceEndByFixedInterval, [](CFakeHWPort &) {}, 20);
    ASSERT_TRUE(cPrompt.fCompleted) << ::testing::PrintToString(cPrompt.vszLog);
    const struct {
        uint32_t uiEveryMs;
        int iInterval;
        const char *cszFailure; // nullptr: completes
    } aCases[] = {
        {2000, 5, "P2 at 9 s had too few pressure readings from the instrument. Analysis canceled."},
        {2000, 10, nullptr},
        {2000, 20, nullptr},
        {2500, 5, "P2 at 9 s had too few pressure readings from the instrument. Analysis canceled."},
        {2500, 10, "P2 at 10 s had too few pressure readings from the instrument. Analysis canceled."},
        {2500, 20, nullptr},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(::testing::Message() << c.uiEveryMs << " ms apart, fixed " << c.iInterval << " s");
        const SRun r = Analyse(
            1, ceEndByFixedInterval, [&](CFakeHWPort &p) { p.ReadingsEvery(c.uiEveryMs); }, c.iInterval);
        printf("readings %u ms apart, fixed %d s: %s, %.5f cm3\n", c.uiEveryMs, c.iInterval,
               r.fCompleted ? "completed" : "not completed", r.dVolume);
        if (c.cszFailure) {
            EXPECT_FALSE(r.fCompleted);
            EXPECT_NE(std::find(r.vszLog.begin(), r.vszLog.end(), std::string("Post: ") + c.cszFailure),
                      r.vszLog.end())
                << ::testing::PrintToString(r.vszLog);
            continue;
        }
        EXPECT_TRUE(r.fCompleted) << ::testing::PrintToString(r.vszLog);
        if (c.iInterval == 20) {
            EXPECT_NEAR(r.dVolume, cPrompt.dVolume, 0.01);
        }
    }
    for (const uint32_t cuiEveryMs : {2000u, 2500u, 8000u}) {
        SCOPED_TRACE(cuiEveryMs);
        NTest::COperationRig rig;
        rig.Port().ReadingsEvery(cuiEveryMs);
        CAnalysis a(rig.Port(), rig.Status());
        try {
            const float cflP0 = a.MeasureInitialP0();
            printf("readings %u ms apart: start-up P0 %.5f psia\n", cuiEveryMs, cflP0);
            EXPECT_NEAR(cflP0, 14.7f, 0.001f);
        } catch (const error_exception &) {
            ADD_FAILURE() << "start-up P0: " << ::testing::PrintToString(NTest::LogEntries(rig.Web()));
        }
    }
}
