/*
 * Fits isotherm models to pressure and quantity points and compares parameters, modelled
 * quantities and spreading pressures with independently computed values. The linear Langmuir fit
 * is tested on small hand-made sets, including the status it reports for each kind of failure.
 * Sips, Toth, Redlich-Peterson and dual-site Langmuir run through shared parameterized tests,
 * where a table row supplies the fit function, its noise-free points and the references. A second
 * table feeds the bare model functions, whose derivatives are checked against central differences
 * and whose behaviour on bad input is pinned down.
 */
#include "expectrel.h"
#include "isothermfitters.h"
#include "sorption/redlichpeterson.h"
#include "sorption/sips.h"
#include "sorption/toth.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace NIsothermModel;
using namespace NIsothermFitters;

namespace {

using VD = std::vector<double>;

// The quantity columns below belong to these pressures by index, so a change here means
// recomputing every one of them and the curve_fit references.
const VD s_vdP = {0.5, 1, 2, 4, 7, 10, 15, 20, 30, 40, 60, 80, 100};

// Noise-free quantities at s_vdP, computed with /usr/bin/python3 (numpy 1.24) from the model
// equations and the parameters named.
// Langmuir, Qm 3, b 0.05.
const VD s_vdLangmuir = {0.0731707317073171, 0.14285714285714288, 0.27272727272727276, 0.5000000000000001,
                         0.7777777777777779, 1.0000000000000002,  1.285714285714286,   1.5000000000000002,
                         1.8000000000000003, 2.0000000000000004,  2.2500000000000004,  2.4000000000000004,
                         2.5000000000000004};
// Sips, Qm 6, b 0.2, t 0.8.
const VD s_vdSips = {0.82084133161926,   1.2976063889941076, 1.9471776030334742, 2.732936583387341,
                     3.4013462538736667, 3.811098634124735,  4.239552683861318,  4.511695518188061,
                     4.844590201772915,  5.044286435446296,  5.277140840705813,  5.411163563917969,
                     5.499399506056693};
// Toth, Qm 6, b 0.3, t 0.7.
const VD s_vdToth = {0.6432703179660868, 1.0792994306746604, 1.6877976576232094, 2.4346508566638168,
                     3.0798578999264006, 3.482503711475417,  3.9124365758025235, 4.192112705190485,
                     4.5439249566557995, 4.761787942524368,  5.024642890003619,  5.181593565044244,
                     5.287845811276529};
// Redlich-Peterson, K 2, a 0.6, g 0.9.
const VD s_vdRP = {0.7566975076424428, 1.25,
                   1.8871132711264706, 2.589565502809257,
                   3.1409013270307296, 3.4686274906439696,
                   3.814422326012611,  4.0430122368969315,
                   4.34457337657107,   4.546469903321265,
                   4.8183241901915865, 5.004791997138319,
                   5.14701937537866};
// Dual-site Langmuir, Qm1 3, b1 0.5, Qm2 1.5, b2 0.02.
const VD s_vdDSL = {0.6148514851485148, 1.0294117647058822, 1.5576923076923077,
                    2.111111111111111,  2.517543859649123,  2.75,
                    2.993212669683258,  3.1558441558441555, 3.375,
                    3.5238095238095237, 3.721407624633431,  3.8499061913696058,
                    3.9411764705882355};

// Runs over the pressures and indexes vdQ without a check, so vdQ must have at least as many
// entries as s_vdP.
std::vector<SPressQAds> Points(const VD &vdQ) {
    std::vector<SPressQAds> v;
    for (size_t i = 0; i < s_vdP.size(); ++i)
        v.push_back({s_vdP[i], vdQ[i]});
    return v;
}

// One row of the shared tests. pvdQ points to one of the columns above, while vdTrue and
// vdCurveFit follow the order in which the fit function returns its parameters, since they are
// compared by index.
struct SFitCase {
    const char *cszName;
    FnFit fit;
    const VD *pvdQ;
    VD vdTrue;
    VD vdCurveFit; // scipy.optimize.curve_fit on the same points from the same start values
    // scipy.integrate.quad of q(p)/p from 0 to 0.5, 10 and 100 (epsabs 0, epsrel 1e-13).
    VD vdSpreading;
};

// Entry i is the upper limit of the integral whose value is entry i of vdSpreading.
const VD s_vdSpreadingAt = {0.5, 10, 100};

// Reference values: /usr/bin/python3, scipy 1.10: popt of curve_fit(f, P, Q, p0=start values,
// maxfev=10000) and quad(lambda x: f(x, *true) / x, 0, P, epsabs=0, epsrel=1e-13, limit=500).
const SFitCase s_aFitCases[] = {
    {"Sips",
     FitQmBT<CSips>,
     &s_vdSips,
     {6.0, 0.2, 0.8},
     {5.999999999999999, 0.2000000000000001, 0.8000000000000003},
     {1.1033763403470953, 7.5626978301788785, 18.627797868828303}},
    {"Toth",
     FitQmBT<CToth>,
     &s_vdToth,
     {6.0, 0.3, 0.7},
     {6.000000000000001, 0.2999999999999998, 0.7000000000000001},
     {0.7366087803501344, 6.4094965045079, 16.810978019068596}},
    {"RedlichPeterson",
     FitRP,
     &s_vdRP,
     {2.0, 0.6, 0.9},
     {2.0000000000000004, 0.6000000000000001, 0.9},
     {0.8605444757599456, 6.962262077537995, 16.99529804982743}},
    {"DualSiteLangmuir",
     FitDSL,
     &s_vdDSL,
     {3.0, 0.5, 1.5, 0.02},
     {3.000000000000001, 0.4999999999999999, 1.500000000000001, 0.01999999999999992},
     {0.6843561502223814, 5.648760742875097, 13.443395331175141}},
};

class NonLinearFits : public ::testing::TestWithParam<SFitCase> {};

// GoogleTest accepts only unique names of letters, digits and underscores here, which is why the
// table writes RedlichPeterson without a hyphen.
std::string FitName(const ::testing::TestParamInfo<SFitCase> &info) { return info.param.cszName; }

} // namespace

