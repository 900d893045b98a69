/*
 * Feeds small isotherms to CCalcTPlot and checks the whole chain: a thickness curve turns
 * pressures into t, the points with t inside the limits are fitted, and slope and intercept become
 * areas and a micropore volume. Many inputs lie on Q = 2 + 2 t, so their figures can be worked out
 * by hand; scattered points are held against reference values. Results are read from const objects
 * straight after construction, so a case must finish changing its SInput before it builds the
 * calculator. The input holds the curve by address, which is why each curve is a local that
 * outlives its calculators.
 */
#include "sorption/calctplot.h"
#include "sorption/halseythickness.h"
#include "sorption/harkinsthickness.h"
#include "sorption/userdefinedthickness.h"
#include "tplotinput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using VD = std::vector<double>;
using namespace NTPlotInput;

// Compares with exactly 0, not within a tolerance: a result that was not calculated must hold its
// initial zero, and even a tiny remainder of an abandoned fit should fail.
void ExpectNoResults(const CCalcTPlot &c) {
    for (double d : {c.GetFitSlope(), c.GetFitSlopeErr(), c.GetFitYIntercept(), c.GetFitYInterceptErr(),
                     c.GetCorrCoef(), c.GetMicroPoreVol(), c.GetMicroPoreVolErr(), c.GetMicroPoreArea(),
                     c.GetExtSurfArea(), c.GetAreaErr()})
        EXPECT_EQ(d, 0);
}

} // namespace

TEST(CalcTPlot, PointsOnTheLine) {
    const CHarkinsThickness cCurve;
    const CCalcTPlot c(OnTheLine(&cCurve));
    EXPECT_EQ(c.GetErrorState(), CCalcTPlot::ceSuccess);
    EXPECT_TRUE(c.OK());
    EXPECT_FALSE(c.Warn());
    ASSERT_EQ(c.GetThickness().size(), 4u);
    const VD vdT = {4, 5, 6, 7};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(c.GetThickness()[i], vdT[i], 1e-12) << i;
    // t = 4 lies below the lower limit of 4.5, so the first point gets a thickness but no part in
    // the fit.
    EXPECT_FALSE(c.IsFitted(0));
    // The last of these has t = 7, the upper limit itself, so the limit has to count as inside the
    // range.
    EXPECT_TRUE(c.IsFitted(1) && c.IsFitted(2) && c.IsFitted(3));
    // Index 4 is one past the last point; the query must answer false there instead of reading
    // beyond the vectors.
    EXPECT_FALSE(c.IsFitted(4));
    EXPECT_NEAR(c.GetFitSlope(), 2, 1e-12);
    EXPECT_NEAR(c.GetFitYIntercept(), 2, 1e-12);
    EXPECT_NEAR(c.GetCorrCoef(), 1, 1e-12);
    EXPECT_NEAR(c.GetMicroPoreVol(), 0.003, 1e-14);
    EXPECT_NEAR(c.GetExtSurfArea(), 30, 1e-10);
    EXPECT_NEAR(c.GetMicroPoreArea(), 70, 1e-10);
    EXPECT_TRUE(c.MicroPoreAreaOK());
    // Three points on the line leave nothing to estimate an uncertainty from (unit weights would
    // give a slope uncertainty of about 0.7).
    for (double d : {c.GetFitSlopeErr(), c.GetFitYInterceptErr(), c.GetMicroPoreVolErr(), c.GetAreaErr()})
        EXPECT_NEAR(d, 0, 1e-9);
    // The input as given, and the constants.
    EXPECT_EQ(c.GetPressures(), VD(cvdPress.begin(), cvdPress.begin() + 4));
    EXPECT_EQ(c.GetQuantityAds(), (VD{10, 12, 14, 16}));
    // The same address comes back, not that of a copy, so the caller's curve must still exist when
    // this pointer is used.
    EXPECT_EQ(c.GetThicknessFunction(), &cCurve);
    EXPECT_EQ(c.GetDCF(), 0.0015);
    EXPECT_EQ(c.GetMinThickness(), 4.5);
    EXPECT_EQ(c.GetMaxThickness(), 7);
    EXPECT_EQ(c.GetTotSurfArea(), 100);
    EXPECT_EQ(c.GetSACorrectionFactor(), 1);

    CCalcTPlot::SInput cHalf = OnTheLine(&cCurve);
    // The factor divides the external area, 30 / 0.5 = 60, and so shrinks the remainder to 100 -
    // 60 = 40. The volume comes from the intercept alone and does not move.
    cHalf.dSACorrectionFactor = 0.5;
    const CCalcTPlot cHalved(cHalf);
    EXPECT_NEAR(cHalved.GetExtSurfArea(), 60, 1e-10);
    EXPECT_NEAR(cHalved.GetMicroPoreArea(), 40, 1e-10);
    EXPECT_NEAR(cHalved.GetMicroPoreVol(), 0.003, 1e-14);

    // Exactly two points in the range: the line through them, no uncertainties.
    CCalcTPlot::SInput cTwo = OnTheLine(&cCurve);
    // Leaves t = 5 and t = 6. Two points have no degree of freedom left for a variance, so the
    // uncertainties below are compared with exactly 0, whereas three points may leave a rounding
    // residue.
    cTwo.dThicknessMax = 6.5;
    const CCalcTPlot cPair(cTwo);
    EXPECT_EQ(cPair.GetErrorState(), CCalcTPlot::ceSuccess);
    EXPECT_NEAR(cPair.GetFitSlope(), 2, 1e-12);
    EXPECT_EQ(cPair.GetFitSlopeErr(), 0);
    EXPECT_EQ(cPair.GetFitYInterceptErr(), 0);
    EXPECT_EQ(cPair.GetAreaErr(), 0);
}

