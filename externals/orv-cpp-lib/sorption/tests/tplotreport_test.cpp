// The t-plot report items: the summary in two unit systems, the total-area sources, the thickness
// curve block, the point table, the footnote, the validation blocks, the plot, the description of
// the total-area source, and a result without a thickness curve through every builder.
#include "reportitems.h"
#include "sorption/halseythickness.h"
#include "sorption/harkinsthickness.h"
#include "sorption/tplotreport.h"
#include "sorption/userdefinedthickness.h"
#include "sorptiontest.h"
#include "tplotinput.h"

#include "report/rsgraphcurvetypes.h"
#include "report/rsoptionstable.h"
#include "report/rstextdata.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NReportItems;
using namespace NTPlotInput;

namespace {

using C = CReportDataItemBase;
using VItems = std::vector<C *>;

// Several tests expect cm³/g STP and Å at their start, yet Summary ends with mmol/g selected and
// PointTable with nanometres. This class adds no set-up of its own, so any return to the starting
// units has to come from SorptionTest.
class TPlotReport : public SorptionTest {};

// Used for axes that find their own lower limit. In Plot it goes to Y while X gets a fixed
// minimum, so exchanging the two setups would show in the IsMinAutoscale checks.
const CRSGraphAxisData::SSetup csAuto = {true, true, true, 0, 1, false};

// The sentence reaches the report in two ways. The interactive summary puts it straight into the
// micropore area row, while the tabular page shows "*" in that row and this text after "* " in the
// footnote.
const char *const cszNoMicroporeArea =
    "The micropore area is not reported because either the micropore volume is "
    "negative or the calculated external surface area is larger than the "
    "total surface area.";

// The example: Q = 2 + 2 t at t = 4 to 7 Å, the range 4.5 to 7 Å, DCF 0.0015 and a total area of 100:
// micropore volume 0.003, external area 30, micropore area 70.
std::shared_ptr<CCalcTPlot> Example(const CThicknessFunction *pCurve, double dTotal = 100) {
    // The intercept 2 gives the volume 2 * 0.0015 = 0.003 and the slope 2 the external area 2 *
    // 0.0015 * 1e4 = 30. Of the three results only the micropore area depends on dTotal: 100 - 30
    // = 70, but 20 - 30 = -10.
    CCalcTPlot::SInput c = OnTheLine(pCurve);
    c.dTotalSurfaceArea = dTotal;
    return std::make_shared<CCalcTPlot>(c);
}

// Q = -2/3 + 2 t: micropore volume -0.001.
std::shared_ptr<CCalcTPlot> NegativeMicroporeVolume(const CThicknessFunction *pCurve) {
    // The volume is -2/3 * 0.0015 = -0.001. The slope is still 2, so the external area stays at
    // 30, below the total, and the micropore area is withheld because of the volume alone.
    VD vdQ;
    for (double t : {4, 5, 6, 7})
        vdQ.push_back(-2.0 / 3 + 2 * t);
    return std::make_shared<CCalcTPlot>(Input(pCurve, VD(cvdPress.begin(), cvdPress.begin() + 4), vdQ));
}

// Halsey thicknesses 0 (below 1e-10), 4.198, 4.583, 5.687, 6.835, 8.528 (from 3.54 (-5 / ln P)^0.333
// with /usr/bin/python3), +inf at 1 and NaN above; the range 4.5 to 7 holds three of them.
CCalcTPlot::SInput HalseyPoints(const CThicknessFunction *pCurve) {
    // The quantities are simply the point numbers 1 to 8, so a point can still be recognised after
    // others were dropped: pressure 0.05 carries 2 and pressure 0.7 carries 6.
    return Input(pCurve, {1e-11, 0.05, 0.1, 0.3, 0.5, 0.7, 1.0, 1.5}, {1, 2, 3, 4, 5, 6, 7, 8});
}

// Fills a new table on each call, so the cells are formatted with the units selected at that
// moment. The page and table end with the call; the returned rows are plain text and outlast them.
VRows Summary(const CCalcTPlot &cCalc, NTPlot::ETotalArea eSource, bool fIsInteractive) {
    CReportPageData cPage("t-Plot");
    CReportOptionsTable cTable(&cPage, CStr("Summary"), 75, 775);
    NTPlot::FillSummary(cCalc, eSource, fIsInteractive, cTable);
    return Rows(cTable.GetItem());
}

// The value of the first row with this label ("" without one).
std::string Value(const VRows &cvRows, const std::string &cszLabel) {
    // Rows that do not have exactly two cells are passed over. A missing label and an empty value
    // both give "", so a check through this function only means something when the expected text
    // is not empty.
    for (const auto &r : cvRows)
        if (r.size() == 2 && r[0] == cszLabel)
            return r[1];
    return "";
}

std::string Text(const C *pItem) {
    // The marker keeps a wrong item type apart from a spacer, whose text is empty and would
    // otherwise look the same.
    const auto *pText = dynamic_cast<const CReportTextData *>(pItem);
    return pText ? std::string(pText->GetTextData()) : "(no text item)";
}

} // namespace

