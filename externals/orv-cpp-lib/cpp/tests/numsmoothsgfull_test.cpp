#include "num/numsmoothsgfull.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A noisy ramp and its smoothing by scipy.signal.savgol_filter(x, 5, 2, mode='interp') and
// savgol_filter(x, 9, 3, mode='interp') (scipy 1.10 under /usr/bin/python3); 'interp' fits the
// first and last window for the edge points, as the off-centre windows do here.
const std::vector<double> s_adX = {0.3, 1.1, 0.7, 2.9, 3.3,  2.8,  5.1,  4.4,  6.0,  7.7,
                                   6.5, 8.8, 9.9, 9.1, 11.6, 10.2, 12.9, 13.3, 12.1, 15.0};
const std::vector<double> s_adScipy_2_2_2 = {
    0.35714285714285765, 0.7514285714285718, 1.4028571428571421, 2.445714285714285,  3.0599999999999987,
    3.614285714285712,   4.148571428571427,  5.04285714285714,   6.068571428571426,  6.8942857142857115,
    7.451428571428568,   8.457142857142852,  9.39428571428571,   10.162857142857138, 10.297142857142852,
    11.434285714285709,  12.291428571428566, 12.871428571428567, 13.665714285714277, 14.288571428571423};
const std::vector<double> s_adScipy_4_4_3 = {
    0.24646464646464553, 0.9025252525252528, 1.5646464646464657, 2.2348484848484858, 2.9151515151515106,
    3.5173160173160123,  4.543722943722937,  5.021645021645015,  5.822510822510814,  6.944588744588735,
    7.501731601731592,   8.657142857142846,  9.135497835497823,  9.824675324675312,  10.972294372294357,
    11.283982683982668,  11.945021645021642, 12.676623376623375, 13.504545454545454, 14.454545454545457};

// The first derivative of the same ramp: savgol_filter(x, 5, 1, deriv=1, delta=0.25, mode='interp')
// and savgol_filter(x, 9, 2, deriv=1, delta=1.0, mode='interp') (scipy 1.10 under /usr/bin/python3).
const std::vector<double> s_adScipyDeriv_2_2_1_Quarter = {
    3.119999999999999,  3.119999999999999,  3.1199999999999988, 2.3999999999999986, 3.4799999999999978,
    1.919999999999998,  2.799999999999998,  4.279999999999997,  2.439999999999997,  3.7199999999999966,
    3.5599999999999965, 2.479999999999995,  4.199999999999994,  1.7999999999999927, 2.8399999999999945,
    3.8799999999999946, 1.6399999999999944, 3.5199999999999925, 3.5200000000000014, 3.5200000000000014};
const std::vector<double> s_adScipyDeriv_4_4_2 = {
    0.6415151515151511, 0.6536363636363632, 0.6657575757575753, 0.6778787878787874, 0.6900000000000002,
    0.7850000000000001, 0.7433333333333336, 0.7316666666666669, 0.841666666666667,  0.8150000000000002,
    0.8166666666666669, 0.77,               0.7600000000000001, 0.7683333333333335, 0.7166666666666668,
    0.6850000000000002, 0.7298051948051933, 0.7746103896103879, 0.8194155844155824, 0.8642207792207768};

std::vector<double> SmoothArray(const CNumSmoothSGFull &sg, const std::vector<double> &adIn) {
    std::vector<double> adOut(adIn.size(), NAN);
    sg.Smooth(adIn.size(), adIn.data(), adOut.data());
    return adOut;
}

// Drives the stream as a caller does; also checks that it never asks for a sample while holding a
// value, and that it ends idle.
std::vector<double> SmoothStream(CNumSmoothSGFull &sg, const std::vector<double> &adIn) {
    std::vector<double> adOut;
    size_t uiNext = 0;
    for (int iGuard = 0; iGuard < 10000; ++iGuard) {
        if (sg.HasSmooth()) {
            EXPECT_FALSE(sg.NeedsRaw());
            adOut.push_back(sg.GetSmooth());
        } else if (uiNext < adIn.size()) {
            sg.AddRaw(adIn[uiNext++]);
        } else {
            sg.EndOfData();
            if (!sg.HasSmooth())
                break;
        }
    }
    EXPECT_TRUE(sg.IsIdle());
    EXPECT_FALSE(sg.NeedsRaw());
    return adOut;
}

void ExpectNear(const std::vector<double> &adActual, const std::vector<double> &adExpected, double dTol) {
    ASSERT_EQ(adActual.size(), adExpected.size());
    for (size_t i = 0; i < adActual.size(); ++i)
        EXPECT_NEAR(adActual[i], adExpected[i], dTol) << "[" << i << "]";
}

} // namespace

TEST(NumSmoothSGFull, ArrayMatchesScipyEdgesIncluded) {
    ExpectNear(SmoothArray(CNumSmoothSGFull(2, 2, 2), s_adX), s_adScipy_2_2_2, 1e-12);
    ExpectNear(SmoothArray(CNumSmoothSGFull(4, 4, 3), s_adX), s_adScipy_4_4_3, 1e-12);
}

