/*
 * Checks the BET surface area calculation against figures worked out separately and at the edges
 * of its input. Input gathers pressures, quantities and flags, constructing a CCalcBET from them
 * does the whole calculation, and the getters are then read from a const object. The flags sort
 * points into the fitted set, the set outside the fit range, or neither, while the model is
 * evaluated at every pressure given. Derived results are compared within a tolerance; copied
 * points, error states and exact zeros are compared for equality.
 */
#include "expectrel.h"
#include "sorption/calcbet.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using VD = std::vector<double>;
using VF = std::vector<short>;

// 6 is 2 + 4: bit 2 admits a point and bit 4 moves an admitted point into the fit. Bit 4 without
// bit 2 puts it in neither set.
constexpr short cfFit = 6;   // takes part, in the fit range
constexpr short cfOther = 2; // takes part, outside the fit range

// Quantities adsorbed whose BET transform lies on y = 0.0005 + 0.05 P.
double OnExampleLine(double P) { return P / ((1 - P) * (0.0005 + 0.05 * P)); }

// The three vectors may differ in length, which ShorterQuantityOrFlagVectors relies on. The
// expected areas hold for the default cross-section 0.162 and scale with it.
CCalcBET::SInput Input(const VD &vdPress, const VD &vdVols, const VF &vfFlags, double dCSA = 0.162) {
    CCalcBET::SInput c;
    c.vdPress = vdPress;
    c.vdVolAds = vdVols;
    c.vfBETPointType = vfFlags;
    c.dCSA = dCSA;
    return c;
}

// At P = 0.1 the quantity is 0.1 / (0.9 * 0.0055), about 20.2. Other tests insert further points
// among these three and expect the same area and C, so changing them changes expected values
// throughout.
CCalcBET::SInput Example() {
    return Input({0.1, 0.2, 0.3}, {OnExampleLine(0.1), OnExampleLine(0.2), OnExampleLine(0.3)},
                 {cfFit, cfFit, cfFit});
}

// Copies into a std::vector so that EXPECT_EQ compares length and elements exactly, with no
// tolerance.
VD Values(const CNumVector<double> &v) { return VD(v.begin(), v.end()); }

void ExpectAllFinite(const CCalcBET &c) {
    for (double d : {c.GetSurfaceArea(), c.GetSurfaceAreaErr(), c.GetSlope(), c.GetSlopeErr(),
                     c.GetYIntercept(), c.GetYInterceptErr(), c.GetCorrCoef(), c.GetC(), c.GetVM()})
        EXPECT_TRUE(std::isfinite(d)) << d;
    for (double d : c.GetVectorModel())
        EXPECT_TRUE(std::isfinite(d)) << d;
}

// A failed fit must report zeros for the results derived from the line, never leftovers of a
// partial calculation. Slope and intercept are left to the callers, because they keep their values
// when a line was found but its sum is 0.
void ExpectFailedFit(const CCalcBET &c, CErrorState cExpected) {
    EXPECT_EQ(c.GetErrorState(), cExpected);
    EXPECT_FALSE(c.DataOK());
    EXPECT_FALSE(c.DataWarning());
    EXPECT_EQ(c.ErrorCode(), cExpected.Code());
    EXPECT_EQ(c.GetSurfaceArea(), 0);
    EXPECT_EQ(c.GetSurfaceAreaErr(), 0);
    EXPECT_EQ(c.GetC(), 0);
    EXPECT_EQ(c.GetVM(), 0);
    // The model keeps one entry per input pressure even on failure, so it can still be paired with
    // the full pressure list.
    EXPECT_EQ(Values(c.GetVectorModel()), VD(c.GetVectorPressAll().size(), 0.0));
}

} // namespace