TEST_F(TPlotReport, Summary) {
    const CHarkinsThickness cHarkins;
    // The whole table is compared, so order and blanks count too: a value without a unit keeps the
    // space before it, as in "1.000 ". The errors after ± are 0 because the points lie exactly on
    // the line.
    EXPECT_EQ(Summary(*Example(&cHarkins), NTPlot::ceTotalAreaFromBET, false),
              (VRows{{"Micropore volume:", "0.003000 cm\u00B3/g"},
                     {"Micropore area:", "70.0000 m\u00B2/g"},
                     {"External surface area:", "30.0000 m\u00B2/g"},
                     {"Slope:", "2.000000 \u00B1 0.000000 cm\u00B3/g\u00B7\u00C5 STP"},
                     {"Y-intercept:", "2.000000 \u00B1 0.000000 cm\u00B3/g STP"},
                     {"Correlation coefficient:", "1.000000 "},
                     {"Surface area correction factor:", "1.000 "},
                     {"Density conversion factor:", "0.0015000 "},
                     {"Total surface area (BET):", "100.0000 m\u00B2/g"},
                     {"Thickness range:", "4.5000 to 7.0000 \u00C5"},
                     {"Thickness equation:", "Harkins and Jura"}}));

    // Slope and intercept in mmol/g and nm: the slope times 0.04461477373617499 (mmol per cm³ STP
    // in the catalogue) over 0.1 (nm per Å) is 0.8922954747..., the intercept 0.0892295474...
    UnitSelGasAmountAdsorbed()->SetCurrentChoice(ceOrvUnitGas_mmol);
    // The slope is an amount per length, so both selections change it; the intercept is an amount
    // only and ignores the length unit. Changing both at once shows that the length divides: 2 *
    // 0.044615 / 0.1 = 0.892295.
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitNanometers);
    const VRows cvMetric = Summary(*Example(&cHarkins), NTPlot::ceTotalAreaFromBET, false);
    EXPECT_EQ(Value(cvMetric, "Slope:"), "0.892295 \u00B1 0.000000 mmol/g\u00B7nm");
    EXPECT_EQ(Value(cvMetric, "Y-intercept:"), "0.089230 \u00B1 0.000000 mmol/g");
    EXPECT_EQ(Value(cvMetric, "Thickness range:"), "0.45000 to 0.70000 nm");
    // The micropore volume is in cm³/g whatever gas amount or length unit is selected, so it must
    // read as it did before the change.
    EXPECT_EQ(Value(cvMetric, "Micropore volume:"), "0.003000 cm\u00B3/g");
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitAngstroms);
    // Only the length goes back to Å while the amount stays in mmol: 2 * 0.044615 = 0.089230. The
    // two selections therefore act independently of each other.
    EXPECT_EQ(Value(Summary(*Example(&cHarkins), NTPlot::ceTotalAreaFromBET, false), "Slope:"),
              "0.089230 \u00B1 0.000000 mmol/g\u00B7\u00C5");
}

