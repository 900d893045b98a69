#include "forwardmodel.h"
#include "porometry/modifiedsgderiv.h"
#include "porometry/poresizedist.h"
#include "quantities.h"
#include "stepdata.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace NCfp;

namespace {

using VD = std::vector<double>;
constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

SPSDParams Params(double dShapeFactor, double dSurfTension, double dInitialPressure = 0) {
    SPSDParams s;
    s.dShapeFactor = TPure(dShapeFactor);
    s.dSurfTension = TSurfaceTension(dSurfTension);
    s.dInitialPressure = TPressure(dInitialPressure);
    return s;
}

// Every table vector of the result has n entries.
void ExpectTableSize(const SPoreSizeDist &r, size_t n) {
    EXPECT_EQ(r.vdPressure.size(), n);
    EXPECT_EQ(r.vdWetFlow.size(), n);
    EXPECT_EQ(r.vdDryFlow.size(), n);
    EXPECT_EQ(r.vdFilterFlowPercent.size(), n);
    EXPECT_EQ(r.vdPoreDiameter.size(), n);
    EXPECT_EQ(r.vdIncrementalFilterFlow.size(), n);
    EXPECT_EQ(r.vdPoreDistribution.size(), n);
    EXPECT_EQ(r.vdPressureDistribution.size(), n);
    EXPECT_EQ(r.vdAverageDiameter.size(), n);
}

// Wet flows equal to the percentages against a dry flow of 100 at 0, 1, 2, ... psig, with the
// bubble point by default at dFirstWet.
SWetDryData PercentCurve(const VD &vdPercent, double dFirstWet = 0) {
    return StepData(Steps(vdPercent.size()), vdPercent, Steps(vdPercent.size()), VD(vdPercent.size(), 100),
                    dFirstWet);
}

// 0, 1, then c values 6, 11, 16, ... strictly between 5 and 95, then 100, 120, 130.
VD RisingPercent(size_t c) {
    VD vd{0, 1};
    for (size_t i = 0; i < c; ++i)
        vd.push_back(6 + 5 * double(i));
    vd.insert(vd.end(), {100, 120, 130});
    return vd;
}

} // namespace

TEST(PoreDiameter, CapillaryEquationBothWays) {
    struct SCase {
        double dPressure, dShape, dTension, dDiameter;
    };
    const SCase aCases[] = {
        {1, 1, 20, 11.603059462126819},
        {2, 0.5, 20, 2.9007648655317047},
        {0.1, 1, 10, 58.0152973106341},
    };
    for (const SCase &c : aCases) {
        EXPECT_DOUBLE_EQ(
            CalcPoreDiameter(TPressure(c.dPressure), TPure(c.dShape), TSurfaceTension(c.dTension)),
            c.dDiameter);
        EXPECT_DOUBLE_EQ(
            CalcDifferentialPressure(TDiameter(c.dDiameter), TPure(c.dShape), TSurfaceTension(c.dTension)),
            c.dPressure);
    }
    for (double d : {0.0, -1.0, cdNaN}) {
        EXPECT_EQ(CalcPoreDiameter(TPressure(d), TPure(1), TSurfaceTension(20)), 0) << d;
        EXPECT_EQ(CalcDifferentialPressure(TDiameter(d), TPure(1), TSurfaceTension(20)), 0) << d;
    }
}

