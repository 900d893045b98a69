#include "porometry/calculateddrycurve.h"
#include "porometry/nonnegativequadraticfit.h"
#include "porometry/pressurecdf.h"
#include "quantities.h"
#include "stepdata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace NCfp;

namespace {

using VD = std::vector<double>;

// A trace for the high-pressure bubble point whose first quarter falls, so that the bubble point
// is "below range" at point 20, 30 psig.
VD FallingTrace() {
    VD vd;
    for (size_t i = 0; i < 80; ++i)
        vd.push_back(i < 20 ? 50.0 - double(i) : 30.0 + 0.1 * double(i - 20));
    return vd;
}

// Wet flows of dPercent / 10 against a dry flow of 10 at 0, 10, ... 40 psig: the percentages are
// 10 × the wet flows.
SWetDryData TenthsOfTen(const VD &vdWetFlow, double dFirstWet = 0) {
    return StepData({0, 10, 20, 30, 40}, vdWetFlow, {0, 10, 20, 30, 40}, {10, 10, 10, 10, 10}, dFirstWet);
}

} // namespace

// scipy 1.10.1: scipy.optimize.nnls(np.column_stack([x, x*x]), y) and
// sqrt(sum((y - A @ sol)**2) / n).
TEST(NonNegativeQuadraticFit, AgreesWithScipyNnls) {
    struct SCase {
        const char *szName;
        VD vdX, vdY;
        double dLinear, dQuadratic, dResidual;
    };
    const SCase aCases[] = {
        {"both terms",
         {30, 32, 34, 36, 38, 40},
         {108.1, 118.3, 129.5, 138.6, 150.2, 160.1},
         2.4367961814597985,
         0.03950027336949473,
         0.5833318856379499},
        {"bending down: no square term",
         {10, 12, 14, 16, 18, 20},
         {45.2, 52.9, 59.1, 66.4, 71.8, 79.9},
         4.13169014084507,
         0,
         2.640831424064897},
        {"falling", {1, 2, 3, 4}, {10, 8, 6.5, 4}, 2.0500000000000003, 0, 4.903442668166927},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        const CNonNegativeQuadraticFit cFit(c.vdX, c.vdY);
        EXPECT_TRUE(cFit.IsValid());
        ExpectClose({cFit.GetLinearCoef(), cFit.GetQuadraticCoef(), cFit.GetRMSResidual()},
                    {c.dLinear, c.dQuadratic, c.dResidual});
    }
    for (const auto &xy : {std::make_pair(VD{}, VD{}), std::make_pair(VD{1, 2}, VD{1})}) {
        const CNonNegativeQuadraticFit cFit(xy.first, xy.second);
        EXPECT_FALSE(cFit.IsValid());
        EXPECT_EQ(cFit.GetLinearCoef(), 0);
        EXPECT_EQ(cFit.GetQuadraticCoef(), 0);
        EXPECT_EQ(cFit.GetRMSResidual(), 0);
    }
}

