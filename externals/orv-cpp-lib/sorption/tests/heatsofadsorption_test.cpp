/*
 * Tests two straight-line fits that turn measurements into heats, against reference values from
 * numpy and scipy. In the first, an input object is given a target quantity, takes isotherms one
 * at a time and keeps for each the pressure at which the target is reached; the calculation built
 * from it fits ln P against 1/T. In the second, pairs of peak temperature and ramp rate go
 * straight to the constructor, which fits ln(T²/rate) against 1/T. Unusable data is dropped on
 * entry, and an impossible fit yields a false status with zero results.
 */
#include "sorption/dynamicheatcalc.h"
#include "sorption/isosterecalc.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using VD = std::vector<double>;

// Kelvin. Entry i belongs with s_adK[i], so the two arrays must keep the same order and length.
const double s_adT[] = {273.15, 298.15, 323.15};
// Henry-law isotherms q = K0 exp(Q/(R T)) P with K0 = 1e-5, Q = 25 kJ/mol, R = 0.00831441:
// K at each temperature, computed with /usr/bin/python3 (numpy 1.24).
const double s_adK[] = {0.6035344402094862, 0.23979395241489104, 0.10990028409082254};
// The range has to hold the target 5 at every temperature: the quantities run from 0.30 to 60.4 at
// the first one and from 0.055 to 10.99 at the last.
const VD s_vdP = {0.5, 1, 2, 5, 10, 20, 50, 100};

// Quantities made proportional to the pressures lie on a straight line through the origin, so
// linear interpolation between the points adds no error of its own.
CNumVector<double> Scaled(const VD &vd, double dFactor) {
    VD v;
    for (double d : vd)
        v.push_back(d * dFactor);
    return CNumVector<double>(v);
}

// The target is reached at P = dTarget / K. For 5 that is about 8.28, 20.85 and 45.50, the
// pressures the first test expects.
CIsostereCalc::CInput HenryInput(double dTarget) {
    CIsostereCalc::CInput cIn(dTarget);
    for (size_t i = 0; i < 3; ++i)
        cIn.AddIsotherm(CNumVector<double>(s_vdP), Scaled(s_vdP, s_adK[i]), s_adT[i]);
    return cIn;
}

} // namespace

TEST(IsostereCalc, HenryIsothermsGiveTheirHeat) {
    const CIsostereCalc::CInput cIn = HenryInput(5);
    ASSERT_EQ(cIn.m_vdPressure.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(cIn.m_vdPressure[i], 5 / s_adK[i], 1e-5) << i;
        EXPECT_EQ(cIn.m_vdTemp[i], s_adT[i]);
    }
    // The fit takes its points from the input, so all isotherms have to be added before this.
    const CIsostereCalc c(cIn);
    ASSERT_TRUE(c.IsOK());
    EXPECT_EQ(c.GetQuantityAds(), 5);
    // ln P = ln(5/K0) - Q/(R T), so the slope is -25/0.00831441 = -3006.83 and the intercept
    // ln(5e5) = 13.1224. The relative tolerance 1e-5 leaves room for pressures that come from a
    // numerical search.
    EXPECT_NEAR(c.HeatOfAdsorption(), 25, 25 * 1e-5);
    // numpy.polyfit(1/T, ln(5/K), 1).
    EXPECT_NEAR(c.GetSlope(), -3006.82790480623, 3006.82790480623 * 1e-5);
    EXPECT_NEAR(c.GetIntercept(), 13.122363377404312, 13.122363377404312 * 1e-5);
    EXPECT_LT(c.GetUncertainty(), 1e-4);
    ASSERT_EQ(c.GetData().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Exact comparison works because each stored value is the same single operation on the
        // same inputs. It also pins the order: the points stay as they were added.
        EXPECT_EQ(c.GetData()[i].dTempInv, 1 / s_adT[i]);
        EXPECT_EQ(c.GetData()[i].dLogP, std::log(cIn.m_vdPressure[i]));
    }
}

TEST(IsostereCalc, ScatterGivesTheUncertainty) {
    // Straight isotherms that reach 5 at 10, 20 and 35 mmHg.
    CIsostereCalc::CInput cIn(5);
    const double adAt[] = {10, 20, 35};
    for (size_t i = 0; i < 3; ++i)
        cIn.AddIsotherm(CNumVector<double>(s_vdP), Scaled(s_vdP, 5 / adAt[i]), s_adT[i]);
    const CIsostereCalc c(cIn);
    ASSERT_TRUE(c.IsOK());
    // scipy.stats.linregress(1/T, ln P) at P = 10, 20, 35: -R slope, R stderr.
    EXPECT_NEAR(c.HeatOfAdsorption(), 18.39971061387657, 18.4 * 1e-5);
    // Three points less two fitted parameters leave one degree of freedom, the least from which
    // scatter can be estimated.
    EXPECT_NEAR(c.GetUncertainty(), 0.24084172145430838, 0.24 * 1e-5);
    EXPECT_NEAR(c.GetSlope(), -2212.990532566541, 2213 * 1e-5);
}

