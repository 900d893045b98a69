// Equilibration and P0 on the scripted instrument, on the test clock: when each kind of
// equilibration ends, the rate it ends by, the bypass that lifts a restriction, the 999 s limit, a
// reading that is not finite and a cancel, each leaving the fast pressure channel selected. The
// scripted readings come a second apart, at the grid's whole seconds, so that each is a sample.
#include "analysisinreach.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

// A pressure settling from 34.3 to 34.0 psia with noise within 0.002 psi, one reading a second
// (made once with /usr/bin/python3: numpy.random.RandomState(7), 34.0 + 0.3 exp(-i/3) plus
// uniform(-0.002, 0.002), rounded to four places).
const std::vector<float> cvflNoisy = {
    34.2983f, 34.2161f, 34.1538f, 34.1113f, 34.081f,  34.0568f, 34.0406f, 34.0274f, 34.0199f, 34.0149f,
    34.0114f, 34.0089f, 34.005f,  34.0022f, 34.002f,  34.0037f, 34.0003f, 34.0008f, 34.0025f, 33.9986f,
    34.0008f, 34.0021f, 33.9991f, 34.0003f, 34.0017f, 33.9986f, 34.0001f, 34.001f,  34.0007f, 33.9999f,
    33.9988f, 34.0f,    33.9995f, 33.9999f, 33.9995f, 34.0014f, 34.0011f, 33.9993f, 34.0003f, 33.9991f};

const CFakeHWPort::SCall &CallOf(const std::vector<CFakeHWPort::SCall> &cvTrace, const std::string &cszCall) {
    static const CFakeHWPort::SCall csNone = {0, ""};
    for (const CFakeHWPort::SCall &c : cvTrace)
        if (c.szText == cszCall)
            return c;
    ADD_FAILURE() << "no call " << cszCall;
    return csNone;
}

} // namespace

// The rate of a full window is max(|d1|, 2 |d2|) per minute of the centred quadratic fit; an
// equilibration ends at the first reading whose rate is below the target and returns the smoothed
// pressure at the window's centre.
TEST(AnalysisEquilibrate, RateOfNoisySamplesIsTheSavitzkyGolayRate) {
    // Computed once with /usr/bin/python3 and scipy.signal.savgol_filter(x, 9, 2, deriv=1 and 2)
    // over the readings widened from float32, at the centre of the window that ends with reading n:
    // max(|d1|, 2 |d2|) * 60.
    const struct {
        size_t n;
        double dRate;
    } aCases[] = {{9, 1.960597991943367},     {12, 0.7229156494140698},   {16, 0.18030548095703838},
                  {21, 0.029502868652350835}, {22, 0.015080439579975291}, {31, 0.018659319196423496},
                  {40, 0.015160696847047461}};
    CNumSmoothSG smoother(9);
    size_t n = 0;
    for (const auto &c : aCases) {
        while (n < c.n)
            smoother.AddPoint(cvflNoisy[n++]);
        EXPECT_NEAR(CAnalysis::EquilibrationRate(smoother), c.dRate, 1e-9 * c.dRate) << "reading " << c.n;
    }
    EXPECT_EQ(CAnalysis::EquilibrationRate(CNumSmoothSG(9)), 0.0) << "not full";

    // With a target of 0.02 psi/min the rate first falls below it at reading 22, whose window's
    // smoothed pressure savgol_filter(x, 9, 2) gives as 34.00102602145367.
    NTest::COperationRig rig;
    rig.Port().ScriptPressures(cvflNoisy);
    rig.Port().ReadingsEvery(1000); // at the whole seconds, each reading a sample
    SAnalysisParameters r;
    r.flEquilibrationRate = 0.02f;
    CAnalysis a(r, rig.Port(), rig.Status());
    EXPECT_NEAR(a.Equilibrate(ceEquilibrateP1, false, nullptr), 34.00102602145367, 2e-6);
    EXPECT_EQ(rig.Port().Readings(), 22u);
    EXPECT_EQ(StatusText(rig.Status().GetStatus()),
              "Equilibrating P1 for 20 s. Rate: 0.0295 psi/min, Target: 0.0200 psi/min");
    const std::vector<std::string> v = rig.Port().Calls("Use");
    EXPECT_EQ(v, (std::vector<std::string>{"UseSmoothPressure", "UseFastPressure"}));
}