TEST(CalcBET, ExampleOnTheBETLine) {
    const CCalcBET c(Example());
    // /usr/bin/python3: scipy.stats.linregress(P, P/((1-P)*Q)) on these points; area =
    // 0.162*6.02214129e23/(S*2.2414e22), S = slope + intercept; C = S/intercept; VM = 1/S.
    ExpectRel(c.GetC(), 101.0, 1e-9, "C");
    // The sum S is 0.05 + 0.0005 = 0.0505, giving C = 0.0505 / 0.0005 = 101 and VM = 1 / 0.0505.
    ExpectRel(c.GetVM(), 19.80198019801981, 1e-9, "VM");
    ExpectRel(c.GetSurfaceArea(), 86.18966831904036, 1e-9, "area");
    ExpectRel(c.GetSlope(), 0.05, 1e-9, "slope");
    ExpectRel(c.GetYIntercept(), 0.0005, 1e-9, "intercept");
    ExpectRel(c.GetCorrCoef(), 1.0, 1e-12, "r");
    // Points exactly on the line: no scatter, no uncertainty (scipy's standard errors are 0 too).
    EXPECT_EQ(c.GetSlopeErr(), 0);
    EXPECT_EQ(c.GetYInterceptErr(), 0);
    EXPECT_EQ(c.GetSurfaceAreaErr(), 0);
    EXPECT_EQ(c.GetCrossSection(), 0.162);
    EXPECT_EQ(c.GetErrorState(), CErrorState());
    EXPECT_TRUE(c.DataOK());
    EXPECT_FALSE(c.DataWarning());
    EXPECT_EQ(c.ErrorCode(), 0);

    EXPECT_EQ(Values(c.GetVectorPress()), VD({0.1, 0.2, 0.3}));
    EXPECT_EQ(Values(c.GetVectorVols()), Values(Example().vdVolAds));
    EXPECT_EQ(Values(c.GetVectorPressAll()), VD({0.1, 0.2, 0.3}));
    EXPECT_TRUE(c.GetVectorPressNonFit().empty());
    EXPECT_TRUE(c.GetVectorTransformNonFit().empty());
    ASSERT_EQ(c.GetVectorTransform().size(), 3u);
    ASSERT_EQ(c.GetVectorCheckTransform().size(), 3u);
    ASSERT_EQ(c.GetVectorModel().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const double P = c.GetVectorPress()[i], Q = c.GetVectorVols()[i];
        ExpectRel(c.GetVectorTransform()[i], 0.0005 + 0.05 * P, 1e-12, "transform");
        // Exact equality holds only while the calculation multiplies Q by (1 - P) in this form; an
        // algebraically equal Q - Q * P could round differently.
        EXPECT_EQ(c.GetVectorCheckTransform()[i], Q * (1 - P));
        // The model undoes the transform, so on points that lie on the line it must return the
        // measured quantities.
        ExpectRel(c.GetVectorModel()[i], Q, 1e-9, "model");
    }
}

// Starts from the BET equation itself instead of its straight-line form. For VM 20 and C 100 the
// slope is 99 / 2000 = 0.0495 and the intercept 1 / 2000 = 0.0005, whose sum 0.05 leads back to VM
// = 20 and C = 100.
TEST(CalcBET, RecoversAGeneratedIsotherm) {
    const double dVM = 20, dC = 100;
    VD vdP = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30}, vdQ;
    for (double P : vdP)
        vdQ.push_back(dC * dVM * P / ((1 - P) * (1 + (dC - 1) * P)));
    const CCalcBET c(Input(vdP, vdQ, VF(6, cfFit)));
    ExpectRel(c.GetVM(), dVM, 1e-9, "VM");
    ExpectRel(c.GetC(), dC, 1e-9, "C");
    // 0.162 * 6.02214129e23 * 20 / 2.2414e22 with /usr/bin/python3.
    ExpectRel(c.GetSurfaceArea(), 87.05156500223075, 1e-9, "area");
    for (size_t i = 0; i < vdP.size(); ++i)
        ExpectRel(c.GetVectorModel()[i], vdQ[i], 1e-9, "model");
}