TEST(IsostereCalc, PointsExactlyOnTheLineHaveNoUncertainty) {
    // The target is each isotherm's first quantity, reached at exactly 1 mmHg: ln P = 0 at every
    // temperature. Unit weights would report 0.0083 sqrt(3 / det) here.
    CIsostereCalc::CInput cIn(2);
    for (double T : s_adT)
        cIn.AddIsotherm(CNumVector<double>(VD{1, 2, 4}), CNumVector<double>(VD{2, 3, 4}), T);
    // The pressures must be exactly 1, not merely close: only then is every ln P exactly 0 and can
    // the heat and the uncertainty below be compared with 0 by equality.
    ASSERT_EQ(cIn.m_vdPressure, VD({1, 1, 1}));
    const CIsostereCalc c(cIn);
    ASSERT_TRUE(c.IsOK());
    EXPECT_EQ(c.HeatOfAdsorption(), 0);
    EXPECT_EQ(c.GetUncertainty(), 0);
}

// A rejected isotherm must leave both vectors untouched, since pressure i and temperature i are
// read as a pair.
TEST(IsostereCalc, IsothermsThatAddNothing) {
    const double dNaN = std::nan(""), dInf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char *cszName;
        VD vdP, vdQ;
        double dT;
    };
    // Each case is meant to fail for one reason. The temperature cases use a curve that passes
    // through 5 at its second point, so only T can reject them; with the first pressure 0 the
    // target is met at P = 0, which has no finite logarithm.
    const SCase aCases[] = {
        {"empty", {}, {}, 298},
        {"target above the last", {1, 2, 3}, {1, 2, 4.9}, 298},
        {"target below the first", {1, 2, 3}, {5.1, 6, 7}, 298},
        {"lengths differ", {1, 2, 3}, {1, 5, 9, 10}, 298},
        {"first pressure 0", {0, 2, 3}, {5, 6, 7}, 298},
        {"bracket narrower than 1e-9", {1, 1 + 1e-10, 3}, {1, 6, 7}, 298},
        {"T = 0", {1, 2, 3}, {1, 5, 9}, 0},
        {"T < 0", {1, 2, 3}, {1, 5, 9}, -298},
        {"T not a number", {1, 2, 3}, {1, 5, 9}, dNaN},
        {"T infinite", {1, 2, 3}, {1, 5, 9}, dInf},
        {"infinite pressure", {1, dInf}, {1, 9}, 298},
        // Ten steps of 2^-29 apart: the bracket cannot narrow below 1e-9, and no pressure on the
        // way gives a quantity within 1e-6 of the target. Endless without a cap.
        {"pressures closer than their spacing", {1e7, 1e7 + 1.862645149230957e-08}, {1, 9.5}, 298},
        {"pressure not a number", {1, dNaN}, {1, 9}, 298},
        {"quantity not a number", {1, 2, 3}, {1, dNaN, 9}, 298},
    };
    for (const SCase &s : aCases) {
        CIsostereCalc::CInput cIn(5);
        cIn.AddIsotherm(CNumVector<double>(s.vdP), CNumVector<double>(s.vdQ), s.dT);
        // The message reads element 0 only if the expectation fails, which is when the vector has
        // an element.
        EXPECT_TRUE(cIn.m_vdPressure.empty()) << s.cszName << ": " << cIn.m_vdPressure[0];
        EXPECT_TRUE(cIn.m_vdTemp.empty()) << s.cszName;
    }
    CIsostereCalc::CInput cNaNTarget(dNaN);
    cNaNTarget.AddIsotherm(CNumVector<double>(VD{1, 2, 3}), CNumVector<double>(VD{1, 5, 9}), 298);
    EXPECT_TRUE(cNaNTarget.m_vdPressure.empty());

    // The target at the last quantity, and at the first.
    CIsostereCalc::CInput cEnds(9);
    // Both ends of an isotherm count as reached. The last quantity is found only within the
    // search's tolerance, whereas a target equal to the first quantity gives that first pressure
    // exactly, hence the two kinds of comparison below.
    cEnds.AddIsotherm(CNumVector<double>(VD{1, 2, 3}), CNumVector<double>(VD{1, 5, 9}), 298);
    cEnds.AddIsotherm(CNumVector<double>(VD{4, 5, 6}), CNumVector<double>(VD{9, 10, 11}), 310);
    ASSERT_EQ(cEnds.m_vdPressure.size(), 2u);
    EXPECT_NEAR(cEnds.m_vdPressure[0], 3, 1e-6);
    EXPECT_EQ(cEnds.m_vdPressure[1], 4);
}

