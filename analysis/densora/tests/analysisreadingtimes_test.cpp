// Equilibrations on a board whose readings come late, seldom or around a short silence, on the
// scripted instrument's plant and the test clock: each still ends on a full window of its own
// readings, for its own moment, and gives the prompt board's result.
#include "analysisinreach.h"
#include "hwtestsupport.h"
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
    double dRise = 0.0;              // P1 - P0 of the first cycle, psi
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
        if (i == 0)
            r.dRise = doc["p1"][i].GetDouble() - p0;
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

// The pressure after an expansion from 33.7 psia, t s after its valves: a first-order approach of
// about a second behind a quick part in the first half second (the gauge's own small volume).
double Settling(double t) { return 24.45 + 9.75 * std::exp(-1.05 * t) - 0.5 * std::exp(-20.0 * t); }

// A fixed-interval P2 on that pressure, and when it was taken after the valves; none where the
// step failed, with what was told.
struct SP2 {
    uint32_t uiMs = 0;
    std::optional<float> oflP2;
    std::vector<std::string> vszTold;
};

// The board gives a new reading at most every uiEveryMs (0: at every look), the first of the step
// uiFirstMs after the valves (at most uiEveryMs); the reading before them is 33.7 psia.
SP2 FixedIntervalP2(int iInterval, uint32_t uiEveryMs, uint32_t uiFirstMs) {
    uint32_t uiValvesAt = UINT32_MAX;
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    rig.Port().ReadingsEvery(uiEveryMs);
    rig.Port().ScriptPressure([&uiValvesAt](const CFakeHWPort &p) {
        return static_cast<float>(p.Now() < uiValvesAt ? 33.7 : Settling((p.Now() - uiValvesAt) / 1000.0));
    });
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.m_anlParam.eP1_P2_EndBy = ceEndByFixedInterval;
    SP2 r;
    try {
        // A P1 at a fixed 60 s first: the analysis learns the board's tick.
        a.m_anlParam.iIntervalTime = 60;
        a.Equilibrate(ceEquilibrateP1, false, nullptr, MarkStep(rig.Port()));
        // The reading before the valves, the next one due uiFirstMs after them.
        rig.Clock().Advance(CTimeInterval::MilliSec(uiEveryMs));
        rig.Port().GetPressureReading();
        uiValvesAt = rig.Port().Now() + uiEveryMs - uiFirstMs;
        rig.Clock().Advance(CTimeInterval::MilliSec(uiEveryMs - uiFirstMs));
        a.m_anlParam.iIntervalTime = iInterval;
        r.oflP2 = a.Equilibrate(ceEquilibrateP2, false, nullptr, a.SetStepValves(a.m_vExpansion, {}));
    } catch (const error_exception &e) {
        EXPECT_EQ(e.GetError(), ceEquilibrationFailure);
        r.vszTold = rig.ToldEntries(2);
    }
    r.uiMs = rig.Port().Now() - uiValvesAt;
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
// interval, or once the readings after a silence in its window reach as far beyond it as it is long
// (half a second at least), and the silenced cycle's ratio is the undisturbed run's within the
// spread of its two cycles (0.000002). Before, the window started
// again after the silence, P2 was taken up to 4 s later and its ratio was 0.500005 against
// 0.497812; and then, while this plant's gas still settles fast (most of it within 2 s), a silence
// early in the step was bridged by a straight line: 0.490774 (2.5 s from the expansion), 0.502205
// (4 s from 1 s), 0.498822 (2 s at 3 s). Where the window's seconds in the silence are taken from the
// line across it, that line counts only within cdPinnedPsi of the gas (in the ratio, that over P1 -
// P0); a silence from the expansion to 3.95 s, which leaves second 2 of the window nearly 2 s before
// the step's first reading, and one of 2 s at 3 s, where the gas still bends too much for the line,
// may instead fail the cycle with the clear message; so may one of 4 s across the interval, whose
// readings on either side reach over 12 s of gas that still settles, one from the expansion to
// 2.5 s (second 2 of the window before the step's first reading: nothing the readings show bounds
// the gas there) and one of 4 s from 1 s (half a second of readings before it, which could not show
// a step inside it).
TEST(AnalysisReadingTimes, AFixedIntervalP2StandsForItsIntervalAroundASilence) {
    const SRun cUndisturbed = Analyse(2, ceEndByFixedInterval, [](CFakeHWPort &) {});
    ASSERT_EQ(cUndisturbed.vdRatio.size(), 2u) << ::testing::PrintToString(cUndisturbed.vszLog);
    const double cdSpread = std::fabs(cUndisturbed.vdRatio[0] - cUndisturbed.vdRatio[1]);
    printf("undisturbed: %.6f %.6f\n", cUndisturbed.vdRatio[0], cUndisturbed.vdRatio[1]);
    const struct {
        const char *cszCase;
        uint32_t uiAfterMs; // after the expansion
        uint32_t uiSilentMs;
        bool fMayFail;
    } aCases[] = {
        {"0.5 s at the interval", 9600, 500, false},
        {"1 s inside", 8000, 1000, false},
        {"2 s across the interval", 9000, 2000, false},
        {"4 s across the interval", 8000, 4000, true},
        {"0.5 s from the expansion", 1, 500, false},
        {"2.5 s from the expansion", 1, 2500, true},
        {"3.95 s from the expansion", 1, 3950, true},
        {"4 s from 1 s", 1000, 4000, true},
        {"2 s at 3 s", 3000, 2000, true},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const SRun r = Analyse(2, ceEndByFixedInterval, [&](CFakeHWPort &p) {
            p.SilenceAfter(cszExpansion, c.uiAfterMs, c.uiSilentMs, false);
        });
        if (c.fMayFail && r.vdRatio.empty()) {
            printf("%s: failed\n", c.cszCase);
            EXPECT_NE(std::find(r.vszLog.begin(), r.vszLog.end(),
                                "Post: P2 at 10 s had too few pressure readings from the instrument. "
                                "Analysis canceled."),
                      r.vszLog.end())
                << ::testing::PrintToString(r.vszLog);
            continue;
        }
        ASSERT_EQ(r.vdRatio.size(), 2u) << ::testing::PrintToString(r.vszLog);
        printf("%s: P2 at %u ms against %u, ratio %.6f against %.6f (spread %.6f)\n", c.cszCase, r.uiP2Ms,
               cUndisturbed.uiP2Ms, r.vdRatio[0], cUndisturbed.vdRatio[0], cdSpread);
        // Taken at the interval, or once the readings after the silence reach as far beyond it as
        // it is long (a look or two later).
        EXPECT_LE(r.uiP2Ms, std::max(cUndisturbed.uiP2Ms,
                                     c.uiAfterMs + c.uiSilentMs + std::max(c.uiSilentMs, 500u) + 300u))
            << "measured later";
        EXPECT_NEAR(r.vdRatio[0], cUndisturbed.vdRatio[0],
                    std::max(cdSpread, CGridSampler::cdPinnedPsi / cUndisturbed.dRise));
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
        uint32_t uiValvesAt = UINT32_MAX;
        rig.Port().ScriptPressure([&uiValvesAt](const CFakeHWPort &p) {
            return static_cast<float>(p.Now() < uiValvesAt
                                          ? 33.7
                                          : 24.45 + 9.75 * std::exp(-0.35 * (p.Now() - uiValvesAt) / 1000.0));
        });
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.eP1_P2_EndBy = ceEndByFixedInterval;
        try {
            // A P1 at a fixed 60 s first: the analysis learns the board's tick.
            a.m_anlParam.iIntervalTime = 60;
            a.Equilibrate(ceEquilibrateP1, false, nullptr, MarkStep(rig.Port()));
            c.fcnScript(rig.Port());
            a.m_anlParam.iIntervalTime = 12;
            uiValvesAt = rig.Port().Now();
            a.Equilibrate(ceEquilibrateP2, false, nullptr, a.SetStepValves(a.m_vExpansion, {}));
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceEquilibrationFailure);
        }
        const std::string csz =
            "P2 at 12 s had too few pressure readings from the instrument. Analysis canceled.";
        EXPECT_EQ(rig.ToldEntries(2), (std::vector<std::string>{"Post: " + csz, "SampleLog: " + csz}));
        EXPECT_EQ(rig.Port().Now() - uiValvesAt, 12000u) << "measured later";
    }
}