TEST(CalcBET, ScatteredPointsAgainstLinregress) {
    // The generated isotherm (VM 20, C 100) times 1.010, 0.992, 1.005, 0.988, 1.007, 0.996.
    const VD vdP = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30};
    const VD vdQ = {17.868199911543563, 20.22426095820591,  22.37892002226758,
                    23.749999999999996, 26.071197411003237, 27.80828292228944};
    const CCalcBET c(Input(vdP, vdQ, VF(6, cfFit)));
    // /usr/bin/python3, scipy 1.10: r = scipy.stats.linregress(P, P/((1-P)*Q)); S = r.slope +
    // r.intercept; area = 0.162*6.02214129e23/(S*2.2414e22); its uncertainty area *
    // sqrt(r.stderr**2 + r.intercept_stderr**2) / S; C = S/r.intercept; VM = 1/S.
    ExpectRel(c.GetSlope(), 0.04962623053693095, 1e-11, "slope");
    ExpectRel(c.GetYIntercept(), 0.0004901650180461174, 1e-10, "intercept");
    // The uncertainties rest on the small differences between points and line, where rounding
    // costs more digits, hence 1e-8 here against 1e-11 for the slope.
    ExpectRel(c.GetSlopeErr(), 0.00041762324109158777, 1e-8, "slope error");
    ExpectRel(c.GetYInterceptErr(), 8.132044281340964e-05, 1e-8, "intercept error");
    ExpectRel(c.GetCorrCoef(), 0.9998583930786363, 1e-12, "r");
    ExpectRel(c.GetSurfaceArea(), 86.84938734943162, 1e-11, "area");
    ExpectRel(c.GetSurfaceAreaErr(), 0.7373145993047475, 1e-8, "area uncertainty");
    ExpectRel(c.GetC(), 102.24392543300968, 1e-10, "C");
    ExpectRel(c.GetVM(), 19.95354990968998, 1e-11, "VM");
    EXPECT_TRUE(c.DataOK());
}

