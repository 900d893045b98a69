// Filling and the overrange guard on the scripted instrument, on the test clock: the top-up tries,
// the fill time-outs with their messages, and a cancel that arrives while a fill is watched.
#include "analysisinreach.h"
#include "base/jsonhelpers.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// Each fill reaches its target at once; after try i the chamber settles at avflSettled[i - 1] (the
// last repeats).
void SettleAt(CFakeHWPort &rPort, std::vector<float> vflSettled) {
    rPort.ScriptPressure([v = std::move(vflSettled)](const CFakeHWPort &c) {
        if (c.Step() == CFakeHWPort::cePressureStep)
            return c.StepLimit();
        return v[std::min(static_cast<size_t>(std::max(c.PressureSteps(), 1)), v.size()) - 1];
    });
}

// The fake's time at the first call of that text.
uint32_t TimeOf(const CFakeHWPort &cPort, const std::string &cszCall) {
    for (const CFakeHWPort::SCall &c : cPort.Trace())
        if (c.szText == cszCall)
            return c.uiMs;
    ADD_FAILURE() << "no call " << cszCall;
    return 0;
}

// The log entries once the stand-in has n of them.
std::vector<std::string> Entries(NTest::COperationRig &cRig, size_t n) {
    return NTest::WaitForLogEntries(cRig.Web(), n);
}

// The post ids of the stand-in's log entries, in order.
std::vector<int> PostIDs(NTest::COperationRig &rRig) {
    std::vector<int> v;
    for (const std::string &csz : rRig.Web().Requests()) {
        const rapidjson::Document doc = ParseJson(csz);
        if (std::string(doc["path"].GetString()).find("/add_log_entry/") != std::string::npos)
            v.push_back(ParseJson(doc["body"].GetString())["post_id"].GetInt());
    }
    return v;
}

} // namespace

// A P1 fill tops up while it settles more than 0.2 psi short: the first new target is limited by
// what the regulator can give (last P0 + 22), later ones by 36.2 psia; none is below the target.
TEST(AnalysisFill, TopUpTriesAndTheirTargets) {
    // First-try targets as the object computes them in single precision (computed once with
    // /usr/bin/python3 and numpy.float32: d = settled - 34.2, m = -d / (36.7 - 34.2),
    // (34.2 + m * 36.7) / (m + 1)).
    const struct {
        const char *cszCase;
        float flTarget;
        std::vector<float> vflSettled;
        std::vector<std::string> vszTargets;
    } aCases[] = {
        {"0.1 short", 34.2f, {34.1f}, {"34.2"}},
        {"0.15 short", 34.2f, {34.05f}, {"34.2"}},
        {"0.5 short", 34.2f, {33.7f, 34.1f}, {"34.2", "34.616665"}},
        {"never", 34.2f, {30.0f}, {"34.2", "35.767166", "36.2", "36.2", "36.2", "36.2", "36.2"}},
        {"above the highest top-up",
         36.5f,
         {36.0f},
         {"36.5", "36.5", "36.5", "36.5", "36.5", "36.5", "36.5"}},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        SettleAt(rig.Port(), c.vflSettled);
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.Fill(c.flTarget, ceFillAndTopUp, nullptr);
        std::vector<std::string> vszExpected;
        for (const std::string &csz : c.vszTargets)
            vszExpected.push_back("SetValvesAndWaitPressure {inlet, sample} " + csz + " {sample}");
        EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitPressure"), vszExpected);
        // A settle after every fill but the seventh.
        EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitTime").size(), std::min<size_t>(vszExpected.size(), 6));
        for (const std::string &csz : rig.Port().Calls("SetValvesAndWaitTime"))
            EXPECT_EQ(csz, "SetValvesAndWaitTime {sample} 1000 {sample}");
        EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{sample}");
        // The status shows the fill's own pressure, whatever the try's target.
        const std::string szStatus = StatusText(rig.Status().GetStatus());
        EXPECT_EQ(szStatus.substr(0, szStatus.rfind(" for ")),
                  c.flTarget == 34.2f ? "Filling to 19.500 psig" : "Filling to 21.800 psig");
    }
}

