/*
 * Checks the pore size distribution that CCalcBJH works out from an isotherm: the diameters,
 * lengths, volumes and areas of the pore intervals, their totals, and the codes given when input
 * is refused. The usual path is that Input builds an SInput from a thickness curve, a method and
 * paired pressures and quantities, a test changes single fields, the constructor does the whole
 * calculation, and ErrorCode is checked before results are read through getters or columns.
 * Several tests share one six-point isotherm, so changing its values or order upsets expected
 * figures well apart from each other. Curves are passed by pointer and are therefore declared
 * ahead of the calculations that use them.
 */
#include "bjhtest.h"

#include "sorption/harkinsthickness.h"
#include "sorption/userdefinedthickness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace NBJHTest;

namespace {

using VD = std::vector<double>;
using NV = CNumVector<double>;

// Both serve as bad input. NaN compares unequal even to itself, so a result has to be tested with
// std::isfinite and not by equality with cdNaN.
const double cdInf = std::numeric_limits<double>::infinity();
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

// Turns a result into a plain vector, so that it compares element by element with the expected VD
// and is printed in full when they differ.
VD V(const NV &v) { return v; }

// The tolerance scales with the expected value, so an expected 0, such as the third Dollimore-Heal
// length, has to be met exactly. ASSERT_EQ leaves only this helper when the sizes differ, which
// keeps the loop within bounds; the calling test goes on.
void ExpectRelative(const VD &vdActual, const VD &vdExpected, const char *cszWhat) {
    ASSERT_EQ(vdActual.size(), vdExpected.size()) << cszWhat;
    for (size_t i = 0; i < vdExpected.size(); ++i)
        EXPECT_NEAR(vdActual[i], vdExpected[i], 1e-12 * std::fabs(vdExpected[i]))
            << cszWhat << " [" << i << "]";
}

// The defaults ask for the plain form: unsmoothed, cumulated from the largest pores down, and on
// the result's own intervals instead of a fixed pore table.
VD Column(const CCalcBJH &c, EBJHColumn e, bool fSmooth = false, bool fLarger = true, bool fFixed = false) {
    return c.GetColumnData(e, fSmooth, fLarger, fFixed);
}

// Six desorption points; the step from 0.7 to 0.55 desorbs less than the film on the pores
// already emptied gives up.
const VD cvdSixP = {0.95, 0.85, 0.7, 0.55, 0.4, 0.25};
// Paired with cvdSixP by index. The quantity still falls at every point, by only 0.1 at 0.55, so
// no point is dropped as not falling and it is the step rules that have to deal with the small
// step.
const VD cvdSixQ = {300, 280, 240, 239.9, 190, 170};

// A thickness curve of the host's own.
class CFunctionThickness : public CThicknessFunction {
public:
    explicit CFunctionThickness(std::function<double(double)> fnT) : m_fnT(std::move(fnT)) {}
    void SetDefaults() override {}
    CStr GetName() const override { return "function"; }
    void Print(CReportOptionsTable &) const override {}
    CStr ToString() const override { return "function"; }
    // Reports itself usable whatever the function returns, so that a NaN thickness gets as far as
    // the calculation steps.
    bool OK() const override { return true; }
    double EvalAt(double p) const override { return m_fnT(p); }

private:
    // What the function captures by reference has to outlive this object: cNaNWindow, for
    // instance, calls back into the cCurve declared before it.
    std::function<double(double)> m_fnT;
};

// The one definition of a result without intervals: totals of -1, a count of 0, and empty vectors
// and columns. Refused inputs, ranges that are too narrow and the default constructor are all held
// to it.
void ExpectNothingReported(const CCalcBJH &c) {
    EXPECT_FALSE(c.OK());
    EXPECT_EQ(c.GetTotalPoreVolume(), -1);
    EXPECT_EQ(c.GetTotalSurfaceArea(), -1);
    EXPECT_EQ(c.GetNumReportedIntervals(), 0);
    // Given values before the call, and again before each of the next two getters, so that a
    // getter which returned without clearing its argument would be caught.
    NV v(1.0, 2.0);
    c.GetPoreDiameters(v);
    EXPECT_TRUE(v.empty());
    v = NV(1.0, 2.0);
    c.GetPoreRelativePressures(v);
    EXPECT_TRUE(v.empty());
    v = NV(1.0, 2.0);
    c.GetAverageDiameters(v);
    EXPECT_TRUE(v.empty());
    c.GetIncrementalVolume(v);
    EXPECT_TRUE(v.empty());
    c.GetCumulativeArea(v, true);
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(c.GetLogDifferentialVolume(v, false));
    // Walks the columns as integers, which relies on the enumerators running on from ceBJHColNone
    // to ceBJHColDiameterInterval. Both settings of the fixed-table flag have to come back empty.
    for (int iCol = ceBJHColNone; iCol <= ceBJHColDiameterInterval; ++iCol)
        for (bool fFixed : {false, true})
            EXPECT_TRUE(Column(c, static_cast<EBJHColumn>(iCol), false, true, fFixed).empty()) << iCol;
}

} // namespace

