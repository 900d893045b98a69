/*
 * Fits small data sets with known solutions and checks the status, the fitted values and the two
 * helpers that build the equations and spread the covariance. A model is a function that gets x
 * and the parameters, writes the derivative for a parameter into its dDyda and returns y. The fit
 * runs in the constructor and writes the result into the caller's parameter vector, so a test
 * reads params after constructing the fit. A parameter is a value with a flag: true means fitted,
 * false means held.
 */
#include "num/marquettefit.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using VData = std::vector<CMarquetteFit::SData>;

// y = a x.
double Line(double x, VCurveParam &p) {
    // The derivative of a x with respect to a is x, whatever a is.
    p[0].dDyda = x;
    return p[0].da * x;
}

// Points as x, y, sigma, lying exactly on y = 2x, so the right slope is 2 with no residual left.
VData LineData() { return {{1, 2, 1}, {2, 4, 1}, {3, 6, 1}}; }

} // namespace

TEST(MarquetteFit, FitsAProportionalModel) {
    VCurveParam params{{1.0, true}};
    CMarquetteFit fit(LineData(), params, Line);
    EXPECT_TRUE(fit.IsValid());
    EXPECT_EQ(fit.Status(), CMarquetteFit::ceCalcSuccess);
    EXPECT_NEAR(params[0].da, 2.0, 1e-12);
}

TEST(MarquetteFit, TooLittleInputNeverCallsTheModel) {
    int iCalls = 0;
    // Counts the evaluations across the three cases, so a single one in any of them fails the last
    // check.
    auto fnCounting = [&iCalls](double x, VCurveParam &p) {
        ++iCalls;
        return Line(x, p);
    };
    struct SCase {
        VData vData;
        VCurveParam vParams;
        CMarquetteFit::EStatus eStatus;
    };
    // One point, no points, and enough points without a parameter. The loop variable is not const
    // because the fit takes the parameter vector for writing.
    for (SCase &c :
         std::vector<SCase>{{{{1, 2, 1}}, {{1.0, true}}, CMarquetteFit::ceCalcFailLessThanTwoPoints},
                            {{}, {{1.0, true}}, CMarquetteFit::ceCalcFailLessThanTwoPoints},
                            {LineData(), {}, CMarquetteFit::ceCalcFailNoParameters}}) {
        CMarquetteFit fit(c.vData, c.vParams, fnCounting);
        EXPECT_EQ(fit.Status(), c.eStatus);
        EXPECT_FALSE(fit.IsValid());
    }
    EXPECT_EQ(iCalls, 0);
}

TEST(MarquetteFit, ParameterWithoutInfluenceMakesTheSystemSingular) {
    VCurveParam params{{1.0, true}};
    CMarquetteFit fit(LineData(), params, [](double x, VCurveParam &p) {
        // With a zero derivative the 1 by 1 matrix of the system is 0, and enlarging its diagonal
        // by a factor leaves 0, so no step can be solved for.
        p[0].dDyda = 0.0;
        return x;
    });
    EXPECT_EQ(fit.Status(), CMarquetteFit::ceCalcFailSingularMatrix);
    // Compared exactly: a failed fit must leave the start value untouched.
    EXPECT_EQ(params[0].da, 1.0);
}

TEST(MarquetteFit, StopsAfterTheStepLimitWithTheLastAcceptedValue) {
    // A derivative 1000 times too large makes every step a thousandth of the right one: chi-square
    // keeps falling by more than one part in a million per step, so the fit never settles.
    VCurveParam params{{1.0, true}};
    CMarquetteFit fit(LineData(), params, [](double x, VCurveParam &p) {
        // The right derivative is x. The step is the gradient divided by the squared derivative,
        // so a factor of 1000 shrinks it to a thousandth.
        p[0].dDyda = 1000.0 * x;
        return p[0].da * x;
    });
    EXPECT_EQ(fit.Status(), CMarquetteFit::ceCalcFailMaxIterationReached);
    // A step closes about a thousandth of the gap to 2, so after n steps a is near 2 - 0.999^n,
    // about 1.095 for n = 100. The two bounds admit roughly 51 to 223 steps; a run that stopped at
    // once or went on to converge falls outside.
    EXPECT_GT(params[0].da, 1.05);
    EXPECT_LT(params[0].da, 1.2);
}