// The rows that change with the result and the source of the total area.
TEST_F(TPlotReport, SummaryRows) {
    const CHarkinsThickness cHarkins;
    const auto pExample = Example(&cHarkins);
    const auto pNegative = NegativeMicroporeVolume(&cHarkins);
    // A total of 0 and one of -5 both count as no area. The row keeps its label, and a message
    // chosen by the source takes the place of the number.
    const auto pNoTotal = Example(&cHarkins, 0);
    const auto pNegativeTotal = Example(&cHarkins, -5);
    // With the upper limit at 5.5 only t = 5 of the thicknesses 4, 5, 6 and 7 lies in the range,
    // too few for a line. The assertion below makes sure that the rows are tested with this
    // failure and not with another.
    const auto pTooFewFit = std::make_shared<CCalcTPlot>(
        Input(&cHarkins, VD(cvdPress.begin(), cvdPress.begin() + 4), {10, 12, 14, 16}, 5.5));
    ASSERT_EQ(pTooFewFit->GetErrorState(), CCalcTPlot::ceErrToFewFit);
    // Each case checks one row of the summary. The source value 3 matches none of the three named
    // sources, which leaves the brackets in the label empty but still prints the area.
    struct SCase {
        const char *cszName;
        std::shared_ptr<CCalcTPlot> pCalc;
        NTPlot::ETotalArea eSource;
        bool fIsInteractive;
        std::string szLabel, szValue;
    } acCases[] = {
        {"negative micropore volume", pNegative, NTPlot::ceTotalAreaFromBET, false,
         "Micropore volume:", "-0.001000 cm\u00B3/g"},
        {"micropore area not reported", pNegative, NTPlot::ceTotalAreaFromBET, false, "Micropore area:", "*"},
        {"micropore area not reported, interactive", pNegative, NTPlot::ceTotalAreaFromBET, true,
         "Micropore area:", cszNoMicroporeArea},
        {"from Langmuir", pExample, NTPlot::ceTotalAreaFromLang, false,
         "Total surface area (Langmuir):", "100.0000 m\u00B2/g"},
        {"entered", pExample, NTPlot::ceTotalAreaUseEntered, false,
         "Total surface area (Entered):", "100.0000 m\u00B2/g"},
        {"an unknown source", pExample, static_cast<NTPlot::ETotalArea>(3), false,
         "Total surface area ():", "100.0000 m\u00B2/g"},
        {"no BET area", pNoTotal, NTPlot::ceTotalAreaFromBET, false, "Total surface area (BET):",
         "4055-  A positive BET surface area was not calculated. Please check your BET Report"},
        {"no Langmuir area", pNegativeTotal, NTPlot::ceTotalAreaFromLang, false,
         "Total surface area (Langmuir):",
         "4056-  A positive Langmuir surface area was not calculated.  Please check your Langmuir Report"},
        {"no entered area", pNoTotal, NTPlot::ceTotalAreaUseEntered, false, "Total surface area (Entered):",
         "4056-  A positive Langmuir surface area was not calculated.  Please check your Langmuir Report"},
        {"too few points in range: the rows at 0", pTooFewFit, NTPlot::ceTotalAreaFromBET, false,
         "Slope:", "0.000000 \u00B1 0.000000 cm\u00B3/g\u00B7\u00C5 STP"},
        {"too few points in range: no micropore area", pTooFewFit, NTPlot::ceTotalAreaFromBET, false,
         "Micropore area:", "*"},
        {"too few points in range: the range", pTooFewFit, NTPlot::ceTotalAreaFromBET, false,
         "Thickness range:", "4.5000 to 5.5000 \u00C5"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const VRows cvRows = Summary(*c.pCalc, c.eSource, c.fIsInteractive);
        // The count is the same for each case: a negative volume, a missing total or too few
        // points in the range changes the text of rows but never removes one.
        EXPECT_EQ(cvRows.size(), 11u);
        EXPECT_EQ(Value(cvRows, c.szLabel), c.szValue);
    }

    const VRows cvWarning = {{"Warning:", "At least three points must be selected for this calculation."}};
    // A user-defined curve has no points until they are set. Together with a default result, a
    // null curve and a single point it gives four failures where one warning row replaces all
    // eleven, unlike ceErrToFewFit above, which keeps the full table.
    const CUserDefinedThickness cNewUser;
    for (const CCalcTPlot &cFailed :
         {CCalcTPlot(), CCalcTPlot(Input(nullptr, cvdPress, {10, 12, 14, 16, 18})),
          CCalcTPlot(Input(&cNewUser, cvdPress, {10, 12, 14, 16, 18})),
          CCalcTPlot(Input(&cHarkins, {0.3}, {12}))}) {
        SCOPED_TRACE(cFailed.GetErrorState());
        EXPECT_EQ(Summary(cFailed, NTPlot::ceTotalAreaFromBET, true), cvWarning);
    }
}

// A user-defined curve's rows (those both vectors hold, at most 65,535), any other curve's
// equation in one centred row.
TEST_F(TPlotReport, ThicknessCurveBlock) {
    CUserDefinedThickness cThree;
    cThree.SetUserDefinedThicknessCurve(CNumVector<double>(VD{0.1, 0.5, 0.9}),
                                        CNumVector<double>(VD{3, 6, 12}));
    // Three pressures stand against two thicknesses, so the pressure 0.9 has no partner and the
    // block must end after 0.5.
    CUserDefinedThickness cUnequal;
    cUnequal.SetUserDefinedThicknessCurve(CNumVector<double>(VD{0.1, 0.5, 0.9}),
                                          CNumVector<double>(VD{3, 6.25}));
    const CHalseyThickness cHalsey;
    const CHarkinsThickness cHarkins;
    struct SCase {
        const char *cszName;
        const CThicknessFunction *pCurve;
        VRows vRows;
    } acCases[] = {
        {"three rows",
         &cThree,
         {{"0.100000000", "3.0000"}, {"0.500000000", "6.0000"}, {"0.900000000", "12.0000"}}},
        {"the rows both vectors hold", &cUnequal, {{"0.100000000", "3.0000"}, {"0.500000000", "6.2500"}}},
        {"Halsey", &cHalsey, {{"", "t = 3.54 [ -5 / ln(p/p\u00B0) ] ^ 0.333"}}},
        {"Harkins and Jura", &cHarkins, {{"", "t = [ 13.99 / ( 0.034 - log(p/p\u00B0) ) ] ^ 0.5"}}},
        {"no curve", nullptr, {{"", "null value"}}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const CCalcTPlot cCalc(OnTheLine(c.pCurve));
        CReportPageData cPage("t-Plot");
        C *pAbove = cPage.AddTextData();
        C *pItem = NTPlot::AddThicknessEqn(cCalc, &cPage, pAbove);
        // The builder adds exactly one item and returns that same item, which lets a caller hang
        // the next block below it.
        ASSERT_EQ(Items(cPage), (VItems{pAbove, pItem}));
        EXPECT_EQ(pItem->GetTopItem(), pAbove);
        EXPECT_EQ(pItem->Left(), 75);
        EXPECT_EQ(pItem->Right(), 775);
        const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
        ASSERT_TRUE(pTable);
        EXPECT_EQ(std::string(pTable->GetTitle()), "Thickness Curve");
        EXPECT_EQ(Rows(pItem), c.vRows);
        ASSERT_EQ(pTable->GetColumnCount(), 2u);
        const auto pLeft = pTable->GetIndexedColumnInfo(0), pRight = pTable->GetIndexedColumnInfo(1);
        // The cast of a null curve gives null, so "no curve" takes the else branch along with the
        // built-in equations: one row without headers instead of a two-column list.
        if (dynamic_cast<const CUserDefinedThickness *>(c.pCurve)) {
            EXPECT_EQ(Headers(pItem),
                      (std::vector<std::string>{"Relative Pressure", "Statistical Thickness"}));
            EXPECT_TRUE(pTable->IsHeaderVisible());
            EXPECT_TRUE(pLeft->IsAlignRight() && pRight->IsAlignRight());
        } else {
            // The options table's narrow label column and centred value.
            EXPECT_FALSE(pTable->IsHeaderVisible());
            // The factor 14 means that the label column takes less than a fifteenth of the width
            // of both columns, which leaves the equation nearly the full row to be centred in.
            EXPECT_LT(pLeft->GetColumnWidth() * 14, pRight->GetColumnWidth());
            EXPECT_TRUE(pRight->IsAlignCenter());
        }
    }

    SCOPED_TRACE("at most 65,535 rows");
    VD vdP, vdT;
    // The pressures rise strictly and stay between 0 and 1, and the thicknesses run from 3 to just
    // under 13, so nothing but the row limit can shorten the list.
    for (size_t i = 0; i < 70000; ++i) {
        vdP.push_back(static_cast<double>(i + 1) / 70001);
        vdT.push_back(3 + static_cast<double>(i) / 7000);
    }
    CUserDefinedThickness cLong;
    cLong.SetUserDefinedThicknessCurve(CNumVector<double>(vdP), CNumVector<double>(vdT));
    const CCalcTPlot cCalc(OnTheLine(&cLong));
    CReportPageData cPage("t-Plot");
    const auto *pTable =
        dynamic_cast<const CReportTableData *>(NTPlot::AddThicknessEqn(cCalc, &cPage, nullptr));
    ASSERT_TRUE(pTable);
    // The limit must cut the list, not wrap the count: 70000 taken modulo 65536 would leave only
    // 4464 rows.
    EXPECT_EQ(pTable->GetIndexedColumnInfo(0)->GetItemCount(), 65535u);
    EXPECT_EQ(pTable->GetIndexedColumnInfo(1)->GetItemCount(), 65535u);
    // Index 65534 is the last row kept, with the thickness 3 + 65534 / 7000, about 12.362. The
    // comparison can be exact because the column returns the number itself and not its formatted
    // text.
    EXPECT_EQ(pTable->GetIndexedColumnInfo(1)->GetItemValue(65534), vdT[65534]);
}

// Only points of a finite thickness above 0, "*" marking those in the thickness range.
TEST_F(TPlotReport, PointTable) {
    const CHalseyThickness cHalsey;
    const CCalcTPlot cCalc(HalseyPoints(&cHalsey));
    ASSERT_TRUE(cCalc.OK());
    CReportPageData cPage("t-Plot");
    C *pItem = NTPlot::AddDataTable(cCalc, &cPage, nullptr);
    ASSERT_EQ(Items(cPage), VItems{pItem});
    EXPECT_TRUE(pItem->IsLayoutAbsolute());
    const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
    ASSERT_TRUE(pTable);
    EXPECT_EQ(std::string(pTable->GetTitle()), "t-Plot Report - Data");
    EXPECT_EQ(Headers(pItem), (std::vector<std::string>{"Relative Pressure", "Statistical Thickness",
                                                        "Quantity Adsorbed", "Fitted"}));
    // The order of the widths follows the headers above. Only the last column, which holds the
    // mark, is centred; the three number columns are aligned right.
    const size_t auiWidths[] = {100, 100, 80, 50};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pTable->GetIndexedColumnInfo(i)->GetColumnWidth(), auiWidths[i]) << i;
        EXPECT_EQ(pTable->GetIndexedColumnInfo(i)->IsAlignCenter(), i == 3) << i;
        EXPECT_EQ(pTable->GetIndexedColumnInfo(i)->IsAlignRight(), i < 3) << i;
    }
    // Points 1, 7 and 8 are left out for thicknesses of 0, infinity and NaN, and the others keep
    // their own quantity, so the first row shows 2 and not 1. The thickness 4.1984 is below 4.5
    // and 8.5281 above 7, so neither row has the mark.
    EXPECT_EQ(Rows(pItem), (VRows{{"0.050000000", "4.1984", "2.0000", ""},
                                  {"0.100000000", "4.5829", "3.0000", "*"},
                                  {"0.300000000", "5.6874", "4.0000", "*"},
                                  {"0.500000000", "6.8354", "5.0000", "*"},
                                  {"0.700000000", "8.5281", "6.0000", ""}}));
    // Thicknesses in nanometres.
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitNanometers);
    // The item is not built again: the same table, read after the change of unit, gives 0.41984
    // for the earlier 4.1984. Units are thus applied when the cells are read and not when the
    // table is filled.
    EXPECT_EQ(Rows(pItem)[0][1], "0.41984");
}