// Inserts one extra point between the three example points and varies its pressure and flags. At P
// = 0.25 it lies on the same line, so the area stays the same whether it is fitted or not, and
// only the sets and the state show how it was treated.
TEST(CalcBET, FlagsChooseThePoints) {
    const double dOnLine = OnExampleLine(0.25);
    // A Debug state is a warning and leaves DataOK true; an Error state makes DataOK false.
    // ErrorCode returns the code of either.
    const CErrorState cClear, cRelPress = CErrorState::Debug(ceBETWarn_RelPressEqual1),
                              cTooFew = CErrorState::Error(ceBETErr_toofew);
    // P and f describe the inserted point; the remaining members are the expected sets, state and
    // warning. The sets keep input order, so a fitted 0.25 comes second, before 0.2.
    struct SCase {
        const char *cszWhat;
        double P;
        short f;
        VD vdFit, vdOther;
        CErrorState cState;
        bool fWarning;
    } aCases[] = {
        {"bit 4 only: in no set", 0.25, 4, {0.1, 0.2, 0.3}, {}, cClear, false},
        {"bit 2 only: outside the fit range", 0.25, cfOther, {0.1, 0.2, 0.3}, {0.25}, cClear, false},
        {"other bits are ignored",
         0.25,
         static_cast<short>(0xFFFE),
         {0.1, 0.25, 0.2, 0.3},
         {},
         cClear,
         false},
        {"no bit 2 or 4", 0.25, 1 | 8 | 16 | 0x4000, {0.1, 0.2, 0.3}, {}, cClear, false},
        {"flags 6 at P = 1", 1.0, cfFit, {0.1, 0.2, 0.3}, {}, cRelPress, true},
        {"bit 2 above P = 1", 1.2, cfOther, {0.1, 0.2, 0.3}, {}, cRelPress, true},
        {"bit 4 at P = 1", 1.0, 4, {0.1, 0.2, 0.3}, {}, cRelPress, true},
        {"P = 1 taking no part", 1.0, 0, {0.1, 0.2, 0.3}, {}, cClear, false},
    };
    for (const SCase &t : aCases) {
        SCOPED_TRACE(t.cszWhat);
        const CCalcBET c(Input({0.1, t.P, 0.2, 0.3},
                               {OnExampleLine(0.1), dOnLine, OnExampleLine(0.2), OnExampleLine(0.3)},
                               {cfFit, t.f, cfFit, cfFit}));
        EXPECT_EQ(Values(c.GetVectorPress()), t.vdFit);
        EXPECT_EQ(Values(c.GetVectorPressNonFit()), t.vdOther);
        EXPECT_EQ(c.GetVectorVolsNonFit().size(), t.vdOther.size());
        EXPECT_EQ(c.GetVectorTransformNonFit().size(), t.vdOther.size());
        EXPECT_EQ(c.GetErrorState(), t.cState);
        EXPECT_TRUE(c.DataOK());
        EXPECT_EQ(c.DataWarning(), t.fWarning);
        EXPECT_EQ(c.ErrorCode(), t.cState.Code());
        ExpectRel(c.GetSurfaceArea(), 86.18966831904036, 1e-9, "area");
        // Four values for four pressures: the inserted point gets a model value even when it
        // belongs to neither set or lies at P = 1 or above.
        EXPECT_EQ(c.GetVectorModel().size(), 4u);
    }

    // A later too-few state replaces the relative-pressure state.
    const CCalcBET c(Input({1.0, 0.2, 0.3}, {5, 6, 7}, {cfFit, cfFit, cfOther}));
    // Dropping the point at P = 1 leaves only 0.2 to fit. The error takes the place of the
    // warning, so DataWarning is false as well.
    ExpectFailedFit(c, cTooFew);
    EXPECT_EQ(Values(c.GetVectorPress()), VD({0.2}));
    EXPECT_EQ(Values(c.GetVectorPressNonFit()), VD({0.3}));
}

// One fitted point gives no line, yet the sorted points and their transforms must remain readable.
// The point at 0.35 has flags 0 and appears in neither set, but still counts towards the four
// model values.
TEST(CalcBET, TooFewFitPointsKeepThePoints) {
    const CCalcBET c(Input({0.1, 0.2, 0.3, 0.35}, {10, 12, 14, 15}, {cfOther, cfFit, cfOther, 0}));
    ExpectFailedFit(c, CErrorState::Error(ceBETErr_toofew));
    EXPECT_EQ(c.GetSlope(), 0);
    EXPECT_EQ(c.GetYIntercept(), 0);
    EXPECT_EQ(c.GetCorrCoef(), 0);
    EXPECT_EQ(Values(c.GetVectorPress()), VD({0.2}));
    EXPECT_EQ(Values(c.GetVectorVols()), VD({12}));
    EXPECT_EQ(Values(c.GetVectorPressNonFit()), VD({0.1, 0.3}));
    EXPECT_EQ(Values(c.GetVectorVolsNonFit()), VD({10, 14}));
    EXPECT_EQ(Values(c.GetVectorTransformNonFit()),
              VD({CCalcBET::Transform(0.1, 10), CCalcBET::Transform(0.3, 14)}));
    EXPECT_EQ(Values(c.GetVectorCheckTransformNonFit()), VD({10 * (1 - 0.1), 14 * (1 - 0.3)}));
    EXPECT_EQ(c.GetVectorModel().size(), 4u);
}

