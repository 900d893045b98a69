/*
 * Checks the straight-line fit against reference values and small cases worked by hand, with and
 * without per-point variances and with the line free or forced through the origin. A fit gathers
 * its points through a constructor or AddPoint and is then asked for slope, intercepts, variances
 * and RMS error. CalculateVariance is called after the points are in, and turns the scatter of an
 * unweighted fit into parameter variances. The closing tests merge fits and compare them with one
 * fit of all the points.
 */
#include "num/numlinefit.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The results that depend on the line type.
void ExpectAllZero(const CNumLineFit &fit) {
    // Exact comparison on purpose: a NaN from a division by zero would fail here as surely as a
    // rounding remainder.
    EXPECT_EQ(fit.Slope(), 0);
    EXPECT_EQ(fit.YIntercept(), 0);
    EXPECT_EQ(fit.XIntercept(), 0);
    EXPECT_EQ(fit.VarSlope(), 0);
    EXPECT_EQ(fit.VarYIntercept(), 0);
    EXPECT_EQ(fit.CovarSlopeYIntercept(), 0);
    EXPECT_EQ(fit.RMSError(), 0);
}

// A fixed sample; references computed with /usr/bin/python3 (numpy 1.24, scipy 1.10).
const double s_adX[] = {0.5, 1.3, 2.1, 3.7, 4.4, 5.9, 7.2};
const double s_adY[] = {1.9, 3.1, 4.8, 7.2, 9.1, 11.6, 14.8};
// Variances, not weights: a point counts with 1/var, so the third (0.01) weighs 100 and the last
// (1.0) only 1.
const double s_adVar[] = {0.04, 0.09, 0.01, 0.25, 0.16, 0.04, 1.0};
constexpr size_t s_uiN = 7;

} // namespace

TEST(NumLineFit, EmptyAndDegenerateFitsGiveZero) {
    ExpectAllZero(CNumLineFit());
    EXPECT_EQ(CNumLineFit().Correlation(), 0);
    CNumLineFit one;
    one.AddPoint(2, 3);
    EXPECT_EQ(one.Slope(), 0);
    EXPECT_EQ(one.YIntercept(), 0);
    EXPECT_EQ(one.VarSlope(), 0);
    EXPECT_EQ(one.RMSError(), 3); // the residual against the zero line
    EXPECT_EQ(one.AveX(), 2);
    // With every x equal the spread of x is zero, so a slope formula would divide by zero; the fit
    // has to answer 0 instead.
    CNumLineFit vertical;
    for (double y : {1.0, 2.0, 5.0})
        vertical.AddPoint(4, y);
    EXPECT_EQ(vertical.Slope(), 0);
    EXPECT_EQ(vertical.YIntercept(), 0);
    EXPECT_EQ(vertical.VarSlope(), 0);
    EXPECT_EQ(vertical.Correlation(), 0);
    EXPECT_EQ(CNumLineFit().AveX(), 0);
    EXPECT_EQ(CNumLineFit().VarY(), 0);
    EXPECT_EQ(CNumLineFit(CNumLineFit::ceForceZero).RMSError(), 0);
}