// The line's inputs P/Q are 10, 13.33 and 20 at P = 10, 20 and 40. Qm is 1/slope = 3 and b is
// slope/intercept = (1/3)/(20/3) = 0.05. The second set must give the same numbers, since a Q of 0
// has no P/Q.
TEST(Langmuir, ExampleGivesQmAndB) {
    // P/Q against P: slope 1/3, intercept 20/3. The point with Q = 0 is left out of the line.
    for (const auto &v : {std::vector<SPressQAds>{{10, 1}, {20, 1.5}, {40, 2}},
                          std::vector<SPressQAds>{{10, 1}, {5, 0}, {20, 1.5}, {40, 2}}}) {
        const CLangmuir c(v);
        ASSERT_EQ(c.GetStatus(), CLangmuir::ceCalcSuccess);
        EXPECT_TRUE(c.IsValid());
        ExpectRel(c.GetMonoLayerQAds(), 3, 1e-12, "Qm");
        ExpectRel(c.GetLangmuirConstant(), 0.05, 1e-12, "b");
        // 0.162e-18 * 6.02214129e23 * 3 / 22414 (/usr/bin/python3).
        ExpectRel(c.GetSurfaceArea(0.162), 13.057734750334612, 1e-12, "area");
        // Points on the line: rounding is all the scatter there is (unit weights would give 13.9 %).
        EXPECT_NEAR(c.GetSurfaceAreaError(0.162), 0, 1e-6 * 13.057734750334612);
        // At P = 100 the product b P is 5, so q = 3 * 5/6 = 2.5 and the spreading pressure is Qm
        // ln(1 + b P) = 3 ln 6.
        ExpectRel(c.GetModelQuantityAds(100), 3 * 5.0 / 6.0, 1e-12, "q(100)");
        ExpectRel(c.GetModelSpreadingPressure(100), 3 * std::log(6.0), 1e-12, "pi(100)");
    }
}

