/*
 * Checks least-squares polynomial fits against hand-worked lines and numpy reference values. A fit
 * is set up either from a degree, a point count and raw arrays, or from a list of exponents with
 * x, y and σ vectors. Building it does not finish the work: asking for a result runs the remaining
 * steps, while IsDone() carries out one step per call. The noisy quadratic below is shared by the
 * weighted tests, so their expected numbers hold for exactly these values.
 */
#include "num/numpolynomialfit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// x, y and σ of a noisy quadratic: y = 1.5 − 0.8·x + 0.3·x² + noise.
const std::vector<double> cvdX = {0.0, 0.3, 0.7, 1.1, 1.6, 2.0, 2.4, 2.9, 3.3, 3.8, 4.1, 4.5, 5.0, 5.6, 6.0};
// Entry j belongs to cvdX[j] and cvdSigma[j]. At x = 0 the curve gives 1.5, so the first value
// carries noise of 0.12.
const std::vector<double> cvdY = {1.62,
                                  1.2069999999999999,
                                  1.137,
                                  0.8329999999999999,
                                  1.0779999999999998,
                                  1.1199999999999999,
                                  1.198,
                                  1.7730000000000004,
                                  2.0969999999999995,
                                  2.932,
                                  3.2029999999999994,
                                  3.985,
                                  4.91,
                                  6.527999999999998,
                                  7.459999999999998};
// Residuals are divided by σ before squaring: a point with σ = 0.1 counts nine times as much in
// the sum as one with σ = 0.3.
const std::vector<double> cvdSigma = {0.1, 0.2, 0.1,  0.15, 0.3, 0.1, 0.25, 0.1,
                                      0.2, 0.1, 0.15, 0.3,  0.1, 0.2, 0.1};

// Lets a test write the exponents as a plain brace list.
CNumVector<unsigned short> Exponents(std::vector<unsigned short> vui) {
    return CNumVector<unsigned short>(vui);
}

} // namespace

TEST(NumPolynomialFit, ExactLine) {
    // Three points on y = 1 + 2x for two unknowns, so the residual must vanish and R² must be 1.
    const double cadX[] = {0, 1, 2}, cadY[] = {1, 3, 5};
    CNumPolynomialFit cFit(1, 3, cadX, cadY, CNumPolynomialFit::ceGeneral);
    EXPECT_NEAR(cFit.Coefficient(0), 1.0, 1e-14);
    EXPECT_NEAR(cFit.Coefficient(1), 2.0, 1e-14);
    EXPECT_NEAR(cFit.GetRMSResidual(), 0.0, 1e-14);
    EXPECT_NEAR(cFit.GetRSquared(), 1.0, 1e-14);
    EXPECT_EQ(cFit.GetPolynomial().Degree(), 1);

    // These small integers are exact in float, so the tolerance need not be wider than for double.
    const float cafX[] = {0, 1, 2}, cafY[] = {1, 3, 5};
    CNumPolynomialFit cFloat(1, 3, cafX, cafY, CNumPolynomialFit::ceGeneral);
    EXPECT_NEAR(cFloat.Coefficient(1), 2.0, 1e-14);
}

TEST(NumPolynomialFit, ForcedThroughZero) {
    const double cadX[] = {0, 1, 2}, cadY[] = {1, 3, 5};
    CNumPolynomialFit cFit(1, 3, cadX, cadY, CNumPolynomialFit::ceForceZero);
    const CNumPolynomial &rcPoly = cFit.GetPolynomial();
    EXPECT_FALSE(rcPoly.HasCoefficient(0));
    EXPECT_TRUE(rcPoly.HasCoefficient(1));
    // Least squares through the origin: Σxy / Σx² = 13 / 5.
    EXPECT_NEAR(cFit.Coefficient(1), 2.6, 1e-14);
    // Exact comparison: with no constant term, no rounding can move the value at 0.
    EXPECT_EQ(rcPoly.Eval(0), 0.0);

    // Degree 0 through zero has no terms at all.
    CNumPolynomialFit cNone(0, 3, cadX, cadY, CNumPolynomialFit::ceForceZero);
    EXPECT_EQ(cNone.GetPolynomial().Eval(2), 0.0);
    EXPECT_FALSE(cNone.GetPolynomial().HasCoefficient(0));
}