TEST(NumLineFit, UnweightedFitMatchesLinregress) {
    CNumLineFit fit(s_uiN, s_adX, s_adY);
    EXPECT_EQ(fit.NumberOfPoints(), 7);
    // scipy.stats.linregress(x, y); the x-intercept is linregress(y, x).intercept.
    EXPECT_NEAR(fit.Slope(), 1.8999365934849806, 1e-12);
    EXPECT_NEAR(fit.YIntercept(), 0.6873702147895706, 1e-12);
    EXPECT_NEAR(fit.XIntercept(), -0.34266595289079227, 1e-12);
    EXPECT_NEAR(fit.Correlation(), 0.9975752849417129, 1e-12);
    // sqrt(mean(residual²)).
    EXPECT_NEAR(fit.RMSError(), 0.30079483093337933, 1e-12);

    // The variances now come from the residuals with n - 2 degrees of freedom: 0.3008² * 7 / 5 =
    // 0.1267 per point, and divided by the spread of x, 36.05, this gives 0.0593² for the slope.
    fit.CalculateVariance();
    // linregress stderr and intercept_stderr; the covariance from numpy.polyfit(x, y, 1, cov=True).
    EXPECT_NEAR(fit.SigmaSlope(), 0.05927756525036554, 1e-12);
    EXPECT_NEAR(fit.SigmaYIntercept(), 0.25154330470134895, 1e-12);
    EXPECT_NEAR(fit.CovarSlopeYIntercept(), -0.012599589503497962, 1e-12);
    // Rescaling the weights leaves the line itself alone.
    EXPECT_NEAR(fit.Slope(), 1.8999365934849806, 1e-12);
    EXPECT_NEAR(fit.YIntercept(), 0.6873702147895706, 1e-12);
    EXPECT_NEAR(fit.RMSError(), 0.30079483093337933, 1e-12);
    EXPECT_NEAR(fit.Correlation(), 0.9975752849417129, 1e-12);
}

TEST(NumLineFit, WeightedFitMatchesPolyfit) {
    // numpy.polyfit(x, y, 1, w=sqrt(1/var), cov='unscaled'): the unscaled covariance is the
    // parameter covariance for weights 1/var; RMS error sqrt(Σ w r² / Σ w).
    const CNumLineFit fit(s_uiN, s_adX, s_adY, s_adVar);
    EXPECT_NEAR(fit.Slope(), 1.8097502839100974, 1e-12);
    EXPECT_NEAR(fit.YIntercept(), 0.9694087130953213, 1e-12);
    EXPECT_NEAR(fit.VarSlope(), 0.0021215260011730793, 1e-14);
    EXPECT_NEAR(fit.VarYIntercept(), 0.019249164424761298, 1e-14);
    EXPECT_NEAR(fit.CovarSlopeYIntercept(), -0.005341253697071045, 1e-14);
    EXPECT_NEAR(fit.RMSError(), 0.11783855614269677, 1e-12);

    // The same sample in single precision. Rounding the inputs to float already shifts the slope,
    // hence the wider tolerance of 1e-5.
    float aflX[s_uiN], aflY[s_uiN], aflVar[s_uiN];
    for (size_t i = 0; i < s_uiN; ++i) {
        aflX[i] = float(s_adX[i]);
        aflY[i] = float(s_adY[i]);
        aflVar[i] = float(s_adVar[i]);
    }
    EXPECT_NEAR(CNumLineFit(s_uiN, aflX, aflY, aflVar).Slope(), 1.8097502839100974, 1e-5);
    EXPECT_NEAR(CNumLineFit(s_uiN, aflX, aflY).Slope(), 1.8999365934849806, 1e-5);
}

TEST(NumLineFit, ThroughOriginMatchesLeastSquares) {
    // numpy.linalg.lstsq on the single column x·sqrt(w) against y·sqrt(w).
    const CNumLineFit fit(s_uiN, s_adX, s_adY, s_adVar, CNumLineFit::ceForceZero);
    // With the intercept fixed at zero the slope is Σwxy / Σwx² and its variance 1 / Σwx², here 1
    // / 1563.9.
    EXPECT_NEAR(fit.Slope(), 2.078741589638293, 1e-12);
    EXPECT_NEAR(fit.VarSlope(), 0.0006394361594043298, 1e-16);
    EXPECT_NEAR(fit.RMSError(), 0.5450974207323608, 1e-12);
    EXPECT_EQ(fit.YIntercept(), 0);
    EXPECT_EQ(fit.XIntercept(), 0);
    EXPECT_EQ(fit.VarYIntercept(), 0);
    EXPECT_EQ(fit.CovarSlopeYIntercept(), 0);

    CNumLineFit pair(CNumLineFit::ceForceZero);
    pair.AddPoint(1, 2);
    pair.AddPoint(2, 4);
    EXPECT_EQ(pair.Slope(), 2);
    // Unit weights give Σx² = 1 + 4 = 5, so the variance is 1/5.
    EXPECT_DOUBLE_EQ(pair.VarSlope(), 0.2); // no two-point rule through the origin
    EXPECT_EQ(pair.RMSError(), 0);
}

