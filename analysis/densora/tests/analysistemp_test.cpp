// The temperature wait on the scripted instrument under the test clock: its limits and messages,
// the start-up wait and the wait after stability with their skips, the simulator's shortcuts and
// a target that is not a number.
#include "analysisinreach.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "statusrecorder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// The start-up stopwatch as if the instrument had started uiAgoMs before now, on the rig's clock;
// suspended (the start-up wait over) for UINT32_MAX.
void StartedAgo(NTest::COperationRig &rRig, uint32_t uiAgoMs) {
    CAnalysis::ms_startupTimer.Reset();
    if (uiAgoMs == UINT32_MAX) {
        CAnalysis::ms_startupTimer.Suspend();
        return;
    }
    rRig.Clock().Advance(CTimeInterval(uiAgoMs));
}

bool WaitingSkip(NTest::COperationRig &rRig) { return rRig.Status().GetStatus().fIsWaitingSkip; }

} // namespace

// Not stable in time: the limits by the distance to the target, the warning once half-way, the
// failure with the target.
TEST(AnalysisTempWait, NotStableInTime) {
    const struct {
        float flTarget;
        const char *cszTarget;
        const char *cszShown;
        size_t uiPasses;
        const char *cszWarning;
    } aCases[] = {
        {32.0f, "32", "32.00 °C", 7200,
         "Unable to achieve stable temperature after 60 min. Waiting for up to 60 more min."},
        {8.0f, "8", "8.00 °C", 7200,
         "Unable to achieve stable temperature after 60 min. Waiting for up to 60 more min."},
        {30.0f, "30", "30.00 °C", 5400,
         "Unable to achieve stable temperature after 45 min. Waiting for up to 45 more min."},
        {20.5f, "20.5", "20.50 °C", 5400,
         "Unable to achieve stable temperature after 45 min. Waiting for up to 45 more min."},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.flTarget);
        NTest::COperationRig rig;
        StartedAgo(rig, UINT32_MAX);
        rig.Port().SetStableAfter(CTimeInterval::Hour(3u));
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.fDoPrePurges = false;
        try {
            a.SetTempAndWaitForStable(c.flTarget, CTimeInterval());
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceTemperatureFailure);
        }
        const std::vector<std::string> vsz = NTest::WaitForLogEntries(rig.Web(), 4);
        ASSERT_EQ(vsz.size(), 4u);
        EXPECT_EQ(vsz[0], std::string("Post: ") + c.cszWarning);
        EXPECT_EQ(vsz[1], std::string("SampleLog: ") + c.cszWarning);
        const std::string szFailure =
            std::string("Unable to achieve stable temperature at ") + c.cszShown + ". Analysis canceled.";
        EXPECT_EQ(vsz[2], "Post: " + szFailure);
        EXPECT_EQ(vsz[3], "SampleLog: " + szFailure);
        EXPECT_EQ(rig.Port().Calls("IsTemperatureStable").size(), c.uiPasses);
        EXPECT_EQ(rig.Port().Calls("SetTempTarget"),
                  std::vector<std::string>{std::string("SetTempTarget ") + c.cszTarget});
        EXPECT_FALSE(WaitingSkip(rig));
    }
}

// Stable after 3 s: the pass that first reports it ends the wait (its pre-purge check and its 1 s
// wait still run); the stabilized temperature is logged.
TEST(AnalysisTempWait, StableEndsTheWaitWithThatPass) {
    NTest::COperationRig rig;
    StartedAgo(rig, UINT32_MAX);
    rig.Port().SetStableAfter(CTimeInterval(3000u));
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    const uint64_t uiStart = rig.Clock().Now();
    a.SetTempAndWaitForStable(25.0f, CTimeInterval());
    EXPECT_EQ(rig.Port().Calls("IsTemperatureStable"),
              (std::vector<std::string>{"IsTemperatureStable false", "IsTemperatureStable false",
                                        "IsTemperatureStable false", "IsTemperatureStable true"}));
    EXPECT_EQ(rig.Clock().Now() - uiStart, 4000u);
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 1),
              std::vector<std::string>{"action 0: Temperature stabilized at 25.00 °C."});
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "Waiting for stable temperature for 0:03 min:sec. ");
}