// The dry curve is fitted when it has more than 2 points, more than a quarter of the wet points
// and ends above the wet curve; the fitted curve then needs more than 3 points.
TEST(CalculatedDryCurve, ChoiceOfTheFittedCurve) {
    struct SCase {
        const char *szName;
        size_t nWet;
        VD vdDryP, vdDryF;
        EDryCurveModel eModel;
        VD vdParam;
    };
    // Wet flow P + 0.01 P², dry flow 2 P (or 0.5 P, below the wet curve).
    const SCase aCases[] = {
        {"3 dry points are not more than 12 / 4: the wet curve",
         12,
         {0, 5, 10},
         {0, 10, 20},
         ceDryCurveQuadraticForceZero,
         {0, 1, 0.01}},
        {"3 dry points against 11 wet: the dry curve, too short",
         11,
         {0, 5, 10},
         {0, 10, 20},
         ceDryCurveNoModel,
         {}},
        {"a dry curve below the wet one: the wet curve",
         11,
         {0, 5, 10},
         {0, 2.5, 5},
         ceDryCurveQuadraticForceZero,
         {0, 1, 0.01}},
        {"4 dry points: the dry curve",
         12,
         {0, 10, 11, 12},
         {0, 20, 22, 24},
         ceDryCurveQuadraticForceZero,
         {0, 2, 0}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        VD vdWetF;
        for (double d : Steps(c.nWet))
            vdWetF.push_back(d + 0.01 * d * d);
        const CCalculatedDryCurve cModel(
            CPreparedWetDryData(StepData(Steps(c.nWet), vdWetF, c.vdDryP, c.vdDryF)));
        EXPECT_EQ(cModel.GetType(), c.eModel);
        EXPECT_EQ(cModel.IsAvailable(), c.eModel != ceDryCurveNoModel);
        ExpectClose(cModel.GetParameters(), c.vdParam);
    }
    EXPECT_FALSE(CCalculatedDryCurve(CPreparedWetDryData(SWetDryData())).IsAvailable());
}

// Only the points at 30 psig and above (0.75 of the last, 40) are fitted: the ones below are far
// off. The power law replaces the quadratic only with a strictly smaller residual, and a point of
// no flow stays out of its logarithmic fit but counts in its residual.
// numpy 1.24.2 / scipy 1.10.1 on the points from 30 psig on: n, lnC = np.polyfit(np.log(P[F > 0]),
// np.log(F[F > 0]), 1); scipy.optimize.nnls(np.column_stack([P, P*P]), F).
TEST(CalculatedDryCurve, FitsTheTopQuarter) {
    const VD vdLowP{0, 10, 20, 29.999}, vdLowF{0, 1000, 5000, 9999};
    const VD vdTopP{30, 32, 34, 35, 36, 38, 40};
    // 0.01 P³ (1 + noise).
    const VD vdCubic{271.08, 326.69696, 393.82608000000005, 429.17875, 466.09344, 550.3661599999999, 638.72};
    VD vdCubicNoFlow = vdCubic;
    vdCubicNoFlow[3] = 0;
    struct SCase {
        const char *szName;
        VD vdTopF;
        EDryCurveModel eModel;
        VD vdParam;
    };
    const SCase aCases[] = {
        {"power law", vdCubic, ceDryCurvePowerLaw, {0.010277387417259887, 2.9924553785598103}},
        {"no flow at 35 psig", vdCubicNoFlow, ceDryCurveQuadraticForceZero, {0, 0, 0.3134682283558989}},
        {"equal residuals keep the quadratic", vdTopP, ceDryCurveQuadraticForceZero, {0, 1, 0}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        VD vdP = vdLowP, vdF = vdLowF;
        vdP.insert(vdP.end(), vdTopP.begin(), vdTopP.end());
        vdF.insert(vdF.end(), c.vdTopF.begin(), c.vdTopF.end());
        const CCalculatedDryCurve cModel(CPreparedWetDryData(StepData(vdP, vdF, {}, {})));
        EXPECT_EQ(cModel.GetType(), c.eModel);
        ExpectClose(cModel.GetParameters(), c.vdParam);
    }
}

TEST(CalculatedDryCurve, Flows) {
    // 2 P^1.5 exactly: the power law, C = 2 and n = 1.5.
    VD vdP = Steps(12), vdF;
    for (double d : vdP)
        vdF.push_back(2 * std::pow(d, 1.5));
    const CCalculatedDryCurve cPower(CPreparedWetDryData(StepData(vdP, vdF, {}, {})));
    ASSERT_EQ(cPower.GetType(), ceDryCurvePowerLaw);
    ExpectClose(Plain(cPower.GetFlow(Pressures({4, 0, -1, 9}))), {16, 0, 0, 54});

    // 3 P + 0.5 P² exactly.
    vdF.clear();
    for (double d : vdP)
        vdF.push_back(3 * d + 0.5 * d * d);
    const CCalculatedDryCurve cQuadratic(CPreparedWetDryData(StepData(vdP, vdF, {}, {})));
    ASSERT_EQ(cQuadratic.GetType(), ceDryCurveQuadraticForceZero);
    ExpectClose(Plain(cQuadratic.GetFlow(Pressures({4, 0, -2}))), {20, 0, -4});

    EXPECT_EQ(Plain(CCalculatedDryCurve().GetFlow(Pressures({1, 2}))), (VD{0, 0}));
    EXPECT_TRUE(CCalculatedDryCurve().GetParameters().empty());
}

TEST(PressureCDF, StoredPercentagesNeverDecrease) {
    const CPressureCDF cCDF(CPreparedWetDryData(TenthsOfTen({0, 4, 3.5, 6, 8})));
    ASSERT_TRUE(cCDF.HasDistribution());
    EXPECT_EQ(Plain(cCDF.GetPressureVec()), (VD{0, 10, 20, 30, 40}));
    EXPECT_EQ(Plain(cCDF.GetWetFlowVec()), (VD{0, 4, 3.5, 6, 8}));
    EXPECT_EQ(Plain(cCDF.GetDryFlowVec()), (VD{10, 10, 10, 10, 10}));
    EXPECT_EQ(Plain(cCDF.GetFilterFlowPercentVec()), (VD{0, 40, 40, 60, 80}));
    EXPECT_FALSE(cCDF.GetCalculatedDryCurve().IsAvailable());
}

// Percentages (0, 40, 60, 80, 90) at 0, 10, ... 40 psig. A target equal to a stored percentage is
// reached at that point.
TEST(PressureCDF, PressureAtAPercentage) {
    const CPressureCDF cCDF(CPreparedWetDryData(TenthsOfTen({0, 4, 6, 8, 9})));
    struct SCase {
        double dTarget, dPressure, dWetFlow;
    };
    const SCase aCases[] = {
        {50, 15, 5}, {85, 35, 8.5}, {20, 5, 2}, {40, 10, 4}, {80, 30, 8},
        {90, 40, 9}, {0, 0, 0},     {95, 0, 0}, {-1, 0, 0},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.dTarget);
        const auto sAt = cCDF.GetPressureFlowAt(TPercent(c.dTarget));
        EXPECT_DOUBLE_EQ(sAt.first, c.dPressure);
        EXPECT_DOUBLE_EQ(sAt.second, c.dWetFlow);
    }
    // One wet point within the dry curve: no pair to bracket with.
    const CPressureCDF cOne(
        CPreparedWetDryData(StepData({0, 10, 20, 30, 40}, {0, 4, 6, 8, 9}, {0, 5}, {10, 10})));
    EXPECT_EQ(Plain(cOne.GetPressureVec()), (VD{0}));
    EXPECT_EQ(cOne.GetPressureFlowAt(TPercent(50)).first, 0);
}

// Flow counts from the bubble point on, from two thirds of it when it was found below the range,
// and never below the first wet pressure. A pair with a point below the minimum brackets nothing.
TEST(PressureCDF, MinimumPressure) {
    struct SCase {
        const char *szName;
        double dFirstWet;
        VD vdTrace;
        EBubblePointStatus eStatus;
        double dMinimum;
        VD vdPercent;
        double dAt10; // the pressure of 10 %
    };
    const SCase aCases[] = {
        {"below range at 30", 6, FallingTrace(), ceBPBelowRange, 20, {0, 0, 50, 50, 50}, 0},
        {"default at 3", 3, {}, ceBPUseDefault, 3, {0, 50, 50, 50, 50}, 0},
        {"default at 0", 0, {}, ceBPUseDefault, 0, {0, 50, 50, 50, 50}, 2},
        {"below the first wet pressure", -1, {}, ceBPUseDefault, 0, {0, 50, 50, 50, 50}, 2},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        SWetDryData s = TenthsOfTen({0, 5, 5, 5, 5}, c.dFirstWet);
        s.sBPData.vdPressure = Pressures(c.vdTrace);
        const CPreparedWetDryData cData(s);
        ASSERT_EQ(cData.GetBubblePointStatus(), c.eStatus);
        const CPressureCDF cCDF(cData);
        EXPECT_EQ(cCDF.GetMinimumPressure(), c.dMinimum);
        EXPECT_EQ(Plain(cCDF.GetFilterFlowPercentVec()), c.vdPercent);
        EXPECT_DOUBLE_EQ(cCDF.GetPressureFlowAt(TPercent(10)).first, c.dAt10);
    }
}

// The measured dry curve serves the wet points up to its last pressure; the model serves all of
// them.
TEST(PressureCDF, SourcesOfTheDryFlow) {
    const VD vdWetP{0, 10, 20, 30, 35, 40}, vdWetF{0, 2, 4, 6, 7, 8};
    const double d2of11 = 200.0 / 11;
    struct SCase {
        const char *szName;
        VD vdDryP, vdDryF;
        bool fUseCalcDry;
        VD vdPressure, vdDry, vdPercent;
    };
    const SCase aCases[] = {
        {"measured to 25 psig", {0, 5, 25}, {0, 10, 50}, false, {0, 10, 20}, {0, 20, 40}, {0, 10, 10}},
        // No dry curve: modelled from the top of the wet curve, 0.2 P.
        {"modelled", {}, {}, false, vdWetP, {0, 2, 4, 6, 7, 8}, {0, 100, 100, 100, 100, 100}},
        // Modelled from the dry curve (5 points, above the wet curve): P + 0.01 P².
        {"modelled on request",
         {0, 10, 30, 35, 40},
         {0, 11, 39, 47.25, 56},
         true,
         vdWetP,
         {0, 11, 24, 39, 47.25, 56},
         {0, d2of11, d2of11, d2of11, d2of11, d2of11}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        SWetDryData s = StepData(vdWetP, vdWetF, c.vdDryP, c.vdDryF);
        s.fUseCalcDry = c.fUseCalcDry;
        const CPressureCDF cCDF{CPreparedWetDryData(s)};
        EXPECT_EQ(Plain(cCDF.GetPressureVec()), c.vdPressure);
        ExpectClose(Plain(cCDF.GetDryFlowVec()), c.vdDry);
        ExpectClose(Plain(cCDF.GetFilterFlowPercentVec()), c.vdPercent);
        EXPECT_EQ(cCDF.GetCalculatedDryCurve().IsAvailable(), c.vdPressure == vdWetP);
    }
}

// Nothing to work on: no distribution, and no percentage is ever reached.
TEST(PressureCDF, NoDistribution) {
    const auto ExpectEmpty = [](const CPressureCDF &cCDF) {
        EXPECT_FALSE(cCDF.HasDistribution());
        EXPECT_TRUE(cCDF.GetPressureVec().empty());
        EXPECT_TRUE(cCDF.GetDryFlowVec().empty());
        const auto sAt = cCDF.GetPressureFlowAt(TPercent(50));
        EXPECT_EQ(sAt.first, 0);
        EXPECT_EQ(sAt.second, 0);
    };
    {
        SCOPED_TRACE("no wet curve");
        const CPressureCDF cCDF{CPreparedWetDryData(SWetDryData())};
        ExpectEmpty(cCDF);
        EXPECT_EQ(cCDF.GetMinimumPressure(), 0);
    }
    {
        SCOPED_TRACE("four wet points");
        ExpectEmpty(CPressureCDF(CPreparedWetDryData(StepData({0, 1, 2, 3}, {0, 1, 2, 3}, {0, 3}, {0, 9}))));
    }
    {
        // Only the last wet point lies in the top quarter, so no model; and no dry curve.
        SCOPED_TRACE("no model and no dry curve");
        ExpectEmpty(CPressureCDF(CPreparedWetDryData(StepData({0, 1, 2, 3, 40}, {0, 1, 2, 3, 40}, {}, {}))));
    }
}
