#include "sorption/virialexpansion.h"

#include "base/dataitems.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace NIsothermModel;

namespace {

using VD = std::vector<double>;

// Isotherms of ln P = ln Q + A(Q)/T + B(Q) with a = (-2500, 8, -0.05), b = (8, -0.02) at the
// quantities s_vdQ, computed with /usr/bin/python3 (numpy 1.24): P = Q * exp(A/T + B).
const VD s_vdQ = {1, 2, 5, 10, 20, 30, 40};
const double s_adT[] = {273.15, 298.15, 323.15};
const VD s_avdP[] = {{0.31874131346899487, 0.6430778647953825, 1.6467786318328983, 3.4030741350705895,
                      7.069507729642076, 10.618635511227586, 13.667725393799252},
                     {0.6849724530558013, 1.378642822817078, 3.505611472857524, 7.164191673201152,
                      14.588790906380048, 21.54598524641459, 27.352346262071478},
                     {1.3076821615606349, 2.626613917206891, 6.639295874774417, 13.44127374168654,
                      26.91334506664552, 39.18472366978402, 49.16702903565468}};
// numpy.linalg.lstsq(M, ln(P/Q), rcond=None) with the rows [1/T, Q/T, Q²/T, 1, Q] of the points
// above, in isotherm order.
const VD s_vdLstsqA = {-2500.000000000006, 7.999999999999744, -0.04999999999967375};
const VD s_vdLstsqB = {8.000000000000286, -0.02000000000004576};
const VD s_vdTrueA = {-2500, 8, -0.05}, s_vdTrueB = {8, -0.02};

CVirialExpansion::SInput Input() {
    CVirialExpansion::SInput c;
    for (size_t i = 0; i < 3; ++i)
        c.vIso.push_back({s_avdP[i], s_vdQ, s_adT[i]});
    c.iASeries = 2;
    c.iBSeries = 1;
    return c;
}

void ExpectCoefficients(const CVirialExpansion &c, const VD &vdA, const VD &vdB, double dRel) {
    const CVirialExpansion::SParams p = c.GetModelParameters();
    ASSERT_EQ(p.vdA.size(), vdA.size());
    ASSERT_EQ(p.vdB.size(), vdB.size());
    for (size_t i = 0; i < vdA.size(); ++i)
        EXPECT_NEAR(p.vdA[i], vdA[i], std::fabs(vdA[i]) * dRel) << "a" << i;
    for (size_t j = 0; j < vdB.size(); ++j)
        EXPECT_NEAR(p.vdB[j], vdB[j], std::fabs(vdB[j]) * dRel) << "b" << j;
}

} // namespace

TEST(VirialExpansion, FitGivesTheLeastSquaresCoefficients) {
    const CVirialExpansion c(Input());
    ASSERT_EQ(c.GetStatus(), CVirialExpansion::ceCalcSuccess);
    EXPECT_TRUE(c.IsValid());
    ExpectCoefficients(c, s_vdLstsqA, s_vdLstsqB, 1e-9);
    ExpectCoefficients(c, s_vdTrueA, s_vdTrueB, 1e-9);
    EXPECT_EQ(c.GetModelParameters().dTemperatureKelvin, 0);

    // -R A(Q): 0.00831441 * 2500 at Q = 0; at Q = 10, -0.00831441 * (-2500 + 80 - 5).
    EXPECT_NEAR(c.GetIsostericHeat(0), 20.786025, 1e-9);
    EXPECT_NEAR(c.GetIsostericHeat(10), 20.16244425, 1e-9);
    // exp(2500/298.15 - 8) (/usr/bin/python3).
    EXPECT_NEAR(c.GetHenryCoefficient(298.15), 1.4696747042862919, 1e-9);
    EXPECT_EQ(c.GetHenryCoefficient(0), 0);
    EXPECT_EQ(c.GetHenryCoefficient(1e-16), 0);
}