TEST(MarquetteFit, FixedParameterAtZeroEndsWithSuccessAndNothingMoved) {
    // Every trial set contains the fixed 0, below the lowest allowed value: all steps are
    // rejected until lambda reaches 1e10, which counts as converged.
    VCurveParam params{{1.0, true}, {0.0, false}};
    int iCalls = 0;
    CMarquetteFit fit(LineData(), params, [&iCalls](double x, VCurveParam &p) {
        ++iCalls;
        // No derivative is written for p[1]: it is held, so it has no place in the equations.
        p[0].dDyda = x;
        return p[0].da * x + p[1].da;
    });
    EXPECT_EQ(fit.Status(), CMarquetteFit::ceCalcSuccess);
    EXPECT_EQ(params[0].da, 1.0);
    EXPECT_EQ(params[1].da, 0.0);
    // Three data points, hence three calls for one pass over the data.
    EXPECT_EQ(iCalls, 3) << "only the first evaluation; no trial point is ever evaluated";
}

TEST(MarquetteFit, MatchesScipyOnWeightedData) {
    // scipy.optimize.curve_fit(f, x, y, p0=[1, 1], sigma=s, absolute_sigma=True, method='lm',
    // xtol=ftol=gtol=1e-15) under /usr/bin/python3 (scipy 1.10.1).
    const VData cvLangmuir{{0.2, 1.38, 0.05}, {0.5, 2.87, 0.05}, {1.0, 4.41, 0.1}, {1.5, 5.52, 0.1},
                           {2.0, 6.18, 0.1},  {3.0, 7.08, 0.2},  {4.0, 7.62, 0.2}, {6.0, 8.31, 0.3}};
    VCurveParam params{{1.0, true}, {1.0, true}};
    // f = a b x / (1 + b x)
    CMarquetteFit langmuir(cvLangmuir, params, [](double x, VCurveParam &p) {
        const double a = p[0].da, b = p[1].da, d = 1.0 + b * x;
        p[0].dDyda = b * x / d;
        // By the quotient rule, (a x (1 + b x) - a b x x) / (1 + b x)^2 shortens to a x / (1 + b
        // x)^2.
        p[1].dDyda = a * x / (d * d);
        return a * b * x / d;
    });
    EXPECT_TRUE(langmuir.IsValid());
    // Much looser than the printed digits: near the minimum chi-square hardly changes, so a fit
    // that stops on its change leaves a small error in the parameters.
    EXPECT_NEAR(params[0].da, 10.049800263320515, 1e-5);
    EXPECT_NEAR(params[1].da, 0.79772277924795054, 1e-6);

    // f = a exp(-b x) + c with c held at 0.5.
    const VData cvDecay{{0.0, 3.52, 0.1},  {0.5, 2.61, 0.1},  {1.0, 1.98, 0.05}, {1.5, 1.61, 0.05},
                        {2.0, 1.27, 0.05}, {2.5, 1.08, 0.02}, {3.0, 0.93, 0.02}, {4.0, 0.74, 0.02}};
    // The third value is used by the model but not fitted, so the system has two unknowns for
    // three parameters.
    VCurveParam decay{{1.0, true}, {1.0, true}, {0.5, false}};
    CMarquetteFit decayFit(cvDecay, decay, [](double x, VCurveParam &p) {
        const double e = std::exp(-p[1].da * x);
        p[0].dDyda = e;
        p[1].dDyda = -p[0].da * x * e;
        return p[0].da * e + p[2].da;
    });
    EXPECT_TRUE(decayFit.IsValid());
    EXPECT_NEAR(decay[0].da, 2.9179365706702751, 1e-6);
    EXPECT_NEAR(decay[1].da, 0.64429059868393468, 1e-6);
    // Exact, because a held parameter must not even be rounded.
    EXPECT_EQ(decay[2].da, 0.5);
}

