#include "num/numspecial.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NNumSpecial;

TEST(NumSpecial, GammaLnMatchesLGamma) {
    // Reference: math.lgamma under /usr/bin/python3.
    struct {
        double x, dLnGamma;
    } const aCases[] = {
        {1.0, 0.0},
        {2.0, 0.0},
        {0.5, 0.5723649429247004},
        {3.7, 1.4280723266653883},
        {10.0, 12.801827480081467},
        {0.1, 2.2527126517342055},
    };
    for (const auto &c : aCases)
        EXPECT_NEAR(gammaln(c.x), c.dLnGamma, 1e-10) << c.x;
}

TEST(NumSpecial, BetaCfConvergesOrStopsAtTheHundredthTerm) {
    // Reference: the same recurrence run in /usr/bin/python3 (1000 terms allowed), and
    // scipy.special.betainc(2, 3, 0.3) = 0.3483 through I_x = x^a (1-x)^b / (a B(a,b)) · betacf.
    EXPECT_NEAR(betacf(2, 3, 0.3), 1.8804664723032067, 1e-12);
    const double bt = std::exp(gammaln(5) - gammaln(2) - gammaln(3) + 2 * std::log(0.3) + 3 * std::log(0.7));
    EXPECT_NEAR(bt * betacf(2, 3, 0.3) / 2, 0.3483, 1e-9);
    // a = b = 1e5 at x = 0.5 needs 150 terms to converge (to 560.4998898695861); the hundredth
    // approximation comes back unreported.
    EXPECT_NEAR(betacf(1e5, 1e5, 0.5), 560.6248526199713, 1e-9);
}

TEST(NumSpecial, BetaIAndFQuantileMatchScipy) {
    // scipy.special.betainc and scipy.stats.f.ppf under /usr/bin/python3.
    EXPECT_NEAR(BetaI(2, 3, 0.3), 0.3483, 1e-9);
    EXPECT_NEAR(BetaI(0.5, 7, 0.02), 0.3986336238456037, 1e-7);
    EXPECT_NEAR(BetaI(3, 0.5, 0.9), 0.4454155553479705, 1e-7);
    EXPECT_EQ(BetaI(2, 3, 0), 0.0);
    EXPECT_EQ(BetaI(2, 3, 1), 1.0);
    struct {
        double level, d1, d2, f;
    } const aCases[] = {
        {0.999, 1, 1, 405284.0679028485},   {0.999, 2, 3, 148.49999999999994},
        {0.999, 5, 10, 10.480722468097891}, {0.999, 9, 40, 4.024261400056964},
        {0.95, 2, 10, 4.1028210151304005},  {0.999, 20, 4, 46.10025763926527},
    };
    for (const auto &c : aCases)
        EXPECT_NEAR(FQuantile(c.level, c.d1, c.d2), c.f, 1e-5 * c.f) << c.level << " " << c.d1 << " " << c.d2;
}

TEST(NumSpecial, StudentTMatchesPublishedTables) {
    // One-sided upper-tail critical values of a standard t table, three decimals; each checked
    // with scipy.stats.t.isf(alpha, nu) under /usr/bin/python3 (given to more digits here).
    struct {
        double alpha, nu, t;
    } const aCases[] = {
        // clang-format off
        // alpha   nu   t
        {0.05,     2,   2.9199855803555175},
        {0.025,    2,   4.3026527299112765},
        {0.1,      3,   1.6377443572159065},
        {0.0005,   3,   12.923978636636937},
        {0.05,     5,   2.0150483726691575},
        {0.025,    5,   2.57058183661474},
        {0.01,     5,   3.3649299989072756},
        {0.005,    5,   4.032142983557536},
        {0.025,    10,  2.2281388519649385},
        {0.005,    10,  3.169272667175838},
        {0.05,     20,  1.7247182429207863},
        {0.01,     20,  2.5279770027405464},
        {0.025,    30,  2.042272456301238},
        {0.025,    120, 1.979930405052777},
        // clang-format on
    };
    for (const auto &c : aCases) {
        const double t = StudentT(c.alpha, c.nu);
        EXPECT_NEAR(t, c.t, 5e-4) << c.alpha << " " << c.nu; // the table's rounding
        // The bisection stops at 1e-6; the continued fraction's 3e-7 adds little to it.
        EXPECT_NEAR(t, c.t, 1e-5) << c.alpha << " " << c.nu;
    }
}

TEST(NumSpecial, StudentTOneDegreeIsTheCauchyQuantile) {
    // math.tan(0.475 * math.pi) and the table values 6.314 and 63.657.
    EXPECT_DOUBLE_EQ(StudentT(0.025, 1), 12.706204736174696);
    EXPECT_NEAR(StudentT(0.05, 1), 6.314, 5e-4);
    EXPECT_NEAR(StudentT(0.005, 1), 63.657, 5e-4);
}

TEST(NumSpecial, StudentTAtOrAboveOneHalfGivesHalfTheCauchyQuantile) {
    EXPECT_EQ(StudentT(0.5, 5), 0.0);
    // tan(-0.1 π) / 2: no negative quantile is searched.
    EXPECT_DOUBLE_EQ(StudentT(0.6, 5), -0.16245984811645311);
}

TEST(NumSpecial, StudentTEndsOnExtremeOrInvalidInput) {
    // alpha 0 puts the bracket end at 1.6e16, where neighbouring doubles lie 2 apart: the
    // bisection must still end (it used to spin there).
    const double t0 = StudentT(0, 5);
    EXPECT_TRUE(std::isfinite(t0));
    EXPECT_GT(t0, 1e3);
    EXPECT_TRUE(std::isnan(StudentT(std::nan(""), 5)));
    StudentT(0.025, 0);
    StudentT(0.025, -3);
    StudentT(-0.2, 4);
}