TEST(CalcTPlot, UncertaintiesOfScatteredPoints) {
    // Reference from /usr/bin/python3: t from the Harkins and Jura formula at cvdPress, then
    // scipy.stats.linregress(t[1:], Q[1:]) for slope, intercept, rvalue, stderr and
    // intercept_stderr; micropore volume intercept × 0.0015, external area 0.0015 × slope × 1e10 / 1e6.
    const CHarkinsThickness cCurve;
    // The last argument raises the upper thickness limit to 8, which lets in the fifth point. With
    // the first one still left out, four points are fitted, and two degrees of freedom remain for
    // the uncertainties.
    const CCalcTPlot c(Input(&cCurve, cvdPress, {10, 12.05, 13.9, 16.08, 17.97}, 8));
    EXPECT_EQ(c.GetErrorState(), CCalcTPlot::ceSuccess);
    struct SCase {
        const char *cszName;
        double dActual;
        double dExpected;
    } aCases[] = {
        {"slope", c.GetFitSlope(), 1.9939999999999993},
        {"intercept", c.GetFitYIntercept(), 2.039000000000005},
        {"correlation", c.GetCorrCoef(), 0.9995069086518704},
        {"slope uncertainty", c.GetFitSlopeErr(), 0.04429446918070098},
        {"intercept uncertainty", c.GetFitYInterceptErr(), 0.2921420887171224},
        {"micropore volume", c.GetMicroPoreVol(), 0.0030585000000000074},
        {"micropore volume uncertainty", c.GetMicroPoreVolErr(), 0.00043821313307568357},
        {"external area", c.GetExtSurfArea(), 29.90999999999999},
        {"external area uncertainty", c.GetAreaErr(), 0.6644170377105147},
        {"micropore area", c.GetMicroPoreArea(), 70.09},
    };
    // The tolerance is relative because the figures run from about 0.0004 to 70. A row that
    // expects 0 would get a tolerance of 0 and need its own check.
    for (const SCase &s : aCases)
        EXPECT_NEAR(s.dActual, s.dExpected, std::fabs(s.dExpected) * 1e-10) << s.cszName;
}