// The start-up wait: the rest of 30 min since start-up, skippable (a skip leaves the stopwatch
// running); from 30 min on the stopwatch is suspended and nothing waits. Then the wait after
// stability, skippable too. Slow: a case steps the test clock through up to 20 minutes.
TEST(SlowAnalysisTempWait, StartupWaitAndWaitAfterStable) {
    const struct {
        const char *cszCase;
        uint32_t uiStartedAgoMs;
        uint32_t uiAfterStableMs;
        uint32_t uiSkipAtMs; // of the wait's clock, after stability; 0: no skip
        uint64_t uiWaitedMs; // after stability
        std::vector<std::string> vszEntries;
        bool fSuspendedAfter;
    } aCases[] = {
        // The stability wait's one pass took 1 s of the start-up time.
        {"10 min after start-up", 600000, 0, 0, 1199000, {}, false},
        {"31 min after start-up", 1860000, 0, 0, 0, {}, true},
        {"suspended", UINT32_MAX, 0, 0, 0, {}, true},
        {"start-up wait skipped",
         600000,
         0,
         60000,
         60000,
         {"Post: 30 min startup wait skipped.", "SampleLog: 30 min startup wait skipped."},
         false},
        {"after stable, suspended", UINT32_MAX, 900000, 0, 900000, {}, true},
        {"after stable, skipped",
         UINT32_MAX,
         900000,
         30000,
         30000,
         {"Post: 15 min wait skipped.", "SampleLog: 15 min wait skipped."},
         true},
        {"both", 1200000, 300000, 0, 899000, {}, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        StartedAgo(rig, c.uiStartedAgoMs);
        rig.Port().SetStableAfter(CTimeInterval());
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.fDoPrePurges = false;
        NTest::CStatusRecorder statuses(rig);
        uint64_t uiStableAt = 0;
        bool fSkipSeen = false;
        statuses.OnPass([&] {
            const std::string sz = StatusText(rig.Status().GetStatus());
            if (uiStableAt == 0 && sz.rfind("Waiting for stability for", 0) == 0)
                uiStableAt = rig.Clock().Now() - 10;
            if (uiStableAt == 0)
                return;
            fSkipSeen = fSkipSeen || WaitingSkip(rig);
            if (c.uiSkipAtMs && rig.Clock().Now() - uiStableAt >= c.uiSkipAtMs)
                rig.Status().GetData().fIsWaitingSkip = false; // as the skip request does
        });
        a.SetTempAndWaitForStable(20.0f, CTimeInterval(c.uiAfterStableMs));
        const uint64_t uiEnd = rig.Clock().Now();
        if (c.uiWaitedMs == 0) {
            EXPECT_EQ(uiStableAt, 0u);
        } else {
            EXPECT_NEAR(static_cast<double>(uiEnd - uiStableAt), static_cast<double>(c.uiWaitedMs), 20.0);
            EXPECT_TRUE(fSkipSeen);
        }
        std::vector<std::string> vszEntries = NTest::LogEntries(rig.Web());
        ASSERT_FALSE(vszEntries.empty());
        EXPECT_EQ(vszEntries[0].rfind("action 0: Temperature stabilized at", 0), 0u);
        EXPECT_EQ(std::vector<std::string>(vszEntries.begin() + 1, vszEntries.end()), c.vszEntries);
        EXPECT_EQ(CAnalysis::ms_startupTimer.IsSuspended(), c.fSuspendedAfter);
        EXPECT_FALSE(WaitingSkip(rig));
    }
    // The statuses count down the whole seconds still to wait: 2 s after a stability wait of 1 s.
    NTest::COperationRig rig;
    StartedAgo(rig, 1800000 - 3000);
    rig.Port().SetStableAfter(CTimeInterval());
    NTest::CStatusRecorder statuses(rig);
    CAnalysis(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status())
        .SetTempAndWaitForStable(20.0f, CTimeInterval());
    EXPECT_EQ(statuses.Texts("Waiting for stability"),
              (std::vector<std::string>{"Waiting for stability for 0:02 min:sec. ",
                                        "Waiting for stability for 0:01 min:sec. ",
                                        "Waiting for stability for 0:00 min:sec. "}));
}

// Temperature control not allowed: control off if it runs, a warning, no wait.
TEST(AnalysisTempWait, ControlNotAllowed) {
    for (bool fActive : {true, false}) {
        SCOPED_TRACE(fActive);
        NTest::COperationRig rig;
        StartedAgo(rig, 0);
        rig.Port().State().fAllowTempCtrl = false;
        rig.Port().State().fIsTempControlActive = fActive;
        const uint64_t uiStart = rig.Clock().Now();
        CAnalysis(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status())
            .SetTempAndWaitForStable(25.0f, CTimeInterval(900000u));
        EXPECT_EQ(rig.Port().Calls("SetTemp"),
                  fActive ? std::vector<std::string>{"SetTempControl 0 0"} : std::vector<std::string>{});
        EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 1),
                  std::vector<std::string>{"Post: Warning: temperature control is disabled."});
        EXPECT_EQ(rig.Clock().Now(), uiStart);
    }
}

