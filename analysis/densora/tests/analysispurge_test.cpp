// Purges, reference purges, the evacuation preparation and the pre-purges of a temperature wait,
// on the scripted instrument under the test clock.
#include "analysisinreach.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "operations/prepurge.h"
#include "statusrecorder.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// Evacuation steps end at once, fills reach their target at once; elsewhere the reading is
// avflAfter[n], n the evacuation steps begun so far (the last repeats): the pressure after the
// n-th expansion.
void EvacuateTo(CFakeHWPort &rPort, std::vector<float> vflAfter) {
    struct SState {
        std::vector<float> vfl;
        size_t n = 0;
        bool fInEvac = false;
    };
    auto p = std::make_shared<SState>();
    p->vfl = std::move(vflAfter);
    rPort.ScriptPressure([p](const CFakeHWPort &c) {
        if (c.Step() == CFakeHWPort::ceEvacStep) {
            if (!p->fInEvac)
                ++p->n;
            p->fInEvac = true;
            return c.StepLimit();
        }
        p->fInEvac = false;
        if (c.Step() == CFakeHWPort::cePressureStep)
            return c.StepLimit();
        return p->vfl[std::min(p->n, p->vfl.size() - 1)];
    });
}

std::vector<std::string> EvacTargets(const CFakeHWPort &cPort) {
    std::vector<std::string> v;
    for (const std::string &csz : cPort.Calls("SetValvesAndWaitEvac "))
        v.push_back(csz.substr(csz.find("} ") + 2, csz.rfind(" {") - csz.find("} ") - 2));
    return v;
}

} // namespace

// The pump-down steps: 7.5 psi below the pressure after the last expansion, never below the
// variant's floor (+0.2 margin), until an expansion leaves at most the variant's end pressure less
// the margin; then the final evacuation and the refill above P0. Targets are single-precision
// sums (14.7 - 7.5 + 0.2 is 7.3999996).
TEST(AnalysisVacPrep, StepTargetsFinalEvacuationAndRefill) {
    const struct {
        const char *cszCase;
        bool f100cm3;
        bool fDoInitialWait;
        int iVacuumWaitTime;
        std::vector<float> vflAfter;
        std::vector<std::string> vszTargets;
        const char *cszFinal;
        const char *cszRefill;
    } aCases[] = {
        {"10 cm3",
         false,
         false,
         7,
         {14.7f, 9.0f, 5.0f, 3.9f, 3.8f},
         {"7.3999996", "1.7", "1.2", "1.2"},
         "120000",
         "15.7"},
        {"10 cm3, long final evacuation", false, true, 7, {14.7f, 3.0f}, {"7.3999996"}, "420000", "15.7"},
        {"100 cm3", true, false, 0, {14.7f, 9.0f, 5.8f}, {"7.3999996", "2.2"}, "120000", "17.7"},
        {"100 cm3, one step more",
         true,
         false,
         0,
         {14.7f, 9.0f, 5.81f, 5.8f},
         {"7.3999996", "2.2", "2.2"},
         "120000",
         "17.7"},
        {"below the end already", false, false, 0, {3.0f}, {"1.2"}, "120000", "15.7"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        rig.Port().State().fIs100cm3 = c.f100cm3;
        EvacuateTo(rig.Port(), c.vflAfter);
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.iVacuumWaitTime = c.iVacuumWaitTime;
        a.VacPrep(c.fDoInitialWait);
        EXPECT_EQ(EvacTargets(rig.Port()), c.vszTargets);
        EXPECT_EQ(
            rig.Port().Calls("SetValvesAndWaitTime {reference, expansion, vacuum}"),
            std::vector<std::string>{std::string("SetValvesAndWaitTime {reference, expansion, vacuum} ") +
                                     c.cszFinal + " {reference, expansion}"});
        EXPECT_EQ(
            rig.Port().Calls("SetValvesAndWaitPressure"),
            std::vector<std::string>{std::string("SetValvesAndWaitPressure {inlet, sample, reference} ") +
                                     c.cszRefill + " {sample, reference}"});
        EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{}");
    }
}

// A reading that is not a number is a hardware fault: the preparation fails at once, with its
// message, before the final evacuation.
TEST(AnalysisVacPrep, AReadingThatIsNotANumberFailsIt) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    EvacuateTo(rig.Port(), {NAN});
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    try {
        a.VacPrep(false);
        ADD_FAILURE() << "the preparation ended";
    } catch (const error_exception &e) {
        EXPECT_EQ(e.GetError(), ceOverrange);
    }
    EXPECT_TRUE(rig.Port().Calls("SetValvesAndWaitTime {reference, expansion, vacuum}").empty());
    EXPECT_EQ(rig.Port().ValveTrace().back(), NTest::cszAllValvesClosed)
        << "the vacuum closed before it is told";
    EXPECT_EQ(rig.ToldEntries(2),
              (std::vector<std::string>{"Post: Pressure reading is not a number. Analysis canceled.",
                                        "SampleLog: Pressure reading is not a number. Analysis canceled."}));
}