TEST(CalcBJH, SixPointsByEachMethod) {
    // An independent transcription of the three methods in /usr/bin/python3 (Harkins and Jura
    // thickness, APF 9.53, DCF 0.0015468, pore fraction 0; Kruk-Jaroniec-Sayari with pore
    // fraction 0.25), printed with repr().
    struct SCase {
        EMethod eMethod;
        double dPoreFraction;
        // For n intervals there are n averages, lengths, volumes and areas but n + 1 boundaries
        // and pressures. A boundary is twice the Kelvin radius plus the film: for standard BJH at
        // 0.95, 2 × (185.79 + 15.77) = 403.12 Å. Diameters are in Å and lengths in cm, so the
        // first volume is 3.14159 × 82.42² × 1e-16 × 2.0006e10 = 0.0427.
        VD vdBounds, vdPress, vdAvg, vdLength, vdVolume, vdArea;
        double dTotalVolume, dTotalArea;
    } const aCases[] = {
        {ceStandard,
         0,
         {403.12228992498075, 140.41059911884207, 70.64958747119988, 32.18348231070419, 23.12860242767281},
         {0.95, 0.85, 0.7, 0.4, 0.25},
         {164.84716345369935, 82.97042252455921, 37.497484907666276, 25.935991018174242},
         {20005917384.3755, 181606476549.66284, 1276929216998.1826, 752358016375.5259},
         {0.04269837125933543, 0.09819012588976472, 0.14101359443612707, 0.03974844358523794},
         {10.360717252214808, 47.33741152671628, 150.42458957805692, 61.3023709907747},
         0.32165053517046516,
         269.4250893477627},
        {ceKrukJaroniec,
         0.25,
         {334.80458338037613, 122.95486991991089, 65.96198503435811, 34.02323069252724, 26.378825679738448},
         {0.95, 0.85, 0.7, 0.4, 0.25},
         {144.3416077983789, 77.2913532568626, 40.00404187711013, 29.19308762168021},
         {27485963898.657547, 217746525808.5705, 1052820872609.1401, 540735911611.2571},
         {0.04497632118511068, 0.10216518782796775, 0.132328111251558, 0.036193881116436996},
         {12.463854843001357, 52.87276442861175, 132.31474125345787, 49.592398838357425},
         0.3156635013810734,
         247.2437593634284},
        {ceFaas,
         0,
         {399.78416650037565, 137.072475694237, 67.31146404659479, 32.18348231070419, 23.12860242767281},
         {0.95, 0.85, 0.7, 0.4, 0.25},
         {161.50904002909425, 79.63229909995414, 36.287733148374436, 25.935991018174242},
         {19612878901.73299, 174408233214.68427, 1470212825762.3271, 660687308487.6952},
         {0.04018138472764967, 0.08686310963818562, 0.1520511700195701, 0.0349053132116798},
         {9.951488714293983, 43.63209934660077, 167.60613775223544, 53.83301249174623},
         0.3140009775970852,
         275.02273830487644},
        {ceDollimoreHeal,
         0,
         {403.12228992498075, 140.41059911884207, 70.64958747119988, 45.686498810356, 32.18348231070419,
          23.12860242767281},
         {0.95, 0.85, 0.7, 0.55, 0.4, 0.25},
         {271.7664445219114, 105.53009329502098, 58.16804314077794, 38.934990560530096, 27.6560423691885},
         {6161671489.174693, 92347691782.40616, 0.0, 1128185785133.0647, 600684662507.129},
         {0.03574210169686657, 0.0807734382697697, 0.0, 0.1343230831688171, 0.03608415068338054},
         {5.260708585232984, 30.61626716995641, 0.0, 137.99729367854079, 52.189897891654624},
         0.2869227738188339,
         226.0641673253848},
    };
    const CHarkinsThickness cCurve;
    for (const SCase &s : aCases) {
        SCOPED_TRACE(MethodName(s.eMethod));
        CCalcBJH::SInput sIn = Input(&cCurve, s.eMethod, cvdSixP, cvdSixQ);
        // With the fraction 0.25 the Kelvin radius is divided by 1.25 before the 3 Å of
        // Kruk-Jaroniec-Sayari are added. At 0.95 the boundary becomes 2 × (148.64 + 3 + 15.77) =
        // 334.80 Å.
        sIn.dPoreFraction = s.dPoreFraction;
        const CCalcBJH c(sIn);
        // A failed ASSERT leaves the whole test, so the methods after this one in the table are
        // then not run.
        ASSERT_EQ(c.ErrorCode(), CCalcBJH::ceSuccess);
        EXPECT_EQ(c.GetNumReportedIntervals(), s.vdAvg.size());
        NV v;
        c.GetPoreDiameters(v);
        ExpectRelative(V(v), s.vdBounds, "boundaries");
        c.GetPoreRelativePressures(v);
        // Compared exactly: these pressures lie inside the clamp limits and are handed back as
        // they came in, without arithmetic.
        EXPECT_EQ(V(v), s.vdPress);
        c.GetAverageDiameters(v);
        // The BJH average is not the midpoint. For the first standard interval, Kelvin radii of
        // 185.79 and 58.64 Å give a core of 140.32 Å, which empties at about 0.873; twice the film
        // there is 24.53 Å, in all 164.85 Å. Dollimore-Heal does take the midpoint, (403.12 +
        // 140.41) / 2 = 271.77 Å.
        ExpectRelative(V(v), s.vdAvg, "average diameters");
        c.GetPoreLengths(v);
        ExpectRelative(V(v), s.vdLength, "pore lengths");
        c.GetIncrementalVolume(v);
        ExpectRelative(V(v), s.vdVolume, "volumes");
        c.GetIncrementalArea(v);
        ExpectRelative(V(v), s.vdArea, "areas");
        EXPECT_NEAR(c.GetTotalPoreVolume(), s.dTotalVolume, 1e-12 * s.dTotalVolume);
        EXPECT_NEAR(c.GetTotalSurfaceArea(), s.dTotalArea, 1e-12 * s.dTotalArea);
    }
}

TEST(CalcBJH, StepRules) {
    const CHarkinsThickness cCurve;
    NV v;
    // Standard BJH: the step from 0.7 to 0.55 has a negative core and no interval; the next one
    // spans from 0.7 to 0.4.
    const CCalcBJH cStandard(Input(&cCurve, ceStandard, cvdSixP, cvdSixQ));
    cStandard.GetPoreRelativePressures(v);
    EXPECT_EQ(V(v), (VD{0.95, 0.85, 0.7, 0.4, 0.25}));
    // Dollimore-Heal: the step still makes an interval, of zero length, which adds nothing.
    const CCalcBJH cDH(Input(&cCurve, ceDollimoreHeal, cvdSixP, cvdSixQ));
    cDH.GetPoreLengths(v);
    ASSERT_EQ(v.Dim(), 5u);
    // Exactly 0, not merely small: the shortfall of this step must not come out as a negative
    // length, which would lower the totals.
    EXPECT_EQ(v[2], 0);
    cDH.GetIncrementalVolume(v);
    EXPECT_EQ(v[2], 0);
    // Faas: no interval either, and the boundary after it keeps the pressure of the point that
    // formed it (0.4, not 0.55).
    const CCalcBJH cFaas(Input(&cCurve, ceFaas, cvdSixP, cvdSixQ));
    // The step that opens no pores thins the film on those already open instead. In the table of
    // the test above, the first three Faas boundaries all lie 3.338 Å below the standard ones
    // (403.12 against 399.78, 70.65 against 67.31), while the last two agree.
    cFaas.GetPoreRelativePressures(v);
    EXPECT_EQ(V(v), (VD{0.95, 0.85, 0.7, 0.4, 0.25}));

    // An adsorption branch in rising order is the same points falling.
    VD vdP = cvdSixP, vdQ = cvdSixQ;
    std::reverse(vdP.begin(), vdP.end());
    std::reverse(vdQ.begin(), vdQ.end());
    for (EMethod e : {ceStandard, ceKrukJaroniec, ceFaas, ceDollimoreHeal}) {
        SCOPED_TRACE(MethodName(e));
        const CCalcBJH cDes(Input(&cCurve, e, cvdSixP, cvdSixQ));
        CCalcBJH::SInput sAds = Input(&cCurve, e, vdP, vdQ);
        // The flag tells the calculation that the points rise. Without it the reversed pressures
        // would count as points that do not fall and would be dropped.
        sAds.fIsAdsorption = true;
        const CCalcBJH cAds(sAds);
        EXPECT_TRUE(cAds.IsAdsorption());
        ASSERT_TRUE(cAds.OK());
        // Exact equality is wanted, since both branches should lead to the same arithmetic in the
        // same order.
        for (int iCol = ceBJHColAverageDiameter; iCol <= ceBJHColDiameterInterval; ++iCol)
            EXPECT_EQ(Column(cAds, static_cast<EBJHColumn>(iCol)),
                      Column(cDes, static_cast<EBJHColumn>(iCol)))
                << iCol;
        EXPECT_EQ(cAds.GetTotalPoreVolume(), cDes.GetTotalPoreVolume());
    }
}

