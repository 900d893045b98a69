/*
 * Tests a least-squares cubic spline from the bottom up: knot vector, basis values on one span,
 * the conditions on points and knots, then the fit and its evaluation. The fit's knots must equal
 * those of GetKnotVector and its failures use the status values of DoCheck, so a break in an early
 * test often explains later ones. Degree 3 ties the sizes together: n intervals, n at least 1,
 * give n + 7 knots and n + 3 coefficients. The two fixed data arrays are shared and constant, so
 * the tests can run in any order.
 */
#include "num/cardinalbspline.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace NCardinalBSpline;

namespace {

// A size mismatch ends only this helper, before the loop could index past the shorter vector; the
// calling test goes on. The failing index is printed with the values.
void ExpectNear(const std::vector<double> &vd, const std::vector<double> &vdExpected, double dTol) {
    ASSERT_EQ(vd.size(), vdExpected.size());
    for (size_t i = 0; i < vd.size(); ++i)
        EXPECT_NEAR(vd[i], vdExpected[i], dTol) << i;
}

// sin(x) plus fixed noise on 20 unevenly spaced points in [0, 6.5].
const std::vector<double> cvdX = {0.0, 0.2, 0.5, 0.9, 1.2, 1.4, 1.9, 2.3, 2.6, 3.0,
                                  3.1, 3.5, 3.9, 4.4, 4.8, 5.0, 5.3, 5.9, 6.2, 6.5};
// Paired with cvdX by position, so both must keep the same length: a fit with unequal lengths
// fails.
const std::vector<double> cvdY = {0.05,
                                  0.16866933079506125,
                                  0.49942553860420297,
                                  0.7233269096274835,
                                  0.9720390859672263,
                                  0.9954497299884602,
                                  0.8963000876874145,
                                  0.7757052121767204,
                                  0.49550137182146403,
                                  0.2011200080598672,
                                  0.03158066243329049,
                                  -0.3307832276896199,
                                  -0.7277661591839738,
                                  -0.9016020738895161,
                                  -1.0261646088358407,
                                  -0.9489242746631386,
                                  -0.7922674422239012,
                                  -0.39387666483023603,
                                  -0.05308940281749641,
                                  0.16511998808781553};

// Four intervals on [0, 1]: 11 knots, hence 11 - 3 - 1 = 7 cubic basis functions. The spans that
// are not empty start at indexes 3 to 6. Quarters are exact in binary, which allows comparing with
// EXPECT_EQ.
const std::vector<double> cvdQuarterKnots = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};

} // namespace

TEST(CardinalBSpline, KnotVectors) {
    EXPECT_EQ(GetKnotVector(0, 1, 4), cvdQuarterKnots);
    EXPECT_EQ(GetKnotVector(2, 3, 1), std::vector<double>({2, 2, 2, 2, 3, 3, 3, 3}));
    // Zero intervals count as one, so there are still 8 knots.
    EXPECT_EQ(GetKnotVector(2, 3, 0), std::vector<double>({2, 2, 2, 2, 3, 3, 3, 3}));
    // Interior knots are j·h + min with h computed once: 3 · 1.3 is 3.9000000000000004.
    std::vector<double> vdKnots = GetKnotVector(0, 6.5, 5);
    ASSERT_EQ(vdKnots.size(), 12u);
    // Indexes 0 to 3 hold the left end and index 4 is j = 1, so index 6 is j = 3. Adding h step by
    // step could differ in the last bit and fail here.
    EXPECT_EQ(vdKnots[6], 3 * 1.3);
}