// P2 at a fixed interval on a settling pressure (a first-order approach from the expansion), the
// step's first reading seen in the look that saw the board take the expansion or in the next one:
// the step ends at the same second after the valves, max(interval, 9), with the same value, the
// window never holding the second of the valves. Before, an interval of 1 to 8 s ended at second 8
// when the first look caught a reading and at second 9 when it did not, and the values differed:
// 24.1222 against 24.3353 psia.
TEST(AnalysisReadingTimes, AShortFixedIntervalEndsAtTheSameSecondWheneverItsFirstReadingIsSeen) {
    const struct {
        int iInterval;
        uint32_t uiEndMs;
    } aCases[] = {{1, 9000}, {5, 9000}, {8, 9000}, {9, 9000}, {10, 10000}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.iInterval);
        // Every look a reading, so the look that sees the valves taken has one; or at most one a
        // millisecond, so that look repeats the reading before and the first comes a look later.
        const SP2 cFirstLook = FixedIntervalP2(c.iInterval, 0, 0);
        const SP2 cNextLook = FixedIntervalP2(c.iInterval, 1, 1);
        ASSERT_TRUE(cFirstLook.oflP2 && cNextLook.oflP2);
        printf(
            "interval %d s: first reading in the first look %u ms, %.4f psia; in the next %u ms, %.4f psia\n",
            c.iInterval, cFirstLook.uiMs, *cFirstLook.oflP2, cNextLook.uiMs, *cNextLook.oflP2);
        // A first reading a look later leaves the valves' moment in doubt by that look: the window
        // ends as late as they may have moved, its value within what that doubt may move it.
        EXPECT_EQ(cFirstLook.uiMs, c.uiEndMs);
        EXPECT_GE(cNextLook.uiMs, c.uiEndMs);
        EXPECT_LE(cNextLook.uiMs, c.uiEndMs + 10u);
        EXPECT_NEAR(*cNextLook.oflP2, *cFirstLook.oflP2, CGridSampler::cdPinnedPsi);
    }
}