TEST(CalcBJH, PointsThatDoNotFall) {
    // Dollimore-Heal makes an interval of every pair of neighbouring points, so the boundary
    // pressures are the points kept (the appended point (0, 0) ends no interval).
    const CHarkinsThickness cCurve;
    struct SCase {
        const char *cszName;
        VD vdP, vdQ;
        // The pressures left after clamping. A point stays if both its pressure and its quantity
        // are below those of its neighbour before it, and the first stays as it has none. In 10,
        // 12, 11 the 12 goes but the 11 stays, being below 12. Both 1.2 and 0.9999 clamp to
        // 0.9998, so the second is an equal pressure. Comparisons with NaN are false, which costs
        // the NaN and its successor.
        VD vdKept;
    } const aCases[] = {
        {"a quantity that rises goes", {0.9, 0.8, 0.7, 0.5, 0.3}, {10, 12, 8, 6, 4}, {0.9, 0.7, 0.5, 0.3}},
        {"compared with the point before it, though that one went",
         {0.9, 0.8, 0.7, 0.5, 0.3},
         {10, 12, 11, 6, 4},
         {0.9, 0.7, 0.5, 0.3}},
        {"a point after one that went", {0.9, 0.8, 0.7, 0.5, 0.3}, {10, 12, 12.5, 6, 4}, {0.9, 0.5, 0.3}},
        {"an equal pressure goes", {0.9, 0.9, 0.7, 0.5, 0.3}, {10, 9, 8, 6, 4}, {0.9, 0.7, 0.5, 0.3}},
        {"an equal quantity goes", {0.9, 0.8, 0.7, 0.5, 0.3}, {10, 10, 8, 6, 4}, {0.9, 0.7, 0.5, 0.3}},
        {"clamped first", {1.2, 0.9999, 0.6, 0.3, 1e-12}, {20, 18, 15, 10, 5}, {0.9998, 0.6, 0.3, 1e-10}},
        {"a NaN goes with the point after it",
         {0.9, cdNaN, 0.7, 0.5, 0.3},
         {10, 9, 8, 6, 4},
         {0.9, 0.5, 0.3}},
    };
    for (const SCase &s : aCases) {
        SCOPED_TRACE(s.cszName);
        const CCalcBJH c(Input(&cCurve, ceDollimoreHeal, s.vdP, s.vdQ));
        ASSERT_TRUE(c.OK()) << c.ErrorCode();
        NV v;
        c.GetPoreRelativePressures(v);
        EXPECT_EQ(V(v), s.vdKept);
    }
    // The clamp itself.
    const VD vdIn = {1.5, 0.9998, 0.99981, 0.5, 1e-10, 9.9e-11, 0, -1};
    // The limits themselves pass unchanged and values just outside are pulled onto them. The upper
    // one keeps ln P away from 0, where the Kelvin radius would have no finite value; the lower
    // one keeps the logarithm of 0 out.
    const VD vdOut = {0.9998, 0.9998, 0.9998, 0.5, 1e-10, 1e-10, 1e-10, 1e-10};
    for (size_t i = 0; i < vdIn.size(); ++i)
        EXPECT_EQ(CCalcBJH::LimitRelPress(vdIn[i]), vdOut[i]) << vdIn[i];
}

TEST(CalcBJH, TwoPoints) {
    const CHarkinsThickness cCurve;
    for (EMethod e : {ceStandard, ceKrukJaroniec, ceFaas, ceDollimoreHeal}) {
        SCOPED_TRACE(MethodName(e));
        // With (0, 0) appended, one interval at most, and a first interval alone is never reported.
        EXPECT_EQ(CCalcBJH(Input(&cCurve, e, {0.9, 0.5}, {10, 5})).ErrorCode(),
                  CCalcBJH::cePoreDimRangeTooNarrow);
        // A last quantity of 0 appends nothing: no step can end an interval.
        const CCalcBJH cZero(Input(&cCurve, e, {0.9, 0.5}, {10, 0}));
        EXPECT_EQ(cZero.ErrorCode(), CCalcBJH::ceNoDiamIntervals);
        ExpectNothingReported(cZero);
    }
}