// Two points determine the line completely, leaving n - 2 = 0 degrees of freedom. A standard error
// would divide by that 0, so the uncertainties are reported as 0 and the fit still succeeds.
TEST(CalcBET, TwoFitPointsHaveNoUncertainty) {
    const CCalcBET c(Input({0.05, 0.2}, {17.868199911543563, 23.749999999999996}, {cfFit, cfFit}));
    // /usr/bin/python3: the line through the two transformed points, S = slope + intercept.
    ExpectRel(c.GetSlope(), 0.0505384749001216, 1e-12, "slope");
    ExpectRel(c.GetYIntercept(), 0.00041862080944936623, 1e-11, "intercept");
    ExpectRel(c.GetSurfaceArea(), 85.41652913107484, 1e-12, "area");
    ExpectRel(c.GetC(), 121.72614107883813, 1e-11, "C");
    ExpectRel(c.GetVM(), 19.624352331606215, 1e-12, "VM");
    EXPECT_EQ(c.GetSlopeErr(), 0);
    EXPECT_EQ(c.GetYInterceptErr(), 0);
    EXPECT_EQ(c.GetSurfaceAreaErr(), 0);
    EXPECT_TRUE(c.DataOK());
}

TEST(CalcBET, DegenerateFits) {
    {
        SCOPED_TRACE("equal pressures: no line, intercept 0");
        // With no spread in P the slope would be a division by 0. Slope and intercept are reported
        // as 0, and the zero intercept, by which C would be divided, sets the error.
        const CCalcBET c(Input({0.2, 0.2, 0.2}, {10, 11, 12}, {cfFit, cfFit, cfFit}));
        ExpectFailedFit(c, CErrorState::Error(ceBETErr_Yintzero));
        for (double d :
             {c.GetSlope(), c.GetSlopeErr(), c.GetYIntercept(), c.GetYInterceptErr(), c.GetCorrCoef()})
            EXPECT_EQ(d, 0);
        ExpectAllFinite(c);
    }
    {
        SCOPED_TRACE("slope + intercept exactly 0");
        // Transforms 1 at P = 0.5 and 0.5 at P = 0.75: slope -2, intercept 2.
        const CCalcBET c(Input({0.5, 0.75, 0.1}, {1, 6, 3}, {cfFit, cfFit, 0}));
        // The inputs and both transforms are exact in binary, so slope and intercept can be
        // compared exactly and cancel to 0 without a rounding remainder. VM = 1 / S has no value
        // then, but the line itself stays available.
        EXPECT_EQ(c.GetSlope(), -2);
        EXPECT_EQ(c.GetYIntercept(), 2);
        ExpectFailedFit(c, CErrorState::Error(ceBETErr_SumZero));
        // Pins the number behind the enumerator, so that renumbering the error codes is noticed.
        EXPECT_EQ(c.ErrorCode(), 3);
        ExpectAllFinite(c);
    }
}

TEST(CalcBET, ModelAndTransformStayFinite) {
    CCalcBET::SInput cInput = Example();
    // The last three pressures have flags 0, so the fit stays that of the example while the model
    // is still evaluated at them.
    cInput.vdPress = VD({0.1, 0.2, 0.3, 0.0, 0.9999999999999999, 1.0});
    cInput.vdVolAds = VD({OnExampleLine(0.1), OnExampleLine(0.2), OnExampleLine(0.3), 0, 1, 1});
    cInput.vfBETPointType = VF({cfFit, cfFit, cfFit, 0, 0, 0});
    const CCalcBET c(cInput);
    ASSERT_EQ(c.GetVectorModel().size(), 6u);
    EXPECT_EQ(c.GetVectorModel()[3], 0);
    // Here 1 - P is about 1.1e-16, small but not replaced, so the model comes to roughly 1.8e17:
    // huge, yet finite.
    EXPECT_GT(c.GetVectorModel()[4], 1e15);
    // At P = 1 the denominator 0 is taken as 1e-30.
    ExpectRel(c.GetVectorModel()[5], c.GetC() * c.GetVM() / 1e-30, 1e-15, "model at P = 1");
    ExpectAllFinite(c);

    // The transform is P / ((1 - P) * Q): 0.5 / (0.5 * 4) = 0.25. A negative quantity keeps its
    // sign unless the divisor is tiny: at P = 2 and Q = 1e-31 it is -1e-31 and gets replaced.
    struct SCase {
        double P, Q, y;
    } aCases[] = {
        {0.5, 4, 0.25},        {0.5, -4, -0.25},
        {0.5, 0, 0.5 / 1e-30}, {2.0, 1e-31, 2.0 / 1e-30}, // a tiny negative divisor becomes +1e-30
        {0.0, 5, 0.0},
    };
    for (const SCase &t : aCases)
        EXPECT_EQ(CCalcBET::Transform(t.P, t.Q), t.y) << t.P << " " << t.Q;
}