TEST(NumSmoothSGFull, FirstDerivativeMatchesScipyEdgesIncluded) {
    ExpectNear(CNumSmoothSGFull(2, 2, 1).Deriv1(s_adX, 0.25), s_adScipyDeriv_2_2_1_Quarter, 1e-12);
    // A spacing of 0 divides by 1.
    ExpectNear(CNumSmoothSGFull(4, 4, 2).Deriv1(s_adX, 0), s_adScipyDeriv_4_4_2, 1e-12);
    ExpectNear(CNumSmoothSGFull(4, 4, 2).Deriv1(s_adX, 1), s_adScipyDeriv_4_4_2, 1e-12);
    // Fewer values than a window come back as they are, not divided.
    const std::vector<double> adShort = {5, -1, 7, 2};
    EXPECT_EQ(CNumSmoothSGFull(2, 2, 1).Deriv1(adShort, 0.5), adShort);
    EXPECT_TRUE(CNumSmoothSGFull(2, 2, 1).Deriv1({}, 0.5).empty());
}

TEST(NumSmoothSGFull, StreamGivesTheArrayResult) {
    // Symmetric and off-centre windows, one-sided ones included.
    const uint16_t aauiWindows[][3] = {{2, 2, 2}, {4, 4, 3}, {3, 1, 2}, {1, 3, 2},
                                       {4, 0, 2}, {0, 3, 1}, {0, 0, 0}};
    for (const auto &auiW : aauiWindows) {
        CNumSmoothSGFull sg(auiW[0], auiW[1], auiW[2]);
        ExpectNear(SmoothStream(sg, s_adX), SmoothArray(sg, s_adX), 1e-13);
        // A second stream through the same object gives the same again.
        ExpectNear(SmoothStream(sg, s_adX), SmoothArray(sg, s_adX), 1e-13);
    }
    CNumSmoothSGFull sg(2, 2, 2);
    ExpectNear(SmoothStream(sg, s_adX), s_adScipy_2_2_2, 1e-12);
}

TEST(NumSmoothSGFull, OneWindowOfSamples) {
    // n = w: every output comes from the one window with its own off-centre coefficients, so a
    // quadratic is reproduced at every point.
    std::vector<double> adQuad;
    for (int t = 0; t < 7; ++t)
        adQuad.push_back(0.25 * t * t - t + 2);
    CNumSmoothSGFull sg(3, 3, 2);
    ExpectNear(SmoothArray(sg, adQuad), adQuad, 1e-12);
    ExpectNear(SmoothStream(sg, adQuad), adQuad, 1e-12);
}

TEST(NumSmoothSGFull, FewerSamplesThanAWindowComeOutRaw) {
    const std::vector<double> adShort = {5, -1, 7};
    CNumSmoothSGFull sg(2, 2, 2);
    EXPECT_EQ(SmoothArray(sg, adShort), adShort);
    EXPECT_EQ(SmoothStream(sg, adShort), adShort);
    EXPECT_TRUE(SmoothStream(sg, {}).empty());
}

TEST(NumSmoothSGFull, StreamStepByStep) {
    CNumSmoothSGFull sg(1, 1, 1); // three-point mean in the body
    EXPECT_TRUE(sg.IsIdle());
    EXPECT_TRUE(sg.NeedsRaw());
    EXPECT_FALSE(sg.HasSmooth());
    EXPECT_EQ(sg.GetSmooth(), 0); // out of turn: nothing happens
    sg.AddRaw(3);
    sg.EndOfData(); // a stream of one sample comes out raw
    ASSERT_TRUE(sg.HasSmooth());
    EXPECT_EQ(sg.GetSmooth(), 3);
    EXPECT_TRUE(sg.IsIdle());

    for (double x : {0.0, 3.0})
        sg.AddRaw(x);
    EXPECT_FALSE(sg.HasSmooth());
    EXPECT_TRUE(sg.NeedsRaw());
    sg.AddRaw(6);
    ASSERT_TRUE(sg.HasSmooth());
    sg.AddRaw(100);                        // out of turn: ignored
    EXPECT_NEAR(sg.GetSmooth(), 0, 1e-13); // left edge of the line 0, 3, 6
    EXPECT_NEAR(sg.GetSmooth(), 3, 1e-13);
    EXPECT_FALSE(sg.HasSmooth());
    EXPECT_TRUE(sg.NeedsRaw());
    sg.AddRaw(12);
    EXPECT_NEAR(sg.GetSmooth(), 7, 1e-13); // mean of 3, 6, 12
    // With nr = 1 the last output only comes after the end of the data.
    EXPECT_FALSE(sg.HasSmooth());
    sg.EndOfData();
    ASSERT_TRUE(sg.HasSmooth());
    EXPECT_FALSE(sg.NeedsRaw());
    EXPECT_NEAR(sg.GetSmooth(), 11.5, 1e-13); // the line through 3, 6, 12 at its right end
    EXPECT_FALSE(sg.HasSmooth());
    EXPECT_TRUE(sg.IsIdle());
    sg.EndOfData(); // idle without samples: stays idle
    EXPECT_TRUE(sg.IsIdle());
    EXPECT_FALSE(sg.HasSmooth());
}