TEST(CalcBJH, ReportedRange) {
    const CHarkinsThickness cCurve;
    NV vdAvg, vdVol;
    // The full result serves as the reference: limits, expected slices and expected totals below
    // are taken from it, not written out again.
    const CCalcBJH cAll(Input(&cCurve, ceStandard, cvdSixP, cvdSixQ));
    cAll.GetAverageDiameters(vdAvg); // 164.8, 82.97, 37.50, 25.94
    cAll.GetIncrementalVolume(vdVol);
    ASSERT_EQ(vdAvg.Dim(), 4u);
    NV vdBounds;
    cAll.GetPoreDiameters(vdBounds);

    struct SCase {
        const char *cszName;
        double dMax, dMin;
        CCalcBJH::EResult eResult;
        // The slice of cAll's intervals that should be reported. The average diameter decides, not
        // the boundaries, and a limit equal to an average keeps it. From 100 down to 80 only 82.97
        // remains, hence index 1 and count 1. A lone interval is accepted if it is a later one,
        // but the first by itself counts as too narrow.
        size_t uiFirst, uiCount;
    } const aCases[] = {
        {"maximum below every average diameter", 20, 0, CCalcBJH::cePoreDimRangeTooNarrow, 0, 0},
        {"minimum above all but the first", 1e9, 100, CCalcBJH::cePoreDimRangeTooNarrow, 0, 0},
        {"minimum above all", 1e9, 1000, CCalcBJH::cePoreDimRangeTooNarrow, 0, 0},
        {"both limits on an average diameter", vdAvg[1], vdAvg[2], CCalcBJH::ceSuccess, 1, 2},
        {"one interval after the first", 100, 80, CCalcBJH::ceSuccess, 1, 1},
        {"the last only", 30, 0, CCalcBJH::ceSuccess, 3, 1},
        {"limits crossed", 30, 100, CCalcBJH::cePoreDimRangeTooNarrow, 0, 0},
    };
    for (const SCase &s : aCases) {
        SCOPED_TRACE(s.cszName);
        CCalcBJH::SInput sIn = Input(&cCurve, ceStandard, cvdSixP, cvdSixQ);
        sIn.dMaxPoreDiameter = s.dMax;
        sIn.dMinPoreDiameter = s.dMin;
        const CCalcBJH c(sIn);
        ASSERT_EQ(c.ErrorCode(), s.eResult);
        if (s.eResult != CCalcBJH::ceSuccess) {
            ExpectNothingReported(c);
            continue;
        }
        EXPECT_EQ(c.GetNumReportedIntervals(), s.uiCount);
        NV v;
        c.GetAverageDiameters(v);
        EXPECT_EQ(V(v), VD(vdAvg.begin() + s.uiFirst, vdAvg.begin() + s.uiFirst + s.uiCount));
        c.GetPoreDiameters(v);
        // One more element than the averages, because the lower boundary of the last reported
        // interval belongs to the slice as well.
        EXPECT_EQ(V(v), VD(vdBounds.begin() + s.uiFirst, vdBounds.begin() + s.uiFirst + s.uiCount + 1));
        double dTotal = 0;
        for (size_t i = s.uiFirst; i < s.uiFirst + s.uiCount; ++i)
            dTotal += vdVol[i];
        // The total covers the reported intervals only; volume outside the limits is left out of
        // it and not added to a neighbour.
        EXPECT_DOUBLE_EQ(c.GetTotalPoreVolume(), dTotal);
        // One reported interval: no smoothed form, and an empty column rather than NaN.
        if (s.uiCount == 1) {
            EXPECT_FALSE(c.GetDifferentialVolume(v, true));
            EXPECT_TRUE(Column(c, ceBJHColPoredVdlogD, true).empty());
            EXPECT_TRUE(Column(c, ceBJHColPoredAdD, true).empty());
            EXPECT_EQ(Column(c, ceBJHColPoredVdlogD, false).size(), 1u);
        }
    }
}

TEST(CalcBJH, Columns) {
    const CHarkinsThickness cCurve;
    const CCalcBJH c(Input(&cCurve, ceStandard, cvdSixP, cvdSixQ));
    ASSERT_TRUE(c.OK());
    NV vd;
    c.GetIncrementalVolume(vd);
    // Copied out at once, because the same vd is handed to the next getter and overwritten there.
    const VD vdVol = V(vd);
    c.GetIncrementalArea(vd);
    const VD vdArea = V(vd);
    c.GetPoreDiameters(vd);
    const VD vdBounds = V(vd);
    c.GetPoreRelativePressures(vd);
    const VD vdPress = V(vd);
    c.GetAverageDiameters(vd);
    const VD vdAvg = V(vd);
    // Added from left to right, the largest pores first, so that the exact comparison below also
    // holds in the last bits.
    const VD vdCumlLarger = {vdVol[0], vdVol[0] + vdVol[1], vdVol[0] + vdVol[1] + vdVol[2],
                             vdVol[0] + vdVol[1] + vdVol[2] + vdVol[3]};

    EXPECT_TRUE(Column(c, ceBJHColNone).empty());
    // An unknown column number is answered in the same way as ceBJHColNone, with an empty column.
    EXPECT_TRUE(Column(c, static_cast<EBJHColumn>(12)).empty());
    EXPECT_EQ(Column(c, ceBJHColAverageDiameter), vdAvg);
    EXPECT_EQ(Column(c, ceBJHColIncrementalPoreVolume), vdVol);
    EXPECT_EQ(Column(c, ceBJHColIncrementalPoreArea), vdArea);
    EXPECT_EQ(Column(c, ceBJHColCumulativePoreVolume, false, true), vdCumlLarger);
    // Cumulated the other way, each row holding its own interval and all smaller pores, so the
    // first row is the total. The sums may be formed in another order than here, hence the
    // relative comparison.
    ExpectRelative(Column(c, ceBJHColCumulativePoreVolume, false, false),
                   {vdCumlLarger[3], vdCumlLarger[3] - vdVol[0], vdVol[2] + vdVol[3], vdVol[3]}, "smaller");
    EXPECT_EQ(Column(c, ceBJHColRelativePressure), vdPress);
    EXPECT_EQ(Column(c, ceBJHColDiameterInterval), vdBounds);
    const VD vdDVdD = Column(c, ceBJHColPoredVdD);
    const VD vdDAdlogD = Column(c, ceBJHColPoredAdlogD);
    ASSERT_EQ(vdDVdD.size(), 4u);
    ASSERT_EQ(vdDAdlogD.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The boundaries fall, so upper minus lower is positive, as is the logarithm of their
        // ratio. For the first interval dV/dD is 0.0427 / (403.12 - 140.41), about 1.625e-4, and
        // dA/dlogD is 10.36 / 0.458, about 22.6.
        EXPECT_DOUBLE_EQ(vdDVdD[i], vdVol[i] / (vdBounds[i] - vdBounds[i + 1]));
        EXPECT_DOUBLE_EQ(vdDAdlogD[i], vdArea[i] / std::log10(vdBounds[i] / vdBounds[i + 1]));
    }
    // For the smoothed forms only the number of rows and finite values are checked; a change in
    // the smoothing itself would pass here.
    for (EBJHColumn e : {ceBJHColPoredVdD, ceBJHColPoredVdlogD, ceBJHColPoredAdD, ceBJHColPoredAdlogD}) {
        const VD vdSmooth = Column(c, e, true);
        ASSERT_EQ(vdSmooth.size(), 4u) << e;
        for (double d : vdSmooth)
            EXPECT_TRUE(std::isfinite(d)) << e;
    }
}