TEST(MarquetteFit, EvaluateSystemOverFittedParametersOnly) {
    // y = a + b x at a = b = 1 on (0, 1), (1, 3) with sigma 0.5, (2, 4): residuals 0, 1, 1 and
    // weights 1, 4, 1.
    const VData cvData{{0, 1, 1}, {1, 3, 0.5}, {2, 4, 1}};
    const FnCurveFit cfnModel = [](double x, VCurveParam &p) {
        p[0].dDyda = 1.0;
        p[1].dDyda = x;
        return p[0].da + p[1].da * x;
    };
    VCurveParam both{{1.0, true}, {1.0, true}};
    CNumMatrix<double> alpha(2, 2);
    std::vector<double> vdBeta(2);
    // No sum of squares can be negative, so a value that was never written would show.
    double dChisq = -1;
    // With weights 1, 4, 1 the matrix is 1+4+1 = 6, 0+4+2 = 6 and 0+4+4 = 8; the right side is
    // 0+4+1 = 5 and 0+4+2 = 6; chi-square is 0+4+1 = 5.
    EvaluateSystem(cvData, both, alpha, vdBeta, dChisq, cfnModel);
    EXPECT_EQ(alpha(0, 0), 6.0);
    EXPECT_EQ(alpha(0, 1), 6.0);
    EXPECT_EQ(alpha(1, 0), 6.0);
    EXPECT_EQ(alpha(1, 1), 8.0);
    EXPECT_EQ(vdBeta, (std::vector<double>{5.0, 6.0}));
    EXPECT_EQ(dChisq, 5.0);

    VCurveParam slopeOnly{{1.0, false}, {1.0, true}};
    // Marks the cells that a system of one unknown must not touch. alpha(0, 0) still holds 6 from
    // the first call, so the 8 below also shows that sums start anew.
    alpha(0, 1) = alpha(1, 0) = alpha(1, 1) = -1.0;
    vdBeta = {-1.0, -1.0};
    EvaluateSystem(cvData, slopeOnly, alpha, vdBeta, dChisq, cfnModel);
    // The slope is parameter 1 but the first fitted one, so its sums 8 and 6 move up to index 0.
    EXPECT_EQ(alpha(0, 0), 8.0);
    EXPECT_EQ(alpha(0, 1), -1.0);
    EXPECT_EQ(alpha(1, 1), -1.0);
    EXPECT_EQ(vdBeta, (std::vector<double>{6.0, -1.0}));
    // Unchanged, as chi-square depends on the parameter values and not on which of them are
    // fitted.
    EXPECT_EQ(dChisq, 5.0);
}

TEST(MarquetteFit, SortCovarianceSpreadsOverAllParameters) {
    CNumMatrix<double> covar(3, 3);
    // The upper left 2 by 2 block is the covariance of the two fitted parameters, packed together;
    // the 9s mark the unused row and column.
    const double cadInitial[3][3] = {{1, 2, 9}, {2, 4, 9}, {9, 9, 9}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            covar(i, j) = cadInitial[i][j];
    // Fitted parameters 0 and 2 own the packed indices 0 and 1: the 2 at (0, 1) goes to (0, 2) and
    // (2, 0), and the 4 at (1, 1) goes to (2, 2).
    SortCovariance(covar, {{1.0, true}, {1.0, false}, {1.0, true}});
    // The fixed parameter's diagonal keeps what the matrix held there.
    const double cadExpected[3][3] = {{1, 0, 2}, {0, 9, 0}, {2, 0, 4}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ(covar(i, j), cadExpected[i][j]) << "(" << i << ", " << j << ")";
}