// Each row pairs an input with the state it must end in. The rows also fix how far the calculation
// gets: a missing curve or too few points stops it before any thickness is stored, while too few
// points in range stops it afterwards.
TEST(CalcTPlot, States) {
    const CHarkinsThickness cHarkins;
    const CUserDefinedThickness cNewUser;
    const VD vdFour(cvdPress.begin(), cvdPress.begin() + 4);
    CCalcTPlot::SInput cZeroArea = OnTheLine(&cHarkins);
    cZeroArea.dTotalSurfaceArea = 0;
    CCalcTPlot::SInput cZeroFactor = OnTheLine(&cHarkins);
    cZeroFactor.dSACorrectionFactor = 0;
    struct SCase {
        const char *cszName;
        CCalcTPlot::SInput cInput;
        CCalcTPlot::EResult eExpected;
        // 0 when the calculation stopped before evaluating the curve, otherwise the length of the
        // shorter input vector: six quantities or five pressures against four of the other still
        // give 4.
        size_t uiThicknesses;
        bool fResults; // the fit's results are set
    } aCases[] = {
        {"no curve", Input(nullptr, vdFour, {10, 12, 14, 16}), CCalcTPlot::ceErrNoThicknessFunction, 0,
         false},
        {"a new user-defined curve", Input(&cNewUser, vdFour, {10, 12, 14, 16}),
         CCalcTPlot::ceErrNoThicknessFunction, 0, false},
        {"one point", Input(&cHarkins, {cvdPress[1]}, {12}), CCalcTPlot::ceErrToFew, 0, false},
        {"one point both vectors hold", Input(&cHarkins, vdFour, {12}), CCalcTPlot::ceErrToFew, 0, false},
        {"one point in range", Input(&cHarkins, vdFour, {10, 12, 14, 16}, 5.5), CCalcTPlot::ceErrToFewFit, 4,
         false},
        {"a negative quantity in range is not fitted", Input(&cHarkins, vdFour, {10, 12, -1, 16}),
         CCalcTPlot::ceSuccess, 4, true},
        {"a negative quantity leaves one point", Input(&cHarkins, vdFour, {10, 12, -1, 16}, 6.5),
         CCalcTPlot::ceErrToFewFit, 4, false},
        {"more quantities than pressures", Input(&cHarkins, vdFour, {10, 12, 14, 16, 18, 20}),
         CCalcTPlot::ceSuccess, 4, true},
        {"more pressures than quantities", Input(&cHarkins, cvdPress, {10, 12, 14, 16}, 8),
         CCalcTPlot::ceSuccess, 4, true},
        {"total area 0", cZeroArea, CCalcTPlot::ceWarnSurfaceAreaZeroOrNegative, 4, true},
        {"correction factor 0", cZeroFactor, CCalcTPlot::ceErrSACorrectionFactorZero, 4, true},
    };
    for (const SCase &s : aCases) {
        const CCalcTPlot c(s.cInput);
        // The only warning in the table; a warning still counts as OK, an error does not.
        const bool fWarn = s.eExpected == CCalcTPlot::ceWarnSurfaceAreaZeroOrNegative;
        EXPECT_EQ(c.GetErrorState(), s.eExpected) << s.cszName;
        EXPECT_EQ(c.OK(), s.eExpected == CCalcTPlot::ceSuccess || fWarn) << s.cszName;
        EXPECT_EQ(c.Warn(), fWarn) << s.cszName;
        EXPECT_EQ(c.GetThickness().size(), s.uiThicknesses) << s.cszName;
        // Kept apart from the state on purpose: a correction factor of 0 is an error, yet the
        // slope and intercept are already there.
        if (s.fResults) {
            // The points of t 5, 6, 7 (less one with Q < 0) always: slope 2, intercept 2.
            EXPECT_NEAR(c.GetFitSlope(), 2, 1e-12) << s.cszName;
            EXPECT_NEAR(c.GetFitYIntercept(), 2, 1e-12) << s.cszName;
        } else {
            ExpectNoResults(c);
        }
    }
    // Tells the two queries apart: the third point has t = 6, inside the limits, but its quantity
    // of -1 keeps it out of the fit. The range query sees only a thickness and cannot know about
    // the quantity.
    const CCalcTPlot cNegative(Input(&cHarkins, vdFour, {10, 12, -1, 16}));
    EXPECT_TRUE(cNegative.IsThicknessInRange(cNegative.GetThickness()[2]));
    EXPECT_FALSE(cNegative.IsFitted(2));
    EXPECT_TRUE(cNegative.IsFitted(1) && cNegative.IsFitted(3));

    // The default object.
    const CCalcTPlot cDefault;
    // A default object has a state of its own, distinct from that of an input without a curve.
    EXPECT_EQ(cDefault.GetErrorState(), CCalcTPlot::ceErrNotInitialized);
    EXPECT_FALSE(cDefault.OK());
    EXPECT_EQ(cDefault.GetThicknessFunction(), nullptr);
    EXPECT_TRUE(cDefault.GetPressures().empty());
    ExpectNoResults(cDefault);
}