TEST(CalcBJH, FixedPoreTable) {
    const CHarkinsThickness cCurve;
    const CCalcBJH cOwn(Input(&cCurve, ceStandard, cvdSixP, cvdSixQ));
    NV vd;
    cOwn.GetPoreDiameters(vd);
    const VD vdBounds = V(vd);
    cOwn.GetIncrementalVolume(vd);
    const VD vdVol = V(vd);
    // Cumulated over the smaller pores, unlike the volumes below, so that the table is tried in
    // both directions.
    cOwn.GetCumulativeArea(vd, false);
    const VD vdCumlAreaSmaller = V(vd);
    cOwn.GetPoreRelativePressures(vd);
    const VD vdPress = V(vd);

    // The result's own boundaries as the table: every value read on the curves lands on a point.
    CCalcBJH::SInput sIn = Input(&cCurve, ceStandard, cvdSixP, cvdSixQ);
    sIn.vdFixedPore = vdBounds;
    const CCalcBJH c(sIn);
    // A table of m diameters bounds m - 1 intervals, so only the column that returns the
    // boundaries has m rows.
    const size_t m = vdBounds.size();
    for (int iCol = ceBJHColAverageDiameter; iCol <= ceBJHColDiameterInterval; ++iCol)
        for (bool fSmooth : {false, true})
            EXPECT_EQ(Column(c, static_cast<EBJHColumn>(iCol), fSmooth, true, true).size(),
                      iCol == ceBJHColDiameterInterval ? m : m - 1)
                << iCol;
    EXPECT_EQ(Column(c, ceBJHColDiameterInterval, false, true, true), vdBounds);
    ExpectRelative(Column(c, ceBJHColIncrementalPoreVolume, false, true, true), vdVol, "increments");
    ExpectRelative(Column(c, ceBJHColCumulativePoreArea, false, false, true), vdCumlAreaSmaller, "areas");
    // Each lower boundary read with the pressure of the boundary above it.
    ExpectRelative(Column(c, ceBJHColRelativePressure, false, true, true),
                   VD(vdPress.begin(), vdPress.end() - 1), "pressures");
    // On a fixed table the average diameter is the plain midpoint of two entries, even for
    // standard BJH: 271.77 Å for the first row, where the result's own interval reports 164.85 Å.
    const VD vdMid = Column(c, ceBJHColAverageDiameter, false, true, true);
    for (size_t i = 0; i + 1 < m; ++i)
        EXPECT_EQ(vdMid[i], (vdBounds[i] + vdBounds[i + 1]) / 2);
    // Without the flag, the result's own intervals.
    EXPECT_EQ(Column(c, ceBJHColIncrementalPoreVolume, false, true, false), vdVol);

    // A table across the result: the first incremental row holds the whole cumulative volume down
    // to F[1], and the rows add up to the cumulative volume down to the last entry.
    sIn.vdFixedPore = {1000, 100, 50, 30, 10};
    // The calculation is built anew, since the table is part of the input. It changes how the
    // columns are read and leaves the result's own intervals as they were.
    const CCalcBJH cTable(sIn);
    const VD vdInc = Column(cTable, ceBJHColIncrementalPoreVolume, false, true, true);
    const VD vdCuml = Column(cTable, ceBJHColCumulativePoreVolume, false, true, true);
    ASSERT_EQ(vdInc.size(), 4u);
    ASSERT_EQ(vdCuml.size(), 4u);
    EXPECT_EQ(vdInc[0], vdCuml[0]);
    EXPECT_GT(vdCuml[0], vdVol[0]) << "100 Å lies below the first lower boundary";
    // 100 Å also lies above the second lower boundary, 70.65 Å, so only part of the second
    // interval is counted: the value falls between 0.0427 and 0.1409.
    EXPECT_LT(vdCuml[0], vdVol[0] + vdVol[1]);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_DOUBLE_EQ(vdInc[i], vdCuml[i] - vdCuml[i - 1]);
    EXPECT_DOUBLE_EQ(vdCuml[3], cTable.GetTotalPoreVolume()) << "10 Å lies below every boundary";

    // Fewer than two diameters: only the table itself.
    sIn.vdFixedPore = {50};
    const CCalcBJH cOne(sIn);
    // Stops short of ceBJHColDiameterInterval, the one column that a single diameter can still
    // fill.
    for (int iCol = ceBJHColAverageDiameter; iCol < ceBJHColDiameterInterval; ++iCol)
        EXPECT_TRUE(Column(cOne, static_cast<EBJHColumn>(iCol), false, true, true).empty()) << iCol;
    EXPECT_EQ(Column(cOne, ceBJHColDiameterInterval, false, true, true), (VD{50}));
    EXPECT_EQ(Column(cOne, ceBJHColIncrementalPoreVolume, false, true, false), vdVol);
}