TEST(Langmuir, PointsExactlyOnTheLineHaveNoError) {
    // P/Q = 2, 4, 8 at P = 1, 3, 7: the line 1 + P with no rounding at all, so Qm = 1, b = 1.
    // Unit weights would give a relative error of sqrt(3/56).
    const CLangmuir c({{1, 0.5}, {3, 0.75}, {7, 0.875}});
    // The quantities are sums of powers of two and every quotient is a whole number, so no step
    // needs rounding and exact equality can be asked for, including an error of exactly 0.
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.GetMonoLayerQAds(), 1);
    EXPECT_EQ(c.GetLangmuirConstant(), 1);
    EXPECT_EQ(c.GetSurfaceAreaError(0.162), 0);
}

TEST(Langmuir, ScatterGivesTheSlopesRelativeError) {
    const CLangmuir c({{10, 1}, {20, 1.6}, {40, 2}, {80, 2.5}});
    ASSERT_TRUE(c.IsValid());
    // scipy.stats.linregress(P, P/Q): 1/slope, slope/intercept, stderr/slope (/usr/bin/python3).
    ExpectRel(c.GetMonoLayerQAds(), 3.1377899045020463, 1e-12, "Qm");
    ExpectRel(c.GetLangmuirConstant(), 0.04775244299674267, 1e-12, "b");
    ExpectRel(c.GetSurfaceArea(0.162), 13.657476091755164, 1e-12, "area");
    // The area inherits the relative standard error of the slope: 13.657 * 0.03419 = 0.467. The
    // tolerance is wider than for the area itself because the error is built from residuals, small
    // differences of nearly equal numbers that lose digits.
    ExpectRel(c.GetSurfaceAreaError(0.162), 13.657476091755164 * 0.03418816940284216, 1e-9, "area error");
}

// The count of points is checked before unusable ones are dropped, so two points with one Q of 0
// are reported as a zero slope and not as too few. The quotients are chosen to be exact, 10, 10,
// 10 for the flat line and 1.5, 3, 6 for the one through the origin, so that slope and intercept
// come out as 0 without rounding.
TEST(Langmuir, Failures) {
    struct SCase {
        const char *cszName;
        std::vector<SPressQAds> v;
        CLangmuir::EStatus e;
    };
    const double dInf = std::numeric_limits<double>::infinity();
    const SCase aCases[] = {
        {"no points", {}, CLangmuir::ceCalcFailLessThanTwoPoints},
        {"one point", {{10, 1}}, CLangmuir::ceCalcFailLessThanTwoPoints},
        // Two points, one of them Q = 0: one point on the line, no slope.
        {"one usable of two", {{10, 1}, {20, 0}}, CLangmuir::ceCalcFailSlopeIsZero},
        {"same P/Q", {{10, 1}, {20, 2}, {40, 4}}, CLangmuir::ceCalcFailSlopeIsZero},
        // P/Q = P/2: through the origin.
        {"zero intercept", {{3, 2}, {6, 2}, {12, 2}}, CLangmuir::ceCalcFailYInterceptIsZero},
    };
    for (const SCase &c : aCases) {
        const CLangmuir m(c.v);
        EXPECT_EQ(m.GetStatus(), c.e) << c.cszName;
        EXPECT_FALSE(m.IsValid()) << c.cszName;
        // A failed fit must not leave half a result behind: with a zero intercept the slope alone
        // would still yield a Qm, but both parameters have to read 0.
        EXPECT_EQ(m.GetMonoLayerQAds(), 0) << c.cszName;
        EXPECT_EQ(m.GetLangmuirConstant(), 0) << c.cszName;
    }
    // Points that are not numbers are left out like Q = 0; the rest still fit.
    const CLangmuir m({{10, 1}, {std::nan(""), 1}, {20, 1.5}, {dInf, 3}, {30, dInf}, {40, 2}});
    ASSERT_TRUE(m.IsValid());
    ExpectRel(m.GetMonoLayerQAds(), 3, 1e-12, "Qm");
    ExpectRel(m.GetLangmuirConstant(), 0.05, 1e-12, "b");
}