// Single-try fills end with their post-fill valves and no settle; the fill status shows the gauge
// target and the seconds of the fill.
TEST(AnalysisFill, SingleTryFillsEndWithTheirPostValves) {
    const struct {
        EFillType eType;
        NPyc::NP1P2P0::EFillDirection eDirection;
        const char *cszStep;
    } aCases[] = {
        {ceFillPurge, NPyc::NP1P2P0::ceFillSample, "{inlet, sample} 20 {sample}"},
        {ceFillPurge, NPyc::NP1P2P0::ceFillReference, "{inlet, reference, expansion} 20 {expansion}"},
        {ceFillRef, NPyc::NP1P2P0::ceFillSample, "{inlet, reference} 20 {reference}"},
        {ceFillRefShort, NPyc::NP1P2P0::ceFillSample, "{inlet, reference} 20 {reference}"},
        {ceFillSampVentRef, NPyc::NP1P2P0::ceFillSample, "{inlet, sample, vent} 20 {sample, vent}"},
        {ceFillBoth, NPyc::NP1P2P0::ceFillSample, "{inlet, sample, reference} 20 {sample, reference}"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszStep);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.5f);
        SettleAt(rig.Port(), {17.0f});
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.eFillDirection = c.eDirection;
        a.UpdateValveSets();
        a.Fill(20.0f, c.eType, [] { return CStr("Purge 3 of 10. "); });
        EXPECT_EQ(rig.Port().Calls("SetValvesAndWait"),
                  std::vector<std::string>{std::string("SetValvesAndWaitPressure ") + c.cszStep});
        EXPECT_EQ(StatusText(rig.Status().GetStatus()), "Purge 3 of 10. Filling to 5.500 psig for 0 s.");
    }
    // An unknown fill type moves nothing.
    NTest::COperationRig rig;
    CAnalysis(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status())
        .Fill(20.0f, static_cast<EFillType>(6), nullptr);
    EXPECT_TRUE(rig.Port().ValveTrace().empty());
}

// A fill that does not end within 300 s: at 95 % of its rise or more it ends with a warning posted
// once per operation; below, the operation fails, with a hint at the vent when the last P0 is high.
TEST(AnalysisFill, FillTimeOuts) {
    {
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        rig.Port().ScriptPressures({33.42f}); // 96 % of the rise to 34.2
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.Fill(34.2f, ceFillAndTopUp, nullptr);
        const std::string szWarning =
            "Warning: Could only achieve pressure of 33.420 psia when trying to reach "
            "34.200 psia.";
        EXPECT_EQ(Entries(rig, 2),
                  (std::vector<std::string>{"PostOnce: " + szWarning, "SampleLog: " + szWarning}));
        // The watch ended after 300 s: the step was canceled and the fill settled.
        EXPECT_EQ(TimeOf(rig.Port(), "CancelSetValvesAndWait"), 300100u);
        EXPECT_EQ(rig.Port().ValveTrace().back(), "step ended {sample}");
        EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitPressure").size(), 1u);

        // The same operation posts the warning under the same id; the next operation under its own.
        a.Fill(34.2f, ceFillAndTopUp, nullptr);
        CAnalysis(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status())
            .Fill(34.2f, ceFillPurge, nullptr);
        ASSERT_EQ(Entries(rig, 6).size(), 6u);
        const std::vector<int> viIDs = PostIDs(rig);
        EXPECT_EQ(viIDs[0], viIDs[2]);
        EXPECT_NE(viIDs[0], viIDs[4]);
    }
    const struct {
        float flLastP0;
        float flTarget;
        float flReached; // 90 % of the rise
        std::vector<std::string> vszEntries;
    } aCases[] = {
        {14.7f,
         34.2f,
         32.25f,
         {"Post: Maximum fill time (300 s) exceeded. Analysis canceled.",
          "SampleLog: Maximum fill time (300 s) exceeded. Analysis canceled."}},
        {16.5f,
         36.0f,
         34.05f,
         {"Post: Maximum fill time (300 s) exceeded. Analysis canceled.",
          "SampleLog: Maximum fill time (300 s) exceeded. Analysis canceled.",
          "Post: Last measured atmospheric pressure is 16.500 psia. Possible vent valve failure or vent "
          "blockage.",
          "SampleLog: Last measured atmospheric pressure is 16.500 psia. Possible vent valve failure or vent "
          "blockage."}},
    };
    for (const auto &c : aCases) {
        NTest::COperationRig rig;
        rig.Port().SetLastP0(c.flLastP0);
        rig.Port().ScriptPressures({c.flReached});
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        try {
            a.Fill(c.flTarget, ceFillAndTopUp, nullptr);
            ADD_FAILURE() << "the fill did not fail";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceFillFailure);
        }
        // The fill is stopped and every valve closed before its end tells why.
        const std::vector<std::string> v = rig.Port().ValveTrace();
        EXPECT_EQ(std::vector<std::string>(v.end() - 2, v.end()),
                  (std::vector<std::string>{"CancelSetValvesAndWait", NTest::cszAllValvesClosed}));
        EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
        EXPECT_EQ(rig.ToldEntries(c.vszEntries.size()), c.vszEntries);
    }
}

