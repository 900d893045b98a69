#include "num/numdistribution.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

// A fixed sample of sample volumes; references computed with numpy 1.24 / scipy 1.10 under
// /usr/bin/python3: x.mean(), x.var(), x.std(), x.var(ddof=1), x.std(ddof=1), x.std()/x.mean(),
// scipy.stats.skew(x), scipy.stats.kurtosis(x) (Fisher, biased), x.min(), x.max().
const double s_adX[] = {10.12, 10.07, 10.31, 9.98, 10.05, 10.22, 10.11, 9.87, 10.40, 10.16};
// Weights for the weighted moments: numpy.average(x, weights=w) and numpy.average((x-m)**k, weights=w).
const double s_adW[] = {1.0, 2.0, 0.5, 3.0, 1.5, 1.0, 2.5, 0.25, 1.0, 2.0};
constexpr size_t s_uiN = 10;

// Power sums lose digits to cancellation on values far from zero: the higher the moment, the more.
constexpr double s_dVarTol = 1e-12, s_dSkewTol = 3e-9, s_dKurtTol = 3e-7;

} // namespace

TEST(NumDistribution, EmptyGivesZerosAndOpenExtremes) {
    const CNumDistribution d;
    for (double dResult : {d.Ave(), d.Var(), d.StdDev(), d.SampleVar(), d.SampleStdDev(), d.CoefVar(),
                           d.Skewness(), d.Kurtosis(), d.Weight()})
        EXPECT_EQ(dResult, 0);
    EXPECT_EQ(d.Min(), 1.7976931348623157e308);
    EXPECT_EQ(d.Max(), -1.7976931348623157e308);
}

TEST(NumDistribution, UnweightedSampleMatchesNumpy) {
    const CNumDistribution d(s_uiN, s_adX);
    EXPECT_EQ(d.Weight(), 10);
    EXPECT_NEAR(d.Ave(), 10.129, 1e-13);
    EXPECT_NEAR(d.Var(), 0.02148900000000007, s_dVarTol);
    EXPECT_NEAR(d.StdDev(), 0.14659126849850257, s_dVarTol);
    EXPECT_NEAR(d.SampleVar(), 0.023876666666666744, s_dVarTol);
    EXPECT_NEAR(d.SampleStdDev(), 0.15452076451618643, s_dVarTol);
    EXPECT_NEAR(d.CoefVar(), 0.014472432470974685, s_dVarTol);
    EXPECT_NEAR(d.Skewness(), 0.16595283907629824, s_dSkewTol);
    EXPECT_NEAR(d.Kurtosis(), -0.4922292934473851, s_dKurtTol);
    EXPECT_EQ(d.Min(), 9.87);
    EXPECT_EQ(d.Max(), 10.40);
    EXPECT_EQ(d.m_dMin, 9.87); // the result calculations read the members directly
    EXPECT_EQ(d.m_dMax, 10.40);

    float aflX[s_uiN];
    for (size_t i = 0; i < s_uiN; ++i)
        aflX[i] = float(s_adX[i]);
    const CNumDistribution f(s_uiN, aflX);
    EXPECT_NEAR(f.Ave(), 10.129, 1e-6);
    EXPECT_EQ(f.Min(), double(9.87f));
}

TEST(NumDistribution, WeightedSampleMatchesNumpy) {
    const CNumDistribution d(s_uiN, s_adX, s_adW);
    EXPECT_DOUBLE_EQ(d.Weight(), 14.75);
    EXPECT_NEAR(d.Ave(), 10.109322033898303, 1e-13);
    EXPECT_NEAR(d.Var(), 0.013219879345015804, s_dVarTol);
    EXPECT_NEAR(d.SampleVar(), 0.014181325115562408, s_dVarTol); // v·W/(W−1)
    EXPECT_NEAR(d.Skewness(), 0.8862046620131244, s_dSkewTol);
    EXPECT_NEAR(d.Kurtosis(), 0.8001214903271192, s_dKurtTol);
    EXPECT_EQ(d.Min(), 9.87);
    EXPECT_EQ(d.Max(), 10.40);
}

TEST(NumDistribution, SmallSamples) {
    const CNumDistribution one(5.0);
    EXPECT_EQ(one.Ave(), 5);
    EXPECT_EQ(one.Var(), 0);
    EXPECT_EQ(one.SampleVar(), 0); // W < 2
    EXPECT_EQ(one.Skewness(), 0);
    EXPECT_EQ(one.Kurtosis(), 0);
    EXPECT_EQ(one.Min(), 5);
    EXPECT_EQ(one.Max(), 5);

    const double adX[] = {1, 2, 3, 4};
    const CNumDistribution four(4, adX);
    EXPECT_EQ(four.Ave(), 2.5);
    EXPECT_EQ(four.Var(), 1.25);
    EXPECT_DOUBLE_EQ(four.SampleVar(), 5.0 / 3);
    EXPECT_EQ(four.Skewness(), 0);
    EXPECT_DOUBLE_EQ(four.Kurtosis(), -1.36); // scipy.stats.kurtosis([1, 2, 3, 4])

    // A negative mean has no coefficient of variation.
    const double adNeg[] = {-1, -2, -3};
    EXPECT_EQ(CNumDistribution(3, adNeg).CoefVar(), 0);
}

TEST(NumDistribution, ZeroWeightMovesOnlyTheExtremes) {
    const double adX[] = {1, 2, 3, 4};
    CNumDistribution d(4, adX);
    d.Add(7.0, 0.0);
    EXPECT_EQ(d.Ave(), 2.5);
    EXPECT_EQ(d.Weight(), 4);
    EXPECT_EQ(d.Max(), 7);
    d.Add(-1.0, 0.0);
    EXPECT_EQ(d.Min(), -1);
    EXPECT_EQ(d.Var(), 1.25);
}

TEST(NumDistribution, MergeEqualsOneDistributionOfAllValues) {
    const double adX[] = {3, -1, 4, 1, -5, 9, 2, 6};
    const CNumDistribution all(8, adX);
    CNumDistribution first(5, adX);
    const CNumDistribution second(3, adX + 5);
    EXPECT_TRUE(first != all);
    first.Add(second);
    EXPECT_TRUE(first == all); // integer values: the sums are exact
    EXPECT_EQ(first.Min(), -5);
    EXPECT_EQ(first.Max(), 9);

    // Merging an empty distribution changes nothing, in either direction.
    CNumDistribution merged = all;
    merged.Add(CNumDistribution());
    EXPECT_TRUE(merged == all);
    CNumDistribution empty;
    empty.Add(all);
    EXPECT_TRUE(empty == all);
}

TEST(NumDistribution, CopyKeepsEveryMember) {
    CNumDistribution d(2.0, 3.0);
    const CNumDistribution copy(d);
    EXPECT_TRUE(copy == d);
    d.Init();
    EXPECT_TRUE(copy != d);
    d = copy;
    EXPECT_TRUE(copy == d);
    EXPECT_EQ(d.Weight(), 3);
}