TEST_P(NonLinearFits, GiveBackTheParametersAsCurveFitDoes) {
    const SFitCase &c = GetParam();
    // The static model at the pasted points.
    const SFitted f = c.fit(Points(*c.pvdQ));
    ASSERT_TRUE(f.pModel->IsValid());
    for (size_t i = 0; i < s_vdP.size(); ++i)
        ExpectRel(f.pModel->GetModelQuantityAds(s_vdP[i]), (*c.pvdQ)[i], 1e-9,
                  "q at " + std::to_string(s_vdP[i]));
    // Guards the indexing into both reference lists in the loop below.
    ASSERT_EQ(f.vdParams.size(), c.vdTrue.size());
    for (size_t i = 0; i < f.vdParams.size(); ++i) {
        ExpectRel(f.vdParams[i], c.vdCurveFit[i], 1e-9, "curve_fit parameter " + std::to_string(i));
        ExpectRel(f.vdParams[i], c.vdTrue[i], 1e-9, "parameter " + std::to_string(i));
    }
    // Pressures of 0 and below give a quantity of 0, not a NaN from a fractional power. The models
    // run from pressure to quantity only, so asking for the pressure at a quantity answers 0 even
    // for a valid fit.
    EXPECT_EQ(f.pModel->GetModelQuantityAds(0), 0);
    EXPECT_EQ(f.pModel->GetModelQuantityAds(-1), 0);
    EXPECT_EQ(f.pModel->GetModelPressure(2), 0);
    EXPECT_TRUE(f.pModel->IsComplete());
    EXPECT_TRUE(f.pModel->IsPressureIndependentVariable());
}

// For the dual-site model the integral can be checked by hand as the sum of Qm ln(1 + b P) over
// the sites: at 0.5 that is 3 ln 1.25 + 1.5 ln 1.01 = 0.6694 + 0.0149 = 0.6844. The tolerance of
// 1e-5 is the common one for all models and much wider than the 1e-9 for quantities. Below zero
// pressure only the absence of a NaN is required.
TEST_P(NonLinearFits, SpreadingPressureAsQuad) {
    const SFitCase &c = GetParam();
    const SFitted f = c.fit(Points(*c.pvdQ));
    ASSERT_TRUE(f.pModel->IsValid());
    for (size_t i = 0; i < s_vdSpreadingAt.size(); ++i)
        ExpectRel(f.pModel->GetModelSpreadingPressure(s_vdSpreadingAt[i]), c.vdSpreading[i], 1e-5,
                  "pi at " + std::to_string(s_vdSpreadingAt[i]));
    EXPECT_EQ(f.pModel->GetModelSpreadingPressure(0), 0);
    EXPECT_FALSE(std::isnan(f.pModel->GetModelSpreadingPressure(-1)));
}