TEST(NumLineFit, TwoUnweightedPointsHaveNoParameterVariance) {
    CNumLineFit fit;
    fit.AddPoint(0, 1);
    fit.AddPoint(1, 3);
    // Two points leave n - 2 = 0 degrees of freedom, so there is no scatter to estimate from. The
    // copy shows that CalculateVariance then changes nothing.
    const CNumLineFit before = fit;
    EXPECT_EQ(fit.Slope(), 2);
    EXPECT_EQ(fit.YIntercept(), 1);
    EXPECT_EQ(fit.VarSlope(), 0);
    EXPECT_EQ(fit.VarYIntercept(), 0);
    EXPECT_EQ(fit.RMSError(), 0);
    fit.CalculateVariance();
    EXPECT_TRUE(fit == before);
    // Weighted, the same two points do have variances from their weights.
    CNumLineFit weighted;
    // A variance of 0.5 is a weight of 2: Σw = 4, Σwx = Σwx² = 2, determinant 4 * 2 - 2² = 4. The
    // slope variance is 4/4 and that of the intercept 2/4.
    weighted.AddPoint(0, 1, 0.5);
    weighted.AddPoint(1, 3, 0.5);
    EXPECT_DOUBLE_EQ(weighted.VarSlope(), 1.0);
    EXPECT_DOUBLE_EQ(weighted.VarYIntercept(), 0.5);
}

TEST(NumLineFit, ThreePointsEstimateTheirScatter) {
    CNumLineFit fit;
    fit.AddPoint(0, 0);
    fit.AddPoint(1, 1);
    fit.AddPoint(2, 3);
    EXPECT_DOUBLE_EQ(fit.Slope(), 1.5);
    EXPECT_DOUBLE_EQ(fit.YIntercept(), -1.0 / 6);
    // The residuals 1/6, -1/3 and 1/6 have the square sum 1/6. With one degree of freedom and an x
    // spread of 2, the slope variance is 1/12.
    fit.CalculateVariance();
    // scipy.stats.linregress([0, 1, 2], [0, 1, 3]).stderr = sqrt(1/12).
    EXPECT_NEAR(fit.SigmaSlope(), std::sqrt(1.0 / 12), 1e-12);
}

TEST(NumLineFit, MergedFitEqualsOneFitOfAllPoints) {
    CNumLineFit all, first, second(CNumLineFit::ceForceZero);
    for (int i = 0; i < 8; ++i) {
        // Small whole numbers keep the sums exact in double, so the merged fit can be compared
        // with == although its points were added in two groups.
        const double x = i, y = 3 * i - (i % 3);
        all.AddPoint(x, y);
        (i < 5 ? first : second).AddPoint(x, y);
    }
    EXPECT_TRUE(all != first);
    first.AddPoint(second);
    EXPECT_TRUE(first == all);
    EXPECT_EQ(first.NumberOfPoints(), 8);
    EXPECT_EQ(first.m_dN, 8); // the calculation libraries read the count directly
    EXPECT_EQ(first.Slope(), all.Slope()); // the type of the merged fit plays no part

    // Fractional data summed in a different grouping may round differently, so these results are
    // compared within a tolerance.
    CNumLineFit a(4, s_adX, s_adY), b(s_uiN - 4, s_adX + 4, s_adY + 4), whole(s_uiN, s_adX, s_adY);
    a.AddPoint(b);
    EXPECT_NEAR(a.Slope(), whole.Slope(), 1e-13);
    EXPECT_NEAR(a.YIntercept(), whole.YIntercept(), 1e-13);
}

TEST(NumLineFit, CountTypeIsTakenAsGeneral) {
    const CNumLineFit counted(s_uiN, s_adX, s_adY, CNumLineFit::ceNumber);
    EXPECT_NEAR(counted.Slope(), 1.8999365934849806, 1e-12);
    EXPECT_NEAR(counted.YIntercept(), 0.6873702147895706, 1e-12);
}