// Left edge and inside: scipy 1.10.1 scipy.signal.savgol_filter(F, 2h + 1, 2, deriv=1,
// delta=spacing, mode='constant', cval=0). The last h values by hand: the same coefficients
// (savgol_coeffs(2h + 1, 2, deriv=1, delta=spacing, use='dot')) over F continued past its end by
// min(last + k · max(last step, 0), 100).
TEST(ModifiedSGDeriv1, SavitzkyGolayWithAContinuedEnd) {
    struct SCase {
        const char *szName;
        VD vdValues;
        double dSpacing;
        size_t h;
        VD vdDeriv;
    };
    const SCase aCases[] = {
        // Continued by 98, then 103 and 108 capped at 100.
        {"capped at 100",
         {0, 1, 3, 7, 12, 20, 30, 42, 55, 66, 75, 82, 88, 93},
         0.5,
         3,
         {2.0000000000000004, 3.7857142857142865, 6.42857142857143, 9.785714285714286, 13.571428571428575,
          17.42857142857143, 20.357142857142865, 21.85714285714286, 21.428571428571434, 19.571428571428577,
          16.78571428571429, 14.0, 11.357142857142863, 8.64285714285715}},
        // A falling last step continues flat at 89; a spacing of 0 divides by 1.
        {"flat",
         {0, 10, 30, 60, 80, 90, 89},
         0,
         2,
         {6.999999999999998, 14.999999999999998, 20.999999999999996, 21.0, 14.800000000000008,
          6.699999999999971, 1.6999999999999709}},
        {"shorter than the window", {1, 2, 4, 8}, 1, 2, {1, 2, 4, 8}},
        {"two values", {1, 5}, 1, 0, {1, 5}},
        {"none", {}, 1, 2, {}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        ExpectClose(GetModifiedSGDeriv1(Qs<TPercent>(c.vdValues), c.dSpacing, c.h), c.vdDeriv);
    }
}

// The grid starts at 0 psig (bubble point by default at 0) and runs on the measured pressures up
// to the measured 100 %, where the wet curve meets the dry one; the two closing points follow.
// Up to 15 grid points above the bubble point with percentages strictly between 5 and 95 take
// finite differences; 16 take the Savitzky-Golay derivative with h = 2, the curve continued at
// 100 % past its end. At 0 psig the diameter and the pore distribution are 0, so every table
// vector has one entry per grid point.
// Finite differences and the pore distribution P · dF / D = P² · dF / 11.603059462126819 by hand;
// the derivative as in ModifiedSGDeriv1 (scipy 1.10.1, h = 2, spacing 1).
TEST(PoreSizeDist, PressureDistributionBySmoothingWindow) {
    struct SCase {
        size_t c;
        VD vdPressureDist, vdPoreDist;
    };
    const SCase aCases[] = {
        {15,
         {1, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 14.5, 24, 0, 0},
         {0.0,
          0.258552497278171,
          1.7236833151878064,
          3.8782874591725647,
          6.8947332607512255,
          10.773020719923789,
          15.513149836690259,
          21.115120611050628,
          27.578933043004902,
          34.904587132553075,
          43.092082879695155,
          52.141420284431135,
          62.052599346761035,
          72.82562006668482,
          84.46048244420251,
          96.9571864793141,
          319.9156232988569,
          597.7733737071312,
          0.0,
          0.0}},
        {16,
         {1.3,
          2.7999999999999994,
          4.199999999999999,
          5.0,
          5.0,
          5.000000000000002,
          5.000000000000002,
          5.0000000000000036,
          5.0000000000000036,
          5.0000000000000036,
          5.000000000000005,
          5.000000000000005,
          5.000000000000005,
          5.000000000000007,
          5.000000000000007,
          5.000000000000009,
          7.80000000000001,
          8.2,
          6.7,
          0.0,
          0.0},
         {0.0,
          0.24131566412629285,
          1.447893984757757,
          3.8782874591725647,
          6.8947332607512255,
          10.773020719923792,
          15.513149836690264,
          21.115120611050646,
          27.57893304300492,
          34.9045871325531,
          43.092082879695205,
          52.14142028443119,
          62.0525993467611,
          72.82562006668492,
          84.46048244420264,
          96.95718647931427,
          172.0925421883508,
          204.23923601660314,
          187.08858703048452,
          0.0,
          0.0}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.c);
        const VD vdPercent = RisingPercent(c.c);
        const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(PercentCurve(vdPercent)), Params(1, 20));
        const size_t n = vdPercent.size();
        ExpectTableSize(r, n);
        // The grid to 100 % at n - 3 psig, that point again, and the last measured point.
        VD vdGrid = Steps(n - 2);
        vdGrid.insert(vdGrid.end(), {double(n - 3), double(n - 1)});
        EXPECT_EQ(Plain(r.vdPressure), vdGrid);
        VD vdTable(vdPercent.begin(), vdPercent.end() - 2);
        vdTable.insert(vdTable.end(), {100, 100});
        EXPECT_EQ(Plain(r.vdFilterFlowPercent), vdTable);
        ExpectClose(r.vdPressureDistribution, c.vdPressureDist);
        ExpectClose(r.vdPoreDistribution, c.vdPoreDist);
        EXPECT_EQ(r.vdPoreDiameter[0], 0);
        EXPECT_DOUBLE_EQ(r.vdPoreDiameter[1], 11.603059462126819);
        EXPECT_EQ(Plain(r.vdAverageDiameter), Plain(r.vdPoreDiameter));
        EXPECT_EQ(r.vdIncrementalFilterFlow[0], 0);
        EXPECT_EQ(r.vdIncrementalFilterFlow[2], 5);
        // The last point's wet flow, 130, is its dry flow too.
        vdTable.back() = 130;
        EXPECT_EQ(Plain(r.vdWetFlow), vdTable);
        VD vdDry(n, 100);
        vdDry.back() = 130;
        EXPECT_EQ(Plain(r.vdDryFlow), vdDry);
    }
}