// One step in the order of its valve commands: the transducer to the reference side, pumping the
// reference side, both chambers equalising for 5 s.
TEST(AnalysisVacPrep, StepValveOrder) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    EvacuateTo(rig.Port(), {3.0f});
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.VacPrep(false);
    const std::vector<std::string> v = rig.Port().ValveTrace();
    ASSERT_GE(v.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 7),
              (std::vector<std::string>{
                  "SetValves open {reference} close {expansion}",
                  "SetValvesAndWaitEvac {reference, vacuum} 1.2 {reference}", "step ended {reference}",
                  "SetValvesAndWaitTime {reference, expansion} 5000 {reference, expansion}",
                  "step ended {reference, expansion}",
                  "SetValvesAndWaitTime {reference, expansion, vacuum} 120000 {reference, "
                  "expansion}",
                  "step ended {reference, expansion}"}));
}

// On the plant itself (vacuum 0, gas 36.75 psia): a few steps well within 600 s; the refill ends
// when the transducer reads P0 + 1, and the chambers, which lag behind it, settle near P0.
TEST(AnalysisVacPrep, OnThePlant) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.VacPrep(false);
    EXPECT_GE(EvacTargets(rig.Port()).size(), 2u);
    EXPECT_NEAR(rig.Port().PlantPressure(), 14.7f, 0.5f);
    EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{}");
}

// The steps may take 600 s in all; the final evacuation is not timed.
TEST(AnalysisVacPrep, MaximumEvacuationTime) {
    {
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        rig.Port().SetStepsNeverEnd(true);
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        try {
            a.VacPrep(false);
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceVacPrepFailure);
        }
        const std::string sz = "Maximum evacuation time (600 s) exceeded. Analysis canceled.";
        EXPECT_EQ(rig.Port().ValveTrace().back(), NTest::cszAllValvesClosed)
            << "the vacuum closed before it is told";
        EXPECT_EQ(rig.ToldEntries(2), (std::vector<std::string>{"Post: " + sz, "SampleLog: " + sz}));
        EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitEvac").size(), 1u);
    }
    {
        // Each evacuation step takes 250 s: the third step passes 600 s in all.
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        auto puiStart = std::make_shared<uint32_t>(UINT32_MAX);
        rig.Port().ScriptPressure([puiStart](const CFakeHWPort &c) {
            if (c.Step() != CFakeHWPort::ceEvacStep) {
                *puiStart = UINT32_MAX;
                return 14.0f;
            }
            if (*puiStart == UINT32_MAX)
                *puiStart = c.Now();
            return c.Now() - *puiStart >= 250000 ? c.StepLimit() : 14.0f;
        });
        CAnalysis a(ceCalibration, SAnalysisParameters(), rig.Port(), rig.Status());
        EXPECT_THROW(a.VacPrep(false), error_exception);
        EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitEvac").size(), 3u);
        EXPECT_EQ(rig.ToldEntries(1).at(0),
                  "Post: Maximum evacuation time (600 s) exceeded. Calibration canceled.");
    }
    {
        // A long final evacuation of 15 min runs to its end.
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        EvacuateTo(rig.Port(), {3.0f});
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.iVacuumWaitTime = 15;
        a.VacPrep(true);
        EXPECT_EQ(StatusText(rig.Status().GetStatus()).substr(0, 10), "Filling to");
        EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
    }
}