TEST_P(NonLinearFits, TooFewOrUnusablePointsLeaveTheModelInvalid) {
    const SFitCase &c = GetParam();
    const double dNaN = std::nan(""), dInf = std::numeric_limits<double>::infinity();
    // Every point takes part: one that is not finite leaves the model invalid, also where the fit
    // would end at its start values and call that a success (Redlich-Peterson with Q = inf).
    std::vector<SPressQAds> vNaN = Points(*c.pvdQ), vInfLast = vNaN, vHuge = vNaN;
    // The other two lists were copied before this insertion, so each list carries exactly one bad
    // point.
    vNaN.insert(vNaN.begin() + 3, {dNaN, 1});
    vInfLast.push_back({200, dInf});
    // This point is finite, yet its square is beyond the range of a double, so a sum of squares
    // overflows to infinity. Checking the input for finite values alone would not catch it.
    vHuge.push_back({1e300, 1e300});
    const std::vector<std::vector<SPressQAds>> vCases{{}, {{10, 1}}, vNaN, vInfLast, vHuge};
    for (size_t i = 0; i < vCases.size(); ++i) {
        const SFitted f = c.fit(vCases[i]);
        EXPECT_FALSE(f.pModel->IsValid()) << "case " << i;
        // An invalid model has to report 0 for its parameters, not the start values or wherever
        // the iteration stopped.
        for (double d : f.vdParams)
            EXPECT_EQ(d, 0) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(IsothermModels, NonLinearFits, ::testing::ValuesIn(s_aFitCases), FitName);

// With an exponent of 1 these equations turn into Langmuir's, so a correct fit must find that
// exponent by itself and the closed form 3 ln(1 + 0.05 P) becomes an independent reference for the
// spreading pressures.
TEST(IsothermModels, TothAndRedlichPetersonReduceToLangmuir) {
    // Fitted to Langmuir points (Qm 3, b 0.05): Toth with t = 1, Redlich-Peterson with g = 1,
    // a = b and K = Qm b; both spreading pressures are then 3 ln(1 + 0.05 P).
    const CToth cToth(Points(s_vdLangmuir));
    ASSERT_TRUE(cToth.IsValid());
    ExpectRel(cToth.GetExponent(), 1, 1e-9, "t");
    ExpectRel(cToth.GetQm(), 3, 1e-9, "Qm");
    ExpectRel(cToth.GetModelSpreadingPressure(100), 5.375278407684165, 1e-5, "Toth pi(100)");

    const CRedlichPeterson cRP(Points(s_vdLangmuir));
    ASSERT_TRUE(cRP.IsValid());
    ExpectRel(cRP.Getg(), 1, 1e-9, "g");
    ExpectRel(cRP.Geta(), 0.05, 1e-9, "a");
    // K is the initial slope of the isotherm, 3 * 0.05 = 0.15; K/a then gives back the plateau of
    // 3.
    ExpectRel(cRP.GetK(), 0.15, 1e-9, "K");

    const CSips cSips(Points(s_vdLangmuir));
    ASSERT_TRUE(cSips.IsValid());
    ExpectRel(cSips.GetExponent(), 1, 1e-9, "Sips t");

    // 1e-3 and 1000 lie outside the fitted range of 0.5 to 100, so the spreading pressure is also
    // tested where no points were given.
    for (double P : {1e-3, 0.5, 10.0, 100.0, 1000.0}) {
        // At P = 1e-3 the argument is only 5e-5; log1p keeps the digits that forming 1 + 5e-5
        // first would lose from the reference.
        const double dLangmuir = 3 * std::log1p(0.05 * P);
        const std::string sz = " at " + std::to_string(P);
        ExpectRel(cToth.GetModelSpreadingPressure(P), dLangmuir, 1e-5, "Toth" + sz);
        ExpectRel(cRP.GetModelSpreadingPressure(P), dLangmuir, 1e-5, "Redlich-Peterson" + sz);
        ExpectRel(cSips.GetModelSpreadingPressure(P), dLangmuir, 1e-9, "Sips" + sz);
    }
}

namespace {

// The function returns the quantity and writes the derivative with respect to each parameter into
// that parameter's dDyda. vdParams has to be in the order the function reads them.
struct SDerivCase {
    const char *cszName;
    double (*fn)(double, VCurveParam &);
    VD vdParams;
};

VCurveParam Params(const VD &vd) {
    VCurveParam v;
    for (double d : vd)
        v.emplace_back(d, true);
    return v;
}

// Works on a fresh parameter vector, because each call of fn overwrites dDyda and the caller still
// needs the derivatives it is about to compare.
double Value(double (*fn)(double, VCurveParam &), double P, const VD &vd) {
    VCurveParam v = Params(vd);
    return fn(P, v);
}

const SDerivCase s_aDerivCases[] = {
    {"Sips", GetSipsQAdsWithParams, {6.0, 0.2, 0.8}},
    {"SipsSteep", GetSipsQAdsWithParams, {2.0, 1.5, 2.5}},
    {"Toth", GetTothQAdsWithParams, {6.0, 0.3, 0.7}},
    {"TothSteep", GetTothQAdsWithParams, {2.0, 1.5, 2.5}},
    {"RedlichPeterson", GetRedlichPetersonQAdsWithParams, {2.0, 0.6, 0.9}},
    {"RedlichPetersonSteep", GetRedlichPetersonQAdsWithParams, {0.5, 1.5, 1.4}},
    {"DualSiteLangmuir", GetDualSiteLangmuirQAdsWithParams, {3.0, 0.5, 1.5, 0.02}},
};

class FitFunctions : public ::testing::TestWithParam<SDerivCase> {};

std::string DerivName(const ::testing::TestParamInfo<SDerivCase> &info) { return info.param.cszName; }

} // namespace

// The step is 1e-5 of the parameter, for example 2e-7 for a b of 0.02. That keeps the difference
// quotient's own error, from curvature and from rounding, below the tolerance of 1e-7, which is
// absolute for derivatives up to 1 and relative above. The pressures reach from nearly empty to
// nearly saturated.
TEST_P(FitFunctions, DerivativesAgreeWithCentralDifferences) {
    const SDerivCase &c = GetParam();
    for (double P : {0.05, 0.5, 3.0, 40.0, 500.0}) {
        VCurveParam v = Params(c.vdParams);
        const double q = c.fn(P, v);
        for (size_t i = 0; i < v.size(); ++i) {
            const double h = 1e-5 * c.vdParams[i];
            VD vdUp = c.vdParams, vdDown = c.vdParams;
            vdUp[i] += h;
            vdDown[i] -= h;
            const double dCentral = (Value(c.fn, P, vdUp) - Value(c.fn, P, vdDown)) / (2 * h);
            EXPECT_NEAR(v[i].dDyda, dCentral, 1e-7 * std::max(1.0, std::fabs(dCentral)))
                << "parameter " << i << " at " << P;
            // The function may fill in derivatives but must leave the parameter values alone,
            // since a fit goes on using them.
            EXPECT_EQ(v[i].da, c.vdParams[i]);
        }
        EXPECT_GT(q, 0);
    }
}

// The two refusals differ. At a pressure of 0 or below the result is 0 and the derivatives are set
// to 0; with a wrong number of parameters the result is also 0 but nothing is written. The marker
// 7 tells a derivative that was set from one that was left.
TEST_P(FitFunctions, NothingBelowZeroPressureOrWithTheWrongParameters) {
    const SDerivCase &c = GetParam();
    for (double P : {0.0, -2.0}) {
        VCurveParam v = Params(c.vdParams);
        for (SCurveFitParam &p : v)
            p.dDyda = 7;
        EXPECT_EQ(c.fn(P, v), 0) << P;
        for (const SCurveFitParam &p : v)
            EXPECT_EQ(p.dDyda, 0) << P;
    }
    // For Sips with its three parameters this tries 2, 4 and 0. With none at all only the returned
    // 0 is tested, and the function must not index into the empty vector.
    for (size_t n : {c.vdParams.size() - 1, c.vdParams.size() + 1, size_t(0)}) {
        VCurveParam v = Params(VD(n, 0.5));
        for (SCurveFitParam &p : v)
            p.dDyda = 7;
        EXPECT_EQ(c.fn(10, v), 0) << n;
        for (const SCurveFitParam &p : v) {
            EXPECT_EQ(p.da, 0.5) << n;
            EXPECT_EQ(p.dDyda, 7) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IsothermModels, FitFunctions, ::testing::ValuesIn(s_aDerivCases), DerivName);