// A board whose readings come steadily 2 or 2.5 s apart (every answer about 0.9 s late), the
// step's first reading at every phase of that cadence: P2 at a fixed 5, 10 or 20 s is the prompt
// board's within cdPinnedPsi, or the cycle fails with the clear message; at 20 s, where the gas has
// settled, it measures. A failure comes once the readings after the window's gaps have come. Before,
// a second between two such readings was the straight line between
// them: 22 of the 24 values counted at 5 and 10 s were more than 0.002 psi off, up to +0.165 psi
// at 5 s and -0.089 at 10 s (2 s apart -0.048; an analysis gave 1.03700 cm3 against 0.99982).
TEST(SlowAnalysisReadingTimes, ASlowBoardsFixedIntervalP2IsThePromptBoardsOrFails) {
    for (const int ciInterval : {5, 10, 20}) {
        const SP2 cPrompt = FixedIntervalP2(ciInterval, 0, 0);
        ASSERT_TRUE(cPrompt.oflP2) << ::testing::PrintToString(cPrompt.vszTold);
        const int ciEnd = std::max(ciInterval, 9);
        const std::string csz = "P2 at " + std::to_string(ciEnd) +
                                " s had too few pressure readings from the instrument. Analysis canceled.";
        for (const uint32_t cuiEveryMs : {2000u, 2500u}) {
            int iMeasured = 0;
            for (uint32_t uiFirstMs = 250; uiFirstMs <= cuiEveryMs; uiFirstMs += 250) {
                SCOPED_TRACE(::testing::Message() << "fixed " << ciInterval << " s, readings " << cuiEveryMs
                                                  << " ms apart, the first after " << uiFirstMs << " ms");
                const SP2 r = FixedIntervalP2(ciInterval, cuiEveryMs, uiFirstMs);
                if (!r.oflP2) {
                    EXPECT_NE(ciInterval, 20) << "refused where the gas has settled";
                    EXPECT_EQ(r.vszTold, (std::vector<std::string>{"Post: " + csz, "SampleLog: " + csz}));
                    // Once the readings after the window's last gap have come: after its second's
                    // sample (the step's first reading seen at its looks 10 ms apart, the later ones
                    // at looks 100 ms apart from then), at most four readings more, as many as its
                    // fits need.
                    const uint32_t cuiFirstSeen = (uiFirstMs + 9u) / 10u * 10u;
                    uint32_t uiMade = uiFirstMs;
                    while (uiMade < static_cast<uint32_t>(ciEnd) * 1000u)
                        uiMade += cuiEveryMs;
                    const uint32_t cuiSampledAt = cuiFirstSeen + (uiMade - cuiFirstSeen + 99u) / 100u * 100u;
                    EXPECT_GE(r.uiMs, cuiSampledAt);
                    EXPECT_LE(r.uiMs, cuiSampledAt + 4u * cuiEveryMs) << "failed later than its readings";
                    continue;
                }
                ++iMeasured;
                EXPECT_NEAR(*r.oflP2, *cPrompt.oflP2, CGridSampler::cdPinnedPsi);
            }
            printf("fixed %d s, readings %u ms apart: %d phases measured\n", ciInterval, cuiEveryMs,
                   iMeasured);
        }
    }
}

// Such a board completes a whole analysis at a fixed 20 s with the prompt board's volume, and its
// start-up P0 is the room's, also with readings 8 s apart (one frame in three), across which the
// room's pressure stands still. Before, a window spanning fewer than five readings failed the cycle
// ("P1 at 9 s had too few pressure readings from the instrument.", at 20 s 2.5 s apart) and kept the
// start-up vent's last 10 s from ending 2.5 and 8 s apart: "Pressure equilibration for venting was
// not achieved after 999 s."
TEST(AnalysisReadingTimes, ABoardWhoseReadingsComeSteadilySecondsApartMeasuresAtAFixedInterval) {
    const SRun cPrompt = Analyse(
        1, ceEndByFixedInterval, [](CFakeHWPort &) {}, 20);
    ASSERT_TRUE(cPrompt.fCompleted) << ::testing::PrintToString(cPrompt.vszLog);
    for (const uint32_t cuiEveryMs : {2000u, 2500u}) {
        SCOPED_TRACE(::testing::Message() << cuiEveryMs << " ms apart");
        const SRun r = Analyse(
            1, ceEndByFixedInterval, [&](CFakeHWPort &p) { p.ReadingsEvery(cuiEveryMs); }, 20);
        printf("readings %u ms apart, fixed 20 s: %.5f cm3 against %.5f\n", cuiEveryMs, r.dVolume,
               cPrompt.dVolume);
        EXPECT_TRUE(r.fCompleted) << ::testing::PrintToString(r.vszLog);
        EXPECT_NEAR(r.dVolume, cPrompt.dVolume, 0.01);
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