TEST(IsostereCalc, PointLimit) {
    // 65,535 points are taken, 65,536 are not.
    for (size_t n : {65535u, 65536u}) {
        VD vdP(n), vdQ(n);
        for (size_t i = 0; i < n; ++i) {
            // With q = 2P the target 1001 lies midway between the points at 500 and 501, at P =
            // 500.5. Both sizes contain it, so only the number of points can decide the outcome.
            vdP[i] = double(i + 1);
            vdQ[i] = 2.0 * double(i + 1);
        }
        CIsostereCalc::CInput cIn(1001);
        cIn.AddIsotherm(CNumVector<double>(vdP), CNumVector<double>(vdQ), 298);
        if (n == 65535u) {
            ASSERT_EQ(cIn.m_vdPressure.size(), 1u);
            EXPECT_NEAR(cIn.m_vdPressure[0], 500.5, 1e-6);
        } else {
            EXPECT_TRUE(cIn.m_vdPressure.empty());
        }
    }
}

TEST(IsostereCalc, TooFewPointsOrTemperatures) {
    // The isotherm at 323.15 K stops short of the target: two points remain, still a line.
    CIsostereCalc::CInput cIn(5);
    for (size_t i = 0; i < 2; ++i)
        cIn.AddIsotherm(CNumVector<double>(s_vdP), Scaled(s_vdP, s_adK[i]), s_adT[i]);
    // The last quantity is 4, below the target 5, so this call adds no point.
    cIn.AddIsotherm(CNumVector<double>(VD{1, 2, 3}), CNumVector<double>(VD{1, 2, 4}), s_adT[2]);
    ASSERT_EQ(cIn.m_vdPressure.size(), 2u);
    EXPECT_TRUE(CIsostereCalc(cIn).IsOK());

    struct SCase {
        const char *cszName;
        VD vdT;
    };
    // In the last case the two isotherms have different K, so two different pressures stand at one
    // temperature: a vertical line, which has no slope to fit.
    const SCase aCases[] = {{"none", {}}, {"one", {298.15}}, {"one temperature twice", {298.15, 298.15}}};
    for (const SCase &s : aCases) {
        CIsostereCalc::CInput cOne(5);
        for (size_t i = 0; i < s.vdT.size(); ++i)
            cOne.AddIsotherm(CNumVector<double>(s_vdP), Scaled(s_vdP, s_adK[i]), s.vdT[i]);
        // Shows that the points did get in, so that the failure below comes from the fit and not
        // from a rejected isotherm.
        ASSERT_EQ(cOne.m_vdPressure.size(), s.vdT.size()) << s.cszName;
        const CIsostereCalc c(cOne);
        EXPECT_FALSE(c.IsOK()) << s.cszName;
        EXPECT_EQ(c.HeatOfAdsorption(), 0) << s.cszName;
        EXPECT_EQ(c.GetUncertainty(), 0) << s.cszName;
        EXPECT_EQ(c.GetSlope(), 0) << s.cszName;
        EXPECT_EQ(c.GetIntercept(), 0) << s.cszName;
        // The collected points stay readable even when no line could be fitted.
        EXPECT_EQ(c.GetData().size(), s.vdT.size()) << s.cszName;
    }
}

TEST(DynamicHeatCalc, ExampleKeepsTwoPeaks) {
    // Each pair is temperature, then rate. The zero temperature and the zero rate drop out,
    // leaving 500²/10 = 25000 and 540²/20 = 14580 in their original order.
    const CDynamicHeatCalc c({{500, 10}, {0, 5}, {520, 0}, {540, 20}});
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.GetInvTemperatures(), VD({1 / 500.0, 1 / 540.0}));
    EXPECT_EQ(c.GetTransform(), VD({std::log(25000.0), std::log(14580.0)}));
    EXPECT_NEAR(c.GetFitCorrCoef(), 1, 1e-12);
    // numpy.polyfit(1/T, ln(T²/rate), 1) through the two peaks; heat = slope 1e-10 8.31441e7.
    EXPECT_NEAR(c.GetHeatOfDesorption(), 30.262535208815493, 30.26 * 1e-9);
    EXPECT_NEAR(c.GetFitSlope(), 3639.7694134419025, 3640 * 1e-9);
    EXPECT_NEAR(c.GetFitYIntercept(), 2.8470922769665323, 2.85 * 1e-9);
    // Two points leave nothing to estimate the errors from.
    EXPECT_EQ(c.GetHeatError(), 0);
    EXPECT_EQ(c.GetFitSlopeError(), 0);
    EXPECT_EQ(c.GetFitYInterceptError(), 0);
}

