// The BET report items: validation blocks at each threshold, the summary and point table as shown,
// the isotherm and transform plots with their curves, colours, overlay lines and axes, and the
// refilling of a transform curve.
#include "reportitems.h"
#include "sorption/betreport.h"
#include "sorption/unitscontextgaslib.h"
#include "sorptiontest.h"

#include "report/rsgraphcurvetypes.h"
#include "report/rsoptionstable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace NReportItems;

namespace {

using VD = std::vector<double>;
using VF = std::vector<short>;
using C = CReportDataItemBase;

class BETReport : public SorptionTest {};

// 6 is 2 + 4, so the two flags differ in the bit 4 alone, the one that puts a point into the fit
// range.
constexpr short cfFit = 6;   // takes part, in the fit range
constexpr short cfOther = 2; // takes part, outside the fit range

// The palette's first two colours (31, 119, 180) and (255, 127, 14) as 0x00BBGGRR, and each faded
// by hand: every component moved toward the grey mean (110 and 132) by the factor, rounded half
// away from zero.
constexpr COLORREF culBlue = 0x00B4771F;
// The mean is (31 + 119 + 180) / 3 = 110, and halfway to it 31 becomes 70.5, rounded to 71.
constexpr COLORREF culBlueHalf = 0x00917347;  // (71, 115, 145)
// The factor is the share of the distance from the grey that is kept, not the share given up: 110
// + 0.4 (31 - 110) = 78.4, rounded to 78.
constexpr COLORREF culBlueFaded = 0x008A724E; // 0.4: (78, 114, 138)
constexpr COLORREF culOrange = 0x000E7FFF;
constexpr COLORREF culOrangeHalf = 0x004982C2;  // (194, 130, 73)
// 132 + 0.4 (255 - 132) = 181.2 gives the red 181; the blue 14 rises to 84.8, so 85.
constexpr COLORREF culOrangeFaded = 0x005582B5; // 0.4: (181, 130, 85)

// The three lists run in parallel, one entry a point. The cross-section of 0.162 nm² enters the
// surface area alone and leaves slope, intercept, C and Qm as they are.
CCalcBET::SInput Input(const VD &vdPress, const VD &vdVols, const VF &vfFlags) {
    CCalcBET::SInput c;
    c.vdPress = vdPress;
    c.vdVolAds = vdVols;
    c.vfBETPointType = vfFlags;
    c.dCSA = 0.162;
    return c;
}

// Fit-range points whose BET transform is a + b P, plus vdOff at each point (none when empty).
std::shared_ptr<CCalcBET> OnLine(double a, double b, const VD &vdPress, const VD &vdOff = {}) {
    // Solves the transform y = P / ((1 - P) Q) for Q, so that the fit gets back the chosen line.
    // For y = 0.0005 + 0.05 P at P = 0.1, y is 0.0055 and Q = 0.1 / (0.9 · 0.0055) = 20.2020. P
    // must not be 1 and y must not be 0, and vdOff, when not empty, needs a value for each
    // pressure.
    VD vdVols;
    for (size_t i = 0; i < vdPress.size(); ++i) {
        const double P = vdPress[i];
        vdVols.push_back(P / ((1 - P) * (a + b * P + (vdOff.empty() ? 0 : vdOff[i]))));
    }
    return std::make_shared<CCalcBET>(Input(vdPress, vdVols, VF(vdPress.size(), cfFit)));
}

// The transform y = 0.0005 + 0.05 P at 0.1, 0.2 and 0.3: C 101, area 86.18966832 m²/g.
std::shared_ptr<CCalcBET> Example() { return OnLine(0.0005, 0.05, {0.1, 0.2, 0.3}); }

// The example's line at 0.1, 0.2, 0.3 moved off by e (1, -2, 1), which leaves slope and intercept
// and gives the correlation r = b sqrt(Sxx) / sqrt(b² Sxx + 6 e²), Sxx = 0.02.
std::shared_ptr<CCalcBET> WithCorrelation(double r) {
    // The offsets e, -2e, e add up to 0, and so do their products with 0.1, 0.2, 0.3, which is why
    // the fitted line does not move. Their squares add up to 6 e², and solving r for e gives this
    // expression. For r = 0.9975, e is about 0.0002045, small against the lowest transform value
    // 0.0055, so the quantities stay positive. r must lie above 0 and not exceed 1.
    const double e = 0.05 * std::sqrt(0.02) * std::sqrt(1 / (r * r) - 1) / std::sqrt(6.0);
    return OnLine(0.0005, 0.05, {0.1, 0.2, 0.3}, {e, -2 * e, e});
}

// A block is three rows: the label with the first text, a one-space label with the second text,
// and a separating row of two spaces in both columns. A passed check has an empty second text.
VRows Passed(const char *cszLabel) { return {{cszLabel, "Passed"}, {" ", ""}, {"  ", "  "}}; }

// The fields are linear, automatic minimum, automatic maximum, minimum, maximum and inverted.
const CRSGraphAxisData::SSetup csAuto = {true, true, true, 0, 1, false};
// Differs from csAuto in every field, so an axis that got the other axis's setup, or lost one
// field of its own, fails SameSetup.
const CRSGraphAxisData::SSetup csFixed = {false, false, false, 0.01, 0.5, true};

// The scale limits are compared exactly, since an axis is expected to hand back the very numbers
// it was given, with no arithmetic in between.
bool SameSetup(const CRSGraphAxisData &cAxis, const CRSGraphAxisData::SSetup &s) {
    return cAxis.IsLinear() == s.fIsLinear && cAxis.IsMinAutoscale() == s.fMinAuto &&
           cAxis.IsMaxAutoscale() == s.fMaxAuto && cAxis.IsScaleInverted() == s.fScaleInverted &&
           cAxis.GetMinScale() == s.dMinValue && cAxis.GetMaxScale() == s.dMaxValue;
}

// Stops at the shorter list. A difference in length between the two lists therefore goes
// unreported here and shows up only if the number of drawn points differs from the shorter one.
VPoints Pairs(const CNumVector<double> &vdX, const CNumVector<double> &vdY) {
    VPoints v;
    for (size_t i = 0; i < std::min(vdX.size(), vdY.size()); ++i)
        v.emplace_back(vdX[i], vdY[i]);
    return v;
}

} // namespace