// A point whose pressure or quantity is not a number takes no part: the results are those of the
// other points. Results that come out as no number fail the calculation.
TEST(CalcBET, PointsThatAreNoNumbersAreLeftOut) {
    const double dNaN = std::nan(""), dInf = HUGE_VAL;
    const struct {
        const char *cszName;
        double P, Q;
    } acCases[] = {{"pressure NaN", dNaN, 5},
                   {"quantity NaN", 0.15, dNaN},
                   {"pressure -inf", -dInf, 5},
                   {"quantity inf", 0.15, dInf},
                   {"quantity -inf", 0.15, -dInf}};
    for (const auto &t : acCases) {
        // Both flag values are tried because either one would admit the point if its numbers were
        // finite.
        for (short fFlags : {cfFit, cfOther}) {
            SCOPED_TRACE(std::string(t.cszName) + (fFlags == cfFit ? " in the fit range" : " outside it"));
            CCalcBET::SInput cInput = Example();
            cInput.vdPress = VD({0.1, t.P, 0.2, 0.3});
            cInput.vdVolAds = VD({OnExampleLine(0.1), t.Q, OnExampleLine(0.2), OnExampleLine(0.3)});
            cInput.vfBETPointType = VF({cfFit, fFlags, cfFit, cfFit});
            const CCalcBET c(cInput);
            // Leaving out such a point raises no warning, unlike a point at P = 1.
            EXPECT_EQ(c.GetErrorState(), CErrorState());
            EXPECT_TRUE(c.DataOK());
            ExpectRel(c.GetSurfaceArea(), 86.18966831904036, 1e-9, "area");
            ExpectRel(c.GetC(), 101.0, 1e-9, "C");
            EXPECT_EQ(Values(c.GetVectorPress()), VD({0.1, 0.2, 0.3}));
            EXPECT_TRUE(c.GetVectorPressNonFit().empty());
            EXPECT_TRUE(c.GetVectorTransformNonFit().empty());
            ExpectAllFinite(c);
        }
    }
    {
        SCOPED_TRACE("only one point is a number");
        // The second point lacks a pressure and the third a quantity, so a single usable point
        // remains.
        const CCalcBET c(Input({0.1, dNaN, 0.3}, {5, 6, dNaN}, {cfFit, cfFit, cfFit}));
        ExpectFailedFit(c, CErrorState::Error(ceBETErr_toofew));
    }
    {
        SCOPED_TRACE("a cross-section that is no number");
        CCalcBET::SInput cInput = Example();
        // The line fits normally here and only the area becomes NaN. The whole result still fails,
        // so C and VM, which do not depend on the cross-section, are expected to be 0 too.
        cInput.dCSA = dNaN;
        const CCalcBET c(cInput);
        ExpectFailedFit(c, CErrorState::Error(ceBETErr_NotFinite));
        EXPECT_EQ(c.ErrorCode(), 4);
    }
}