TEST(DynamicHeatCalc, ScatterGivesTheErrors) {
    const CDynamicHeatCalc c({{500, 10}, {520, 14}, {540, 20}, {560, 31}});
    ASSERT_TRUE(c.IsValid());
    // scipy.stats.linregress(1/T, ln(T²/rate)).
    EXPECT_NEAR(c.GetFitSlope(), 4178.7308560591955, 4179 * 1e-9);
    // Four peaks less two parameters leave two degrees of freedom. The heat and its error are the
    // slope and its error times 0.00831441: 342.741 gives 2.8497.
    EXPECT_NEAR(c.GetFitSlopeError(), 342.7412748064294, 343 * 1e-9);
    EXPECT_NEAR(c.GetFitYIntercept(), 1.8026578291907303, 1.8 * 1e-9);
    EXPECT_NEAR(c.GetFitYInterceptError(), 0.648414400311536, 0.65 * 1e-9);
    EXPECT_NEAR(c.GetFitCorrCoef(), 0.9933397836723787, 1e-12);
    EXPECT_NEAR(c.GetHeatOfDesorption(), 34.743681616927134, 34.7 * 1e-9);
    EXPECT_NEAR(c.GetHeatError(), 2.849691482663325, 2.85 * 1e-9);
}

TEST(DynamicHeatCalc, PeaksExactlyOnTheLineHaveNoErrors) {
    // T²/rate = 1 at 1/T = 2, 4, 8: a flat line with no scatter at all. Unit weights would give
    // a slope error of sqrt(3/56).
    const CDynamicHeatCalc c({{0.5, 0.25}, {0.25, 0.0625}, {0.125, 0.015625}});
    ASSERT_TRUE(c.IsValid());
    // All the inputs are powers of two, so the divisions are exact and each logarithm is exactly
    // 0. That is what allows equality with 0 here.
    EXPECT_EQ(c.GetFitSlope(), 0);
    EXPECT_EQ(c.GetHeatOfDesorption(), 0);
    EXPECT_EQ(c.GetFitSlopeError(), 0);
    EXPECT_EQ(c.GetFitYInterceptError(), 0);
    EXPECT_EQ(c.GetHeatError(), 0);
}

TEST(DynamicHeatCalc, PeaksLeftOutAndTooFew) {
    const double dNaN = std::nan(""), dInf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char *cszName;
        std::vector<CDynamicHeatCalc::STempRampRate> v;
        size_t uiKept;
    };
    // uiKept counts the peaks that pass the entry check, not those that make a fit possible: two
    // peaks at one temperature are both kept, yet they define no line.
    const SCase aCases[] = {
        {"none", {}, 0},
        {"one", {{500, 10}}, 1},
        {"one temperature", {{500, 10}, {500, 20}}, 2},
        {"T = 0", {{500, 10}, {0, 20}}, 1},
        {"rate 0", {{500, 10}, {520, 0}}, 1},
        {"rate < 0", {{500, 10}, {520, -3}}, 1},
        {"T not a number", {{500, 10}, {dNaN, 20}}, 1},
        {"T infinite", {{500, 10}, {dInf, 20}}, 1},
        {"rate not a number", {{500, 10}, {520, dNaN}}, 1},
        {"rate infinite", {{500, 10}, {520, dInf}}, 1},
    };
    for (const SCase &s : aCases) {
        const CDynamicHeatCalc c(s.v);
        EXPECT_FALSE(c.IsValid()) << s.cszName;
        EXPECT_EQ(c.GetInvTemperatures().size(), s.uiKept) << s.cszName;
        EXPECT_EQ(c.GetTransform().size(), s.uiKept) << s.cszName;
        // After a failed fit every result must read 0, so that no leftover or NaN reaches a caller
        // who did not check IsValid.
        for (double d : {c.GetHeatOfDesorption(), c.GetHeatError(), c.GetFitSlope(), c.GetFitSlopeError(),
                         c.GetFitYIntercept(), c.GetFitYInterceptError(), c.GetFitCorrCoef()})
            EXPECT_EQ(d, 0) << s.cszName;
    }
}