// Percentages (0, 10, 30, 60, 90, 110, 120) at 0 ... 6 psig cross 100 % at 4.5 psig: the grid
// ends there, on 5 points 1.125 psig apart, followed by the crossing again and by the last measured
// pressure with its wet flow as dry flow. Values by hand.
TEST(PoreSizeDist, ClosingPointsAtACrossing) {
    const SPoreSizeDist r =
        CalcPSDData(CPreparedWetDryData(PercentCurve({0, 10, 30, 60, 90, 110, 120})), Params(1, 20));
    ExpectTableSize(r, 7);
    ExpectClose(Plain(r.vdPressure), {0, 1.125, 2.25, 3.375, 4.5, 4.5, 6});
    ExpectClose(Plain(r.vdPoreDiameter), {0, 10.313830633001617, 5.156915316500808, 3.4379435443338724,
                                          2.578457658250404, 2.578457658250404, 1.933843243687803});
    ExpectClose(Plain(r.vdAverageDiameter), Plain(r.vdPoreDiameter));
    ExpectClose(Plain(r.vdFilterFlowPercent), {0, 12.5, 37.5, 71.25, 100, 100, 100});
    ExpectClose(Plain(r.vdIncrementalFilterFlow), {0, 12.5, 25, 33.75, 28.75, 0, 0});
    ExpectClose(r.vdPressureDistribution, {11.11111111111111, 16.666666666666668, 26.11111111111111,
                                           27.77777777777778, 25.555555555555557, 0, 0});
    ExpectClose(r.vdPoreDistribution,
                {0, 1.8179472464871396, 11.392469411319407, 27.269208697307093, 44.60030578048449, 0, 0});
    ExpectClose(Plain(r.vdWetFlow), {0, 12.5, 37.5, 71.25, 100, 100, 120});
    ExpectClose(Plain(r.vdDryFlow), {100, 100, 100, 100, 100, 100, 120});
    // The characteristic pores: 50 % between 2 and 3 psig, 98 % between 4 and 5 psig.
    EXPECT_DOUBLE_EQ(r.sMeanFlowPoint.dPorePressure, 3 - 1.0 / 3);
    EXPECT_DOUBLE_EQ(r.sMeanFlowPoint.dWetFlow, 50);
    EXPECT_EQ(r.sMeanFlowPoint.dFilterFlowPercent, 50);
    EXPECT_DOUBLE_EQ(r.sSmallestReportedPore.dPorePressure, 4.4);
    EXPECT_DOUBLE_EQ(r.sSmallestReportedPore.dWetFlow, 98);
    EXPECT_DOUBLE_EQ(r.sSmallestReportedPore.dPoreDiameter, 11.603059462126819 / 4.4);
    // The bubble point by default at 0 psig is no pore.
    EXPECT_EQ(r.eBPStatus, ceBPUseDefault);
    EXPECT_FALSE(r.HasBubblePoint());
    EXPECT_FALSE(r.HasMeanFlow());
}