// Each check just inside and just outside its threshold: the verdict with and without a table,
// and the block it adds.
TEST_F(BETReport, Validation) {
    using FnCheck = bool (*)(const CCalcBET &, CReportOptionsTable *);
    // Lies within the recommended 0.05 to 0.30.
    const VD vdRange = {0.1, 0.2, 0.3};
    // The lines are chosen through C = 1 + b / a and Qm = 1 / (a + b). a = 0.01 with b = -0.02
    // gives C = -1 and Qm = -100, so one line serves both the low C and the negative area. b =
    // 0.039899 over a = 0.0001 gives C = 399.99, and b = 0.040001 gives 401.01, on either side of
    // the limit of 400. Both ends of the pressure range, 0.05 and 0.30, still pass.
    struct SCase {
        const char *cszName;
        std::shared_ptr<CCalcBET> pCalc;
        FnCheck fnCheck;
        // For Validate, which runs the four checks, one warning is enough to make this true: with
        // a lowest pressure of 0.049 three blocks say "Passed" and the result is still a warning.
        bool fWarns;
        // Empty when the check adds no block at all, as the pressure check does without a
        // fit-range point; that counts as no warning.
        VRows vRows;
    } acCases[] = {
        {"C = -1",
         OnLine(0.01, -0.02, vdRange),
         NBET::ValidateC,
         true,
         {{"C value:", "C value is low.  Select a new range, removing"},
          {" ", "some of the higher pressure points."},
          {"  ", "  "}}},
        {"C below 400", OnLine(0.0001, 0.039899, vdRange), NBET::ValidateC, false, Passed("C value:")},
        {"C above 400",
         OnLine(0.0001, 0.040001, vdRange),
         NBET::ValidateC,
         true,
         {{"C value:", "BET may not apply for C values > 400."}, {" ", ""}, {"  ", "  "}}},
        {"correlation just at 0.9975", WithCorrelation(0.9975 + 1e-7), NBET::ValidateCoeff, false,
         Passed("Correlation coefficient:")},
        {"correlation below 0.9975",
         WithCorrelation(0.9975 - 1e-7),
         NBET::ValidateCoeff,
         true,
         {{"Correlation coefficient:", "Review the BET plot and see if the correct"},
          {" ", "range has been selected for calculating surface area."},
          {"  ", "  "}}},
        {"positive area", Example(), NBET::ValidateArea, false, Passed("Surface area:")},
        {"negative area",
         OnLine(0.01, -0.02, vdRange),
         NBET::ValidateArea,
         true,
         {{"Surface area:", "Review the isotherm.  Negative surface area"},
          {" ", "is the result of an inaccurate isotherm."},
          {"  ", "  "}}},
        {"range 0.05 to 0.30", OnLine(0.0005, 0.05, {0.05, 0.1, 0.30}), NBET::ValidatePointRange, false,
         Passed("Pressure range:")},
        {"range from 0.049",
         OnLine(0.0005, 0.05, {0.049, 0.1, 0.30}),
         NBET::ValidatePointRange,
         true,
         {{"Pressure range:", "The selected BET relative pressure range is outside the"},
          {" ", "recommended values of 0.05 to 0.30."},
          {"  ", "  "}}},
        {"range to 0.301",
         OnLine(0.0005, 0.05, {0.05, 0.1, 0.301}),
         NBET::ValidatePointRange,
         true,
         {{"Pressure range:", "The selected BET relative pressure range is outside the"},
          {" ", "recommended values of 0.05 to 0.30."},
          {"  ", "  "}}},
        {"empty fit range",
         std::make_shared<CCalcBET>(Input({0.01, 0.5}, {1, 2}, {cfOther, cfOther})),
         NBET::ValidatePointRange,
         false,
         {}},
        {"all four pass",
         Example(),
         NBET::Validate,
         false,
         {{"C value:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Correlation coefficient:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Surface area:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Pressure range:", "Passed"},
          {" ", ""},
          {"  ", "  "}}},
        {"one of four warns",
         OnLine(0.0005, 0.05, {0.049, 0.1, 0.3}),
         NBET::Validate,
         true,
         {{"C value:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Correlation coefficient:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Surface area:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Pressure range:", "The selected BET relative pressure range is outside the"},
          {" ", "recommended values of 0.05 to 0.30."},
          {"  ", "  "}}},
    };
    // The constructed correlations are what they should be.
    ASSERT_NEAR(WithCorrelation(0.9975 + 1e-7)->GetCorrCoef(), 0.9975 + 1e-7, 1e-10);
    // The tolerance is a thousandth of the 1e-7 by which the two cases miss the threshold, so each
    // is certain to lie on its own side of 0.9975.
    ASSERT_NEAR(WithCorrelation(0.9975 - 1e-7)->GetCorrCoef(), 0.9975 - 1e-7, 1e-10);
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pPage = std::make_shared<CReportPageData>("BET");
        // The table receives a bare pointer to the page, so the page is declared first and
        // outlives it. A new pair for each case keeps the rows of one check out of the next
        // comparison.
        CReportOptionsTable cTable(pPage.get(), CStr("Validation"), 75, 775);
        EXPECT_EQ(c.fnCheck(*c.pCalc, &cTable), c.fWarns);
        EXPECT_EQ(Rows(cTable.GetItem()), c.vRows);
        // A null table is allowed: the verdict must not depend on whether the rows are written.
        EXPECT_EQ(c.fnCheck(*c.pCalc, nullptr), c.fWarns);
    }
}

