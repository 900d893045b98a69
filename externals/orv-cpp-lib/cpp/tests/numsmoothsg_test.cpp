#include "num/numsmoothsg.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct SReference {
    size_t nl, nr, m, d;
    std::vector<double> adCoef;
};

// scipy.signal.savgol_coeffs(nl + nr + 1, m, deriv=d, pos=nl, use='dot') from scipy 1.10 under
// /usr/bin/python3; scipy applies the factorial of d, so its d = 2 values are twice ours.
// (12, 12, 2) and (5, 0, 4) are stored windows, the others are computed.
const SReference s_asReference[] = {
    {3,
     1,
     2,
     0,
     {-0.1428571428571428, 0.17142857142857149, 0.342857142857143, 0.3714285714285716, 0.25714285714285706}},
    {3,
     1,
     2,
     1,
     {0.08571428571428569, -0.24285714285714258, -0.2857142857142857, -0.0428571428571429,
      0.4857142857142861}},
    {3,
     1,
     2,
     2,
     {0.28571428571428586, -0.14285714285714268, -0.2857142857142859, -0.14285714285714296,
      0.2857142857142862}},
    {0,
     4,
     3,
     0,
     {0.9857142857142853, 0.05714285714285583, -0.08571428571428424, 0.05714285714285716,
      -0.014285714285714513}},
    {0,
     4,
     3,
     1,
     {-1.4880952380952372, 1.6190476190476217, 0.5714285714285667, -1.0476190476190448, 0.3452380952380943}},
    {0,
     4,
     3,
     2,
     {1.2857142857142856, -2.1428571428571472, -0.2857142857142802, 1.8571428571428539, -0.7142857142857131}},
    {5,
     0,
     4,
     0,
     {0.003968253968242741, -0.019841269841217077, 0.039682539682452375, -0.0396825396824967,
      0.01984126984132907, 0.9960317460316904}},
    {5,
     0,
     4,
     1,
     {0.26455026455019337, -1.072751322751, 1.3121693121687772, 0.35449735449767505, -2.6772486772485142,
      1.8187830687828688}},
    {5,
     0,
     4,
     2,
     {0.763888888888758, -2.9027777777771835, 2.9722222222212378, 1.8611111111116996, -4.8472222222219195,
      2.152777777777407}},
    {2,
     2,
     4,
     0,
     {3.0436735942013564e-17, 1.2750217548429532e-16, 1.0, 1.4392783839745071e-16, -8.933825901280557e-17}},
    {2,
     2,
     4,
     1,
     {0.08333333333333322, -0.6666666666666655, 5.577135975265435e-16, 0.6666666666666673,
      -0.08333333333333348}},
    {2,
     2,
     4,
     2,
     {-0.08333333333333337, 1.3333333333333328, -2.500000000000001, 1.3333333333333337,
      -0.08333333333333326}},
    {12, 12, 2, 0, {-0.04888888888888879, -0.026666666666666658, -0.006376811594202926, 0.011980676328502377,
                    0.028405797101449214, 0.042898550724637594,  0.055458937198067534,  0.06608695652173902,
                    0.07478260869565204,  0.08154589371980663,   0.08637681159420275,   0.08927536231884042,
                    0.09024154589371966,  0.08927536231884042,   0.08637681159420275,   0.08154589371980664,
                    0.07478260869565205,  0.06608695652173902,   0.05545893719806754,   0.04289855072463761,
                    0.028405797101449227, 0.01198067632850239,   -0.006376811594202891, -0.026666666666666637,
                    -0.04888888888888882}},
    {12, 12, 2, 1, {-0.009230769230769232,  -0.008461538461538463,  -0.007692307692307693,
                    -0.006923076923076922,  -0.006153846153846154,  -0.005384615384615384,
                    -0.004615384615384615,  -0.0038461538461538464, -0.003076923076923077,
                    -0.002307692307692308,  -0.0015384615384615387, -0.0007692307692307693,
                    -2.168404344971009e-19, 0.0007692307692307694,  0.0015384615384615385,
                    0.0023076923076923075,  0.0030769230769230774,  0.003846153846153846,
                    0.004615384615384615,   0.005384615384615385,   0.006153846153846154,
                    0.006923076923076922,   0.007692307692307693,   0.008461538461538461,
                    0.00923076923076923}},
    {12, 12, 2, 2, {0.0034188034188034127,  0.0025641025641025637,   0.0017837235228539573,
                    0.0010776662950576004,  0.0004459308807134912,   -0.00011148272017836983,
                    -0.0005945745076179829, -0.0010033444816053474,  -0.001337792642140464,
                    -0.0015979189892233324, -0.001783723522853953,   -0.0018952062430323251,
                    -0.00193236714975845,   -0.0018952062430323256,  -0.0017837235228539534,
                    -0.0015979189892233328, -0.0013377926421404643,  -0.0010033444816053478,
                    -0.0005945745076179833, -0.00011148272017837027, 0.00044593088071349067,
                    0.0010776662950575998,  0.0017837235228539568,   0.0025641025641025624,
                    0.0034188034188034158}},
};