TEST(CalcBJH, Geometry) {
    const CHarkinsThickness cCurve;
    // The isotherm is left empty because these formulas need only the method, the pore fraction
    // and the APF. The object reports no intervals, yet KelvinRad and WgtAvgRelPress still answer
    // from those stored parameters.
    auto Calc = [&](EMethod e, double dPoreFraction, double dAPF) {
        CCalcBJH::SInput s = Input(&cCurve, e, {}, {});
        s.dPoreFraction = dPoreFraction;
        s.dAPF = dAPF;
        return CCalcBJH(s);
    };
    // cDH gets the fraction 0.5 to show that Dollimore-Heal ignores it. A negative APF makes the
    // exponent -2 × APF / D positive: cNeg has 9.53 at D = 2, giving 13766.59, and 19.06 at D = 1,
    // which is capped. cEdge has 11.51292 at D = 1, whose exponential is about 99999.45, so the
    // 99999 expected there is the cap and not the plain exponential.
    const CCalcBJH cStd = Calc(ceStandard, 0, 9.53), cKJS = Calc(ceKrukJaroniec, 0, 9.53),
                   cOpen = Calc(ceStandard, 0.5, 9.53), cDH = Calc(ceDollimoreHeal, 0.5, 9.53),
                   cNeg = Calc(ceStandard, 0, -9.53), cEdge = Calc(ceStandard, 0, -5.75646);
    struct SCase {
        const char *cszName;
        // WgtAvgRelPress undoes KelvinRad for a diameter of twice the radius, so both corrections
        // come back inverted: the fraction 0.5 turns 20 Å into 30, and Kruk-Jaroniec-Sayari first
        // takes 6 Å off, which leaves 20 of 26. A diameter with nothing left gets the highest
        // pressure, 0.9998. The annulus is a film of 2 Å around a core of radius 10: 12² - 10² =
        // 44.
        double dActual, dExpected;
    } const aCases[] = {
        {"Kelvin radius", cStd.KelvinRad(0.5), -9.53 / std::log(0.5)},
        {"Kelvin radius, pores open at both ends", cOpen.KelvinRad(0.5), -9.53 / std::log(0.5) / 1.5},
        {"Kelvin radius, Kruk-Jaroniec-Sayari", cKJS.KelvinRad(0.5), -9.53 / std::log(0.5) + 3},
        {"Kelvin radius, Dollimore-Heal", cDH.KelvinRad(0.5), -9.53 / std::log(0.5)},
        {"Kelvin radius at 0", cKJS.KelvinRad(0), 0},
        {"Kelvin radius below 1e-30", cKJS.KelvinRad(9e-31), 0},
        // /usr/bin/python3: math.exp(-2 * 9.53 / 20), math.exp(-2 * 9.53 / 30), math.exp(9.53).
        {"emptying pressure", cStd.WgtAvgRelPress(20), 0.3855825389797131},
        {"emptying pressure, pores open at both ends", cOpen.WgtAvgRelPress(20), 0.5297588725923855},
        {"emptying pressure, Kruk-Jaroniec-Sayari", cKJS.WgtAvgRelPress(26), 0.3855825389797131},
        {"emptying pressure, Dollimore-Heal", cDH.WgtAvgRelPress(20), 0.3855825389797131},
        {"emptying pressure of a diameter 0", cStd.WgtAvgRelPress(0), 0.9998},
        {"emptying pressure below 1e-30", cStd.WgtAvgRelPress(9e-31), 0.9998},
        {"emptying pressure of a negative diameter", cStd.WgtAvgRelPress(-1), 0.9998},
        {"emptying pressure, 6 Å shifted to 0", cKJS.WgtAvgRelPress(6), 0.9998},
        {"emptying pressure, shifted below 0", cKJS.WgtAvgRelPress(5), 0.9998},
        {"exponent at the limit", cEdge.WgtAvgRelPress(1), 99999.0},
        {"exponent above the limit", cNeg.WgtAvgRelPress(1), 99999.0},
        {"exponent below the limit", cNeg.WgtAvgRelPress(2), 13766.591084005511},
        {"core diameter of equal radii", CCalcBJH::WgtAvgCapDiam(7, 7), 14},
        {"core diameter of radii 3 and 5", CCalcBJH::WgtAvgCapDiam(3, 5), 2.0 * 3 * 5 * 8 / 34},
        {"core diameter of radii about 0", CCalcBJH::WgtAvgCapDiam(1e-16, 1e-16), 0},
        // π taken as 3.14159265.
        {"core cross-section", CCalcBJH::XSectAreaCapl(20), 3.14159265 * 100 * 1e-16},
        {"annulus cross-section", CCalcBJH::XSectAreaAnnl(20, 2), 3.14159265 * 44 * 1e-16},
        {"pore volume", CCalcBJH::IncrPoreVol(1e10, 20), 3.14159265 * 100 * 1e-6},
        {"pore area", CCalcBJH::IncrSurfArea(1e10, 20), 3.14159265 * 0.2},
        // By hand (/usr/bin/python3): 2 (9.53 / ln 2 + (13.99 / (0.034 - log10 0.5))^0.5).
        {"single-point pore width at 0.5", CCalcBJH::GetSinglePointPoreWidth(0.5, 9.53, cCurve),
         40.42176919657363},
        {"single-point pore width at 0.2", CCalcBJH::GetSinglePointPoreWidth(0.2, 9.53, cCurve),
         20.580316133392426},
    };
    // The tolerance is relative, so the cases that expect 0 have to return exactly 0.
    for (const SCase &s : aCases)
        EXPECT_NEAR(s.dActual, s.dExpected, 1e-14 * std::fabs(s.dExpected)) << s.cszName;
    // Pins the shortened π. It differs from M_PI by about one part in 1e9, far more than the
    // tolerance above, so using M_PI in the calculation would fail this test and shift the
    // reference volumes and areas.
    EXPECT_NE(CCalcBJH::XSectAreaCapl(20), M_PI * 100 * 1e-16);
}