// Compares the whole table for a good result and for two results that cannot be fitted, then the
// placement of the item on its page. The texts hold rounded values, so area and C are also checked
// as numbers at the end.
TEST_F(BETReport, Summary) {
    // The warning replaces all the other rows. It also appears for three points of equal pressure:
    // they have no spread in P, so no slope can be found, however many points are selected.
    const VRows cvTooFew = {{"Warning:", "At least two points must be selected for this calculation."}};
    struct SCase {
        const char *cszName;
        // The example's numbers follow from its line: C = 1 + 0.05 / 0.0005 = 101, Qm = 1 /
        // (0.0005 + 0.05) = 19.8020, and the area is Qm · 0.162 · 6.02214129e23 / (22414 · 1e18) =
        // 86.1897. Its points lie exactly on the line, so the errors print as zero and the
        // correlation as 1.
        std::shared_ptr<CCalcBET> pCalc;
        VRows vRows;
    } acCases[] = {
        {"example",
         Example(),
         {{"BET surface area:", "86.1897 \u00B1 0.0000 m\u00B2/g"},
          {"Slope:", "0.050000 \u00B1 0.000000 g/cm\u00B3 STP"},
          {"Y-intercept:", "0.000500 \u00B1 0.000000 g/cm\u00B3 STP"},
          {"C:", "101.000000 "},
          {"Qm:", "19.8020 cm\u00B3/g STP"},
          {"Correlation coefficient:", "1.0000000 "},
          {"Molecular cross-sectional area:", "0.1620 nm\u00B2"}}},
        {"one fit-range point", OnLine(0.0005, 0.05, {0.1}), cvTooFew},
        {"equal pressures", std::make_shared<CCalcBET>(Input({0.2, 0.2, 0.2}, {10, 11, 12}, VF(3, cfFit))),
         cvTooFew},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportPageData cPage("BET");
        // An item already on the page shows that the table is added after it and is placed
        // relative to it, with a spacing of 12.
        C *pAbove = cPage.AddTextData();
        C *pItem = NBET::AddSummaryTable(*c.pCalc, &cPage, pAbove);
        ASSERT_EQ(Items(cPage), (std::vector<C *>{pAbove, pItem}));
        const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
        ASSERT_TRUE(pTable);
        EXPECT_EQ(std::string(pTable->GetTitle()), "BET Report");
        EXPECT_TRUE(pTable->IsTitleVisible());
        EXPECT_EQ(pItem->Left(), 75);
        EXPECT_EQ(pItem->Right(), 775);
        EXPECT_EQ(pItem->GetTopItem(), pAbove);
        EXPECT_EQ(pItem->GetTopItemSpacing(), 12);
        EXPECT_EQ(Rows(pItem), c.vRows);
    }
    // The exact values behind the texts.
    EXPECT_NEAR(Example()->GetSurfaceArea(), 86.18966832, 1e-8);
    EXPECT_NEAR(Example()->GetC(), 101, 1e-9);
}