// Coefficient i of a filter output, read back by filling the window with the unit vector e_i.
double FilterCoefficient(const SReference &r, size_t i) {
    std::vector<double> adUnit(r.nl + r.nr + 1, 0.0);
    adUnit[i] = 1;
    const CNumSmoothSG filter(r.nl, r.nr, r.m, adUnit.data());
    return r.d == 0 ? filter.Smooth() : r.d == 1 ? filter.Deriv1() : filter.Deriv2();
}

// Feeds the values of fn(0), fn(1), ... fn(n - 1).
template <typename F> void Feed(CNumSmoothSG &filter, size_t n, F fn) {
    for (size_t i = 0; i < n; ++i)
        filter.AddPoint(fn(double(i)));
}

} // namespace

TEST(NumSmoothSG, FindSmoothMatchesScipy) {
    for (const SReference &r : s_asReference) {
        const double *pdCoef = CNumSmoothSG::FindSmooth(r.nl, r.nr, r.m, r.d);
        ASSERT_NE(pdCoef, nullptr);
        const double dFactorial = r.d == 2 ? 2 : 1;
        for (size_t i = 0; i < r.adCoef.size(); ++i)
            EXPECT_NEAR(dFactorial * pdCoef[i], r.adCoef[i], 1e-11)
                << r.nl << "," << r.nr << "," << r.m << " d" << r.d << " [" << i << "]";
    }
}

TEST(NumSmoothSG, FilterOutputsMatchScipy) {
    // Through the stored tables where the window has one, computed coefficients otherwise.
    for (const SReference &r : s_asReference)
        for (size_t i = 0; i < r.adCoef.size(); ++i)
            EXPECT_NEAR(FilterCoefficient(r, i), r.adCoef[i], 1e-11)
                << r.nl << "," << r.nr << "," << r.m << " d" << r.d << " [" << i << "]";
}

TEST(NumSmoothSG, StoredWindowsAgreeWithTheRule) {
    // Every stored window gives the same outputs as coefficients computed for it.
    const size_t aauiStored[][3] = {{2, 2, 2},   {3, 3, 2},   {4, 4, 2},   {5, 5, 2},    {5, 0, 2},
                                    {6, 4, 2},   {7, 3, 2},   {8, 2, 2},   {9, 1, 2},    {10, 0, 2},
                                    {20, 0, 2},  {5, 0, 4},   {10, 0, 4},  {20, 0, 4},   {15, 15, 2},
                                    {12, 12, 2}, {30, 30, 2}, {60, 60, 2}, {120, 120, 2}};
    for (const auto &auiWindow : aauiStored) {
        const size_t nl = auiWindow[0], nr = auiWindow[1], m = auiWindow[2], w = nl + nr + 1;
        std::vector<double> adValues(w);
        for (size_t i = 0; i < w; ++i)
            adValues[i] = std::sin(0.37 * double(i)) + 0.01 * double(i * i);
        const CNumSmoothSG filter(nl, nr, m, adValues.data());
        double dSmooth = 0;
        const double *pdCoef = CNumSmoothSG::FindSmooth(nl, nr, m, 0);
        for (size_t i = 0; i < w; ++i)
            dSmooth += pdCoef[i] * adValues[i];
        EXPECT_NEAR(filter.Smooth(), dSmooth, 1e-12) << nl << "," << nr << "," << m;
    }
}