// A spacer alone when the micropore area is reported; otherwise the note, then the spacer.
TEST_F(TPlotReport, Footnote) {
    const CHarkinsThickness cHarkins;
    for (bool fPrevious : {true, false}) {
        SCOPED_TRACE(fPrevious);
        CReportPageData cPage("t-Plot");
        C *pAbove = fPrevious ? cPage.AddTextData() : nullptr;
        // The result is a temporary that ends with this statement, so what is checked on the
        // spacer afterwards cannot depend on it.
        C *pSpacer = NTPlot::AddMicroporeFootnote(*Example(&cHarkins), &cPage, pAbove);
        EXPECT_EQ(Items(cPage).back(), pSpacer);
        EXPECT_EQ(Items(cPage).size(), fPrevious ? 2u : 1u);
        EXPECT_EQ(Text(pSpacer), "");
        EXPECT_EQ(pSpacer->GetTopItem(), pAbove);
        // With nothing above it the first item has no item to hang from, so it is placed
        // absolutely and its spacing is 0 instead of 6.
        EXPECT_EQ(pSpacer->IsLayoutAbsolute(), !fPrevious);
        EXPECT_EQ(pSpacer->GetTopItemSpacing(), fPrevious ? 6 : 0);

        CReportPageData cNoted("t-Plot");
        // The second page needs an item of its own to hang from; the earlier pAbove belongs to
        // cPage.
        pAbove = fPrevious ? cNoted.AddTextData() : nullptr;
        pSpacer = NTPlot::AddMicroporeFootnote(*NegativeMicroporeVolume(&cHarkins), &cNoted, pAbove);
        const VItems vItems = Items(cNoted);
        ASSERT_EQ(vItems.size(), fPrevious ? 3u : 2u);
        const auto *pNote = dynamic_cast<const CReportTextData *>(vItems[vItems.size() - 2]);
        ASSERT_TRUE(pNote);
        EXPECT_EQ(Text(pNote), std::string("* ") + cszNoMicroporeArea);
        EXPECT_TRUE(pNote->IsAutoVFit());
        // The frame starts with height 0 between the margins 75 and 775. The automatic vertical
        // fit checked above is what gives the note its height.
        EXPECT_EQ(pNote->GetFrameRect(), SRect(75, 0, 775, 0));
        EXPECT_EQ(pNote->GetTopItem(), pAbove);
        EXPECT_EQ(pNote->GetTopItemSpacing(), fPrevious ? 6 : 0);
        EXPECT_EQ(vItems.back(), pSpacer);
        EXPECT_EQ(Text(pSpacer), "");
        EXPECT_EQ(pSpacer->GetTopItem(), pNote);
        // Below the note the gap is 24 whether or not something stood above the note, because here
        // the spacer always has the note as its top item.
        EXPECT_EQ(pSpacer->GetTopItemSpacing(), 24);
    }
}