// Only the fit-range points, each column in its quantity's format; the transform's title follows
// the relative-pressure symbol chosen when it is shown.
TEST_F(BETReport, PointTable) {
    // The first and last points take part but are outside the fit range, so three of the five
    // points become rows.
    const auto pCalc = std::make_shared<CCalcBET>(Input(
        {0.01, 0.1, 0.2, 0.3, 0.6}, {5, 20.5, 24.25, 27.125, 40}, {cfOther, cfFit, cfFit, cfFit, cfOther}));
    CReportPageData cPage("BET");
    // With no item above it, the table must report an absolute layout, which is checked below.
    C *pItem = NBET::AddTabularData(*pCalc, &cPage, nullptr);
    ASSERT_EQ(Items(cPage), std::vector<C *>{pItem});
    const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
    ASSERT_TRUE(pTable);
    EXPECT_EQ(std::string(pTable->GetTitle()), "");
    EXPECT_TRUE(pTable->IsHeaderVisible());
    EXPECT_TRUE(pItem->IsLayoutAbsolute());
    EXPECT_EQ(pItem->Left(), 75);
    EXPECT_EQ(pItem->Right(), 775);
    ASSERT_EQ(pTable->GetColumnCount(), 3u);
    const size_t auiWidths[] = {90, 80, 100};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pTable->GetIndexedColumnInfo(i)->GetColumnWidth(), auiWidths[i]) << i;
        EXPECT_TRUE(pTable->GetIndexedColumnInfo(i)->IsAlignRight()) << i;
    }
    // Transforms P / ((1 - P) Q): 0.005420054..., 0.010309278..., 0.015800...
    EXPECT_EQ(Rows(pItem), (VRows{{"0.100000000", "20.5000", "0.005420"},
                                  {"0.200000000", "24.2500", "0.010309"},
                                  {"0.300000000", "27.1250", "0.015800"}}));
    EXPECT_EQ(Headers(pItem),
              (std::vector<std::string>{"Relative Pressure", "Quantity Adsorbed", "1/[Q(p\u00B0/p - 1)]"}));
    // The choice is changed after the table was built, and the same item is read again. The title
    // must therefore be resolved when it is shown; a text fixed at building time would keep the
    // old symbol.
    UnitSelGasPressureSym()->SetCurrentChoice(ceOrvUnitGasPressSym_orv);
    EXPECT_EQ(Headers(pItem).back(), "1/[Q(Po/P - 1)]");
}

// The measured isotherm stops at its first falling point or at P >= 1, and only a result in a good
// state is drawn; its fitted isotherm has the same pressures.
TEST_F(BETReport, IsothermCurve) {
    const VD vdFit = {0.1, 0.2, 0.3};
    // The quantity on the example's line. It divides by 1 - P and so has no value at P = 1.
    auto Q = [](double P) { return P / ((1 - P) * (0.0005 + 0.05 * P)); };
    struct SCase {
        const char *cszName;
        VD vdPress;
        // The number of leading points expected on the curve. The first stop is final: after 0.99
        // the fall to 0.8 ends the curve at five points, and after 1.0 the later 0.5 and 0.9 are
        // not picked up, which leaves three. Two equal pressures of 0.3 do not count as a fall.
        size_t uiDrawn;
    } acCases[] = {
        {"rising to 0.99, then falling", {0.1, 0.2, 0.3, 0.6, 0.99, 0.8, 0.5}, 5},
        {"equal neighbours still rise", {0.1, 0.2, 0.3, 0.3, 0.7}, 5},
        {"stops at 1.0", {0.1, 0.2, 0.3, 1.0, 0.5, 0.9}, 3},
        {"stops above 1", {0.1, 0.2, 0.3, 1.2}, 3},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        VD vdVols;
        // From P = 1 on, a fixed 500 takes the place of Q. Those points must not be drawn, so a
        // 500 on the curve would show that the stop came too late.
        for (double P : c.vdPress)
            vdVols.push_back(P < 1 ? Q(P) : 500);
        // Points beyond the third get the flag 0, yet those before the stop are expected on the
        // curve: the isotherm does not choose by flag. The fill needs at least three points in
        // each case.
        VF vfFlags(c.vdPress.size(), 0);
        std::fill(vfFlags.begin(), vfFlags.begin() + 3, cfFit);
        const CCalcBET cCalc(Input(c.vdPress, vdVols, vfFlags));
        ASSERT_TRUE(cCalc.DataOK());
        CReportGraphData cGraph;
        // The 1 after the graph is the overlay number, which gives the orange of the second
        // palette entry; the last two numbers are the ids of the horizontal and the vertical axis.
        CRSGraphCurveData *pCurve = NBET::BuildCurveIso(cCalc, "Sample A", cGraph, 1, 1, 2);
        ASSERT_EQ(cGraph.GetNumCurves(), 1);
        EXPECT_EQ(cGraph.GetCurve(0), pCurve);
        EXPECT_EQ(cGraph.GetLegend().GetType(), CRSGraphLegendData::ceAboveHorz);
        EXPECT_EQ(std::string(pCurve->GetTitleText()), "Sample A");
        EXPECT_EQ(pCurve->GetHorzAxisID(), 1);
        EXPECT_EQ(pCurve->GetVertAxisID(), 2);
        EXPECT_EQ(pCurve->GetType(), NRSGraphCurveData::cePoints);
        EXPECT_EQ(pCurve->GetPenStyle(), 0);
        EXPECT_TRUE(pCurve->IsShown());
        // The curve must be an unbroken run from the first point, so the expected values are a
        // prefix of the input. The cast gives the iterator a signed offset.
        const VD vdDrawn(c.vdPress.begin(), c.vdPress.begin() + static_cast<long>(c.uiDrawn));
        EXPECT_EQ(Points(*pCurve),
                  Pairs(vdDrawn, VD(vdVols.begin(), vdVols.begin() + static_cast<long>(c.uiDrawn))));

        // The fitted isotherm hangs below the measured curve as its one sub-curve. It is drawn as
        // a spline in the curve's colour moved halfway to grey.
        const CRSGraphCurveData *pModel = pCurve->GetSubCurve();
        ASSERT_TRUE(pModel);
        EXPECT_FALSE(pModel->GetSubCurve());
        EXPECT_EQ(std::string(pModel->GetTitleText()), "BET Equation");
        EXPECT_EQ(pModel->GetType(), NRSGraphCurveData::ceCurve);
        EXPECT_EQ(pModel->GetInterp(), NRSGraphCurveData::ceAkimaSpline);
        EXPECT_EQ(pModel->GetPenColor(), culOrangeHalf);
        EXPECT_EQ(pModel->GetPenStyle(), 0);
        EXPECT_TRUE(pModel->IsShown());
        // Holds a value for each drawn point, including those outside the fit range, so the model
        // is cut at the same place as the measured points.
        const CNumVector<double> &vdModel = cCalc.GetVectorModel();
        EXPECT_EQ(Points(*pModel),
                  Pairs(vdDrawn, VD(vdModel.begin(), vdModel.begin() + static_cast<long>(c.uiDrawn))));
        // The fitted isotherm goes through the points on the line.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(vdModel[i], vdVols[i], 1e-9 * vdVols[i]) << i;
    }

    SCOPED_TRACE("a result that failed draws nothing");
    // One fit-range point is too few for a line, so the result is not in a good state although it
    // holds two valid points.
    const CCalcBET cFailed(Input({0.1, 0.2}, {20, 24}, {cfFit, cfOther}));
    ASSERT_FALSE(cFailed.DataOK());
    CReportGraphData cGraph;
    CRSGraphCurveData *pCurve = NBET::BuildCurveIso(cFailed, "Failed", cGraph, 0, 1, 2);
    // The curve and its sub-curve are still created, with the colours of overlay 0, and just stay
    // without points. Code that reaches for the sub-curve finds one in either case.
    EXPECT_TRUE(pCurve->IsDataSetEmpty(true));
    ASSERT_TRUE(pCurve->GetSubCurve());
    EXPECT_EQ(pCurve->GetSubCurve()->GetPenColor(), culBlueHalf);
}