// A measured point exactly on 50 % (a wet flow of half the dry flow, as quantised readings give) is
// the mean flow point; the smallest reported pore stays with it.
TEST(PoreSizeDist, MeanFlowPointOnAMeasuredPoint) {
    // Wet flows (0, 10, 30, 50, 90, 110, 120) against a dry flow of 100 at 0 ... 6 psig, the
    // bubble point by default at 1 psig.
    const SPoreSizeDist r =
        CalcPSDData(CPreparedWetDryData(PercentCurve({0, 10, 30, 50, 90, 110, 120}, 1)), Params(1, 20));
    EXPECT_EQ(r.sMeanFlowPoint.dPorePressure, 3);
    EXPECT_EQ(r.sMeanFlowPoint.dWetFlow, 50);
    EXPECT_EQ(r.sMeanFlowPoint.dFilterFlowPercent, 50);
    EXPECT_DOUBLE_EQ(r.sMeanFlowPoint.dPoreDiameter, 11.603059462126819 / 3);
    EXPECT_TRUE(r.HasMeanFlow());
    EXPECT_TRUE(r.HasSmallestReportedPore());
    EXPECT_DOUBLE_EQ(r.sSmallestReportedPore.dPorePressure, 4.4);
    // A stored percentage of 50 on a plateau: its first point.
    const SPoreSizeDist rPlateau =
        CalcPSDData(CPreparedWetDryData(PercentCurve({0, 10, 50, 50, 90, 110, 120}, 1)), Params(1, 20));
    EXPECT_EQ(rPlateau.sMeanFlowPoint.dPorePressure, 2);
    EXPECT_TRUE(rPlateau.HasMeanFlow());
}

// Readings that are not numbers are left out before the distribution is formed: its table holds
// numbers only, the same as without those readings.
TEST(PoreSizeDist, ReadingsThatAreNoNumbers) {
    const VD vdPercent = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 110, 120};
    for (size_t i : {3u, 6u, 9u}) {
        SCOPED_TRACE(i);
        SWetDryData s = PercentCurve(vdPercent, 1);
        SWetDryData sWithout = s;
        // The curve's point 0 is the bubble point's, which the preparation drops.
        s.sWetCurve.vdFlow[i + 1] = TFlow(cdNaN);
        sWithout.sWetCurve.vdFlow.erase(sWithout.sWetCurve.vdFlow.begin() + long(i + 1));
        sWithout.sWetCurve.vdPressure.erase(sWithout.sWetCurve.vdPressure.begin() + long(i + 1));
        const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(s), Params(1, 20));
        const SPoreSizeDist rWithout = CalcPSDData(CPreparedWetDryData(sWithout), Params(1, 20));
        ASSERT_GT(r.vdPressure.size(), 1u);
        for (const VD &vd :
             {Plain(r.vdPressure), Plain(r.vdWetFlow), Plain(r.vdDryFlow), Plain(r.vdFilterFlowPercent),
              Plain(r.vdPoreDiameter), Plain(r.vdIncrementalFilterFlow), r.vdPoreDistribution,
              r.vdPressureDistribution, Plain(r.vdAverageDiameter)})
            for (double d : vd)
                EXPECT_TRUE(std::isfinite(d)) << d;
        EXPECT_EQ(Plain(r.vdFilterFlowPercent), Plain(rWithout.vdFilterFlowPercent));
        EXPECT_EQ(r.vdPoreDistribution, rWithout.vdPoreDistribution);
        EXPECT_EQ(r.sMeanFlowPoint.dPorePressure, rWithout.sMeanFlowPoint.dPorePressure);
        EXPECT_TRUE(r.HasMeanFlow());
    }
}