// The summary, the curve block, the point table and the footnote, each below the one before.
TEST_F(TPlotReport, TabularPage) {
    const CHarkinsThickness cHarkins;
    struct SCase {
        const char *cszName;
        std::shared_ptr<CCalcTPlot> pCalc;
        std::string szMicroporeArea;
        std::vector<std::string> vszTexts; // of the text items after the tables
    } acCases[] = {
        {"micropore area reported", Example(&cHarkins), "70.0000 m\u00B2/g", {""}},
        {"micropore area not reported",
         NegativeMicroporeVolume(&cHarkins),
         "*",
         {std::string("* ") + cszNoMicroporeArea, ""}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportPageData cPage("t-Plot");
        C *pAbove = cPage.AddTextData();
        C *pLast = NTPlot::ReportTabular(*c.pCalc, NTPlot::ceTotalAreaFromBET, &cPage, pAbove);
        const VItems vItems = Items(cPage);
        // The 4 stands for pAbove and the three tables. The text items come after them: the spacer
        // alone, or the note and then the spacer.
        ASSERT_EQ(vItems.size(), 4 + c.vszTexts.size());
        EXPECT_EQ(vItems.back(), pLast);
        // The order on the page and the chain of top items must agree. An item hung from anything
        // but its direct predecessor could be drawn over another block.
        for (size_t i = 1; i < vItems.size(); ++i)
            EXPECT_EQ(vItems[i]->GetTopItem(), vItems[i - 1]) << i;
        const auto *pSummary = dynamic_cast<const CReportTableData *>(vItems[1]);
        ASSERT_TRUE(pSummary);
        EXPECT_EQ(std::string(pSummary->GetTitle()), "t-Plot Report");
        EXPECT_EQ(Value(Rows(pSummary), "Micropore area:"), c.szMicroporeArea);
        // A cast to a reference throws when the item has another type, so a wrong item fails the
        // test here instead of being read through a null pointer.
        EXPECT_EQ(std::string(dynamic_cast<const CReportTableData &>(*vItems[2]).GetTitle()),
                  "Thickness Curve");
        EXPECT_EQ(std::string(dynamic_cast<const CReportTableData &>(*vItems[3]).GetTitle()),
                  "t-Plot Report - Data");
        for (size_t i = 0; i < c.vszTexts.size(); ++i)
            EXPECT_EQ(Text(vItems[4 + i]), c.vszTexts[i]) << i;
    }
}

// The checks return true when they warn and false when the value passes, which is the sense of
// fWarns in the cases below.
TEST_F(TPlotReport, Validation) {
    using FnCheck = bool (*)(const CCalcTPlot &, CReportOptionsTable *);
    const CHarkinsThickness cHarkins;
    // Q = 20 - t: external area 0.0015 * -1 * 1e4 = -15, micropore area 115, volume 0.03.
    const auto pNegativeArea = std::make_shared<CCalcTPlot>(
        Input(&cHarkins, VD(cvdPress.begin(), cvdPress.begin() + 4), {16, 15, 14, 13}));
    ASSERT_NEAR(pNegativeArea->GetExtSurfArea(), -15, 1e-9);
    // A total area of 20 below the external area of 30: micropore area -10.
    const auto pNegativeMicroArea = Example(&cHarkins, 20);
    // Each check writes three rows: the verdict, a second row for the rest of a long message, and
    // a blank one. The last two are there on a pass as well, so the layout is the same for either
    // outcome.
    const VRows cvPassed = {{"External surface area:", "Passed"}, {" ", ""}, {"  ", "  "},
                            {"Micropore area:", "Passed"},        {" ", ""}, {"  ", "  "},
                            {"Micropore volume:", "Passed"},      {" ", ""}, {"  ", "  "}};
    // The message is split over two rows; its end, "the t-plot.", stands in the second row under
    // the label " ".
    const char *const cszWarn1 = "< 0.0. Review the selected range for fitting";
    // The case of the negative external area shows that Validate does not stop at the first
    // warning: the two later checks still write their rows and pass, with 115 and 0.03, while the
    // return value stays true.
    struct SCase {
        const char *cszName;
        std::shared_ptr<CCalcTPlot> pCalc;
        FnCheck fnCheck;
        bool fWarns;
        VRows vRows;
    } acCases[] = {
        {"all pass", Example(&cHarkins), NTPlot::Validate, false, cvPassed},
        {"negative external area",
         pNegativeArea,
         NTPlot::Validate,
         true,
         {{"External surface area:", cszWarn1},
          {" ", "the t-plot."},
          {"  ", "  "},
          {"Micropore area:", "Passed"},
          {" ", ""},
          {"  ", "  "},
          {"Micropore volume:", "Passed"},
          {" ", ""},
          {"  ", "  "}}},
        {"negative micropore area",
         pNegativeMicroArea,
         NTPlot::ValidateMicroArea,
         true,
         {{"Micropore area:", cszWarn1}, {" ", "the t-plot."}, {"  ", "  "}}},
        {"negative micropore volume",
         NegativeMicroporeVolume(&cHarkins),
         NTPlot::ValidateMicroVol,
         true,
         {{"Micropore volume:", cszWarn1}, {" ", "the t-plot."}, {"  ", "  "}}},
        {"positive external area",
         Example(&cHarkins),
         NTPlot::ValidateArea,
         false,
         {{"External surface area:", "Passed"}, {" ", ""}, {"  ", "  "}}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportPageData cPage("t-Plot");
        CReportOptionsTable cTable(&cPage, CStr("Validation"), 75, 775);
        EXPECT_EQ(c.fnCheck(*c.pCalc, &cTable), c.fWarns);
        EXPECT_EQ(Rows(cTable.GetItem()), c.vRows);
        // The table is optional: with a null pointer the check writes nothing and must return the
        // same verdict.
        EXPECT_EQ(c.fnCheck(*c.pCalc, nullptr), c.fWarns);
    }
}

TEST_F(TPlotReport, Plot) {
    const CHalseyThickness cHalsey;
    const CHarkinsThickness cHarkins;
    // The first result has points of each kind: fitted, outside the range, and without a usable
    // thickness. The second uses another curve, so the subtitle shows which result it was taken
    // from.
    const auto pFirst = std::make_shared<CCalcTPlot>(HalseyPoints(&cHalsey));
    const auto pSecond = Example(&cHarkins);
    CReportPageData cPage("t-Plot");
    C *pAbove = cPage.AddTextData();
    // X gets a lower limit of 1 and is not linear, while Y gets csAuto; the checks below tell from
    // this whether each setup reached its own axis.
    const CRSGraphAxisData::SSetup sX = {false, false, true, 1, 20, false};
    CReportGraphData *pGraph =
        NTPlot::ReportPlot({pFirst, pSecond}, {"First", "Second"}, &cPage, sX, csAuto, true, pAbove);
    ASSERT_TRUE(pGraph);
    EXPECT_EQ(Items(cPage), (VItems{pAbove, pGraph}));
    EXPECT_EQ(pGraph->GetTopItem(), pAbove);
    EXPECT_EQ(pGraph->GetFrameRect(), SRect(75, 0, 775, 630));
    EXPECT_EQ(std::string(pGraph->GetTitleData().GetTextData()), "t-Plot");
    EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), "Halsey");
    EXPECT_EQ(pGraph->GetLegend().GetType(), CRSGraphLegendData::ceAboveHorz);
    // Axes are asked for by number from 1, X being 1 and Y being 2, whereas the curves further
    // down count from 0.
    const CRSGraphAxisData *pX = pGraph->GetAxis(1), *pY = pGraph->GetAxis(2);
    ASSERT_TRUE(pX && pY);
    EXPECT_EQ(pX->GetType(), CRSGraphAxisData::ceBottom);
    EXPECT_EQ(std::string(pX->GetTitleText(true)), "Thickness (\u00C5)");
    EXPECT_FALSE(pX->IsLinear());
    EXPECT_FALSE(pX->IsMinAutoscale());
    EXPECT_EQ(pX->GetMinScale(), 1);
    EXPECT_EQ(pY->GetType(), CRSGraphAxisData::ceLeft);
    EXPECT_EQ(std::string(pY->GetTitleText(true)), "Quantity Adsorbed (cm\u00B3/g STP)");
    EXPECT_TRUE(pY->IsMinAutoscale());

    // Colours of the palette's first two entries (31, 119, 180) and (255, 127, 14), and each
    // faded by 0.4 toward its grey (110 and 132), by hand.
    const std::vector<double> &t = pFirst->GetThickness();
    // The expected points are split by the thickness range: vFitted lies in 4.5 to 7 and vOthers
    // outside it. For "First" the points t[0], t[6] and t[7] are in neither list because their
    // thicknesses are 0, infinite and NaN.
    struct SCurve {
        const char *cszTitle;
        COLORREF ulColor, ulFaded;
        NRSGraphCurveData::ESymbol eOthers;
        VPoints vFitted, vOthers;
        double dSlope, dIntercept;
    } acCurves[] = {
        {"First",
         0x00B4771F,
         0x008A724E,
         NRSGraphCurveData::SymbolPalette(0),
         {{t[2], 3}, {t[3], 4}, {t[4], 5}},
         {{t[1], 2}, {t[5], 6}},
         pFirst->GetFitSlope(),
         pFirst->GetFitYIntercept()},
        {"Second",
         0x000E7FFF,
         0x005582B5,
         NRSGraphCurveData::SymbolPalette(2),
         {{pSecond->GetThickness()[1], 12},
          {pSecond->GetThickness()[2], 14},
          {pSecond->GetThickness()[3], 16}},
         {{pSecond->GetThickness()[0], 10}},
         pSecond->GetFitSlope(),
         pSecond->GetFitYIntercept()},
    };
    // One result makes one top-level curve. Its fitted line hangs on it as an overlay and its
    // points outside the range as a subcurve, so neither of them adds to this count.
    ASSERT_EQ(pGraph->GetNumCurves(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SCurve &s = acCurves[i];
        const CRSGraphCurveData *pCurve = pGraph->GetCurve(i);
        EXPECT_EQ(std::string(pCurve->GetTitleText()), s.cszTitle);
        EXPECT_EQ(pCurve->GetType(), NRSGraphCurveData::cePoints);
        EXPECT_EQ(pCurve->GetPenColor(), s.ulColor);
        EXPECT_EQ(pCurve->GetPenStyle(), 0);
        EXPECT_EQ(pCurve->GetSymbol(), NRSGraphCurveData::ceSymCircle);
        EXPECT_FALSE(pCurve->GetSymbolHollow());
        EXPECT_EQ(Points(*pCurve), s.vFitted);
        const CRSGraphOverlayData *pLine = pCurve->GetOverlay();
        ASSERT_TRUE(pLine);
        EXPECT_EQ(pLine->GetPenColor(), s.ulColor);
        EXPECT_EQ(pLine->GetPenStyle(), 0);
        // Coefficient 0 is the intercept and 1 the slope. They are compared exactly because the
        // line must carry the fit's own numbers, not a second fit of the drawn points.
        EXPECT_EQ(pLine->GetPolynomial().Coefficient(0), s.dIntercept);
        EXPECT_EQ(pLine->GetPolynomial().Coefficient(1), s.dSlope);
        EXPECT_EQ(pLine->GetPolynomial().GetLowerExtrapType(), CNumPolynomialExtrap::ceNone);
        EXPECT_EQ(pLine->GetPolynomial().GetUpperExtrapType(), CNumPolynomialExtrap::ceNone);
        // The points outside the range keep the curve's hue in its faded form and take another
        // symbol, so they can be told from the fitted circles and still be matched to their
        // result.
        const CRSGraphCurveData *pOthers = pCurve->GetSubCurve();
        ASSERT_TRUE(pOthers);
        EXPECT_EQ(std::string(pOthers->GetTitleText()), "Not Fitted");
        EXPECT_EQ(pOthers->GetType(), NRSGraphCurveData::cePoints);
        EXPECT_EQ(pOthers->GetPenColor(), s.ulFaded);
        EXPECT_EQ(pOthers->GetSymbol(), s.eOthers);
        EXPECT_FALSE(pOthers->GetSymbolHollow());
        EXPECT_TRUE(pOthers->IsShown());
        EXPECT_EQ(Points(*pOthers), s.vOthers);
    }
    // A tolerance is needed here, unlike above, because 2 is the slope by construction and the fit
    // reaches it only within rounding.
    EXPECT_NEAR(pSecond->GetFitSlope(), 2, 1e-12);

    // Without a previous item the frame is 650 high; without the overlay flag one curve.
    CReportPageData cOther("t-Plot");
    // The results are given in the opposite order, so the subtitle must change to the curve of the
    // new first one. The second result is ignored without the flag, and one title is enough.
    pGraph = NTPlot::ReportPlot({pSecond, pFirst}, {"Second"}, &cOther, csAuto, csAuto, false, nullptr);
    EXPECT_TRUE(pGraph->IsLayoutAbsolute());
    EXPECT_EQ(pGraph->GetFrameRect(), SRect(75, 0, 775, 650));
    EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), "Harkins and Jura");
    EXPECT_EQ(pGraph->GetNumCurves(), 1);

    // Refilling a curve replaces its points.
    CRSGraphCurveData *pCurve = pGraph->GetCurve(0);
    // The curve holds the second result's three fitted points and one other. If the new points
    // were appended, the lists would grow to six and three instead of matching those of the first
    // result.
    NTPlot::FillCurveData(*pFirst, *pCurve, 7);
    EXPECT_EQ(Points(*pCurve), acCurves[0].vFitted);
    EXPECT_EQ(Points(*pCurve->GetSubCurve()), acCurves[0].vOthers);
}