// The graph, its axes and minimum separation, and the curves of one or more results.
TEST_F(BETReport, IsothermPlot) {
    // The quantities go up and then below zero, so the spread used for the axis has to come from
    // the real minimum and maximum; last minus first would give -15 instead of 35.
    const auto pFirst = std::make_shared<CCalcBET>(Input({0.1, 0.2, 0.3}, {10, 30, -5}, VF(3, cfFit)));
    const auto pSecond = Example();
    CReportPageData cPage("BET");
    C *pAbove = cPage.AddTextData();
    // The horizontal and vertical setups differ, which shows whether each one reaches its own
    // axis.
    CReportGraphData *pGraph =
        NBET::PlotReportIso({pFirst, pSecond}, {"First", "Second"}, &cPage, csFixed, csAuto, true, pAbove);
    ASSERT_TRUE(pGraph);
    EXPECT_EQ(Items(cPage), (std::vector<C *>{pAbove, pGraph}));
    EXPECT_EQ(pGraph->GetTopItem(), pAbove);
    EXPECT_EQ(pGraph->Left(), 75);
    EXPECT_EQ(pGraph->Right(), 775);
    EXPECT_EQ(std::string(pGraph->GetTitleData().GetTextData()), "BET Isotherm Plot");
    EXPECT_EQ(pGraph->GetUnitsContext(), UnitsContextGasLib());

    const CRSGraphAxisData *pX = pGraph->GetAxis(1), *pY = pGraph->GetAxis(2);
    // The axes are looked up by the ids 1 and 2 and used through these pointers from here on.
    ASSERT_TRUE(pX && pY);
    EXPECT_EQ(pGraph->GetAxes().size(), 2u);
    EXPECT_EQ(pX->GetType(), CRSGraphAxisData::ceBottom);
    EXPECT_EQ(std::string(pX->GetTitleText(true)), "Relative Pressure (p/p\u00B0)");
    EXPECT_TRUE(SameSetup(*pX, csFixed));
    EXPECT_EQ(pX->GetMinSeparation(), 0);
    EXPECT_EQ(pY->GetType(), CRSGraphAxisData::ceLeft);
    // With false the title comes alone; with true the unit follows in parentheses, as in the
    // horizontal title above.
    EXPECT_EQ(std::string(pY->GetTitleText(false)), "cm\u00B3/g STP");
    EXPECT_TRUE(SameSetup(*pY, csAuto));
    // The first result's quantities reach from -5 to 30: (30 + 5) / 20.
    EXPECT_DOUBLE_EQ(pY->GetMinSeparation(), 1.75);
    // The titles follow the unit chosen when shown.
    UnitSelGasAmountAdsorbed()->SetCurrentChoice(ceOrvUnitGas_mmol);
    // The title of this axis is itself the unit, so after the change to mmol both parts read
    // mmol/g. The graph is not rebuilt in between.
    EXPECT_EQ(std::string(pY->GetTitleText(true)), "mmol/g (mmol/g)");

    ASSERT_EQ(pGraph->GetNumCurves(), 2);
    const CRSGraphCurveData *p0 = pGraph->GetCurve(0), *p1 = pGraph->GetCurve(1);
    EXPECT_EQ(std::string(p0->GetTitleText()), "First");
    EXPECT_EQ(p0->GetPenColor(), culBlue);
    EXPECT_EQ(p0->GetSubCurve()->GetPenColor(), culBlueHalf);
    // All three points are drawn. A negative or falling quantity does not end the curve, since the
    // stop depends on the pressures.
    EXPECT_EQ(Points(*p0), Pairs(pFirst->GetVectorPressAll(), pFirst->GetVectorVolsAll()));
    EXPECT_EQ(std::string(p1->GetTitleText()), "Second");
    EXPECT_EQ(p1->GetPenColor(), culOrange);
    // The symbol and the colour both come from the overlay number, 1 for the second result.
    EXPECT_EQ(p1->GetSymbol(), NRSGraphCurveData::SymbolPalette(1));
    EXPECT_FALSE(p1->GetSymbolHollow());
    EXPECT_EQ(p1->GetSubCurve()->GetPenColor(), culOrangeHalf);
    EXPECT_EQ(Points(*p1), Pairs(pSecond->GetVectorPressAll(), pSecond->GetVectorVolsAll()));

    struct SCase {
        const char *cszName;
        NBET::VResults vResults;
        std::vector<CStr> vszTitles;
        bool fOverlay;
        CRSGraphAxisData::SSetup sY;
        std::vector<std::string> vszCurves;
        // A twentieth of the spread of the first result's quantities, when the quantity scale is
        // automatic. An automatic minimum alone is enough: (27.6497 - 20.2020) / 20 is about
        // 0.372. It is 0 on a fixed scale, without results, and when the first entry is null, even
        // if a later result is drawn.
        double dSeparation;
    } acCases[] = {
        {"no overlay", {pFirst, pSecond}, {"First", "Second"}, false, csAuto, {"First"}, 1.75},
        {"fixed quantity scale", {pFirst}, {"First"}, true, csFixed, {"First"}, 0},
        {"only the minimum automatic",
         {pSecond},
         {"A"},
         true,
         {true, true, false, 0, 1, false},
         {"A"},
         // The example's quantities: 20.2020... at 0.1 and 27.6497... at 0.3.
         (0.3 / (0.7 * 0.0155) + 0.1 / (0.9 * 0.0055)) / 20},
        {"a title missing", {pFirst, pSecond}, {"First"}, true, csAuto, {"First", ""}, 1.75},
        {"a null result",
         {pFirst, nullptr, pSecond},
         {"First", "Null", "Third"},
         true,
         csAuto,
         {"First", "Third"},
         1.75},
        {"no result", {}, {}, true, csAuto, {}, 0},
        {"the first result null", {nullptr, pFirst}, {"Null", "Second"}, true, csAuto, {"Second"}, 0},
    };
    // A graph with both axes is expected in every case, even with no result to plot. A missing
    // title gives an untitled curve, and a null result takes its title with it, so the titles stay
    // matched to their places.
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportPageData cOther("BET");
        CReportGraphData *p =
            NBET::PlotReportIso(c.vResults, c.vszTitles, &cOther, csAuto, c.sY, c.fOverlay, nullptr);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->IsLayoutAbsolute());
        EXPECT_TRUE(p->GetAxis(1) && p->GetAxis(2));
        EXPECT_EQ(p->GetLegend().GetType(), CRSGraphLegendData::ceAboveHorz);
        std::vector<std::string> vszCurves;
        for (const auto &pCurve : p->GetCurves())
            vszCurves.emplace_back(pCurve->GetTitleText());
        EXPECT_EQ(vszCurves, c.vszCurves);
        EXPECT_NEAR(p->GetAxis(2)->GetMinSeparation(), c.dSeparation, 1e-12);
    }
    // The curve after a null one keeps the number of its place.
    CReportPageData cOther("BET");
    // The third result is the second curve drawn but keeps number 2, so its colour and symbol do
    // not change when a result before it is null.
    CReportGraphData *p = NBET::PlotReportIso({pFirst, nullptr, pSecond}, {"A", "B", "C"}, &cOther, csAuto,
                                              csAuto, true, nullptr);
    ASSERT_EQ(p->GetNumCurves(), 2);
    EXPECT_EQ(p->GetCurve(1)->GetPenColor(), NRSGraphCurveData::ColorPalette(2));
    EXPECT_EQ(p->GetCurve(1)->GetSymbol(), NRSGraphCurveData::SymbolPalette(2));
}