// The table opens at the initial pressure, or at the pressure of a 0.2 µm pore when the initial
// pressure's pore is smaller, when that lies below the first grid pressure (the bubble point).
// Shape factor 0.1 and 10 dynes/cm: a 0.2 µm pore opens at 2.9007648655317047 psig. Dry flow
// -50 + 20 P, so 8.015297310634097 at that pressure and below 0 (taken as 0) at 1 psig.
TEST(PoreSizeDist, OpeningPoints) {
    const double dAt02 = 2.9007648655317047;
    struct SCase {
        const char *szName;
        double dBubblePoint, dInitial;
        VD vdFrontP, vdFrontD, vdFrontDry; // empty: no opening points
    };
    const SCase aCases[] = {
        {"0.1 µm becomes 0.2 µm",
         4,
         5.801529731063409,
         {dAt02, 4},
         {0.2, 0.14503824327658524},
         {8.015297310634097, 30}},
        {"0 psig: 0.2 µm", 4, 0, {dAt02, 4}, {0.2, 0.14503824327658524}, {8.015297310634097, 30}},
        {"below the grid", 4, 1, {1, 4}, {0.580152973106341, 0.14503824327658524}, {0, 30}},
        {"at the first grid pressure", 2, 2, {}, {}, {}},
        {"above it", 2, 2.5, {}, {}, {}},
        {"0.2 µm above it", 2, 5.801529731063409, {}, {}, {}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        // 10, 40, 70, 90 % at 4, 6, 8, 10 psig against the dry flows 30, 70, 110, 150.
        const SWetDryData s =
            StepData({0, 2, 4, 6, 8, 10}, {0, 0, 3, 28, 77, 135}, {0, 10}, {-50, 150}, c.dBubblePoint);
        const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(s), Params(0.1, 10, c.dInitial));
        const size_t nGrid = c.dBubblePoint == 4 ? 4 : 5;
        ExpectTableSize(r, nGrid + c.vdFrontP.size());
        EXPECT_EQ(r.vdPressure[c.vdFrontP.size()], c.dBubblePoint);
        if (c.vdFrontP.empty())
            continue;
        const auto Front = [](const auto &v) { return VD{v[0], v[1]}; };
        ExpectClose(Front(r.vdPressure), c.vdFrontP);
        ExpectClose(Front(r.vdPoreDiameter), c.vdFrontD);
        ExpectClose(Front(r.vdAverageDiameter), c.vdFrontD);
        ExpectClose(Front(r.vdDryFlow), c.vdFrontDry);
        for (const VD &vd :
             {Front(r.vdFilterFlowPercent), Front(r.vdIncrementalFilterFlow), Front(r.vdWetFlow),
              Front(r.vdPoreDistribution), Front(r.vdPressureDistribution)})
            EXPECT_EQ(vd, (VD{0, 0}));
    }
}

// A bubble point found below the range lets flow count from two thirds of it (30 psig: from 20),
// so the mean flow pressure can lie at or below it; then there is neither a mean flow pore nor a
// smallest reported pore, though both were computed.
TEST(PoreSizeDist, MeanFlowOnlyAboveTheBubblePoint) {
    VD vdTrace;
    for (size_t i = 0; i < 80; ++i)
        vdTrace.push_back(i < 20 ? 50.0 - double(i) : 30.0 + 0.1 * double(i - 20));
    struct SCase {
        const char *szName;
        VD vdP, vdPercent;
        double dMeanFlow;
        bool fHasMeanFlow;
    };
    const SCase aCases[] = {
        {"below", {0, 10, 20, 30, 40, 50}, {0, 0, 40, 60, 90, 100}, 25, false},
        {"at", {0, 10, 20, 40, 45, 50}, {0, 0, 40, 60, 90, 100}, 30, false},
        {"above", {0, 10, 30, 40, 45, 50}, {0, 0, 40, 60, 90, 100}, 35, true},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        SWetDryData s = StepData(c.vdP, c.vdPercent, c.vdP, VD(c.vdP.size(), 100), 6);
        s.sBPData.vdPressure = Pressures(vdTrace);
        const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(s), Params(1, 20));
        ASSERT_EQ(r.eBPStatus, ceBPBelowRange);
        EXPECT_DOUBLE_EQ(r.sBubblePoint.dPorePressure, 30);
        EXPECT_DOUBLE_EQ(r.sBubblePoint.dPoreDiameter, 11.603059462126819 / 30);
        EXPECT_TRUE(r.HasBubblePoint());
        EXPECT_TRUE(r.BubblePointIsAtLowerPressure());
        EXPECT_FALSE(r.BubblePointIsAtHigherPressure());
        EXPECT_DOUBLE_EQ(r.sMeanFlowPoint.dPorePressure, c.dMeanFlow);
        EXPECT_GT(r.sSmallestReportedPore.dPoreDiameter, 0);
        EXPECT_EQ(r.HasMeanFlow(), c.fHasMeanFlow);
        EXPECT_EQ(r.HasSmallestReportedPore(), c.fHasMeanFlow);
    }
}