// A null result is skipped, a missing title is empty, and a result past number 65535 is not drawn.
TEST_F(TPlotReport, PlotOfSeveralResults) {
    const CHarkinsThickness cHarkins;
    const auto pResult = Example(&cHarkins);
    // Every entry starts as null, and only the indexes 0, 65535 and 65536 are filled. Two curves
    // are expected from these three results, so the last one must be left out.
    NTPlot::VResults vMany(65537);
    vMany.front() = pResult;
    vMany[65535] = pResult;
    vMany.back() = pResult;
    // Titles go by the position of the result and not by the count of curves drawn: after a null
    // first result the second keeps "B". The subtitle looks at the first entry only and does not
    // move on to the next result that has a curve.
    struct SCase {
        const char *cszName;
        NTPlot::VResults vResults;
        std::vector<CStr> vszTitles;
        std::string szSubTitle;
        std::vector<std::string> vszCurves;
    } acCases[] = {
        {"no result", {}, {}, "null value", {}},
        {"the first result null", {nullptr, pResult}, {"A", "B"}, "null value", {"B"}},
        {"a title missing", {pResult, pResult}, {"A"}, "Harkins and Jura", {"A", ""}},
        {"more results than overlay numbers", vMany, {"A"}, "Harkins and Jura", {"A", ""}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportPageData cPage("t-Plot");
        CReportGraphData *pGraph =
            NTPlot::ReportPlot(c.vResults, c.vszTitles, &cPage, csAuto, csAuto, true, nullptr);
        ASSERT_TRUE(pGraph);
        // Both axes exist even when there is no result to draw.
        EXPECT_TRUE(pGraph->GetAxis(1) && pGraph->GetAxis(2));
        EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), c.szSubTitle);
        std::vector<std::string> vszCurves;
        for (const auto &pCurve : pGraph->GetCurves())
            vszCurves.emplace_back(pCurve->GetTitleText());
        EXPECT_EQ(vszCurves, c.vszCurves);
    }
}