TEST(CalcBJH, Refusals) {
    const CHarkinsThickness cCurve;
    CHarkinsThickness cNaNCurve; // a negative base under the square root at every pressure
    // With this value -20 - log10 P is at most -10 over the clamped pressures, the lowest being
    // 1e-10, so no point gets a real thickness.
    cNaNCurve.GetDenominator() = -20;
    const CUserDefinedThickness cNewTable; // one row: cannot answer
    const VD vdP = cvdSixP, vdQ = cvdSixQ;
    // One point more than the limit. All values are equal, so when the case below cuts them down
    // to exactly the limit, the count is accepted and the refusal comes from the later test for
    // falling points.
    const VD vdLong(CCalcBJH::cuiMaxPoints + 1, 0.5), vdLongQ(CCalcBJH::cuiMaxPoints + 1, 1);
    struct SCase {
        const char *cszName;
        // Applied to an input that is otherwise good, so the code can be put down to the edit
        // alone. Edits with two faults fix the order of the checks: the curve first, then the APF,
        // the DCF, and the vectors last.
        std::function<void(CCalcBJH::SInput &)> fnEdit;
        CCalcBJH::EResult eResult;
    } const aCases[] = {
        {"no thickness curve", [](CCalcBJH::SInput &s) { s.pEq = nullptr; }, CCalcBJH::ceNoThicknessFunction},
        {"a curve that cannot answer", [&](CCalcBJH::SInput &s) { s.pEq = &cNewTable; },
         CCalcBJH::ceNoThicknessFunction},
        {"no curve and no APF",
         [](CCalcBJH::SInput &s) {
             s.pEq = nullptr;
             s.dAPF = 0;
         },
         CCalcBJH::ceNoThicknessFunction},
        {"APF 0", [](CCalcBJH::SInput &s) { s.dAPF = 0; }, CCalcBJH::ceNoAPF},
        {"APF negative", [](CCalcBJH::SInput &s) { s.dAPF = -9.53; }, CCalcBJH::ceNoAPF},
        {"APF NaN", [](CCalcBJH::SInput &s) { s.dAPF = cdNaN; }, CCalcBJH::ceNoAPF},
        {"APF infinite", [](CCalcBJH::SInput &s) { s.dAPF = cdInf; }, CCalcBJH::ceNoAPF},
        {"no APF and no DCF",
         [](CCalcBJH::SInput &s) {
             s.dAPF = 0;
             s.dDCF = 0;
         },
         CCalcBJH::ceNoAPF},
        {"DCF 0", [](CCalcBJH::SInput &s) { s.dDCF = 0; }, CCalcBJH::ceNoDCF},
        {"DCF NaN", [](CCalcBJH::SInput &s) { s.dDCF = cdNaN; }, CCalcBJH::ceNoDCF},
        {"no DCF and unequal vectors",
         [](CCalcBJH::SInput &s) {
             // A DCF of -1 and a missing quantity are both grounds for refusal; the DCF is the one
             // to be reported.
             s.dDCF = -1;
             s.vdQuantAds.pop_back();
         },
         CCalcBJH::ceNoDCF},
        {"quantities fewer than pressures", [](CCalcBJH::SInput &s) { s.vdQuantAds.pop_back(); },
         CCalcBJH::ceErrBadInput},
        {"pressures fewer than quantities", [](CCalcBJH::SInput &s) { s.vdPress.pop_back(); },
         CCalcBJH::ceErrBadInput},
        {"pore fraction -1", [](CCalcBJH::SInput &s) { s.dPoreFraction = -1; }, CCalcBJH::ceErrBadInput},
        {"pore fraction -2", [](CCalcBJH::SInput &s) { s.dPoreFraction = -2; }, CCalcBJH::ceErrBadInput},
        {"pore fraction NaN", [](CCalcBJH::SInput &s) { s.dPoreFraction = cdNaN; }, CCalcBJH::ceErrBadInput},
        {"pore fraction -1 with Dollimore-Heal, which has no use for it",
         [](CCalcBJH::SInput &s) {
             // At -1 the divisor 1 + fraction of the Kelvin radius is 0, and below that the radius
             // changes sign. Dollimore-Heal does not divide by it, so the same value must not be
             // refused there.
             s.dPoreFraction = -1;
             s.fIsBJH = false;
         },
         CCalcBJH::ceSuccess},
        {"pore fraction -0.5", [](CCalcBJH::SInput &s) { s.dPoreFraction = -0.5; }, CCalcBJH::ceSuccess},
        {"more points than the counts take",
         [&](CCalcBJH::SInput &s) {
             s.vdPress = vdLong;
             s.vdQuantAds = vdLongQ;
         },
         CCalcBJH::ceErrBadInput},
        {"as many points as the counts take",
         [&](CCalcBJH::SInput &s) {
             s.vdPress.assign(vdLong.begin() + 1, vdLong.end());
             s.vdQuantAds.assign(vdLongQ.begin() + 1, vdLongQ.end());
         },
         CCalcBJH::ceErrFewerThanTwoPointsMeetCriterion},
        {"one point",
         [](CCalcBJH::SInput &s) {
             s.vdPress = {0.5};
             s.vdQuantAds = {3};
         },
         CCalcBJH::ceErrFewerThanTwoPoints},
        {"no point",
         [](CCalcBJH::SInput &s) {
             s.vdPress = {};
             s.vdQuantAds = {};
         },
         CCalcBJH::ceErrFewerThanTwoPoints},
        {"no point falls", [](CCalcBJH::SInput &s) { s.vdQuantAds = {300, 310, 320, 330, 340, 350}; },
         CCalcBJH::ceErrFewerThanTwoPointsMeetCriterion},
        {"a thickness that is not a number", [&](CCalcBJH::SInput &s) { s.pEq = &cNaNCurve; },
         CCalcBJH::ceErrBadInput},
    };
    for (const SCase &s : aCases) {
        SCOPED_TRACE(s.cszName);
        CCalcBJH::SInput sIn = Input(&cCurve, ceStandard, vdP, vdQ);
        s.fnEdit(sIn);
        const CCalcBJH c(sIn);
        ASSERT_EQ(c.ErrorCode(), s.eResult);
        if (s.eResult == CCalcBJH::ceSuccess)
            EXPECT_TRUE(ColumnsFinite(c));
        else
            ExpectNothingReported(c);
    }

    const CCalcBJH cDefault;
    // A default object has a code of its own, so that it can be told from a calculation that ran
    // and was refused.
    EXPECT_EQ(cDefault.ErrorCode(), CCalcBJH::ceUninitialized);
    EXPECT_TRUE(cDefault.IsBJH() && cDefault.IsAdsorption());
    EXPECT_FALSE(cDefault.UseKJCorrection());
    EXPECT_EQ(cDefault.GetCorrection(), CCalcBJH::ceStandardBJH);
    // The parameters start at 1 and not at 0. That makes none of them usable by itself, as there
    // is no thickness curve and nothing is reported.
    for (double d : {cDefault.GetAPF(), cDefault.GetDCF(), cDefault.GetPoreFraction(),
                     cDefault.GetMaxPoreDiameter(), cDefault.GetMinPoreDiameter()})
        EXPECT_EQ(d, 1);
    EXPECT_EQ(cDefault.GetThicknessFunction(), nullptr);
    ExpectNothingReported(cDefault);
}