// The bubble point, the mean flow pore and the 98 % pore of samples built from known pores, each
// within one measuring step of its opening pressure: the percentages jump at the first measured
// pressure at or above it.
TEST(PoreSizeDist, ForwardModelAnswers) {
    SForwardModel sFour;
    sFour.vdDiameter = {10, 5, 2, 1};
    sFour.vdShare = {0.125, 0.25, 0.375, 0.25};
    SForwardModel sSquare = sFour;
    sSquare.dSquare = 0.05;
    // The model is fitted to the top quarter of the wet curve (which ends on the dry one): all pores
    // are open there.
    SForwardModel sModelled = sSquare;
    sModelled.dLastPressure = 40;
    // An odd number of bins, so that no measured point lies exactly at 50 %.
    SForwardModel sLogNormal = LogNormalModel(1, 0.4, 61);
    sLogNormal.dStep = 0.1;
    sLogNormal.dLastPressure = 45;
    struct SCase {
        const char *szName;
        SForwardModel sModel;
        bool fUseCalcDry;
    };
    const SCase aCases[] = {
        {"four pores, dry flow 2 P", sFour, false},
        {"four pores, dry flow 2 P + 0.05 P²", sSquare, false},
        {"four pores, modelled dry curve", sModelled, true},
        {"log-normal", sLogNormal, false},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        const SForwardModel &m = c.sModel;
        SWetDryData s = m.Data();
        s.fUseCalcDry = c.fUseCalcDry;
        const CPreparedWetDryData cData(s);
        const SPoreSizeDist r = CalcPSDData(cData, Params(m.dShapeFactor, m.dSurfTension));
        EXPECT_EQ(r.calculatedDryCurve.IsAvailable(), c.fUseCalcDry);

        ASSERT_EQ(r.eBPStatus, ceBPCalculated);
        EXPECT_NEAR(r.sBubblePoint.dPoreDiameter, m.vdDiameter.front(), 1e-12 * m.vdDiameter.front());
        ASSERT_TRUE(r.HasMeanFlow());
        ASSERT_TRUE(r.HasSmallestReportedPore());
        // The grid, from the bubble point, is a little coarser than the measured points.
        EXPECT_LT(r.vdPressure[1] - r.vdPressure[0], m.dStep * 1.05);
        for (const auto &pore :
             {std::make_pair(r.sMeanFlowPoint, 0.5), std::make_pair(r.sSmallestReportedPore, 0.98)}) {
            const double dOpening = m.PressureAtShare(pore.second);
            EXPECT_NEAR(pore.first.dPorePressure, dOpening, m.dStep) << pore.second;
            const double dDiameter = pore.first.dPoreDiameter;
            EXPECT_LT(dDiameter, m.dShapeFactor * 0.580152973106341 * m.dSurfTension / (dOpening - m.dStep));
            EXPECT_GT(dDiameter, m.dShapeFactor * 0.580152973106341 * m.dSurfTension / (dOpening + m.dStep));
        }
    }
    // The log-normal itself: median 1 µm, 98 % of the flow through pores above
    // exp(0.4 · scipy.stats.norm.ppf(0.02)) = exp(0.4 · -2.053748910631823) µm; within the steps of
    // ln D of the bins (2.4 / 61).
    const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(sLogNormal.Data()), Params(1, 20));
    EXPECT_NEAR(std::log(r.sMeanFlowPoint.dPoreDiameter), 0, 0.04);
    EXPECT_NEAR(std::log(r.sSmallestReportedPore.dPoreDiameter), 0.4 * -2.053748910631823, 0.04);
}