TEST(VirialExpansion, PointsThatCannotBeFittedAreLeftOut) {
    // Each would put an infinity or a NaN into the design matrix; the coefficients stay those of
    // the good points, and the count of points kept decides whether there are enough.
    const double dNaN = std::nan(""), dInf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char *cszName;
        VD vdP, vdQ;
        double dT;
    };
    const SCase aCases[] = {
        {"(0, 0)", {0}, {0}, 298.15},
        {"Q = 0", {5}, {0}, 298.15},
        {"P = 0", {0}, {5}, 298.15},
        {"negative", {-1, 2}, {3, -4}, 298.15},
        {"not finite", {dNaN, dInf, 3}, {1, 2, dNaN}, 298.15},
        {"T = 0", {1, 2}, {1, 2}, 0},
        {"T not finite", {1, 2}, {1, 2}, dNaN},
        {"P without Q", {1, 2, 3}, {}, 298.15},
    };
    for (const SCase &s : aCases) {
        CVirialExpansion::SInput cIn = Input();
        cIn.vIso.push_back({s.vdP, s.vdQ, s.dT});
        const CVirialExpansion c(cIn);
        ASSERT_EQ(c.GetStatus(), CVirialExpansion::ceCalcSuccess) << s.cszName;
        ExpectCoefficients(c, s_vdLstsqA, s_vdLstsqB, 1e-9);
    }
    // A (0, 0) point at the start of each isotherm.
    CVirialExpansion::SInput cIn = Input();
    for (CVirialExpansion::SInputIso &r : cIn.vIso) {
        r.vdP.insert(r.vdP.begin(), 0);
        r.vdQ.insert(r.vdQ.begin(), 0);
    }
    const CVirialExpansion c(cIn);
    ASSERT_EQ(c.GetStatus(), CVirialExpansion::ceCalcSuccess);
    ExpectCoefficients(c, s_vdLstsqA, s_vdLstsqB, 1e-9);
}

TEST(VirialExpansion, FitFailures) {
    struct SCase {
        const char *cszName;
        size_t uiIsotherms;
        int16_t iA, iB;
        CVirialExpansion::EStatus e;
    };
    const SCase aCases[] = {
        {"no isotherm", 0, 2, 1, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"one isotherm", 1, 2, 1, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"no coefficient", 3, -1, -1, CVirialExpansion::ceCalcFailBadParams},
        {"negative series", 3, -2, 3, CVirialExpansion::ceCalcFailBadParams},
        // 32767 + 1 wraps to -32768 in 16 bits.
        {"series wraps", 3, 32767, 0, CVirialExpansion::ceCalcFailBadParams},
        // 21 points for 22 coefficients.
        {"underconstrained", 3, 10, 10, CVirialExpansion::ceCalcFailUnderconstrained},
        {"just constrained", 3, 10, 9, CVirialExpansion::ceCalcSuccess},
        // An empty b series is not a valid model.
        {"a series only", 3, 2, -1, CVirialExpansion::ceCalcSuccess},
    };
    for (const SCase &s : aCases) {
        CVirialExpansion::SInput cIn = Input();
        cIn.vIso.resize(s.uiIsotherms);
        cIn.iASeries = s.iA;
        cIn.iBSeries = s.iB;
        const CVirialExpansion c(cIn);
        EXPECT_EQ(c.GetStatus(), s.e) << s.cszName;
        if (s.e != CVirialExpansion::ceCalcSuccess) {
            EXPECT_FALSE(c.IsValid()) << s.cszName;
            EXPECT_TRUE(c.GetModelParameters().vdA.empty()) << s.cszName;
        }
    }
    CVirialExpansion::SInput cIn = Input();
    cIn.iBSeries = -1;
    const CVirialExpansion cAOnly(cIn);
    EXPECT_FALSE(cAOnly.IsValid());
    EXPECT_EQ(cAOnly.GetHenryCoefficient(298.15), 0);

    // Two usable points are fewer than the five coefficients.
    CVirialExpansion::SInput cFew;
    cFew.vIso = {{{0, 1}, {0, 1}, 273.15}, {{1, 0}, {1, 0}, 298.15}, {{2}, {2}, 0}};
    cFew.iASeries = 2;
    cFew.iBSeries = 1;
    EXPECT_EQ(CVirialExpansion(cFew).GetStatus(), CVirialExpansion::ceCalcFailUnderconstrained);
}