// Against numpy.polyfit(x, y, 2, w=1/σ), with RMS residual and R² of the unweighted residuals.
TEST(NumPolynomialFit, WeightedQuadraticLikeNumpy) {
    CNumPolynomialFit cFit(Exponents({0, 1, 2}), cvdX, cvdY, cvdSigma);
    EXPECT_NEAR(cFit.Coefficient(0), 1.5469998718813935, 1e-12);
    EXPECT_NEAR(cFit.Coefficient(1), -0.8014643648734942, 1e-12);
    EXPECT_NEAR(cFit.Coefficient(2), 0.29802397682971504, 1e-12);
    EXPECT_NEAR(cFit.GetRMSResidual(), 0.09257958127515263, 1e-12);
    EXPECT_NEAR(cFit.GetRSquared(), 0.9979284199588444, 1e-12);

    // Exponents 1 and 2 only, against numpy.linalg.lstsq of the weighted columns x/σ, x²/σ.
    CNumPolynomialFit cZero(Exponents({1, 2}), cvdX, cvdY, cvdSigma);
    // The index is the exponent, not the position in the list: the first fitted term is
    // Coefficient(1).
    EXPECT_NEAR(cZero.Coefficient(1), 0.1654307695008043, 1e-12);
    EXPECT_NEAR(cZero.Coefficient(2), 0.1716701103462421, 1e-12);
    EXPECT_NEAR(cZero.GetRMSResidual(), 0.616606457839629, 1e-12);
    EXPECT_NEAR(cZero.GetRSquared(), 0.9081059417349814, 1e-12);
}

TEST(NumPolynomialFit, TheWeightsMatter) {
    // Unweighted, numpy.polyfit(x, y, 2) differs from the weighted fit.
    std::vector<double> vdOnes(cvdX.size(), 1.0);
    // With every σ equal to 1 the weighted fit must reduce to the plain one of degree 2.
    CNumPolynomialFit cUnweighted(Exponents({0, 1, 2}), cvdX, cvdY, vdOnes);
    CNumPolynomialFit cGeneral(2, cvdX.size(), cvdX.data(), cvdY.data(), CNumPolynomialFit::ceGeneral);
    EXPECT_NEAR(cUnweighted.Coefficient(0), cGeneral.Coefficient(0), 1e-13);
    // Shows that this data separates the two fits: ignoring σ could not meet the 1e-12 tolerance
    // of the weighted test.
    EXPECT_GT(std::fabs(cUnweighted.Coefficient(0) - 1.5469998718813935), 1e-3);
}

TEST(NumPolynomialFit, ResultsRunTheFitOnce) {
    CNumPolynomialFit cFit(Exponents({0, 1, 2}), cvdX, cvdY, cvdSigma);
    double dR2 = cFit.GetRSquared();
    EXPECT_TRUE(cFit.IsDone()); // finished by the first question, not started again
    EXPECT_EQ(cFit.GetRSquared(), dR2);

    // Stepping by hand: InitExec, build, decomposition (two steps), fit.
    CNumPolynomialFit cSteps(Exponents({0, 1}), cvdX, cvdY, cvdSigma);
    // Starts at 1 to count the final call, the one that returns true and ends the loop: four false
    // answers plus that one make 5.
    int iCalls = 1;
    while (!cSteps.IsDone())
        ++iCalls;
    EXPECT_EQ(iCalls, 5);
}

TEST(NumPolynomialFit, ConstantData) {
    const double cadX[] = {0, 1, 2, 3}, cadY[] = {4, 4, 4, 4};
    CNumPolynomialFit cFit(1, 4, cadX, cadY, CNumPolynomialFit::ceForceZero);
    // Constant y has no variation about its mean, so the usual quotient for R² would divide by
    // zero; the result is set to 1 instead.
    EXPECT_EQ(cFit.GetRSquared(), 1.0); // however poor the fit through the origin
    // The slope is 24 / 14 ≈ 1.71 and the squared residuals sum to about 22.86, so over 4 points
    // the RMS is about 2.39.
    EXPECT_GT(cFit.GetRMSResidual(), 1.0);
}