// Which reading ends an equilibration, and when the bypass opens to lift a restriction.
TEST(AnalysisEquilibrate, EndsAndBypassOfEachKind) {
    const struct {
        const char *cszCase;
        EEquilAction eAction;
        EEndEquil eEndBy;
        float flLastP0;
        float flLastP2;
        float flPressure;
        size_t uiReadings;
        size_t uiBypassAfter; // the reading after which the bypass opens; 0: never
        const char *cszStatus;
    } aCases[] = {
        {"fixed interval 5: the window's ninth second", ceEquilibrateP1, ceEndByFixedInterval, 14.7f, 0.0f,
         34.0f, 10, 0, "P1 waiting for 8 of 5 s."},
        {"fixed interval, P2", ceEquilibrateP2, ceEndByFixedInterval, 14.7f, 24.0f, 25.0f, 10, 0,
         "P2 waiting for 8 of 5 s."},
        {"first P2: unrestricted", ceEquilibrateP2, ceEndByEquilibrate, 14.7f, 0.0f, 25.0f, 9, 0,
         "Equilibrating P2 for 7 s."},
        {"P2 above the last", ceEquilibrateP2, ceEndByEquilibrate, 14.7f, 24.0f, 25.0f, 18, 9,
         "Equilibrating P2 for 16 s."},
        {"P2 near the last", ceEquilibrateP2, ceEndByEquilibrate, 14.7f, 24.9f, 25.0f, 10, 1,
         "Equilibrating P2 for 8 s."},
        {"P0 0.3 above the last", ceEquilibrateP0, ceEndByEquilibrate, 14.7f, 0.0f, 15.0f, 18, 9,
         "Equilibrating P0 for 16 s."},
        {"P0 near the last", ceEquilibrateP0, ceEndByEquilibrate, 14.7f, 0.0f, 14.8f, 10, 1,
         "Equilibrating P0 for 8 s."},
        {"P0 without a last P0", ceEquilibrateP0, ceEndByEquilibrate, 0.0f, 0.0f, 14.8f, 9, 0,
         "Equilibrating P0 for 7 s."},
        {"vent", ceEquilibrateVent, ceEndByEquilibrate, 14.7f, 0.0f, 15.5f, 18, 9,
         "Venting and equilibrating for 16 s."},
        {"purge vent: a window of 5", ceEquilibratePurgeVent, ceEndByEquilibrate, 14.7f, 0.0f, 15.5f, 5, 0,
         "Purge 2 of 20. Venting and equilibrating for 3 s."},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(c.flLastP0);
        rig.Port().ScriptPressures({c.flPressure});
        rig.Port().ReadingsEvery(1000);
        size_t uiAtBypass = 0;
        rig.Port().OnValves([&rig, &uiAtBypass] { uiAtBypass = rig.Port().Readings(); });
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.eP1_P2_EndBy = c.eEndBy;
        a.m_anlParam.iIntervalTime = 5;
        a.m_flLastP2 = c.flLastP2;
        EXPECT_FLOAT_EQ(a.Equilibrate(c.eAction, false, [] { return CStr("Purge 2 of 20. "); }),
                        c.flPressure);
        EXPECT_EQ(rig.Port().Readings(), c.uiReadings);
        EXPECT_EQ(NTest::CountStartingWith(rig.Port().Calls(), "SetValves"), c.uiBypassAfter ? 1u : 0u);
        EXPECT_EQ(uiAtBypass, c.uiBypassAfter);
        EXPECT_EQ(StatusText(rig.Status().GetStatus()), c.cszStatus);
        EXPECT_FALSE(rig.Port().IsSmoothChannel());
    }
}