TEST(CalcBJH, StepsWithoutADivisor) {
    // In each case some step divides without a finite result, or finds no average diameter; its
    // interval gets length 0 and adds nothing, and no infinity or NaN reaches the results.
    const CHarkinsThickness cCurve;
    // Dollimore-Heal from 0.9 to 0.5 with the thickness falling by the mean Kelvin radius there:
    // r̄ + Δt = 0.
    const double dMeanR = (-9.53 / std::log(0.9) + -9.53 / std::log(0.5)) / 2;
    // The film is 0 at 0.9 and dMeanR, about 52.1 Å, at 0.5, so the earlier thickness minus the
    // later one is exactly -r̄ and the sum vanishes. The exact test for 0.9 works because that
    // pressure reaches the curve unchanged.
    const CFunctionThickness cThinning([dMeanR](double p) {
        return p == 0.9 ? 0 : p == 0 ? 0 : dMeanR - (0.5 - p);
    });
    // Harkins and Jura, but NaN strictly between 0.5 and 0.7: the interval from 0.7 to 0.5 has
    // no average diameter.
    const CFunctionThickness cNaNWindow(
        [&cCurve](double p) { return p > 0.5 && p < 0.7 ? cdNaN : cCurve.EvalAt(p); });
    struct SCase {
        const char *cszName;
        EMethod eMethod;
        const CThicknessFunction *pCurve;
        double dAPF;
        // The first point stays whatever its value, so an infinite quantity spoils only the first
        // step. In the last case 1.7e308 - (-1.7e308) exceeds the largest double, about 1.797e308,
        // and becomes infinite; the later differences are finite, but dividing them by a
        // cross-section of some 1e-13 cm² overflows as well.
        VD vdP, vdQ;
        VD vdZeroLength; // 1 where the interval has length 0
    } const aCases[] = {
        {"r̄ + Δt = 0", ceDollimoreHeal, &cThinning, 9.53, {0.9, 0.5, 0.3, 0.2}, {100, 60, 50, 45}, {1, 0, 0}},
        {"core diameter 0", ceStandard, &cCurve, 1e-20, {0.9, 0.7, 0.5, 0.3}, {100, 60, 50, 45}, {1, 1, 1}},
        {"average diameter NaN",
         ceStandard,
         &cNaNWindow,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {100, 60, 50, 45},
         {0, 1, 0}},
        {"average diameter NaN, Faas",
         ceFaas,
         &cNaNWindow,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {100, 60, 50, 45},
         {0, 1, 0}},
        {"an infinite quantity",
         ceStandard,
         &cCurve,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {cdInf, 60, 50, 45},
         {1, 0, 0}},
        {"an infinite quantity, Dollimore-Heal",
         ceDollimoreHeal,
         &cCurve,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {cdInf, 60, 50, 45},
         {1, 0, 0}},
        {"an infinite quantity, Faas",
         ceFaas,
         &cCurve,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {cdInf, 60, 50, 45},
         {1, 0, 0}},
        // The last step, into (0, 0), desorbs -∞: the film thinning that would release it is not
        // finite, and the earlier pores keep their diameters.
        {"falling to minus infinity, Faas",
         ceFaas,
         &cCurve,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {100, 60, 50, -cdInf},
         {0, 0, 1}},
        {"quantities beyond the largest double",
         ceStandard,
         &cCurve,
         9.53,
         {0.9, 0.7, 0.5, 0.3},
         {1.7e308, -1.7e308, -1.75e308, -1.76e308},
         {1, 1, 1}},
    };
    for (const SCase &s : aCases) {
        SCOPED_TRACE(s.cszName);
        CCalcBJH::SInput sIn = Input(s.pCurve, s.eMethod, s.vdP, s.vdQ);
        sIn.dAPF = s.dAPF;
        const CCalcBJH c(sIn);
        // A step that cannot be worked out does not refuse the whole calculation; its interval
        // stays in the list with length 0, which keeps the indices below in line.
        ASSERT_EQ(c.ErrorCode(), CCalcBJH::ceSuccess);
        EXPECT_TRUE(ColumnsFinite(c));
        NV v;
        c.GetPoreLengths(v);
        ASSERT_EQ(v.Dim(), s.vdZeroLength.size());
        for (size_t i = 0; i < v.Dim(); ++i) {
            // Tested both ways: marked intervals must be exactly 0, and the others must not be, so
            // a calculation that gave up after the first bad step would fail.
            EXPECT_EQ(v[i] == 0, s.vdZeroLength[i] == 1) << i << ": " << v[i];
            EXPECT_TRUE(std::isfinite(v[i])) << i;
        }
        c.GetIncrementalVolume(v);
        for (size_t i = 0; i < v.Dim(); ++i)
            if (s.vdZeroLength[i] == 1) {
                EXPECT_EQ(v[i], 0) << i;
            }
    }
}

TEST(CalcBJH, ThicknessTableThatDoesNotCoverTheBranch) {
    // A user table from 0.3 to 0.8 answers -1 at 0.95, 0.85 and 0.25: a film of -1 Å is taken as
    // it comes, and every result stays a number.
    CUserDefinedThickness cTable;
    // The VD temporaries live until the end of this statement, so the pointers from data() hold
    // good throughout the call.
    cTable.SetUserDefinedThicknessCurve(NV(4, VD{0.3, 0.5, 0.7, 0.8}.data()), NV(4, VD{5, 6, 7.5, 9}.data()));
    ASSERT_TRUE(cTable.OK());
    ASSERT_EQ(cTable.EvalAt(0.95), -1);
    for (EMethod e : {ceStandard, ceKrukJaroniec, ceFaas, ceDollimoreHeal}) {
        SCOPED_TRACE(MethodName(e));
        const CCalcBJH c(Input(&cTable, e, cvdSixP, cvdSixQ));
        ASSERT_TRUE(c.OK()) << c.ErrorCode();
        EXPECT_TRUE(ColumnsFinite(c));
        if (e == ceStandard) {
            NV v;
            c.GetPoreDiameters(v);
            // The -1 goes into the boundary like any other thickness: 2 × (185.79 - 1) = 369.59 Å
            // at 0.95. Replacing it with 0 would give 371.59.
            EXPECT_NEAR(v[0], 2 * (-9.53 / std::log(0.95) - 1), 1e-12);
        }
    }
}

TEST(CalcBJH, IntervalCountsBeyondSixteenBits) {
    // 65,536 points that all fall: 65,535 intervals, the most the counts hold. The isotherm is a
    // straight line in ln P, so every step is alike; the work is quadratic in the intervals, so
    // only Dollimore-Heal, which sums as it goes, runs it here.
    const size_t n = CCalcBJH::cuiMaxPoints;
    VD vdP(n), vdQ(n);
    for (size_t i = 0; i < n; ++i) {
        // P runs from about 0.951 down to about 0.0174, inside the clamp limits, so no two points
        // are merged into equal pressures and every one is kept.
        vdP[i] = std::exp(-0.05 - 4.0 * static_cast<double>(i) / n);
        // Falls by about 0.0046 a point and ends just above 100. A last quantity above 0 matters,
        // as only then is (0, 0) appended.
        vdQ[i] = 400 - 300.0 * static_cast<double>(i) / n;
    }
    const CHarkinsThickness cCurve;
    const CCalcBJH c(Input(&cCurve, ceDollimoreHeal, vdP, vdQ));
    ASSERT_EQ(c.ErrorCode(), CCalcBJH::ceSuccess);
    EXPECT_EQ(c.GetNumReportedIntervals(), 65535);
    NV v;
    c.GetPoreDiameters(v);
    // One boundary more than there are intervals. 65,536 no longer fits in sixteen bits, where it
    // would wrap to 0, so this size has to be counted in a wider type.
    EXPECT_EQ(v.Dim(), 65536u);
    EXPECT_TRUE(std::isfinite(c.GetTotalPoreVolume()));
}