// The arguments are the knots, the degree k, the point x and the span index l; the result holds
// the k + 1 functions B_(l-k) to B_l. For x = 0.37 on span 4, [0.25, 0.5], the last one is 0.12³ /
// (0.25 · 0.5 · 0.75) = 0.018432.
TEST(CardinalBSpline, CoxDeBoorBasis) {
    // scipy.interpolate.BSpline.design_matrix([0.37], t, 3) for the quarter knots: B_1 .. B_4.
    ExpectNear(DoCoxDeboor(cvdQuarterKnots, 3, 0.37, 4),
               {0.035152, 0.4798453333333334, 0.4665706666666667, 0.018432}, 1e-15);
    // With k + 1 equal knots at an end, a single function is 1 there and the others are 0,
    // exactly.
    ExpectNear(DoCoxDeboor(cvdQuarterKnots, 3, 0.0, 3), {1, 0, 0, 0}, 0);
    ExpectNear(DoCoxDeboor(cvdQuarterKnots, 3, 1.0, 6), {0, 0, 0, 1}, 0);
    // The basis on every span sums to 1.
    for (size_t l = 3; l <= cvdQuarterKnots.size() - 5; ++l)
        for (double dFrac : {0.0, 0.3, 0.77, 1.0}) {
            // A fraction of 1.0 gives the right end of the span, which must count as inside it;
            // otherwise the sum would be 0.
            double x = cvdQuarterKnots[l] + dFrac * (cvdQuarterKnots[l + 1] - cvdQuarterKnots[l]);
            std::vector<double> vdB = DoCoxDeboor(cvdQuarterKnots, 3, x, l);
            EXPECT_NEAR(std::accumulate(vdB.begin(), vdB.end(), 0.0), 1.0, 1e-15) << l << " " << x;
        }
    // Outside the span, past the knots, or on a span without k knots before it: zeros.
    const std::vector<double> cvdZeros(4, 0.0);
    EXPECT_EQ(DoCoxDeboor(cvdQuarterKnots, 3, 0.6, 4), cvdZeros);
    EXPECT_EQ(DoCoxDeboor(cvdQuarterKnots, 3, 0.1, 4), cvdZeros);
    // Index 10 is the last knot and has no right neighbour. Span 9 below is [1, 1]: it contains x,
    // but the knots end at index 10 while degree 3 would need them up to l + 3.
    EXPECT_EQ(DoCoxDeboor(cvdQuarterKnots, 3, 1.0, 10), cvdZeros);
    EXPECT_EQ(DoCoxDeboor(cvdQuarterKnots, 3, 1.0, 9), cvdZeros);
    EXPECT_EQ(DoCoxDeboor(cvdQuarterKnots, 3, 0.0, 0), cvdZeros);
    // Even without knots the result has k + 1 entries, so its size depends on the degree alone.
    EXPECT_EQ(DoCoxDeboor({}, 3, 0.0, 0), cvdZeros);
    EXPECT_EQ(DoCoxDeboor(cvdQuarterKnots, 0, 0.3, 4), std::vector<double>({1.0}));
}