TEST(VirialExpansion, WithoutAFixedTemperature) {
    const CVirialExpansion c(Input());
    EXPECT_FALSE(c.IsComplete());
    EXPECT_FALSE(c.IsPressureIndependentVariable());
    EXPECT_EQ(c.GetModelQuantityAds(10), DVolAds0::GetStaticFormat().GetDefault());
    EXPECT_EQ(c.GetModelPressure(10), DPressureAbsFull::GetStaticFormat().GetDefault());
    EXPECT_EQ(c.GetModelPressure(10), 760);
    EXPECT_EQ(c.GetModelSpreadingPressure(10), 1e-6);
    EXPECT_EQ(c.GetModelSpreadingPressureFromQAds(10), 1e-6);
    EXPECT_EQ(c.GetModelSpreadingPressureRange(1, 100), std::make_pair(1e-6, 1e-6));
    // At a temperature given.
    EXPECT_NEAR(c.GetModelPressure(298.15, 20), s_avdP[1][4], 1e-9 * s_avdP[1][4]);
    EXPECT_EQ(c.GetModelPressure(0, 20), 0);
    EXPECT_EQ(c.GetModelPressure(-1e-17, 20), 0);
}

TEST(VirialExpansion, AtAFixedTemperature) {
    CVirialExpansion::SParams p = CVirialExpansion(Input()).GetModelParameters();
    p.dTemperatureKelvin = 298.15;
    const CVirialExpansion c(p);
    ASSERT_EQ(c.GetStatus(), CVirialExpansion::ceCalcSuccess);
    EXPECT_TRUE(c.IsValid());
    EXPECT_TRUE(c.IsComplete());
    EXPECT_FALSE(c.IsPressureIndependentVariable());
    EXPECT_EQ(c.GetModelParameters().dTemperatureKelvin, 298.15);
    // The measured pressures at 298.15 K come back.
    for (size_t i = 0; i < s_vdQ.size(); ++i)
        EXPECT_NEAR(c.GetModelPressure(s_vdQ[i]), s_avdP[1][i], 1e-9 * s_avdP[1][i]) << s_vdQ[i];
    EXPECT_EQ(c.GetModelSpreadingPressure(10), 1e-6);
    EXPECT_EQ(c.GetModelQuantityAds(10), DVolAds0::GetStaticFormat().GetDefault());

    // scipy.integrate.quad of 1 + Q (A'(Q)/T + B'(Q)) from 0 to Q, the integral of Q d ln P.
    const double adQ[] = {1, 10, 40};
    const double adPi[] = {1.0033042651908997, 10.229806026049529, 38.310470121303595};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(c.GetModelSpreadingPressureFromQAds(adQ[i]), adPi[i], 1e-9 * adPi[i]) << adQ[i];

    // The quantity that reaches a spreading pressure, and its pressure.
    for (double dGuess : {1e-5, 1.0, 30.0}) {
        double dP = -1, dQ = dGuess;
        ASSERT_TRUE(c.GetModelPressureAndQuantityAds(adPi[1], dP, dQ)) << dGuess;
        EXPECT_LE(std::fabs(c.GetModelSpreadingPressureFromQAds(dQ) - adPi[1]), 1e-4 * adPi[1]);
        EXPECT_NEAR(dQ, 10, 1e-3);
        EXPECT_EQ(dP, c.GetModelPressure(dQ));
    }
    double dP = 3, dQ = 4;
    EXPECT_FALSE(c.GetModelPressureAndQuantityAds(0, dP, dQ));
    EXPECT_EQ(dP, 3);
    EXPECT_EQ(dQ, 4);
}