// An object built without input is in the same state as one with too few points: empty vectors,
// zero results and an error. Only the cross-section is nonzero.
TEST(CalcBET, DefaultObject) {
    const CCalcBET c;
    EXPECT_EQ(c.GetCrossSection(), 1.0);
    EXPECT_EQ(c.GetErrorState(), CErrorState::Error(ceBETErr_toofew));
    EXPECT_FALSE(c.DataOK());
    EXPECT_FALSE(c.DataWarning());
    EXPECT_EQ(c.ErrorCode(), ceBETErr_toofew);
    for (const CNumVector<double> *p :
         {&c.GetVectorPress(), &c.GetVectorVols(), &c.GetVectorPressNonFit(), &c.GetVectorVolsNonFit(),
          &c.GetVectorPressAll(), &c.GetVectorVolsAll(), &c.GetVectorModel(), &c.GetVectorTransform(),
          &c.GetVectorTransformNonFit(), &c.GetVectorCheckTransform(), &c.GetVectorCheckTransformNonFit()})
        EXPECT_TRUE(p->empty());
    for (double d : {c.GetSurfaceArea(), c.GetSurfaceAreaErr(), c.GetSlope(), c.GetSlopeErr(),
                     c.GetYIntercept(), c.GetYInterceptErr(), c.GetCorrCoef(), c.GetC(), c.GetVM()})
        EXPECT_EQ(d, 0);
}

// Vectors hold exactly their length (the sanitizer build catches a read past one).
TEST(CalcBET, ShorterQuantityOrFlagVectors) {
    const VD vdP = {0.1, 0.15, 0.2, 0.25, 0.3};
    VD vdQ;
    for (double P : vdP)
        vdQ.push_back(OnExampleLine(P));
    // nTaken is the shortest of the three lengths, the pressures always being five: 5 quantities
    // with 3 flags give 3 points.
    struct SCase {
        size_t nVols, nFlags, nTaken;
    } aCases[] = {{5, 5, 5}, {4, 5, 4}, {5, 3, 3}, {1, 5, 1}, {0, 5, 0}, {5, 0, 0}};
    for (const SCase &t : aCases) {
        SCOPED_TRACE(std::to_string(t.nVols) + " quantities, " + std::to_string(t.nFlags) + " flags");
        const CCalcBET c(Input(vdP, VD(vdQ.begin(), vdQ.begin() + t.nVols), VF(t.nFlags, cfFit)));
        EXPECT_EQ(Values(c.GetVectorPress()), VD(vdP.begin(), vdP.begin() + t.nTaken));
        EXPECT_EQ(c.GetVectorPressAll().size(), 5u);
        EXPECT_EQ(c.GetVectorVolsAll().size(), t.nVols);
        // The model needs only a pressure and the fitted line, so pressures without a quantity or
        // flag get a value too, and on this line it equals the quantity that was cut off.
        ASSERT_EQ(c.GetVectorModel().size(), 5u) << "one model value per pressure";
        if (t.nTaken >= 2) {
            ExpectRel(c.GetSurfaceArea(), 86.18966831904036, 1e-9, "area");
            for (size_t i = 0; i < 5; ++i)
                ExpectRel(c.GetVectorModel()[i], vdQ[i], 1e-9, "model");
        } else {
            EXPECT_EQ(c.GetErrorState(), CErrorState::Error(ceBETErr_toofew));
        }
    }

    CNumVector<double> vdOut;
    // The vector forms also stop at the shorter input and still return true: three pressures with
    // two quantities give two results.
    EXPECT_TRUE(CCalcBET::Transform(CNumVector<double>(0.1, 0.2, 0.3), CNumVector<double>(4.0, 5.0), vdOut));
    EXPECT_EQ(Values(vdOut), VD({CCalcBET::Transform(0.1, 4), CCalcBET::Transform(0.2, 5)}));
    // vdOut still holds two values from the call above; expecting exactly one, 4 * (1 - 0.5) = 2,
    // shows that the output is replaced and not appended to.
    EXPECT_TRUE(CCalcBET::TransformCheck(VD({0.5}), CNumVector<double>(4.0, 5.0), vdOut));
    EXPECT_EQ(Values(vdOut), VD({2.0}));
}
