/*
 * Checks the polyline that InterpolateCurve makes from the two number columns of a curve. The
 * helper fills a fresh curve and hands back the x and the y vector, which are equally long and are
 * read by index. Points are grouped into runs of rising or falling x and vertical steps at one x.
 * A run yields eleven points per interval, a step yields its two ends, and the pieces follow each
 * other in curve order, so an expected size is a sum over the pieces.
 */
#include "report/rsgraphcurvedata.h"
#include "report/rsgraphcurveinterpolate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using NRSGraphCurveView::InterpolateCurve;
using VDouble = std::vector<double>;

namespace {

// The polyline of a curve whose columns hold these numbers.
std::pair<VDouble, VDouble> Polyline(const VDouble &cvdX, const VDouble &cvdY) {
    CRSGraphCurveData curve(CUnitsStr(CStr("c")), 1, 2, 0);
    curve.GetHorzDataSet()->FillData(cvdX);
    curve.GetVertDataSet()->FillData(cvdY);
    return InterpolateCurve(curve);
}

} // namespace

TEST(GraphCurveInterpolate, ElevenPointsPerIntervalOfARun) {
    const auto line = Polyline({0, 1, 2}, {0, 1, 4});
    // Three points make one run of two intervals, so 2 x 11 = 22. The assertion ends the test
    // before the fixed indexes below could read past a shorter vector.
    ASSERT_EQ(line.first.size(), 22u);
    ASSERT_EQ(line.second.size(), 22u);
    // (x1 - x0) * s / 10 + x0: exactly s / 10 on the first interval.
    const VDouble vdFirst{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
    EXPECT_EQ(VDouble(line.first.begin(), line.first.begin() + 11), vdFirst);
    EXPECT_EQ(line.first[11], 1.0) << "the shared point begins the next interval again";
    EXPECT_EQ(line.first[21], 2.0);
    // These indexes are the ends of the two intervals, where x is 0, 1, 1 and 2; the given y
    // values 0, 1 and 4 are the squares of x.
    for (size_t i : {0, 10, 11, 21})
        EXPECT_EQ(line.second[i], line.first[i] * line.first[i]) << "the spline passes through its points";
    for (size_t i = 1; i < 22; ++i)
        EXPECT_GE(line.second[i], line.second[i - 1]) << "between rising points it rises";
}

TEST(GraphCurveInterpolate, ACurveRecordedFromHighToLowXIsReversed) {
    EXPECT_EQ(Polyline({2, 1, 0}, {4, 1, 0}), Polyline({0, 1, 2}, {0, 1, 4}));
    // Columns of unequal length: the pairs are taken first, then reversed.
    EXPECT_EQ(Polyline({3, 2, 1, 0, 9}, {5, 6, 8}), Polyline({1, 2, 3}, {8, 6, 5}));
}

TEST(GraphCurveInterpolate, RunsStepsAndTheirPoints) {
    const double cdNaN = std::numeric_limits<double>::quiet_NaN();
    // Sizes add up by piece: {0, 1, 1, 2} gives 11 + 2 + 11 = 24, with the step at indexes 11 and
    // 12, while {0, 0, 0} gives 2 + 2 = 4.
    const struct {
        const char *cszCase;
        VDouble vdX, vdY;
        size_t uiPoints;
        // Some points of the polyline by index.
        std::vector<std::pair<size_t, std::pair<double, double>>> vCheck;
    } acCases[] = {
        {"vertical step between two runs",
         {0, 1, 1, 2},
         {0, 1, 5, 6},
         24,
         {{10, {1, 1}}, {11, {1, 1}}, {12, {1, 5}}, {13, {1, 5}}, {23, {2, 6}}}},
        {"a vertical step alone", {0, 0}, {2, 3}, 2, {{0, {0, 2}}, {1, {0, 3}}}},
        {"two steps", {0, 0, 0}, {1, 2, 3}, 4, {{1, {0, 2}}, {2, {0, 2}}, {3, {0, 3}}}},
        {"a falling run comes out rising",
         {0, 1, 2, 1, 0},
         {0, 1, 2, 3, 4},
         44,
         {{21, {2, 2}}, {22, {0, 4}}, {32, {1, 3}}, {43, {2, 2}}}},
        {"a point without a number for x joins no run",
         {0, cdNaN, 1, 2, 3},
         {9, 9, 1, 2, 3},
         22,
         {{0, {1, 1}}, {21, {3, 3}}}},
        {"the largest double is a point like any other",
         {0, std::numeric_limits<double>::max()},
         {1, 2},
         11,
         {{10, {std::numeric_limits<double>::max(), 2}}}},
        {"one point", {1}, {1}, 0, {}},
        {"two x but one y", {1, 2}, {1}, 0, {}},
        {"no points", {}, {}, 0, {}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        const auto line = Polyline(c.vdX, c.vdY);
        ASSERT_EQ(line.first.size(), c.uiPoints);
        ASSERT_EQ(line.second.size(), c.uiPoints);
        for (const auto &check : c.vCheck) {
            EXPECT_EQ(line.first[check.first], check.second.first) << check.first;
            EXPECT_EQ(line.second[check.first], check.second.second) << check.first;
        }
    }
}

TEST(GraphCurveInterpolate, PointsOnALineGiveTheLine) {
    // Six unevenly spaced points have five intervals, hence 55 samples; the uneven spacing makes
    // the slopes depend on the real x distances.
    const VDouble vdX{-2, 0, 1, 2.5, 4, 10};
    VDouble vdY;
    for (double x : vdX)
        vdY.push_back(3 * x + 1);
    const auto line = Polyline(vdX, vdY);
    ASSERT_EQ(line.first.size(), 55u);
    for (size_t i = 0; i < line.first.size(); ++i)
        EXPECT_NEAR(line.second[i], 3 * line.first[i] + 1, 1e-12) << line.first[i];
}

TEST(GraphCurveInterpolate, OnlyTheNumberColumnsCount) {
    CRSGraphCurveData curve(CUnitsStr(CStr("c")), 1, 2, 0);
    EXPECT_TRUE(InterpolateCurve(curve).first.empty());
    curve.GetHorzDataSet()->FillData(VDouble{0, 1});
    curve.GetVertDataSet()->FillData(VDouble{0, 1});
    curve.SetInterp(NRSGraphCurveData::ceLinear);       // ignored: the spline is always Akima's
    curve.GetHorzDataSet()->AppendItem(CStr("a text")); // kind changes; the numbers stay
    EXPECT_EQ(InterpolateCurve(curve).first.size(), 11u);
    curve.SetHorzDataSet(nullptr, 1); // slot unused, column kept
    EXPECT_EQ(InterpolateCurve(curve).first.size(), 11u);
}