// The user's minutes of the long final evacuation, held to what an interval holds.
TEST(AnalysisVacPrep, LongFinalEvacuationOfTooManyMinutes) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    EvacuateTo(rig.Port(), {3.0f});
    rig.CancelAt(100000);
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.m_anlParam.iVacuumWaitTime = INT_MAX;
    EXPECT_THROW(a.VacPrep(true), cancel_exception);
    EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitTime {reference, expansion, vacuum}"),
              std::vector<std::string>{
                  "SetValvesAndWaitTime {reference, expansion, vacuum} 2147483647 {reference, expansion}"});
}

// A purge: the purge fill by the fill direction, then venting until the pressure settles, then all
// valves closed.
TEST(AnalysisPurge, PurgeFillsVentsAndCloses) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.m_anlParam.flPurgeFillPressureGauge = 5.0f;
    a.Purge([] { return CStr("Purge 1 of 2. "); }, false);
    const std::vector<std::string> v = rig.Port().ValveTrace();
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[0], "SetValvesAndWaitPressure {inlet, sample} 19.7 {sample}");
    EXPECT_EQ(v[v.size() - 2], "SetValves open {sample, expansion, vent} close {inlet, reference, vacuum}");
    EXPECT_EQ(v.back(), "SetValves open {} close {sample, reference, expansion, inlet, vacuum, vent}");
    EXPECT_NEAR(rig.Port().PlantPressure(), 14.7f, 0.1f);
    EXPECT_EQ(StatusText(rig.Status().GetStatus()).substr(0, 34), "Purge 1 of 2. Venting and equilibr");
}

// Reference purges: a fill still running at 20 s ends without a message; the reference chamber
// vents for 3 s, counted up in the status ("%d s." counted down behind a prefix); the counters
// show i of 4, then 4 of 4.
TEST(AnalysisPurge, ReferenceChamberPurges) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    rig.Port().ScriptPressure([](const CFakeHWPort &c) {
        return c.Step() == CFakeHWPort::cePressureStep ? 20.0f : 15.0f; // the fill never arrives
    });
    NTest::CStatusRecorder statuses(rig);
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.StartRun(0);
    a.ReferenceChamberPurges();
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
    const std::vector<std::string> v = rig.Port().ValveTrace();
    const std::vector<std::string> vszOne = {"SetValvesAndWaitPressure {inlet, reference} 34.2 {reference}",
                                             "CancelSetValvesAndWait",
                                             "SetValvesAndWaitTime {reference} 1000 {reference}",
                                             "step ended {reference}",
                                             "SetValvesAndWaitTime {reference, vent} 3000 {}",
                                             "step ended {}"};
    ASSERT_EQ(v.size(), 4 * vszOne.size());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i], vszOne[i % vszOne.size()]) << i;
    // The short fill's watch ended after 20 s.
    for (const CFakeHWPort::SCall &c : rig.Port().Trace())
        if (c.szText == "CancelSetValvesAndWait") {
            EXPECT_GE(c.uiMs, 20000u);
            EXPECT_LE(c.uiMs, 20200u);
            break;
        }
    EXPECT_EQ(statuses.Texts("Venting"),
              (std::vector<std::string>{
                  "Venting for 0 of 3 s.", "Venting for 1 of 3 s.", "Venting for 2 of 3 s.",
                  "Venting for 0 of 3 s.", "Venting for 1 of 3 s.", "Venting for 2 of 3 s.",
                  "Venting for 0 of 3 s.", "Venting for 1 of 3 s.", "Venting for 2 of 3 s.",
                  "Venting for 0 of 3 s.", "Venting for 1 of 3 s.", "Venting for 2 of 3 s."}));
    const SStatus s = rig.Status().GetStatus();
    EXPECT_EQ(s.iRefPurge, 4);
    EXPECT_EQ(s.iRefPurgeNum, 4);

    // Behind a prefix the seconds count down.
    NTest::COperationRig rig2;
    rig2.Port().SetLastP0(14.7f);
    NTest::CStatusRecorder statuses2(rig2);
    CAnalysis(ceAnalysis, SAnalysisParameters(), rig2.Port(), rig2.Status())
        .Purge([] { return CStr("Ref. "); }, true);
    EXPECT_EQ(statuses2.Texts("Ref. Venting"),
              (std::vector<std::string>{"Ref. Venting for 3 s.", "Ref. Venting for 2 s.",
                                        "Ref. Venting for 1 s."}));
}