TEST(CalcTPlot, TotalAreaAndCorrectionFactor) {
    const CHarkinsThickness cCurve;
    // Total area 0: the fit and the derived values stand.
    CCalcTPlot::SInput cZeroArea = OnTheLine(&cCurve);
    cZeroArea.dTotalSurfaceArea = 0;
    const CCalcTPlot cWarn(cZeroArea);
    EXPECT_NEAR(cWarn.GetExtSurfArea(), 30, 1e-10);
    // The subtraction is not clamped: 0 - 30 is kept as -30, and MicroPoreAreaOK is what tells a
    // caller not to show it.
    EXPECT_NEAR(cWarn.GetMicroPoreArea(), -30, 1e-10);
    EXPECT_FALSE(cWarn.MicroPoreAreaOK());

    // Factor 0: the fit and the micropore volume stand, the areas stay 0, and the state says why.
    CCalcTPlot::SInput cZeroFactor = OnTheLine(&cCurve);
    cZeroFactor.dSACorrectionFactor = 0;
    const CCalcTPlot cError(cZeroFactor);
    // Pins the number behind the enumerator, so inserting another one ahead of it fails here.
    EXPECT_EQ(CCalcTPlot::ceErrSACorrectionFactorZero, 6);
    EXPECT_NEAR(cError.GetFitSlope(), 2, 1e-12);
    EXPECT_NEAR(cError.GetMicroPoreVol(), 0.003, 1e-14);
    EXPECT_EQ(cError.GetExtSurfArea(), 0);
    EXPECT_EQ(cError.GetAreaErr(), 0);
    EXPECT_EQ(cError.GetMicroPoreArea(), 0);

    // The micropore area is shown only for a positive micropore volume and an external area
    // below the total.
    CCalcTPlot::SInput cBelow = OnTheLine(&cCurve);
    // The boundary case: the external area is also 30, and equal is not below. The volume is still
    // 0.003, so only the area condition can refuse.
    cBelow.dTotalSurfaceArea = 30;
    EXPECT_FALSE(CCalcTPlot(cBelow).MicroPoreAreaOK());
    // The points (5, 0), (6, 1) and (7, 2) give slope 1 and intercept -5, hence a volume of
    // -0.0075. The external area is 15, well below the total, so here only the volume condition
    // can refuse.
    CCalcTPlot::SInput cNegativeIntercept =
        Input(&cCurve, VD(cvdPress.begin(), cvdPress.begin() + 4), {0, 0, 1, 2});
    EXPECT_LT(CCalcTPlot(cNegativeIntercept).GetMicroPoreVol(), 0);
    EXPECT_FALSE(CCalcTPlot(cNegativeIntercept).MicroPoreAreaOK());
}

TEST(CalcTPlot, ThicknessesThatCannotBeFitted) {
    // Halsey at P = 1 gives +inf, kept among the thicknesses but never fitted, even in an open
    // range; a quantity that is not finite is not fitted either.
    const CHalseyThickness cHalsey;
    CCalcTPlot::SInput cInput = Input(&cHalsey, {0.3, 0.5, 0.7, 1.0, 0.8}, {10, 12, 14, 16, INFINITY});
    cInput.dThicknessMin = 0;
    // With an infinite upper limit a plain range comparison would admit t = +inf, so a separate
    // test for finite values has to reject it. One such point would turn the sums of the fit into
    // inf or NaN.
    cInput.dThicknessMax = INFINITY;
    const CCalcTPlot c(cInput);
    EXPECT_EQ(c.GetErrorState(), CCalcTPlot::ceSuccess);
    ASSERT_EQ(c.GetThickness().size(), 5u);
    EXPECT_EQ(c.GetThickness()[3], INFINITY);
    EXPECT_FALSE(c.IsFitted(3));
    EXPECT_FALSE(c.IsFitted(4));
    EXPECT_TRUE(c.IsFitted(0) && c.IsFitted(1) && c.IsFitted(2));
    for (double d : {c.GetFitSlope(), c.GetFitYIntercept(), c.GetFitSlopeErr(), c.GetExtSurfArea()})
        EXPECT_TRUE(std::isfinite(d)) << d;

    // Parameters that give NaN everywhere: nothing to fit.
    CHalseyThickness cNaN;
    cNaN.GetExponent() = NAN;
    // Quantities and open range stay as they were, so the NaN thicknesses alone cause the failure.
    // They are still stored, and need isnan because NaN never compares equal.
    cInput.pEq = &cNaN;
    const CCalcTPlot cNone(cInput);
    EXPECT_EQ(cNone.GetErrorState(), CCalcTPlot::ceErrToFewFit);
    EXPECT_TRUE(std::isnan(cNone.GetThickness()[0]));
}

// An index or count of 16 bits would wrap at 65,536 and see only 70,000 - 65,536 = 4,464 points.
TEST(CalcTPlot, MorePointsThanASixteenBitCount) {
    // 70,000 points on Q = 2 + 2 t: all fitted.
    const CHarkinsThickness cCurve;
    VD vdP, vdQ;
    for (size_t i = 0; i < 70000; ++i) {
        vdP.push_back(0.2 + 0.5 * static_cast<double>(i) / 70000);
        // The quantity comes from the same curve the calculator evaluates, so the points lie on
        // the line whatever the curve's formula is.
        vdQ.push_back(2 + 2 * cCurve.EvalAt(vdP.back()));
    }
    CCalcTPlot::SInput cInput = Input(&cCurve, vdP, vdQ, 100);
    cInput.dThicknessMin = 0;
    const CCalcTPlot c(cInput);
    EXPECT_EQ(c.GetErrorState(), CCalcTPlot::ceSuccess);
    EXPECT_EQ(c.GetThickness().size(), 70000u);
    EXPECT_TRUE(c.IsFitted(69999));
    // Wider than the 1e-12 used for three points, as rounding adds up over 70,000 terms.
    EXPECT_NEAR(c.GetFitSlope(), 2, 1e-9);
    EXPECT_NEAR(c.GetFitYIntercept(), 2, 1e-9);
}