TEST(NumSmoothSG, ElevenSampleWindowOfTheTemperatureControl) {
    CNumSmoothSG filter(11);
    EXPECT_EQ(filter.Dim(), 11u);
    Feed(filter, 10, [](double i) { return i + 1; });
    EXPECT_FALSE(filter.IsInitialized());
    filter.AddPoint(11);
    EXPECT_TRUE(filter.IsInitialized());
    EXPECT_NEAR(filter.Smooth(), 6, 1e-13);
    EXPECT_NEAR(filter.Deriv1(), 1, 1e-13); // least-squares slope: the window has no derivative table
    EXPECT_NEAR(filter.Deriv2(), 0, 1e-13);
    filter.AddPoint(12);
    EXPECT_NEAR(filter.Smooth(), 7, 1e-13);

    filter.Clear();
    EXPECT_EQ(filter.Dim(), 11u);
    Feed(filter, 10, [](double i) { return 3 * i; });
    EXPECT_FALSE(filter.IsInitialized());
    filter.AddPoint(30);
    EXPECT_TRUE(filter.IsInitialized());
    EXPECT_NEAR(filter.Deriv1(), 3, 1e-13);
}

TEST(NumSmoothSG, QuadraticThroughStoredSymmetricWindow) {
    // y = 0.5 t² − 2 t + 3 over 25 samples: reproduced at the centre (t = 12), its slope there and
    // twice the leading coefficient.
    CNumSmoothSG filter(12, 12, 2);
    const auto fn = [](double t) { return 0.5 * t * t - 2 * t + 3; };
    Feed(filter, 25, fn);
    ASSERT_TRUE(filter.IsInitialized());
    EXPECT_NEAR(filter.Smooth(), fn(12), 1e-12);
    EXPECT_NEAR(filter.Deriv1(), 12 - 2, 1e-12);
    EXPECT_NEAR(filter.Deriv2(), 1, 1e-12);
    // Shifting the data shifts the value, not the derivatives.
    filter.ShiftData(100);
    EXPECT_NEAR(filter.Smooth(), fn(12) + 100, 1e-11);
    EXPECT_NEAR(filter.Deriv1(), 10, 1e-12);
}

TEST(NumSmoothSG, SymmetricQuadraticWindowNotStoredSmoothsWithTheMean) {
    CNumSmoothSG filter(7, 7, 2);
    const auto fn = [](double t) { return t * t; };
    Feed(filter, 15, fn);
    double dMean = 0;
    for (int t = 0; t < 15; ++t)
        dMean += fn(t) / 15;
    EXPECT_NEAR(filter.Smooth(), dMean, 1e-12);
    EXPECT_NEAR(filter.Deriv1(), 14, 1e-12); // least-squares slope of t² over 0 .. 14
    EXPECT_EQ(filter.Deriv2(), 0);

    // The slope needs an odd number of samples.
    CNumSmoothSG partial(7, 7, 2);
    Feed(partial, 4, fn);
    EXPECT_EQ(partial.Deriv1(), 0);
    partial.AddPoint(16);
    EXPECT_NEAR(partial.Deriv1(), 4, 1e-12); // 0, 1, 4, 9, 16
    EXPECT_NEAR(partial.Smooth(), 6, 1e-12);
}

TEST(NumSmoothSG, ComputedCoefficientsAreCached) {
    const double *pdFirst = CNumSmoothSG::FindSmooth(3, 1, 2, 0);
    EXPECT_EQ(CNumSmoothSG::FindSmooth(3, 1, 2, 0), pdFirst);
    EXPECT_NE(CNumSmoothSG::FindSmooth(1, 3, 2, 0), pdFirst);
    EXPECT_NE(CNumSmoothSG::FindSmooth(3, 1, 2, 1), pdFirst);
    // Growing the cache for long windows and high orders keeps earlier arrays where they are.
    CNumSmoothSG::FindSmooth(150, 149, 30, 0);
    CNumSmoothSG::FindSmooth(400, 0, 1, 0);
    EXPECT_EQ(CNumSmoothSG::FindSmooth(3, 1, 2, 0), pdFirst);
    EXPECT_NEAR(pdFirst[4], 0.25714285714285706, 1e-12);
}