// The fit-range transforms, the others on "Not Fitted", and the fitted line over them.
TEST_F(BETReport, TransformPlot) {
    // Two of the five points are outside the fit range and must go to the sub-curve.
    const auto pFirst = std::make_shared<CCalcBET>(Input(
        {0.01, 0.1, 0.2, 0.3, 0.6}, {5, 20.5, 24.25, 27.125, 40}, {cfOther, cfFit, cfFit, cfFit, cfOther}));
    // Has no point outside the fit range, so its "Not Fitted" sub-curve exists but is empty.
    const auto pSecond = Example();
    CReportPageData cPage("BET");
    CReportGraphData *pGraph =
        NBET::PlotReportBET({pFirst, pSecond}, {"First", "Second"}, &cPage, csAuto, csFixed, true, nullptr);
    ASSERT_TRUE(pGraph);
    EXPECT_EQ(Items(cPage), std::vector<C *>{pGraph});
    EXPECT_EQ(std::string(pGraph->GetTitleData().GetTextData()), "BET Surface Area Plot");
    const CRSGraphAxisData *pX = pGraph->GetAxis(1), *pY = pGraph->GetAxis(2);
    ASSERT_TRUE(pX && pY);
    EXPECT_EQ(std::string(pX->GetTitleText(true)), "Relative Pressure (p/p\u00B0)");
    EXPECT_TRUE(SameSetup(*pX, csAuto));
    EXPECT_EQ(pY->GetType(), CRSGraphAxisData::ceLeft);
    EXPECT_EQ(std::string(pY->GetTitleText(true)), "1/[Q(p\u00B0/p - 1)] (g/cm\u00B3 STP)");
    EXPECT_TRUE(SameSetup(*pY, csFixed));
    EXPECT_EQ(pY->GetMinSeparation(), 0);
    ASSERT_EQ(pGraph->GetNumCurves(), 2);

    // Expected looks of one result's curve, its "Not Fitted" points and its line. rCalc is a
    // reference into pFirst or pSecond, which must live as long as the array.
    struct SCurve {
        const CCalcBET &rCalc;
        const char *cszTitle;
        COLORREF ulColor, ulFaded, ulLine;
        // eOthers is entry 0 for the first result and entry 2 for the second: overlay 1 already
        // uses entry 1 for its own points, so the others move one further.
        NRSGraphCurveData::ESymbol eSymbol, eOthers;
    } acCurves[] = {
        {*pFirst, "First", culBlue, culBlueFaded, culBlueHalf, NRSGraphCurveData::ceSymCircle,
         NRSGraphCurveData::SymbolPalette(0)},
        {*pSecond, "Second", culOrange, culOrangeFaded, culOrangeHalf, NRSGraphCurveData::SymbolPalette(1),
         NRSGraphCurveData::SymbolPalette(2)},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SCurve &s = acCurves[i];
        const CRSGraphCurveData *pCurve = pGraph->GetCurve(i);
        EXPECT_EQ(std::string(pCurve->GetTitleText()), s.cszTitle);
        EXPECT_EQ(pCurve->GetType(), NRSGraphCurveData::cePoints);
        EXPECT_EQ(pCurve->GetPenColor(), s.ulColor);
        EXPECT_EQ(pCurve->GetSymbol(), s.eSymbol);
        EXPECT_FALSE(pCurve->GetSymbolHollow());
        // The fit-range pressures and their transforms, compared exactly because the plot should
        // pass on the calculated values unchanged.
        EXPECT_EQ(Points(*pCurve), Pairs(s.rCalc.GetVectorPress(), s.rCalc.GetVectorTransform()));
        const CRSGraphCurveData *pOthers = pCurve->GetSubCurve();
        ASSERT_TRUE(pOthers);
        EXPECT_EQ(std::string(pOthers->GetTitleText()), "Not Fitted");
        EXPECT_EQ(pOthers->GetType(), NRSGraphCurveData::cePoints);
        EXPECT_EQ(pOthers->GetPenColor(), s.ulFaded);
        EXPECT_EQ(pOthers->GetPenStyle(), 0);
        EXPECT_EQ(pOthers->GetSymbol(), s.eOthers);
        EXPECT_FALSE(pOthers->GetSymbolHollow());
        EXPECT_TRUE(pOthers->IsShown());
        EXPECT_EQ(Points(*pOthers),
                  Pairs(s.rCalc.GetVectorPressNonFit(), s.rCalc.GetVectorTransformNonFit()));
        // The fitted line is an overlay of the curve and not a second sub-curve, so the sub-curve
        // chain holds the "Not Fitted" points.
        const CRSGraphOverlayData *pLine = pCurve->GetOverlay();
        ASSERT_TRUE(pLine);
        EXPECT_EQ(pLine->GetType(), CRSGraphOverlayData::cePolynomial);
        EXPECT_EQ(pLine->GetPenColor(), s.ulLine);
        EXPECT_EQ(pLine->GetPenStyle(), 0);
        EXPECT_TRUE(pLine->IsShown());
        // Coefficient 0 is the intercept and coefficient 1 the slope; swapping them would still
        // give a line of degree 1.
        EXPECT_EQ(pLine->GetPolynomial().Coefficient(0), s.rCalc.GetYIntercept());
        EXPECT_EQ(pLine->GetPolynomial().Coefficient(1), s.rCalc.GetSlope());
        EXPECT_EQ(pLine->GetPolynomial().Degree(), 1);
        // No extrapolation rule at either end, as SetLine promises.
        EXPECT_EQ(pLine->GetPolynomial().GetLowerExtrapType(), CNumPolynomialExtrap::ceNone);
        EXPECT_EQ(pLine->GetPolynomial().GetUpperExtrapType(), CNumPolynomialExtrap::ceNone);
    }
    // Makes sure that the comparison of the "Not Fitted" points above had two points to compare
    // and did not just match two empty lists.
    EXPECT_EQ(pFirst->GetVectorPressNonFit().size(), 2u);
    EXPECT_NEAR(pSecond->GetSlope(), 0.05, 1e-12);

    // Without the overlay flag only the first result.
    CReportPageData cOther("BET");
    // The second result has no title here and needs none, because without the overlay flag the
    // walk ends after the first.
    EXPECT_EQ(NBET::PlotReportBET({pFirst, pSecond}, {"First"}, &cOther, csAuto, csAuto, false, nullptr)
                  ->GetNumCurves(),
              1);
}