TEST(VirialExpansion, SpreadingPressureRange) {
    const CVirialExpansion c(CVirialExpansion::SParams{s_vdTrueA, s_vdTrueB, 298.15});
    ASSERT_TRUE(c.IsValid());
    // P(0.01) = 0.0068 mmHg: at or below 1 mmHg the low end stays at Q = 0.01; P(1) = 0.68 is
    // below 1 mmHg, P(10) = 7.2 above it, so the high end is taken at Q = 10.
    const auto r = c.GetModelSpreadingPressureRange(1, 1);
    EXPECT_DOUBLE_EQ(r.first, c.GetModelSpreadingPressureFromQAds(0.01));
    EXPECT_DOUBLE_EQ(r.second, c.GetModelSpreadingPressureFromQAds(10));
    // 1e-4 mmHg needs Q = 1e-4 (P = 6.8e-5), two reductions; a pressure no reduction reaches
    // gives 1e-6.
    EXPECT_DOUBLE_EQ(c.GetModelSpreadingPressureRange(1e-4, 0.5).first,
                     c.GetModelSpreadingPressureFromQAds(1e-4));
    EXPECT_EQ(c.GetModelSpreadingPressureRange(1e-20, 0.5).first, 1e-6);

    // A = -2500, B = 8: P = 0.68 Q and a spreading pressure of Q. Factors of ten upwards until
    // the pressure reaches the high end, at most ten.
    const CVirialExpansion cLinear(CVirialExpansion::SParams{{-2500}, {8}, 298.15});
    EXPECT_EQ(cLinear.GetModelSpreadingPressureRange(1, 100).second, 1000);
    EXPECT_EQ(cLinear.GetModelSpreadingPressureRange(1, 1e300).second, 1e10);
}

TEST(VirialExpansion, GivenCoefficients) {
    struct SCase {
        const char *cszName;
        CVirialExpansion::SParams p;
        CVirialExpansion::EStatus e;
    };
    const SCase aCases[] = {
        {"valid", {{1, 2}, {3}, 300}, CVirialExpansion::ceCalcSuccess},
        {"T = 0", {{1, 2}, {3}, 0}, CVirialExpansion::ceCalcFailBadTemperature},
        {"T < 0", {{1, 2}, {3}, -5}, CVirialExpansion::ceCalcFailBadTemperature},
        {"T not a number", {{1, 2}, {3}, std::nan("")}, CVirialExpansion::ceCalcFailBadTemperature},
        {"no a", {{}, {3}, 300}, CVirialExpansion::ceCalcFailBadParams},
        {"no b", {{1}, {}, 300}, CVirialExpansion::ceCalcFailBadParams},
    };
    for (const SCase &s : aCases) {
        const CVirialExpansion c(s.p);
        EXPECT_EQ(c.GetStatus(), s.e) << s.cszName;
        EXPECT_EQ(c.IsValid(), s.e == CVirialExpansion::ceCalcSuccess) << s.cszName;
        if (s.e == CVirialExpansion::ceCalcFailBadTemperature) {
            EXPECT_TRUE(c.GetModelParameters().vdA.empty()) << s.cszName;
            EXPECT_TRUE(c.GetModelParameters().vdB.empty()) << s.cszName;
            EXPECT_FALSE(c.IsComplete()) << s.cszName;
        }
    }
    // A(Q) = 1 + 2Q, B(Q) = 3; the series of an empty vector is 0.
    const CVirialExpansion c(aCases[0].p);
    EXPECT_EQ(c.ASeries(2), 5);
    EXPECT_EQ(c.BSeries(2), 3);
    EXPECT_EQ(CVirialExpansion(aCases[1].p).ASeries(2), 0);
    // Q (1 + 0 + (1/T) (2 Q / 2)) at Q = 2, T = 300.
    EXPECT_DOUBLE_EQ(c.GetModelSpreadingPressureFromQAds(2), 2 * (1 + 2.0 / 300));
}