// Each case checked with scipy.interpolate.dfitpack.fpchec (0 for the successes, 10 for the
// conditions); the earlier tests of the list are checked first.
TEST(CardinalBSpline, DataChecks) {
    // Nine knots make 5 cubic basis functions, which six points can determine.
    const std::vector<double> cvdHalf = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const std::vector<double> cvdSix = {0, 0.1, 0.3, 0.6, 0.8, 1};
    // Where there are as many points as functions, each function needs a point of its own inside
    // its support. With the quarter knots the sixth function covers (0.5, 1) and the seventh
    // (0.75, 1). In "last point needed" the sixth point, 0.48, misses (0.5, 1), and 0.9 is
    // reserved for the seventh. In "spread data" the sixth point is 0.6, which fits.
    struct {
        const char *szName;
        std::vector<double> vdX, vdKnots;
        size_t k;
        // The first check that fails decides, so a row must pass the checks before the one it is
        // meant for.
        EResultStatus eExpected;
    } const caCases[] = {
        {"fits", cvdSix, cvdHalf, 3, ceSuccess},
        {"degree 0", cvdSix, cvdHalf, 0, ceFailBadk},
        {"degree 6", cvdSix, cvdHalf, 6, ceFailBadk},
        {"7 knots", cvdSix, {0, 0, 0, 0, 1, 1, 1}, 3, ceFailNotEnoughData},
        {"3 points", {0, 0.5, 1}, cvdHalf, 3, ceFailNotEnoughData},
        {"repeated x", {0, 0.1, 0.1, 0.6, 0.8, 1}, cvdHalf, 3, ceFailDataUnordered},
        {"more basis functions than points", {0, 0.25, 0.5, 0.75, 1}, cvdQuarterKnots, 3, ceFailCondition1},
        {"decreasing end knots", cvdSix, {0.1, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, ceFailCondition2},
        {"repeated interior knot", cvdSix, {0, 0, 0, 0, 0, 1, 1, 1, 1}, 3, ceFailCondition3},
        {"data below the knots", {-0.1, 0.1, 0.3, 0.6, 0.8, 1}, cvdHalf, 3, ceFailCondition4},
        {"first point past the first span", {0.5, 0.6, 0.7, 0.8, 0.9, 1}, cvdHalf, 3, ceFailCondition5},
        {"clustered data", {0, 0.01, 0.02, 0.03, 0.04, 0.05, 1}, cvdQuarterKnots, 3, ceFailCondition5},
        // Only the last point lies in the last inner support; the walk does not use it.
        {"last point needed", {0, 0.1, 0.3, 0.4, 0.45, 0.48, 0.9}, cvdQuarterKnots, 3, ceFailCondition5},
        {"spread data", {0, 0.1, 0.3, 0.4, 0.45, 0.6, 0.9}, cvdQuarterKnots, 3, ceSuccess},
    };
    for (const auto &c : caCases)
        EXPECT_EQ(DoCheck(c.vdX, c.vdKnots, c.k), c.eExpected) << c.szName;
}

// Against scipy.interpolate.make_lsq_spline(x, y, t, k=3) with t = GetKnotVector(0, 6.5, 5),
// evaluated at the points clipped to [0, 6.5].
TEST(CardinalBSpline, FitsLikeScipy) {
    // Five intervals give 12 knots and 8 coefficients for 20 points, so the curve smooths the
    // noise and does not pass through the points.
    CardinalBSpline cSpline(cvdX, cvdY, 5);
    ASSERT_TRUE(cSpline.IsValid());
    EXPECT_EQ(cSpline.GetKnots(), GetKnotVector(0, 6.5, 5));
    ExpectNear(cSpline.GetCoefficients(),
               {0.03493350845552245, 0.39413695418969286, 1.2799598523387619, 0.6959905218344704,
                -0.911605191101953, -1.168806982953604, -0.16971355631328225, 0.17335800334183943},
               1e-11);
    // Points outside the knots are clipped to the nearer end. There only one basis function is
    // left, so the values are the first and the last coefficient.
    ExpectNear(cSpline.Evaluate({-1.0, 0.0, 0.37, 1.3, 2.6, 3.25, 4.0, 5.55, 6.5, 7.0}),
               {0.03493350845552245, 0.03493350845552245, 0.3527008544690224, 0.9611759060507793,
                0.5253861247624483, -0.10099967757847782, -0.7542365125532712, -0.6541782771633715,
                0.17335800334183943, 0.17335800334183943},
               1e-11);
    EXPECT_EQ(cSpline.Evaluate(-1.0), cSpline.Evaluate(0.0));
    EXPECT_EQ(cSpline.Evaluate(7.0), cSpline.Evaluate(6.5));
    EXPECT_NEAR(cSpline.Evaluate(3.25), -0.10099967757847782, 1e-11);
    // Points must come in ascending order; otherwise the result is empty, not partly filled.
    EXPECT_TRUE(cSpline.Evaluate({0.5, 0.2}).empty());
    EXPECT_TRUE(cSpline.Evaluate(std::vector<double>()).empty());

    // Given its knots and coefficients, a spline evaluates the same but is no fit.
    CardinalBSpline cGiven(cSpline.GetKnots(), cSpline.GetCoefficients());
    // IsValid tells whether a fit succeeded, not whether the spline can be evaluated, so it must
    // not guard the evaluation of a spline built from given coefficients.
    EXPECT_FALSE(cGiven.IsValid());
    EXPECT_EQ(cGiven.GetResultStatus(), ceFailUninitialized);
    EXPECT_EQ(cGiven.Evaluate(cvdX), cSpline.Evaluate(cvdX));
}

// A cubic lies in the spline's own space, so the least-squares error is zero and the tolerance
// covers rounding only.
TEST(CardinalBSpline, ReproducesACubic) {
    std::vector<double> vdX(20), vdY(20);
    for (size_t i = 0; i < 20; ++i) {
        vdX[i] = static_cast<double>(i) / 19;
        vdY[i] = vdX[i] * vdX[i] * vdX[i];
    }
    CardinalBSpline cSpline(vdX, vdY, 4);
    ASSERT_TRUE(cSpline.IsValid());
    ExpectNear(cSpline.Evaluate(vdX), vdY, 1e-12);
    EXPECT_NEAR(cSpline.Evaluate(0.5), 0.125, 1e-12);
}

TEST(CardinalBSpline, FailedFitsHaveNothingToEvaluate) {
    const std::vector<double> cvdFive = {0, 0.25, 0.5, 0.75, 1};
    struct {
        const char *szName;
        std::vector<double> vdX, vdY;
        size_t iIntervals;
        EResultStatus eExpected;
        // Input refused at the start leaves no knots. Input refused by the later checks keeps
        // them: 4 + 7 = 11 or 2 + 7 = 9.
        size_t iKnots;
    } const caCases[] = {
        {"no points", {}, {}, 4, ceFailNotEnoughData, 0},
        {"one point", {0.5}, {1}, 4, ceFailNotEnoughData, 0},
        {"one interval", cvdFive, cvdFive, 1, ceFailNotEnoughData, 0},
        {"y shorter", cvdFive, {0, 1, 2, 3}, 2, ceFailNotEnoughData, 0},
        {"y longer", cvdFive, {0, 1, 2, 3, 4, 5}, 2, ceFailNotEnoughData, 0},
        {"5 points, 4 intervals", cvdFive, cvdFive, 4, ceFailCondition1, 11},
        {"repeated x", {0, 0.25, 0.25, 0.5, 0.75, 1}, {0, 1, 2, 3, 4, 5}, 2, ceFailDataUnordered, 9},
        {"x not starting at its minimum",
         {0.5, 0.25, 0.75, 1, 1.5, 2},
         {0, 1, 2, 3, 4, 5},
         2,
         ceFailDataUnordered,
         9},
    };
    for (const auto &c : caCases) {
        CardinalBSpline cSpline(c.vdX, c.vdY, c.iIntervals);
        EXPECT_FALSE(cSpline.IsValid()) << c.szName;
        EXPECT_EQ(cSpline.GetResultStatus(), c.eExpected) << c.szName;
        EXPECT_EQ(cSpline.GetKnots().size(), c.iKnots) << c.szName;
        EXPECT_TRUE(cSpline.GetCoefficients().empty()) << c.szName;
        EXPECT_TRUE(cSpline.Evaluate(std::vector<double>{0.1, 0.5}).empty()) << c.szName;
        // The single-value form has no way to report failure: its 0.0 looks like a real result, so
        // callers must look at the status first.
        EXPECT_EQ(cSpline.Evaluate(0.5), 0.0) << c.szName;
    }
}

TEST(CardinalBSpline, GivenSplinesWithTooFewKnotsOrCoefficients) {
    // Fewer coefficients than the knots need, fewer than 8 knots, nothing at all.
    CardinalBSpline cShort(cvdQuarterKnots, {1, 2, 3, 4, 5, 6});
    // The vector type is spelled out because {0.9} alone would select the overload for a single
    // value.
    EXPECT_TRUE(cShort.Evaluate(std::vector<double>{0.9}).empty());
    EXPECT_EQ(cShort.Evaluate(0.9), 0.0);
    CardinalBSpline cFewKnots({0, 0, 0, 0, 1, 1, 1}, {1, 1, 1});
    EXPECT_TRUE(cFewKnots.Evaluate(std::vector<double>{0.5}).empty());
    CardinalBSpline cEmpty(std::vector<double>{}, std::vector<double>{});
    EXPECT_EQ(cEmpty.Evaluate(0.5), 0.0);
    // Extra coefficients are not read.
    CardinalBSpline cLong(cvdQuarterKnots, {1, 1, 1, 1, 1, 1, 1, 99});
    // At the right end only the seventh coefficient counts. Reading from the back of the array
    // instead would bring in the 99.
    EXPECT_NEAR(cLong.Evaluate(1.0), 1.0, 1e-15);
}