// Refilling a transform curve: points, the first sub-curve and the line; the check transform.
TEST_F(BETReport, RefillCurves) {
    // The old result has no points outside the fit range and the new one has two, so the refill
    // must put points into a sub-curve that was empty. Slope and intercept differ as well, so a
    // line left over from the old result would be noticed.
    const auto pOld = Example();
    const auto pNew = std::make_shared<CCalcBET>(Input(
        {0.01, 0.1, 0.2, 0.3, 0.6}, {5, 20.5, 24.25, 27.125, 40}, {cfOther, cfFit, cfFit, cfFit, cfOther}));
    CReportGraphData cGraph;
    CRSGraphCurveData *pCurve = NBET::BuildCurveBET(*pOld, "S", cGraph, 3, 1, 2);
    // A hollow square is neither the shape nor the fill expected after the refill, so the next
    // checks prove that the refill sets both.
    pCurve->SetSymbol(NRSGraphCurveData::ceSymSquare, true);
    NBET::FillBETCurveData(*pNew, *pCurve);
    // The refill sets the filled circle although the curve was built with overlay number 3.
    EXPECT_EQ(pCurve->GetSymbol(), NRSGraphCurveData::ceSymCircle);
    EXPECT_FALSE(pCurve->GetSymbolHollow());
    EXPECT_EQ(Points(*pCurve), Pairs(pNew->GetVectorPress(), pNew->GetVectorTransform()));
    EXPECT_EQ(Points(*pCurve->GetSubCurve()),
              Pairs(pNew->GetVectorPressNonFit(), pNew->GetVectorTransformNonFit()));
    // The existing overlay must receive the new line, again without extrapolation rules.
    const CNumPolynomialExtrap &cLine = pCurve->GetOverlay()->GetPolynomial();
    EXPECT_EQ(cLine.Coefficient(0), pNew->GetYIntercept());
    EXPECT_EQ(cLine.Coefficient(1), pNew->GetSlope());
    EXPECT_EQ(cLine.GetLowerExtrapType(), CNumPolynomialExtrap::ceNone);
    EXPECT_EQ(cLine.GetUpperExtrapType(), CNumPolynomialExtrap::ceNone);

    // The check transform is Q (1 - P), for example 20.5 · 0.9 = 18.45 and 24.25 · 0.8 = 19.4. It
    // goes into the same curve and sub-curve and replaces the BET transform there, with the same
    // split into fit-range and other points.
    NBET::FillCheckCurveData(*pNew, *pCurve);
    EXPECT_EQ(Points(*pCurve), (VPoints{{0.1, 20.5 * 0.9}, {0.2, 24.25 * 0.8}, {0.3, 27.125 * 0.7}}));
    EXPECT_EQ(Points(*pCurve->GetSubCurve()), (VPoints{{0.01, 5 * 0.99}, {0.6, 40 * 0.4}}));
    // The line stays as it was.
    EXPECT_EQ(pCurve->GetOverlay()->GetPolynomial().Coefficient(1), pNew->GetSlope());

    // A curve without a sub-curve or an overlay takes the points alone.
    CRSGraphCurveData *pBare = cGraph.AddCurve(CStr("Bare"), 1, 2, 0);
    NBET::FillBETCurveData(*pNew, *pBare);
    NBET::FillCheckCurveData(*pNew, *pBare);
    EXPECT_EQ(Points(*pBare).size(), 3u);
    // The refill fills what is there and does not create an overlay.
    EXPECT_FALSE(pBare->GetOverlay());
}