// The initial P0 and its venting: once the rate is below 1.0 psi/min the bypass opens, and the
// equilibration ends 10 s later.
TEST(AnalysisEquilibrate, InitialActionsEndTenSecondsAfterTheirRateFallsBelowOne) {
    for (const EEquilAction e : {ceEquilibrateInitialP0, ceEquilibrateInitialVent}) {
        SCOPED_TRACE(e);
        NTest::COperationRig rig;
        // Falling 0.5 psi a second for the first ten readings, then still.
        rig.Port().ScriptPressure([](const CFakeHWPort &c) {
            return 14.7f + 0.5f * float(10 - std::min<size_t>(c.Readings(), 10));
        });
        rig.Port().ReadingsEvery(1000);
        CAnalysis a(rig.Port(), rig.Status());
        const float fl = a.Equilibrate(e, false, nullptr);
        EXPECT_FLOAT_EQ(fl, 14.7f);
        const std::vector<CFakeHWPort::SCall> vTrace = rig.Port().Trace();
        const uint32_t uiBypass = CallOf(vTrace, "SetValves open {sample, reference} close {}").uiMs;
        EXPECT_EQ(CallOf(vTrace, "UseFastPressure").uiMs - uiBypass, 10000u);
        // The still window is full, rate 0, at the 19th reading.
        EXPECT_EQ(uiBypass, 18000u);
        EXPECT_EQ(rig.Port().Readings(), 29u);
        EXPECT_EQ(StatusText(rig.Status().GetStatus()),
                  e == ceEquilibrateInitialP0 ? "P0 waiting for 9 of 10 s." : "Venting for 9 of 10 s.");
    }
}

// No stable pressure in 999 s fails the operation with the group's text; the fast channel is back.
TEST(AnalysisEquilibrate, NoStablePressureIn999SecondsFails) {
    const struct {
        EEquilAction eAction;
        const char *cszText;
    } aCases[] = {
        {ceEquilibrateP1, "P1 equilibration was not achieved after 999 s. Calibration canceled."},
        {ceEquilibratePurgeVent,
         "Pressure equilibration for venting was not achieved after 999 s. Calibration canceled."},
    };
    for (const auto &c : aCases) {
        NTest::COperationRig rig;
        // A zigzag of 0.1 psi for ever.
        rig.Port().ScriptPressure(
            [](const CFakeHWPort &p) { return 20.0f + 0.1f * float(p.Readings() % 2); });
        rig.Port().ReadingsEvery(1000);
        CAnalysis a(ceCalibration, SAnalysisParameters(), rig.Port(), rig.Status());
        try {
            a.Equilibrate(c.eAction, false, nullptr);
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceEquilibrationFailure);
        }
        EXPECT_EQ(rig.Port().Readings(), 999u);
        EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
                  (std::vector<std::string>{std::string("Post: ") + c.cszText,
                                            std::string("SampleLog: ") + c.cszText}));
        EXPECT_FALSE(rig.Port().IsSmoothChannel());
        EXPECT_EQ(rig.Port().Calls("Use").back(), "UseFastPressure");
    }
}

// A fixed-interval P2 whose reading at the window's centre (second 6 of 10, the moment its value
// stands for) is not finite fails there with the failed reading's text, and gives no P2. Before,
// -inf passed the guard, and so did +inf up to its third reading in a row: the step returned the
// window's value at its centre.
TEST(AnalysisEquilibrate, AFixedIntervalP2ReadingThatIsNotFiniteFailsTheStep) {
    const float cflInf = std::numeric_limits<float>::infinity();
    for (const float cflFailed : {std::numeric_limits<float>::quiet_NaN(), -cflInf, cflInf}) {
        SCOPED_TRACE(cflFailed);
        NTest::COperationRig rig;
        rig.Port().SetLastP0(14.7f);
        rig.Port().ReadingsEvery(1000);
        rig.Port().ScriptPressure(
            [cflFailed](const CFakeHWPort &p) { return p.Now() == 6000u ? cflFailed : 24.45f; });
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.eP1_P2_EndBy = ceEndByFixedInterval;
        a.m_anlParam.iIntervalTime = 10;
        try {
            const float fl =
                a.Equilibrate(ceEquilibrateP2, false, nullptr, a.SetStepValves(a.m_vExpansion, {}));
            ADD_FAILURE() << "P2 " << fl;
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceOverrange);
        }
        const std::string csz = "Pressure reading is not a number. Analysis canceled.";
        EXPECT_EQ(rig.ToldEntries(2), (std::vector<std::string>{"Post: " + csz, "SampleLog: " + csz}));
        EXPECT_EQ(rig.Port().Now(), 6000u) << "failed at another reading";
        EXPECT_FALSE(rig.Port().IsSmoothChannel());
    }
}

