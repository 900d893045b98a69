/*
 * Builds small raw wet and dry curves, has CPreparedWetDryData prepare them, and compares the
 * prepared pressures and flows with expected ones. Constructed without a chamber volume, the
 * object makes a step analysis, in which the flows are taken over as measured. Constructed with a
 * volume, it makes a ramp analysis and takes off each flow the rate at which the chamber's own gas
 * content grows. The ramp tests recover that rate as raw less prepared flow and hold it against
 * the reference tables, so volumes, ramps and tables have to be changed together. The later tests
 * cover what empties the prepared curves and what merely costs them a point.
 */
#include "porometry/preparedwetdrydata.h"
#include "quantities.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace NCfp;

namespace {

using VD = std::vector<double>;

// Times and temperatures stay empty, as a step analysis gets by on pressures and flows. The two
// lists may differ in length, which the cases with missing or spare flows rely on.
SRawCurve StepCurve(const VD &vdPressure, const VD &vdFlow) {
    SRawCurve s;
    s.vdPressure = Pressures(vdPressure);
    s.vdFlow = Flows(vdFlow);
    return s;
}

// The vectors of pressure gauges and flow meters stay empty. Lengths are not checked here.
SRawCurve RampCurve(const VD &vdTime, const VD &vdPressure, const VD &vdFlow, const VD &vdTemperature) {
    SRawCurve s = StepCurve(vdPressure, vdFlow);
    s.vdTime = Times(vdTime);
    s.vdTemperature = Temperatures(vdTemperature);
    return s;
}

// Leaves the remaining members, such as fUseCalcDry, as SWetDryData initialises them. A test that
// needs another value sets it on the result.
SWetDryData WetDry(SRawCurve sWet, SRawCurve sDry) {
    SWetDryData s;
    s.sWetCurve = std::move(sWet);
    s.sDryCurve = std::move(sDry);
    return s;
}

// What a refused ramp analysis looks like: both curves empty, not just the faulty one. The bubble
// point is left out on purpose, since it is still determined after a refusal.
void ExpectNothingPrepared(const CPreparedWetDryData &c) {
    EXPECT_TRUE(c.GetWetPressure().empty());
    EXPECT_TRUE(c.GetWetFlow().empty());
    EXPECT_TRUE(c.GetDryPressure().empty());
    EXPECT_TRUE(c.GetDryFlow().empty());
    EXPECT_FALSE(c.HasWetCurve());
}

// A ramp over an exact grid (every value exactly representable, so that the reference computation
// saw the same numbers): t = 2i + 0.25 (i mod 3) s, P = 0.5i + 0.0625 (i mod 4) psig,
// T = 22 + 0.125 (i mod 5) °C, flow 900 + i cm³/min.
SRawCurve GridRamp(size_t nPoints) {
    // For i = 5: t = 10 + 0.5 = 10.5 s, P = 2.5 + 0.0625 = 2.5625 psig, T = 22 °C, flow 905. The
    // time steps are uneven (2.25, 2.25, 1.5 s), but the pressure rises at each step, by 0.5625 or
    // 0.3125 psi, so no point is dropped for falling back and raw and prepared indices stay
    // aligned.
    VD vdTime, vdPressure, vdFlow, vdTemperature;
    for (size_t i = 0; i < nPoints; ++i) {
        vdTime.push_back(2.0 * double(i) + double(i % 3) * 0.25);
        vdPressure.push_back(0.5 * double(i) + double(i % 4) * 0.0625);
        vdFlow.push_back(900.0 + double(i));
        vdTemperature.push_back(22 + double(i % 5) * 0.125);
    }
    return RampCurve(vdTime, vdPressure, vdFlow, vdTemperature);
}

// The rate taken off each prepared wet point after the leading (0, 0): measured less prepared flow.
VD RatesTakenOff(const SRawCurve &cRaw, const CPreparedWetDryData &c) {
    // Holds only if raw point 0 gave way to the leading (0, 0) and no other point was dropped;
    // then prepared point k is raw point k, and n raw points give n - 1 rates. A flow clipped at 0
    // yields the measured flow here instead of the rate.
    VD vd;
    for (size_t k = 1; k < c.GetWetFlow().size(); ++k)
        vd.push_back(cRaw.vdFlow[k] - c.GetWetFlow()[k]);
    return vd;
}

// The tolerance is relative for values above 1 and absolute below. The size check comes first
// because the loop indexes both vectors; if it fails, it ends this helper but not the calling
// test.
void ExpectRatesNear(const VD &vdActual, const VD &vdExpected) {
    ASSERT_EQ(vdActual.size(), vdExpected.size());
    for (size_t i = 0; i < vdActual.size(); ++i)
        EXPECT_NEAR(vdActual[i], vdExpected[i], 1e-12 * std::max(1.0, std::fabs(vdExpected[i])))
            << "[" << i << "]";
}

// Rates dQ/dt in cm³/min of Q = (P + 14.696) / 14.696 * V * 273.1499938964844 / (T + 273.1499938964844),
// computed with numpy and scipy 1.10 under /usr/bin/python3: up to 15 points
// (Q[i+1] - Q[i-1]) / ((t[i+1] - t[i-1]) / 60), one-sided at the ends; above 15 points
// scipy.signal.savgol_filter(Q, 2h + 1, 1, deriv=1, delta=dt / 60, mode='interp') with
// dt = (t[min(n-1, 101)] - t[1]) / min(n-2, 100).
// The wet curve of FiniteDifferenceRamp(), V = 12.5 cm³, its points 1 to 6.
const VD s_vdStepRatesWet = {30.547540706216054, 59.66471382209454,  64.85871247324928,
                             39.35856815368197,  41.997754447244766, 45.42049198622273};
// Its dry curve (point 0 is not at 0 psig, so it is kept), V = 12.5 cm³.
const VD s_vdStepRatesDry = {23.377524175365476, 23.37752417536553, 23.37752417536561, 23.377524175365583,
                             23.37752417536553};
// GridRamp(16), V = 15 cm³, points 1 to 15: finite differences.
const VD s_vdGrid16Rates = {13.99452072214506,  16.786321649750874, 13.000091709429995, 11.282237282031508,
                            17.31563168222658,  16.767760507218327, 10.816620655111251, 12.967370539752153,
                            17.361456840334654, 14.470611845606717, 12.959759080542597, 12.947195918335069,
                            13.924895163039158, 17.410600946412615, 22.647994467583885};
// GridRamp(17), V = 15 cm³, points 1 to 16: the smoother, h = 2.
const VD s_vdGrid17Rates = {13.933803551368937, 13.933803551368937, 13.933803551368932, 14.03218704465555,
                            14.74323392472354,  14.635470111015344, 13.706795896230268, 13.933816663481565,
                            14.761612552569304, 14.758112497172341, 13.921225281802172, 13.675817224189146,
                            14.648061499351222, 14.776503722237734, 14.776503722237734, 14.776503722237734};
// GridRamp(131), V = 15 cm³, points 1 to 130: the smoother, h = 12, spacing from the first 100 steps.
const VD s_vdGrid131Rates = {
    14.176405261067174, 14.176405261067174, 14.176405261067174, 14.176405261067174, 14.176405261067174,
    14.176405261067174, 14.176405261067174, 14.176405261067174, 14.176405261067174, 14.176405261067174,
    14.176405261067174, 14.176405261067174, 14.176405261067169, 14.18132044963987,  14.213952166735151,
    14.208684460226182, 14.16543576087671,  14.176428831510984, 14.214685469632311, 14.214562291600885,
    14.175978051969874, 14.164298149649104, 14.20922763482151,  14.215296111071593, 14.182422657652461,
    14.176000679190283, 14.195891884745144, 14.209200421339283, 14.183085359369338, 14.182968133515523,
    14.20871072902646,  14.19472655509347,  14.176407216430661, 14.183631297069661, 14.216261059298207,
    14.208682505855355, 14.160816019891227, 14.176430786874478, 14.216996317062108, 14.21687118416394,
    14.17597609759905,  14.159678408663618, 14.209229590185005, 14.217606958501388, 14.184731550215512,
    14.175998724819449, 14.191272143759656, 14.20920237670277,  14.18539620679912,  14.18527702607857,
    14.208708774655628, 14.190106814107974, 14.176409171794141, 14.185942144499442, 14.218569951861245,
    14.208680551484514, 14.156196278905732, 14.176432742237962, 14.21930716449189,  14.219180076726989,
    14.175974143228213, 14.155058667678126, 14.20923154554849,  14.219917805931175, 14.187040442778557,
    14.175996770448618, 14.186652402774168, 14.20920433206626,  14.187707054228918, 14.187585918641618,
    14.208706820284794, 14.185487073122482, 14.176411127157632, 14.188252991929234, 14.220878844424295,
    14.208678597113684, 14.151576537920242, 14.17643469760145,  14.221618011921679, 14.221488969290029,
    14.175972188857378, 14.150438926692637, 14.209233500911978, 14.222228653360965, 14.18934933534161,
    14.175994816077793, 14.18203266178868,  14.209206287429755, 14.190017901658708, 14.189894811204669,
    14.208704865913964, 14.180867332136993, 14.176413082521117, 14.190563839359024, 14.223187736987349,
    14.208676642742851, 14.14695679693475,  14.176436652964938, 14.223928859351465, 14.223797861853077,
    14.175970234486542, 14.145819185707143, 14.209235456275465, 14.22453950079075,  14.191658227904654,
    14.175992861706954, 14.177412920803185, 14.209208242793236, 14.192328749088492, 14.192203703767717,
    14.208702911543135, 14.176247591151508, 14.176415037884613, 14.192874686788816, 14.225496629550396,
    14.208674688372012, 14.142337055949252, 14.176438608328423, 14.176438608328466, 14.176438608328466,
    14.176438608328466, 14.176438608328466, 14.176438608328466, 14.176438608328466, 14.176438608328466,
    14.176438608328466, 14.176438608328466, 14.176438608328466, 14.176438608328466, 14.176438608328466};

// Few enough points for finite differences, at uneven times in the wet curve. The dry curve is
// easy to check by hand: at a constant 25 °C it rises 1 psi in 2 s, or 30 psi/min, so the rate is
// 30 / 14.696 * 12.5 * 273.15 / 298.15 = 23.38 cm³/min at all five points. Wet point 5 has a flow
// of just 2 cm³/min to provoke the clipping.
SWetDryData FiniteDifferenceRamp() {
    return WetDry(RampCurve({0, 1.0, 2.5, 3.0, 4.75, 6.0, 8.0}, {0.1, 1, 2, 3.5, 5, 6, 8},
                            {0, 500, 510, 520, 530, 2.0, 550}, {22, 22.5, 23, 22, 21.5, 22, 23}),
                  RampCurve({0, 2, 4, 6, 8}, {0.5, 1.5, 2.5, 3.5, 4.5}, {100, 200, 300, 400, 500},
                            {25, 25, 25, 25, 25}));
}

// In cm³. The two finite-difference tables of FiniteDifferenceRamp() were computed for this volume
// and go stale if it changes.
const TVolume s_dChamber(12.5);

} // namespace

