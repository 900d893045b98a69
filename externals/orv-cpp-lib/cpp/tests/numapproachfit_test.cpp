#include "num/numapproachfit.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

// A settling with noise; the reference is scipy.optimize.curve_fit of c + a·exp(−k·(x − 0.5)) from
// (24, 5, 1), computed with /usr/bin/python3 (numpy 1.24, scipy 1.10).
TEST(NumApproachFit, FitsANoisySettlingAsScipyDoes) {
    const std::vector<double> cvdX = {0.5, 0.9, 1.4, 2.0, 2.7, 3.1, 3.8, 4.6, 5.5, 6.9, 8.0};
    const std::vector<double> cvdY = {29.81, 27.64, 26.02, 24.97, 24.63, 24.51,
                                      24.49, 24.43, 24.47, 24.44, 24.46};
    const CNumApproachFit cFit(cvdX.size(), cvdX.data(), cvdY.data(), 0.01, 20.0);
    ASSERT_TRUE(cFit.IsValid());
    EXPECT_NEAR(cFit.Level(), 24.41383203, 1e-6);
    EXPECT_NEAR(cFit.Amplitude(), 5.44241915, 1e-6);
    EXPECT_NEAR(cFit.Rate(), 1.38231354, 1e-6);
    EXPECT_NEAR(cFit.Value(1.0), 27.14046333, 1e-6);
    EXPECT_NEAR(cFit.Value(3.0), 24.58560868, 1e-6);
}

// Exact points of an approach, from above or from below, slow or nearly a step, give it back; a
// straight line is the slowest approach allowed.
TEST(NumApproachFit, GivesBackAnExactApproachAndBendsALineNoFurtherThanTheSlowestRate) {
    const struct {
        const char *cszCase;
        double dLevel;
        double dAmplitude;
        double dRate;
    } aCases[] = {
        {"falling", 24.45, 9.75, 1.0538},
        {"rising", 15.0, -3.0, 0.4},
        {"slow", 1.0, 2.0, 0.05},
        {"fast", 1.0, 2.0, 12.0},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        std::vector<double> vdX;
        std::vector<double> vdY;
        for (double x = 1.0; x <= 12.0; x += 0.1) {
            vdX.push_back(x);
            vdY.push_back(c.dLevel + c.dAmplitude * std::exp(-c.dRate * (x - 1.0)));
        }
        const CNumApproachFit cFit(vdX.size(), vdX.data(), vdY.data(), 0.01, 20.0);
        ASSERT_TRUE(cFit.IsValid());
        EXPECT_NEAR(cFit.Rate(), c.dRate, 1e-6 * c.dRate);
        EXPECT_NEAR(cFit.Level(), c.dLevel, 1e-6);
        EXPECT_NEAR(cFit.Amplitude(), c.dAmplitude, 1e-6);
    }
    const std::vector<double> cvdX = {0.0, 1.0, 2.0, 3.0, 4.0};
    const std::vector<double> cvdLine = {2.0, 2.5, 3.0, 3.5, 4.0};
    const CNumApproachFit cLine(cvdX.size(), cvdX.data(), cvdLine.data(), 0.01, 20.0);
    ASSERT_TRUE(cLine.IsValid());
    EXPECT_NEAR(cLine.Rate(), 0.01, 1e-9);
    // The least-squares level and amplitude at that rate, from numpy.linalg.lstsq with
    // /usr/bin/python3 (numpy 1.24).
    EXPECT_NEAR(cLine.Value(2.0), 3.0049996833537307, 1e-9);
}

// Points that do not vary are their level, the whole of their (no) spread explained. Before, the
// rounding of their mean left a spread of a few ulps that no rate explained: R² 0 for 24.45.
TEST(NumApproachFit, PointsThatDoNotVaryAreTheirLevel) {
    std::vector<double> vdX;
    for (double x = 0.5; x <= 3.5; x += 0.1)
        vdX.push_back(x);
    const std::vector<double> cvdY(vdX.size(), 24.45);
    const CNumApproachFit cFit(vdX.size(), vdX.data(), cvdY.data(), 0.01, 20.0);
    ASSERT_TRUE(cFit.IsValid());
    printf("R² %.6g, level %.17g, amplitude %.3g\n", cFit.RSquared(), cFit.Level(), cFit.Amplitude());
    EXPECT_EQ(cFit.RSquared(), 1.0);
    EXPECT_EQ(cFit.Value(0.0), 24.45);
    EXPECT_EQ(cFit.Value(2.0), 24.45);
}

TEST(NumApproachFit, NoFitFromTooFewPointsANumberThatIsNoneOrNoRates) {
    const double cdNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> cvdX = {0.0, 1.0, 1.0, 2.0};
    const std::vector<double> cvdY = {3.0, 2.0, 2.1, 1.5};
    const std::vector<double> cvdTwoX = {0.0, 0.0, 1.0, 1.0};
    const std::vector<double> cvdNaN = {3.0, cdNaN, 2.1, 1.5};
    const struct {
        const char *cszCase;
        const std::vector<double> &rvdX;
        const std::vector<double> &rvdY;
        double dMinRate;
        double dMaxRate;
    } aCases[] = {
        {"two distinct x", cvdTwoX, cvdY, 0.01, 20.0},
        {"a reading that is not a number", cvdX, cvdNaN, 0.01, 20.0},
        {"no rate above 0", cvdX, cvdY, 0.0, 20.0},
        {"the rates the wrong way round", cvdX, cvdY, 20.0, 0.01},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const CNumApproachFit cFit(c.rvdX.size(), c.rvdX.data(), c.rvdY.data(), c.dMinRate, c.dMaxRate);
        EXPECT_FALSE(cFit.IsValid());
        EXPECT_EQ(cFit.Value(1.0), 0.0);
    }
    EXPECT_TRUE(CNumApproachFit(cvdX.size(), cvdX.data(), cvdY.data(), 0.01, 20.0).IsValid());
}