// On the simulator: stable on the second pass, one pass of each later wait, and the stability
// flag of the hardware is not asked.
TEST(AnalysisTempWait, SimulatorPasses) {
    NTest::COperationRig rig;
    StartedAgo(rig, 0);
    rig.Port().SetSimulated(true);
    rig.Port().SetStableAfter(CTimeInterval::Hour(3u));
    const uint64_t uiStart = rig.Clock().Now();
    CAnalysis(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status())
        .SetTempAndWaitForStable(25.0f, CTimeInterval(900000u));
    EXPECT_EQ(rig.Clock().Now() - uiStart, 4000u);
    EXPECT_TRUE(rig.Port().Calls("IsTemperatureStable").empty());
    EXPECT_FALSE(CAnalysis::ms_startupTimer.IsSuspended());
    EXPECT_EQ(NTest::LogEntries(rig.Web()).size(), 1u);
}

// A target that is not finite fails at once and commands nothing.
TEST(AnalysisTempWait, TargetNotFinite) {
    for (float fl : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(fl);
        NTest::COperationRig rig;
        try {
            CAnalysis(ceCalibration, SAnalysisParameters(), rig.Port(), rig.Status())
                .SetTempAndWaitForStable(fl, CTimeInterval());
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceTemperatureFailure);
        }
        EXPECT_TRUE(rig.Port().Calls().empty());
        const std::vector<std::string> vsz = NTest::WaitForLogEntries(rig.Web(), 2);
        ASSERT_EQ(vsz.size(), 2u);
        EXPECT_EQ(vsz[0].rfind("Post: Unable to achieve stable temperature at ", 0), 0u);
        EXPECT_EQ(vsz[0].substr(vsz[0].size() - 23), ". Calibration canceled.");
    }
}

// A cancel in a pre-purge of the start-up wait: the pre-purges log their end and the skip flag is
// down again.
TEST(AnalysisTempWait, CancelDuringAPrePurge) {
    NTest::COperationRig rig;
    StartedAgo(rig, 0);
    rig.Port().SetLastP0(14.7f);
    rig.Port().SetStableAfter(CTimeInterval(10000u));
    rig.CancelAt(125000);
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.m_anlParam.fDoPrePurges = true;
    EXPECT_THROW(a.SetTempAndWaitForStable(20.0f, CTimeInterval()), cancel_exception);
    const std::vector<std::string> vsz = NTest::WaitForLogEntries(rig.Web(), 3);
    ASSERT_EQ(vsz.size(), 3u);
    EXPECT_EQ(vsz[1], "action 0: Pre-purges started.");
    EXPECT_EQ(vsz[2], "action 0: Pre-purges finished.");
    EXPECT_EQ(StatusText(rig.Status().GetStatus()).rfind("Waiting for stability. ", 0), 0u);
    EXPECT_FALSE(WaitingSkip(rig));
}