TEST(NumPolynomialFit, MoreTermsThanPointsGivesTheMinimumNormFit) {
    const double cadX[] = {1, 2}, cadY[] = {2, 3};
    // Four coefficients for two points: infinitely many cubics pass through both, and the one with
    // the smallest sum of squared coefficients is expected.
    CNumPolynomialFit cFit(3, 2, cadX, cadY, CNumPolynomialFit::ceGeneral);
    EXPECT_NEAR(cFit.GetRMSResidual(), 0.0, 1e-12);
    const CNumPolynomial &rcPoly = cFit.GetPolynomial();
    EXPECT_NEAR(rcPoly.Eval(1), 2.0, 1e-12);
    EXPECT_NEAR(rcPoly.Eval(2), 3.0, 1e-12);
    // numpy.linalg.pinv of the Vandermonde rows [1 x x² x³] for x = 1, 2, applied to (2, 3).
    EXPECT_NEAR(rcPoly.Coefficient(0), 0.9304347826086963, 1e-12);
    EXPECT_NEAR(rcPoly.Coefficient(1), 0.7739130434782613, 1e-12);
    EXPECT_NEAR(rcPoly.Coefficient(2), 0.4608695652173916, 1e-12);
    EXPECT_NEAR(rcPoly.Coefficient(3), -0.16521739130434793, 1e-12);
}

TEST(NumPolynomialFit, NoOrBadPointsGiveTheNeutralResult) {
    struct {
        const char *szName;
        std::vector<double> vdX, vdY, vdSigma;
    } const caCases[] = {
        {"no points", {}, {}, {}},
        {"y shorter", {0, 1, 2}, {1, 2}, {1, 1, 1}},
        {"σ shorter", {0, 1, 2}, {1, 2, 3}, {1, 1}},
        {"σ of 0", {0, 1, 2}, {1, 2, 3}, {1, 0, 1}},
    };
    for (const auto &c : caCases) {
        // A bad input voids the whole fit instead of dropping points: in "y shorter" the first two
        // pairs alone would give 1 + x, yet both coefficients must be 0.
        CNumPolynomialFit cFit(Exponents({0, 1}), c.vdX, c.vdY, c.vdSigma);
        EXPECT_EQ(cFit.Coefficient(0), 0.0) << c.szName;
        EXPECT_EQ(cFit.Coefficient(1), 0.0) << c.szName;
        // The terms stay present with coefficient 0, so the polynomial keeps its shape.
        EXPECT_TRUE(cFit.GetPolynomial().HasCoefficient(1)) << c.szName;
        EXPECT_EQ(cFit.GetRMSResidual(), 0.0) << c.szName;
        EXPECT_EQ(cFit.GetRSquared(), 0.0) << c.szName;
    }
}

TEST(NumPolynomialFit, TakesSeventyThousandPoints) {
    // y = 2 + 3x everywhere except the last point: a count cut to 16 bits would miss it.
    const size_t ciN = 70000;
    std::vector<double> vdX(ciN), vdY(ciN);
    for (size_t j = 0; j < ciN; ++j) {
        vdX[j] = static_cast<double>(j) / ciN;
        vdY[j] = 2 + 3 * vdX[j];
    }
    // The outlier near x = 1 raises the slope by about 7000 · 0.5 / (70000 / 12) = 0.6. A count
    // cut to 16 bits would leave 70000 − 65536 = 4464 points, all on the line, and give 2 and 3.
    vdY[ciN - 1] += 7000;
    CNumPolynomialFit cFit(1, ciN, vdX.data(), vdY.data(), CNumPolynomialFit::ceGeneral);
    // numpy.polyfit(x, y, 1) of the same points, and its RMS residual.
    EXPECT_NEAR(cFit.Coefficient(0), 1.8000085713061744, 1e-9);
    EXPECT_NEAR(cFit.Coefficient(1), 3.599991428693836, 1e-9);
    EXPECT_NEAR(cFit.GetRMSResidual(), 26.456757187099306, 1e-9);
}