// The wet curve loses its first raw point, the dry curve does not; then (0, 0) goes in front
// unless the first point used is already at 0 psig. In the second case the wet point (0.2, 9) goes
// and 0.5 psig comes first, giving {0, 0.5, 1, 2}. A point is kept only if its pressure exceeds
// that of the last one kept, so the dry pressures {1, 2, 2, 3} lose the second 2 together with its
// flow 25.
TEST(PreparedWetDryData, StepCurves) {
    struct SCase {
        const char *cszName;
        VD vdWetP, vdWetF, vdDryP, vdDryF;
        VD vdPreparedWetP, vdPreparedWetF, vdPreparedDryP, vdPreparedDryF;
    };
    // clang-format off
    const SCase acCases[] = {
        {"wet point 1 at exactly 0 psig: no extra zero point",
         {0.2, 0, 1, 2, 3}, {9, 0, 10, 20, 30}, {0, 1}, {0, 5},
         {0, 1, 2, 3}, {0, 10, 20, 30}, {0, 1}, {0, 5}},
        {"a zero point ahead of the first point used",
         {0.2, 0.5, 1, 2}, {9, 4, 10, 20}, {1, 2, 2, 3}, {10, 20, 25, 30},
         {0, 0.5, 1, 2}, {0, 4, 10, 20}, {0, 1, 2, 3}, {0, 10, 20, 30}},
        {"pressures falling back or repeating are dropped",
         {0, 1, 0.8, 1.5, 1.5, 2}, {0, 1, 2, 3, 4, 5}, {0, 3, 3, 1, 4}, {0, 1, 2, 3, 4},
         {0, 1, 1.5, 2}, {0, 1, 3, 5}, {0, 3, 4}, {0, 1, 4}},
        {"a wet curve of one point: only the dry curve",
         {3}, {1}, {1, 2}, {10, 20},
         {}, {}, {0, 1, 2}, {0, 10, 20}},
        {"wet flows missing: the dry curve as measured",
         {0, 1, 2}, {0, 1}, {1, 2, 2, 3}, {10, 20, 25, 30},
         {}, {}, {1, 2, 2, 3}, {10, 20, 25, 30}},
        {"no wet curve: the dry curve as measured",
         {}, {}, {1, 2}, {10, 20},
         {}, {}, {1, 2}, {10, 20}},
        {"dry flows missing: nothing",
         {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {1, 2, 3}, {10, 20},
         {}, {}, {}, {}},
        {"dry flows to spare are left",
         {0, 1, 2}, {0, 1, 2}, {1, 2}, {10, 20, 30},
         {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 10, 20}},
        {"no dry curve",
         {0, 1, 2}, {0, 1, 2}, {}, {},
         {0, 1, 2}, {0, 1, 2}, {}, {}},
    };
    // clang-format on
    for (const SCase &c : acCases) {
        // Names the case in a failure message, as all cases share the same checks.
        SCOPED_TRACE(c.cszName);
        const CPreparedWetDryData cPrep(WetDry(StepCurve(c.vdWetP, c.vdWetF), StepCurve(c.vdDryP, c.vdDryF)));
        EXPECT_EQ(Plain(cPrep.GetWetPressure()), c.vdPreparedWetP);
        EXPECT_EQ(Plain(cPrep.GetWetFlow()), c.vdPreparedWetF);
        EXPECT_EQ(Plain(cPrep.GetDryPressure()), c.vdPreparedDryP);
        EXPECT_EQ(Plain(cPrep.GetDryFlow()), c.vdPreparedDryF);
        EXPECT_FALSE(cPrep.IsRampAnalysis());
        // A wet curve counts from five prepared points on. No case in this table gets beyond four,
        // so this checks the false side; the next test has the true one.
        EXPECT_EQ(cPrep.HasWetCurve(), c.vdPreparedWetP.size() > 4);
        // A calculated dry curve is called for when there is a wet curve but no dry one, here in
        // the last case alone. With both curves empty there is nothing to calculate it for.
        EXPECT_EQ(cPrep.UseCalculatedDry(), c.vdPreparedDryF.empty() && !c.vdPreparedWetP.empty());
    }
}

// The flag fUseCalcDry asks for a calculated dry curve even though a measured one is there. The
// halved flows belong to the prepared dry curve, so they include its leading zero: {0, 10, 25}
// becomes {0, 5, 12.5}.
TEST(PreparedWetDryData, FlagsAndHalfDryFlow) {
    SWetDryData s = WetDry(StepCurve({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}), StepCurve({1, 2}, {10, 25}));
    s.fUseCalcDry = true;
    const CPreparedWetDryData cStep(s);
    EXPECT_TRUE(cStep.HasWetCurve()); // five prepared points
    EXPECT_TRUE(cStep.UseCalculatedDry());
    EXPECT_EQ(Plain(cStep.GetHalfDryFlow()), (VD{0, 5, 12.5}));
    s.fUseCalcDry = false;
    // Point 0 is dropped and point 1 is at 0 psig already, so no zero point is added: four points
    // remain, one too few for a wet curve.
    s.sWetCurve = StepCurve({0, 0, 1, 2, 3}, {0, 0, 1, 2, 3});
    const CPreparedWetDryData cFour(s);
    EXPECT_FALSE(cFour.HasWetCurve());
    EXPECT_FALSE(cFour.UseCalculatedDry());
    // No dry curve: nothing to halve.
    s.sDryCurve = SRawCurve();
    EXPECT_TRUE(CPreparedWetDryData(s).GetHalfDryFlow().empty());
}

TEST(PreparedWetDryData, RampCorrectedByFiniteDifferences) {
    const SWetDryData s = FiniteDifferenceRamp();
    const CPreparedWetDryData cPrep(s, s_dChamber);
    EXPECT_TRUE(cPrep.IsRampAnalysis());
    EXPECT_TRUE(cPrep.HasWetCurve());
    EXPECT_EQ(Plain(cPrep.GetWetPressure()), (VD{0, 1, 2, 3.5, 5, 6, 8}));
    ASSERT_EQ(cPrep.GetWetFlow().size(), 7u);
    EXPECT_EQ(cPrep.GetWetFlow()[0], 0);
    // Point 5 measured 2 cm³/min, less than the chamber took: clipped at 0.
    EXPECT_EQ(cPrep.GetWetFlow()[5], 0);
    // Point 5 is at index 4 of the rates, which start at point 1. Its rate of 42.0 cm³/min cannot
    // be recovered from a clipped flow, as measured less prepared gives 2 there, so the entry
    // leaves both lists before they are compared.
    VD vdRates = RatesTakenOff(s.sWetCurve, cPrep);
    VD vdExpected = s_vdStepRatesWet;
    vdRates.erase(vdRates.begin() + 4);
    vdExpected.erase(vdExpected.begin() + 4);
    ExpectRatesNear(vdRates, vdExpected);

    // The dry curve keeps its point 0, which is not at 0 psig.
    EXPECT_EQ(Plain(cPrep.GetDryPressure()), (VD{0, 0.5, 1.5, 2.5, 3.5, 4.5}));
    // Five raw points and the zero point in front. Raw point k is therefore prepared point k + 1,
    // unlike in the wet curve, which is why RatesTakenOff() does not fit here.
    ASSERT_EQ(cPrep.GetDryFlow().size(), 6u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(s.sDryCurve.vdFlow[k] - cPrep.GetDryFlow()[k + 1], s_vdStepRatesDry[k], 1e-12 * 24) << k;
}

// The sizes count raw points, and the limit of fifteen applies after point 0 is dropped: 16 leaves
// 15 and still gets finite differences, 17 leaves 16 and is smoothed. 131 leaves 130, enough for
// the spacing to come from the first 100 steps only: (202.5 - 2.25) / 100 = 2.0025 s, against
// (32.25 - 2.25) / 15 = 2 s for 17 points.
TEST(PreparedWetDryData, RampCorrectedBySmoothingAboveFifteenPoints) {
    const std::pair<size_t, const VD *> acCases[] = {
        {16, &s_vdGrid16Rates}, {17, &s_vdGrid17Rates}, {131, &s_vdGrid131Rates}};
    for (const auto &[nRaw, pvdRates] : acCases) {
        SCOPED_TRACE(nRaw);
        const SRawCurve sWet = GridRamp(nRaw);
        // The grid tables were computed for 15 cm³, so s_dChamber would not match them.
        const CPreparedWetDryData cPrep(WetDry(sWet, SRawCurve()), TVolume(15));
        ASSERT_EQ(cPrep.GetWetPressure().size(), nRaw);
        ExpectRatesNear(RatesTakenOff(sWet, cPrep), *pvdRates);
        EXPECT_TRUE(cPrep.GetDryPressure().empty());
        EXPECT_TRUE(cPrep.UseCalculatedDry());
    }
}

// Below one millisecond the measured flow is kept unchanged. Dividing by such a step would ruin
// it: 1 psi more at 20 °C is 0.79 cm³, which over 0.3 ms makes about 158,500 cm³/min and would
// clip the flow to 0. The width that counts is that of the whole difference, so point 3 gets a
// rate although its left neighbour is only 0.3 ms away.
TEST(PreparedWetDryData, RampStepsUnderOneMillisecondGiveNoRate) {
    // Raw points 1 to 3 lie 0.3 ms apart.
    const SRawCurve sWet =
        RampCurve({0, 1, 1.0003, 1.0006, 2}, {0, 1, 2, 3, 4}, {0, 50, 60, 70, 80}, {20, 20, 20, 20, 20});
    const CPreparedWetDryData cPrep(WetDry(sWet, SRawCurve()), s_dChamber);
    ASSERT_EQ(cPrep.GetWetFlow().size(), 5u);
    EXPECT_EQ(cPrep.GetWetFlow()[1], 50); // forward step of 0.3 ms
    EXPECT_EQ(cPrep.GetWetFlow()[2], 60); // central step of 0.6 ms
    EXPECT_LT(cPrep.GetWetFlow()[3], 70); // central step of 999.7 ms
    EXPECT_LT(cPrep.GetWetFlow()[4], 80);
}

TEST(PreparedWetDryData, RampWindowWidensWithTheNumberOfPoints) {
    // A straight ramp with one point out of line: the rates that change are those whose window
    // reaches it, h points to either side (its own rate gives it weight 0 in a straight-line fit).
    // clang-format off
    const std::pair<size_t, size_t> acWindows[] = {
        {16, 2}, {30, 2}, {31, 3}, {40, 3}, {41, 4}, {50, 4}, {51, 5}, {60, 5},
        {61, 6}, {80, 6}, {81, 8}, {100, 8}, {101, 10}, {120, 10}, {121, 12}, {200, 12}};
    // clang-format on
    for (const auto &[n, h] : acWindows) {
        SCOPED_TRACE(n);
        VD vdTime, vdPressure, vdFlow, vdTemperature;
        // One point more than n, because raw point 0 is dropped and n is to be the number of
        // points the window is chosen by.
        for (size_t i = 0; i <= n; ++i) {
            vdTime.push_back(double(i));
            vdPressure.push_back(double(i));
            // Far above the rates of this ramp, so that no flow is clipped at 0 and a changed rate
            // shows up in full.
            vdFlow.push_back(10000);
            vdTemperature.push_back(20);
        }
        const SRawCurve sStraight = RampCurve(vdTime, vdPressure, vdFlow, vdTemperature);
        SRawCurve sKinked = sStraight;
        // The middle point is out of reach of the fits at both ends, whose rates come from the
        // first and last 2h + 1 points; nearer to an end, h rates or more would change together.
        // For n = 16 and h = 2, j is 8, the temperature of raw point 9 changes, and the rates 6,
        // 7, 9 and 10 have to follow.
        const size_t j = n / 2;
        sKinked.vdTemperature[j + 1] = TTemperature(40); // the rate point j
        const CPreparedWetDryData cStraight(WetDry(sStraight, SRawCurve()), s_dChamber);
        const CPreparedWetDryData cKinked(WetDry(sKinked, SRawCurve()), s_dChamber);
        ASSERT_EQ(cKinked.GetWetFlow().size(), n + 1);
        std::vector<size_t> aiChanged, aiExpected;
        // Rate k belongs to prepared point k + 1, behind the leading zero. The threshold keeps
        // rounding differences from counting as changes.
        for (size_t k = 0; k < n; ++k)
            if (std::fabs(cKinked.GetWetFlow()[k + 1] - cStraight.GetWetFlow()[k + 1]) > 1e-6)
                aiChanged.push_back(k);
        for (size_t k = j - h; k <= j + h; ++k)
            if (k != j)
                aiExpected.push_back(k);
        EXPECT_EQ(aiChanged, aiExpected);
    }
}

// The dry curve's own point at 0 psig gives way to the leading (0, 0), so four raw points give
// four prepared ones instead of two zeros in a row. A volume of 0 is accepted and makes the rates
// 0; hence wet point 5 keeps its 2 cm³/min here.
TEST(PreparedWetDryData, RampDryCurveAtZeroDropsItsFirstPoint) {
    SWetDryData s = FiniteDifferenceRamp();
    s.sDryCurve = RampCurve({0, 2, 4, 6}, {0, 1, 2, 3}, {0, 10, 20, 30}, {25, 25, 25, 25});
    const CPreparedWetDryData cPrep(s, TVolume(0)); // no chamber: nothing taken off
    EXPECT_EQ(Plain(cPrep.GetDryPressure()), (VD{0, 1, 2, 3}));
    EXPECT_EQ(Plain(cPrep.GetDryFlow()), (VD{0, 10, 20, 30}));
    EXPECT_EQ(Plain(cPrep.GetWetFlow()), (VD{0, 500, 510, 520, 530, 2, 550}));
}

TEST(PreparedWetDryData, RampRefusals) {
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    using FnSpoil = void (*)(SWetDryData &, double);
    // These lambdas capture nothing, as they have to convert to a plain function pointer; the
    // value to plant is passed as an argument instead.
    const FnSpoil fnWetTemperature = [](SWetDryData &s, double d) {
        s.sWetCurve.vdTemperature[3] = TTemperature(d);
    };
    const FnSpoil fnDryTemperature = [](SWetDryData &s, double d) {
        s.sDryCurve.vdTemperature[0] = TTemperature(d);
    };
    // A way to damage an otherwise valid ramp. Spoilers that change a length ignore dValue.
    struct SCase {
        const char *cszName;
        FnSpoil fnSpoil;
        double dValue;
    };
    // The temperature is a divisor in the gas content, so it has to be finite and above absolute
    // zero; one bad value in either curve refuses both. The vectors of a curve must also agree in
    // length exactly: a spare value is refused just like a missing one, whereas a step analysis
    // ignores spare dry flows.
    const SCase acCases[] = {
        {"wet temperature -273.15", fnWetTemperature, -273.15},
        {"wet temperature at absolute zero", fnWetTemperature, -273.1499938964844},
        {"wet temperature not a number", fnWetTemperature, dNaN},
        {"wet temperature infinite", fnWetTemperature, dInf},
        {"dry temperature -273.15", fnDryTemperature, -273.15},
        {"dry temperature minus infinity", fnDryTemperature, -dInf},
        {"wet temperature missing", [](SWetDryData &s, double) { s.sWetCurve.vdTemperature.pop_back(); }, 0},
        {"dry temperature to spare",
         [](SWetDryData &s, double) { s.sDryCurve.vdTemperature.emplace_back(20); }, 0},
        {"wet flow missing", [](SWetDryData &s, double) { s.sWetCurve.vdFlow.pop_back(); }, 0},
        {"wet flow to spare", [](SWetDryData &s, double) { s.sWetCurve.vdFlow.emplace_back(1); }, 0},
        {"wet time missing", [](SWetDryData &s, double) { s.sWetCurve.vdTime.pop_back(); }, 0},
        {"dry time missing", [](SWetDryData &s, double) { s.sDryCurve.vdTime.pop_back(); }, 0},
        {"dry flow missing", [](SWetDryData &s, double) { s.sDryCurve.vdFlow.pop_back(); }, 0},
        {"one wet point", [](SWetDryData &s, double) { s.sWetCurve = RampCurve({0}, {0.1}, {0}, {22}); }, 0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SWetDryData s = FiniteDifferenceRamp();
        c.fnSpoil(s, c.dValue);
        const CPreparedWetDryData cPrep(s, s_dChamber);
        ExpectNothingPrepared(cPrep);
        EXPECT_TRUE(cPrep.IsRampAnalysis());
        // The bubble point is still taken: no trace, so the first wet pressure.
        EXPECT_EQ(cPrep.GetBubblePointStatus(), ceBPUseDefault);
        // The pressure of raw wet point 0, although the preparation itself drops that point. The
        // case with one wet point uses the same 0.1 psig, so this check fits it too.
        EXPECT_EQ(cPrep.GetBubblePointPressure(), 0.1);
    }
    // A negative or non-finite volume is refused in the same way; 0 is not, as the test before
    // shows.
    for (double dVolume : {-1.0, dNaN, dInf}) {
        SCOPED_TRACE(dVolume);
        ExpectNothingPrepared(CPreparedWetDryData(FiniteDifferenceRamp(), TVolume(dVolume)));
    }
    // Just above the limit is a temperature.
    SWetDryData s = FiniteDifferenceRamp();
    // About 0.001 K above absolute zero. The rates around this point are absurdly large, but the
    // limit is a strict comparison and not a test for plausibility. The dry curve has its five
    // points and the leading zero.
    s.sWetCurve.vdTemperature[3] = TTemperature(-273.149);
    const CPreparedWetDryData cCold(s, s_dChamber);
    EXPECT_TRUE(cCold.HasWetCurve());
    EXPECT_EQ(cCold.GetDryFlow().size(), 6u);
}

namespace {

// The curve without its point i, in every vector that holds one.
SRawCurve Without(const SRawCurve &c, size_t i) {
    // Works on a copy, leaving the caller's curve as it is.
    SRawCurve s = c;
    // The length check is needed because the curves here leave some vectors empty: gauges and
    // meters in both kinds, times and temperatures too in step curves. Erasing beyond the end
    // would be undefined behaviour.
    const auto Erase = [i](auto &v) {
        if (i < v.size())
            v.erase(v.begin() + long(i));
    };
    Erase(s.vdTime);
    Erase(s.vePressureGauge);
    Erase(s.veFlowMeter);
    Erase(s.vdPressure);
    Erase(s.vdFlow);
    Erase(s.vdTemperature);
    return s;
}

} // namespace

// A measured point whose pressure, flow or time is not a number is left out: the prepared curves
// are those of the raw curves without it, and hold numbers only.
TEST(PreparedWetDryData, PointsThatAreNoNumbersAreLeftOut) {
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    // Temperature is absent because a bad one refuses the whole ramp instead of costing one point.
    enum EField { cePressure, ceFlow, ceTime };
    struct SCase {
        const char *cszName;
        bool fRamp, fWet;
        EField eField;
        // Index into the raw curve, so 1 is the first wet point used. Leaving that one out makes
        // raw point 2 the first.
        size_t uiAt;
        double dValue;
    };
    const SCase acCases[] = {
        {"step wet flow NaN", false, true, ceFlow, 3, dNaN},
        {"step wet pressure NaN", false, true, cePressure, 4, dNaN},
        {"step wet first used point NaN", false, true, cePressure, 1, dNaN},
        {"step wet flow infinite", false, true, ceFlow, 5, dInf},
        {"step dry flow minus infinity", false, false, ceFlow, 2, -dInf},
        {"step dry pressure NaN", false, false, cePressure, 0, dNaN},
        {"ramp wet pressure NaN", true, true, cePressure, 7, dNaN},
        {"ramp wet pressure infinite", true, true, cePressure, 12, dInf},
        {"ramp wet flow NaN", true, true, ceFlow, 9, dNaN},
        {"ramp wet time NaN", true, true, ceTime, 5, dNaN},
        {"ramp dry pressure NaN", true, false, cePressure, 3, dNaN},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // Long enough to spare a point. The ramps keep 18 wet and 16 dry points after the loss, so
        // they are still smoothed, and the step wet curve still has the five points it needs to
        // count.
        SWetDryData s = c.fRamp ? WetDry(GridRamp(20), GridRamp(18))
                                : WetDry(StepCurve({0.2, 0.5, 1, 2, 3, 4, 5}, {9, 4, 10, 20, 30, 40, 50}),
                                         StepCurve({0, 1, 2, 3, 4, 5}, {0, 10, 20, 30, 40, 50}));
        SWetDryData sWithout = s;
        // A reference into s, so that the switch below damages the very curve that is then
        // prepared.
        SRawCurve &rDamaged = c.fWet ? s.sWetCurve : s.sDryCurve;
        (c.fWet ? sWithout.sWetCurve : sWithout.sDryCurve) = Without(rDamaged, c.uiAt);
        switch (c.eField) {
        case cePressure:
            rDamaged.vdPressure[c.uiAt] = TPressure(c.dValue);
            break;
        case ceFlow:
            rDamaged.vdFlow[c.uiAt] = TFlow(c.dValue);
            break;
        case ceTime:
            rDamaged.vdTime[c.uiAt] = TTime(c.dValue);
            break;
        }
        // Passing the volume is what selects the ramp analysis, so the two constructor calls
        // cannot be merged by handing over 0 for a step curve.
        const CPreparedWetDryData cPrep =
            c.fRamp ? CPreparedWetDryData(s, s_dChamber) : CPreparedWetDryData(s);
        const CPreparedWetDryData cWithout =
            c.fRamp ? CPreparedWetDryData(sWithout, s_dChamber) : CPreparedWetDryData(sWithout);
        // Without this, two empty results would compare equal and the case would pass for nothing.
        EXPECT_TRUE(cPrep.HasWetCurve());
        EXPECT_EQ(Plain(cPrep.GetWetPressure()), Plain(cWithout.GetWetPressure()));
        EXPECT_EQ(Plain(cPrep.GetWetFlow()), Plain(cWithout.GetWetFlow()));
        EXPECT_EQ(Plain(cPrep.GetDryPressure()), Plain(cWithout.GetDryPressure()));
        EXPECT_EQ(Plain(cPrep.GetDryFlow()), Plain(cWithout.GetDryFlow()));
        // The comparisons above do not cover this: two infinities at the same place are equal, so
        // finiteness is checked value by value.
        for (const std::vector<double> &vd : {Plain(cPrep.GetWetPressure()), Plain(cPrep.GetWetFlow()),
                                              Plain(cPrep.GetDryPressure()), Plain(cPrep.GetDryFlow())})
            for (double d : vd)
                EXPECT_TRUE(std::isfinite(d)) << d;
    }
}

// Unlike a refused ramp, which still has a first wet pressure to fall back on, an absent wet curve
// leaves no bubble point: the status is an error and the pressure 0. No calculated dry curve is
// called for either, even where the ramp analysis leaves the dry curve empty. The five dry points
// of the step analysis are the raw ones, without a zero point in front.
TEST(PreparedWetDryData, NoWetCurve) {
    for (bool fRamp : {false, true}) {
        SCOPED_TRACE(fRamp);
        SWetDryData s = FiniteDifferenceRamp();
        s.sWetCurve = SRawCurve();
        const CPreparedWetDryData cPrep = fRamp ? CPreparedWetDryData(s, s_dChamber) : CPreparedWetDryData(s);
        EXPECT_EQ(cPrep.GetBubblePointStatus(), ceBPErrorUnavailable);
        EXPECT_FALSE(cPrep.HasBubblePoint());
        EXPECT_EQ(cPrep.GetBubblePointPressure(), 0);
        EXPECT_FALSE(cPrep.HasWetCurve());
        EXPECT_FALSE(cPrep.UseCalculatedDry());
        // A step analysis keeps the dry curve as measured; a ramp analysis prepares nothing.
        EXPECT_EQ(cPrep.GetDryPressure().size(), fRamp ? 0u : 5u);
    }
}