// Overlay numbers are 16-bit: a result past number 65535 is not drawn, and the walk over the
// results ends.
TEST_F(BETReport, MoreResultsThanOverlayNumbers) {
    // 65537 null results, with places 0 to 65536. Three are then set: the first, the last that a
    // 16-bit number can name, and the one after it. Cut to 16 bits, 65536 would be 0 and repeat
    // the number of the first result.
    NBET::VResults vResults(65537);
    vResults.front() = Example();
    vResults[65535] = Example();
    vResults.back() = Example();
    CReportPageData cPage("BET");
    CReportGraphData *pGraph = NBET::PlotReportBET(vResults, {"A"}, &cPage, csAuto, csAuto, true, nullptr);
    // The results at places 0 and 65535 are drawn; the null ones between them add nothing.
    ASSERT_EQ(pGraph->GetNumCurves(), 2);
    // The title list ends long before place 65535, so the title is empty.
    EXPECT_EQ(std::string(pGraph->GetCurve(1)->GetTitleText()), "");
    EXPECT_EQ(pGraph->GetCurve(1)->GetPenColor(), NRSGraphCurveData::ColorPalette(65535));
}

TEST_F(BETReport, WithoutAPageNothingIsAdded) {
    // A good result, so a null return below can come from the null page alone.
    const auto pCalc = Example();
    // Each of the four builders returns a null pointer for a null page, and a caller has to expect
    // that before using the item.
    EXPECT_FALSE(NBET::AddTabularData(*pCalc, nullptr, nullptr));
    EXPECT_FALSE(NBET::AddSummaryTable(*pCalc, nullptr, nullptr));
    EXPECT_FALSE(NBET::PlotReportIso({pCalc}, {"A"}, nullptr, csAuto, csAuto, true, nullptr));
    EXPECT_FALSE(NBET::PlotReportBET({pCalc}, {"A"}, nullptr, csAuto, csAuto, true, nullptr));
}