// The description is built when asked, from the tables registered then.
TEST_F(TPlotReport, TotalAreaDescription) {
    struct SCase {
        NTPlot::ETotalArea eSource;
        const char *cszText;
    } acCases[] = {
        {NTPlot::ceTotalAreaFromBET, "Surface Area, BET"},
        {NTPlot::ceTotalAreaFromLang, "Surface Area, Langmuir"},
        {NTPlot::ceTotalAreaUseEntered, "Surface Area, Entered"},
        {static_cast<NTPlot::ETotalArea>(3), "null value"},
        {static_cast<NTPlot::ETotalArea>(0xFFFF), "null value"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszText);
        // No text can be found while the label function is made. The right text can appear below
        // only if the function looks it up when called.
        CStr::InitStringTable({});
        const NMeta::LabelFn fnLabel = NMeta::EnumDescription(c.eSource);
        CStr::InitStringTable({&g_sorption_id_lookup, &g_baselib_id_lookup});
        EXPECT_EQ(std::string(fnLabel()), c.cszText);
    }
}

// The two texts "Entered" are told apart by a table registered before the others: the summary's
// label takes the library's, the description the base library's.
TEST_F(TPlotReport, EnteredTexts) {
    // The same word has two identifiers, 32077 and 10428, and ordinary tables would not show which
    // one was used. The marked texts do, and since this table is listed first its entries win over
    // the regular ones.
    CStr::TIDStrLookup cFirst = {{32077, "entered (library)"}, {10428, "entered (base)"}};
    CStr::InitStringTable({&cFirst, &g_sorption_id_lookup, &g_baselib_id_lookup});
    const CHarkinsThickness cHarkins;
    const VRows cvRows = Summary(*Example(&cHarkins), NTPlot::ceTotalAreaUseEntered, false);
    EXPECT_EQ(Value(cvRows, "Total surface area (entered (library)):"), "100.0000 m\u00B2/g");
    EXPECT_EQ(std::string(NMeta::EnumDescription(NTPlot::ceTotalAreaUseEntered)()),
              "Surface Area, entered (base)");
}