// A shape factor or surface tension that is not a positive number: only the status.
TEST(PoreSizeDist, UnusableParameters) {
    const SWetDryData s = PercentCurve({0, 10, 30, 60, 90, 110, 120}, 2);
    const double aadCases[][2] = {{0, 20}, {-1, 20}, {cdNaN, 20}, {cdInf, 20},
                                  {1, 0},  {1, -5},  {1, cdNaN},  {1, cdInf}};
    for (const auto &ad : aadCases) {
        SCOPED_TRACE(::testing::Message() << ad[0] << " " << ad[1]);
        const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(s), Params(ad[0], ad[1]));
        EXPECT_EQ(r.eBPStatus, ceBPUseDefault);
        EXPECT_EQ(r.sBubblePoint.dPoreDiameter, 0);
        EXPECT_EQ(r.sBubblePoint.dPorePressure, 0);
        EXPECT_TRUE(r.vdWetPressureIn.empty());
        ExpectTableSize(r, 0);
        EXPECT_FALSE(r.calculatedDryCurve.IsAvailable());
    }
}

// What is computed before the data runs out stays; the rest is empty.
TEST(PoreSizeDist, ShortInput) {
    struct SCase {
        const char *szName;
        SWetDryData s;
        EBubblePointStatus eStatus;
        double dBubblePoint; // psig
        size_t nWetIn;
    };
    const SCase aCases[] = {
        {"nothing", SWetDryData(), ceBPErrorUnavailable, 0, 0},
        {"four wet points", StepData({0, 1, 2, 3}, {0, 1, 2, 3}, {0, 3}, {10, 10}, 1), ceBPUseDefault, 1, 0},
        {"no dry curve and no model", StepData({0, 1, 2, 3, 40}, {0, 1, 2, 3, 4}, {}, {}, 1), ceBPUseDefault,
         1, 5},
        {"one grid point", PercentCurve({0, 10, 30, 60, 90}, 3.5), ceBPUseDefault, 3.5, 5},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(c.s), Params(1, 20, 1));
        EXPECT_EQ(r.eBPStatus, c.eStatus);
        EXPECT_EQ(r.sBubblePoint.dPorePressure, c.dBubblePoint);
        EXPECT_EQ(r.vdWetPressureIn.size(), c.nWetIn);
        EXPECT_EQ(r.vdWetFlowIn.size(), c.nWetIn);
        ExpectTableSize(r, 0);
        EXPECT_FALSE(r.HasMeanFlow());
    }
}

// Damaged numbers in the measured curves end in numbers, never in a crash or a hang, also when the
// dry curve is modelled from them.
TEST(PoreSizeDist, DamagedCurves) {
    struct SCase {
        const char *szName;
        VD vdP, vdF;
    };
    const SCase aCases[] = {
        {"NaN flow at the top", {0, 1, 2, 3, 4, 5, 6}, {0, 10, 30, 60, 90, cdNaN, 100}},
        {"infinite flow at the top", {0, 1, 2, 3, 4, 5, 6}, {0, 10, 30, 60, 90, cdInf, 100}},
        {"falling to minus infinity", {0, 1, 2, 3, 4, 5, 6}, {0, 10, 30, 60, 90, -cdInf, -cdInf}},
        {"infinite last pressure", {0, 1, 2, 3, 4, 5, cdInf}, {0, 10, 30, 60, 90, 95, cdNaN}},
        {"NaN pressure", {0, 1, 2, cdNaN, 4, 5, 6}, {0, 10, 30, 60, 90, 95, 100}},
        {"huge pressures", {0, 1e300, 1.5e300, 1.7e308, 1.75e308, 1.79e308}, {0, 10, 30, 60, 90, 100}},
    };
    for (const SCase &c : aCases) {
        for (bool fUseCalcDry : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.szName << (fUseCalcDry ? ", modelled" : ", measured"));
            SWetDryData s = StepData(c.vdP, c.vdF, c.vdP, c.vdF, 1);
            s.fUseCalcDry = fUseCalcDry;
            const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(s), Params(1, 20, 0.5));
            ExpectTableSize(r, r.vdPressure.size());
        }
    }
}