TEST(NumSmoothSG, OutOfRangeOrders) {
    EXPECT_EQ(CNumSmoothSG::FindSmooth(2, 2, 2, 3), nullptr);
    // A derivative above the polynomial order is zero.
    const double *pdZero = CNumSmoothSG::FindSmooth(2, 2, 1, 2);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(pdZero[i], 0);
    // An order above the window's span meets a singular matrix and still gives numbers.
    const double *pdSingular = CNumSmoothSG::FindSmooth(1, 0, 3, 0);
    ASSERT_NE(pdSingular, nullptr);
    CNumSmoothSG single(0, 0, 1);
    single.AddPoint(4);
    EXPECT_TRUE(single.IsInitialized());
    EXPECT_EQ(single.Smooth(), 4);
}

TEST(NumSmoothSG, EvenDataWindowSmoothsWithTheMean) {
    // Four values give a window of four; the 5-sample coefficients of (2, 2, 2) do not fit it, so
    // the filter takes the mean: a constant stays constant.
    const CNumSmoothSG filter(CNumVector<double>(std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(filter.Dim(), 4u);
    EXPECT_TRUE(filter.IsInitialized());
    EXPECT_EQ(filter.Smooth(), 1);
    EXPECT_EQ(filter.Deriv1(), 0);
    EXPECT_EQ(filter.Deriv2(), 0);

    // An odd count uses its window: 2·(1, 2, 3, 4, 5) quadratic-smoothed at the centre.
    const double adValues[] = {2, 4, 6, 8, 10};
    const CNumSmoothSG odd(5, adValues);
    EXPECT_NEAR(odd.Smooth(), 6, 1e-13);
    EXPECT_NEAR(odd.Deriv1(), 2, 1e-13);
}

TEST(NumSmoothSG, VectorConstructorAddsInOrder) {
    const CNumVector<double> vd(std::vector<double>{9, 9, 1, 2, 3, 4, 5});
    const CNumSmoothSG filter(2, 2, 2, vd); // the newest five stay
    EXPECT_TRUE(filter.IsInitialized());
    EXPECT_NEAR(filter.Smooth(), 3, 1e-13);
    const CNumSmoothSG partial(2, 2, 2, CNumVector<double>(std::vector<double>{1, 2}));
    EXPECT_FALSE(partial.IsInitialized());
}

TEST(NumSmoothSG, SetDimKeepsTheSamplesInTimeOrder) {
    // An off-centre window that has slid: its storage no longer starts with the oldest sample.
    CNumSmoothSG filter(9, 1, 2);
    const auto fn = [](double t) { return t * t * 0.1 + std::sin(t); };
    Feed(filter, 14, fn);
    const double dBefore = filter.Smooth();
    EXPECT_NE(filter.Data()[0], fn(3));
    filter.SetDim(9, 1, 2);
    EXPECT_TRUE(filter.IsInitialized());
    EXPECT_NEAR(filter.Smooth(), dBefore, 1e-13);

    // A shorter window keeps the newest samples: 2·t from t = 9 .. 13, centre 11.
    CNumSmoothSG line(9, 1, 2);
    Feed(line, 14, [](double t) { return 2 * t; });
    line.SetDim(2, 2, 2);
    EXPECT_EQ(line.Dim(), 5u);
    EXPECT_TRUE(line.IsInitialized());
    EXPECT_NEAR(line.Smooth(), 22, 1e-12);
    // A longer one is not full until more samples come.
    line.SetDim(5, 5, 2);
    EXPECT_FALSE(line.IsInitialized());
    Feed(line, 6, [](double t) { return 2 * (t + 14); });
    EXPECT_TRUE(line.IsInitialized());
    EXPECT_NEAR(line.Smooth(), 2 * 14, 1e-12);
}