// A cancel request served during an equilibration leaves through its wait, fast channel restored.
TEST(AnalysisEquilibrate, CancelLeavesThroughTheWaitWithTheFastChannel) {
    NTest::COperationRig rig;
    rig.Port().ScriptPressure([](const CFakeHWPort &p) { return 20.0f + 0.01f * float(p.Readings()); });
    rig.Port().ReadingsEvery(1000);
    rig.CancelAt(30000);
    CAnalysis a(rig.Port(), rig.Status());
    EXPECT_THROW(a.Equilibrate(ceEquilibrateP1, false, nullptr), cancel_exception);
    EXPECT_EQ(rig.Port().Readings(), 31u);
    EXPECT_EQ(rig.Port().Calls("Use"), (std::vector<std::string>{"UseSmoothPressure", "UseFastPressure"}));
    EXPECT_FALSE(rig.Port().IsSmoothChannel());
}

// P0 on the plant: vent, bypass, measure, store it as the last P0 and close every valve.
TEST(AnalysisEquilibrate, MeasureP0VentsMeasuresAndStores) {
    NTest::COperationRig rig;
    // Gas left in the chambers from an earlier fill.
    rig.Port().SetValves({ceInletValve, ceSampleValve, ceReferenceValve}, {});
    rig.Port().Plant().Advance(5.0f);
    rig.Port().SetValves({}, {ceInletValve, ceSampleValve, ceReferenceValve});
    ASSERT_GT(rig.Port().PlantPressure(), 20.0f);
    CAnalysis a(rig.Port(), rig.Status());
    const float flP0 = a.MeasureInitialP0();
    EXPECT_NEAR(flP0, 14.7f, 0.001f);
    EXPECT_EQ(rig.Port().Calls("SetLastP0").size(), 1u);
    EXPECT_EQ(rig.Port().GetLastP0(), flP0);
    EXPECT_EQ(rig.Port().ValveTrace(),
              (std::vector<std::string>{
                  "SetValves open {inlet, sample, reference} close {}",
                  "SetValves open {} close {inlet, sample, reference}",
                  "SetValves open {sample, expansion, vent} close {inlet, reference, vacuum}",
                  "SetValves open {sample, reference} close {}",
                  "SetValves open {sample, reference} close {vent}",
                  "SetValves open {sample, reference} close {}",
                  "SetValves open {} close {sample, reference, expansion, inlet, vacuum, vent}",
              }));
    EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{}");
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "");
}

// The fake's own scripts: seeded noise repeats with its seed; errors and flags as set.
TEST(FakeHWPort, SeededNoiseRepeatsAndStateIsAsScripted) {
    const auto Readings = [](uint32_t uiSeed) {
        CTimeTestClock clock;
        CFakeHWPort port;
        port.SetNoise(uiSeed, 0.01f);
        std::vector<float> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(port.GetPressure());
        return v;
    };
    const std::vector<float> v = Readings(3);
    EXPECT_EQ(Readings(3), v);
    EXPECT_NE(Readings(4), v);
    for (float fl : v)
        EXPECT_NEAR(fl, 14.7f, 0.0100001f);

    CTimeTestClock clock;
    CFakeHWPort port;
    port.State().fIsHardwareError = true;
    port.State().fIsHardwareFatalError = true;
    EXPECT_TRUE(port.HasHWError());
    EXPECT_TRUE(port.HasHWFatalError());
    EXPECT_TRUE(port.IsInit());
    EXPECT_FALSE(port.Is100cm3());
    port.SetStableAfter(CTimeInterval(5000u));
    EXPECT_FALSE(port.IsTemperatureStable()) << "no target";
    port.SetTempTarget(30.0f);
    clock.Advance(CTimeInterval(4999u));
    EXPECT_FALSE(port.IsTemperatureStable());
    clock.Advance(CTimeInterval(1u));
    EXPECT_TRUE(port.IsTemperatureStable());
    port.SetValvesAndWaitTime({ceVentValve}, CTimeInterval(100u), {});
    port.SetStepsNeverEnd(true);
    clock.Advance(CTimeInterval(1000u));
    EXPECT_TRUE(port.IsOperationActive()) << "a step that never ends";
    port.CancelSetValvesAndWait();
    EXPECT_FALSE(port.IsOperationActive());
    EXPECT_EQ(NTest::ValveNames(port.Valves()), "{vent}") << "a cancel leaves the valves";
}