// A short reference fill ends quietly after 20 s.
TEST(AnalysisFill, ShortReferenceFillEndsAfterTwentySeconds) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    rig.Port().ScriptPressures({15.0f});
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.Fill(34.2f, ceFillRefShort, nullptr);
    EXPECT_EQ(rig.Port().ValveTrace(),
              (std::vector<std::string>{
                  "SetValvesAndWaitPressure {inlet, reference} 34.2 {reference}", "CancelSetValvesAndWait",
                  "SetValvesAndWaitTime {reference} 1000 {reference}", "step ended {reference}"}));
    EXPECT_EQ(TimeOf(rig.Port(), "CancelSetValvesAndWait"), 20100u);
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
}

// Three readings in a row above 36.7 psia fail the operation; a reading at or below resets the
// count, also across steps.
TEST(AnalysisFill, OverrangeNeedsThreeReadingsInARow) {
    const struct {
        const char *cszCase;
        std::vector<float> vflReadings;
        bool fOverrange;
    } aCases[] = {
        {"interrupted", {36.8f, 36.9f, 36.0f, 36.8f, 36.9f, 30.0f}, false},
        {"36.7 is in range", {36.8f, 36.7f, 36.8f, 36.8f, 30.0f}, false},
        {"three above", {30.0f, 36.8f, 36.9f, 37.5f, 30.0f}, true},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().ScriptPressures(c.vflReadings);
        CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        try {
            a.Equilibrate(ceEquilibrateP1, false, nullptr);
            EXPECT_FALSE(c.fOverrange);
        } catch (const error_exception &e) {
            EXPECT_TRUE(c.fOverrange);
            EXPECT_EQ(e.GetError(), ceOverrange);
            EXPECT_EQ(rig.ToldEntries(2),
                      (std::vector<std::string>{
                          "Post: Pressure overrange (37.500 psia) detected. Analysis canceled.",
                          "SampleLog: Pressure overrange (37.500 psia) detected. Analysis "
                          "canceled."}));
            EXPECT_EQ(rig.Port().Readings(), 4u);
        }
        EXPECT_FALSE(rig.Port().IsSmoothChannel());
    }
}

// A reading that is not a number is a hardware fault, as an overrange is: the equilibration that
// reads it (whose rate would never come down to its target) fails at once.
TEST(AnalysisFill, APressureThatIsNotANumberFailsAtOnce) {
    NTest::COperationRig rig;
    rig.Port().ScriptPressures({30.0f, 30.0f, std::numeric_limits<float>::quiet_NaN(), 30.0f});
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    try {
        a.Equilibrate(ceEquilibrateP1, false, nullptr);
        ADD_FAILURE() << "the equilibration ended";
    } catch (const error_exception &e) {
        EXPECT_EQ(e.GetError(), ceOverrange);
    }
    EXPECT_EQ(rig.Port().Readings(), 3u);
    EXPECT_EQ(rig.ToldEntries(2),
              (std::vector<std::string>{"Post: Pressure reading is not a number. Analysis canceled.",
                                        "SampleLog: Pressure reading is not a number. Analysis canceled."}));
    EXPECT_FALSE(rig.Port().IsSmoothChannel());
}

// A cancel request served while a fill is watched leaves through the waits.
TEST(AnalysisFill, CancelDuringAFillLeavesThroughTheWaits) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    rig.Port().ScriptPressures({20.0f}); // the target is never reached
    rig.CancelAt(50000);
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    EXPECT_THROW(a.Fill(34.2f, ceFillAndTopUp, nullptr), cancel_exception);
    const std::vector<CFakeHWPort::SCall> vTrace = rig.Port().Trace();
    EXPECT_GE(vTrace.back().uiMs, 50000u);
    EXPECT_LT(vTrace.back().uiMs, 50200u);
    EXPECT_FALSE(rig.Port().IsSmoothChannel());
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty()) << "a cancel is reported by the operation loop";
}