// A t-plot that failed for want of a curve goes through every builder: each adds its item and
// shows "null value" for the curve.
TEST_F(TPlotReport, ResultWithoutACurve) {
    const auto pCalc = std::make_shared<CCalcTPlot>(Input(nullptr, cvdPress, {10, 12, 14, 16, 18}));
    ASSERT_EQ(pCalc->GetErrorState(), CCalcTPlot::ceErrNoThicknessFunction);
    CReportPageData cPage("t-Plot");
    C *pLast = NTPlot::ReportTabular(*pCalc, NTPlot::ceTotalAreaFromBET, &cPage, nullptr);
    VItems vItems = Items(cPage);
    // Summary, curve block, point table, footnote and spacer.
    ASSERT_EQ(vItems.size(), 5u);
    EXPECT_EQ(vItems.back(), pLast);
    EXPECT_EQ(Rows(vItems[0]),
              (VRows{{"Warning:", "At least three points must be selected for this calculation."}}));
    EXPECT_EQ(Rows(vItems[1]), (VRows{{"", "null value"}}));
    // The table is still added, with no rows, because without a curve no point has a thickness
    // above 0.
    EXPECT_EQ(Rows(vItems[2]), VRows{});
    EXPECT_EQ(Text(vItems[3]), std::string("* ") + cszNoMicroporeArea);

    CReportGraphData *pGraph = NTPlot::ReportPlot({pCalc}, {"A"}, &cPage, csAuto, csAuto, true, pLast);
    EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), "null value");
    ASSERT_EQ(pGraph->GetNumCurves(), 1);
    // The curve stays in the graph without points, and its overlay is still there with a slope of
    // 0, so code that reads the overlay needs no special case for a failed result.
    EXPECT_TRUE(pGraph->GetCurve(0)->IsDataSetEmpty(true));
    EXPECT_EQ(pGraph->GetCurve(0)->GetOverlay()->GetPolynomial().Coefficient(1), 0);

    CReportOptionsTable cTable(&cPage, CStr("Validation"), 75, 775);
    // No check warns for this failed result, yet all three write their rows, 3 * 3 = 9. A false
    // from Validate therefore does not mean that the calculation succeeded.
    EXPECT_FALSE(NTPlot::Validate(*pCalc, &cTable));
    EXPECT_EQ(Rows(cTable.GetItem()).size(), 9u);
}

// The result itself is valid, so the missing page is the only reason for the null returns. Each
// builder must test the page before it creates an item.
TEST_F(TPlotReport, WithoutAPageNothingIsAdded) {
    const CHarkinsThickness cHarkins;
    const auto pCalc = Example(&cHarkins);
    EXPECT_FALSE(NTPlot::ReportTabular(*pCalc, NTPlot::ceTotalAreaFromBET, nullptr, nullptr));
    EXPECT_FALSE(NTPlot::AddThicknessEqn(*pCalc, nullptr, nullptr));
    EXPECT_FALSE(NTPlot::AddDataTable(*pCalc, nullptr, nullptr));
    EXPECT_FALSE(NTPlot::AddMicroporeFootnote(*pCalc, nullptr, nullptr));
    EXPECT_FALSE(NTPlot::ReportPlot({pCalc}, {"A"}, nullptr, csAuto, csAuto, true, nullptr));
}