// The counters of each reference purge: i of 4 while it runs.
TEST(AnalysisPurge, ReferencePurgeCounters) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    std::vector<std::pair<int, int>> v;
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.StartRun(0);
    rig.Port().ScriptPressure([&](const CFakeHWPort &c) {
        if (c.Step() == CFakeHWPort::ceTimeStep && c.Valves()[ceVentValve]) {
            const SStatus s = rig.Status().GetStatus();
            if (v.empty() || v.back() != std::make_pair(s.iRefPurge, s.iRefPurgeNum))
                v.emplace_back(s.iRefPurge, s.iRefPurgeNum);
        }
        return c.Step() == CFakeHWPort::cePressureStep ? c.StepLimit() : 15.0f;
    });
    a.ReferenceChamberPurges();
    EXPECT_EQ(v, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
}

// Pre-purges in a wait of 250 s: at 120 s and 240 s (each purge's own time included), none when
// off; the end is logged also when a cancel unwinds the wait.
TEST(AnalysisPrePurge, PurgesEveryTwoMinutes) {
    for (bool fOn : {true, false}) {
        SCOPED_TRACE(fOn);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        std::vector<uint32_t> vuiPurgeMs;
        {
            CTimeTimer timer;
            CPrePurge prePurge(fOn, timer, a);
            while (timer.Elapsed() < CTimeInterval(250000u)) {
                const size_t n = rig.Port().Calls("SetValvesAndWaitPressure").size();
                const uint32_t uiMs = timer.Elapsed().MilliSeconds();
                prePurge.DoPurge(nullptr);
                if (rig.Port().Calls("SetValvesAndWaitPressure").size() != n)
                    vuiPurgeMs.push_back(uiMs);
                rig.Status().Wait().WaitTime(CTimeInterval::MilliSec(1000u));
            }
        }
        if (fOn) {
            ASSERT_EQ(vuiPurgeMs.size(), 2u);
            EXPECT_EQ(vuiPurgeMs[0], 120000u);
            EXPECT_GE(vuiPurgeMs[1], 240000u); // the next whole second of the loop
            EXPECT_LT(vuiPurgeMs[1], 241000u);
            EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
                      (std::vector<std::string>{"action 0: Pre-purges started.",
                                                "action 0: Pre-purges finished."}));
        } else {
            EXPECT_TRUE(vuiPurgeMs.empty());
            EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
        }
    }
    // A cancel during the first purge.
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    rig.CancelAt(121000);
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    try {
        CTimeTimer timer;
        CPrePurge prePurge(true, timer, a);
        for (;;) {
            prePurge.DoPurge(nullptr);
            rig.Status().Wait().WaitTime(CTimeInterval::MilliSec(1000u));
        }
    } catch (const cancel_exception &) {
    }
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
              (std::vector<std::string>{"action 0: Pre-purges started.", "action 0: Pre-purges finished."}));
}
