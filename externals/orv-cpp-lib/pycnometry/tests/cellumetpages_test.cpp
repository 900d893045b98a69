/*
 * Checks the tables that the five Cellumet methods put on a report page, comparing title, labels
 * and values as displayed text. Raw builds the cycle data and Sample a calculator for one 8 cm³
 * specimen; the Add function under test writes to a fresh page, and Table turns that page back
 * into plain strings. A change of rounding, unit or row order therefore fails a test just as a
 * wrong number does.
 */
#include "pycnometry/cellumetpages.h"
#include "pycnometry/pycstrings.h"

#include "report/rspagedata.h"
#include "report/rstabledata.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using VRows = std::vector<std::pair<std::string, std::string>>;

struct CellumetPages : ::testing::Test {
    void SetUp() override { CStr::InitStringTable({&g_pycnometry_id_lookup, &g_baselib_id_lookup}); }
    void TearDown() override { CStr::InitStringTable({}); }
};

// The one table of the page: its title and its rows as shown.
std::pair<std::string, VRows> Table(CReportPageData &rPage) {
    // Items of other kinds on the page are skipped by the cast, so they don't disturb the count.
    std::vector<CReportTableData *> vpTables;
    for (CReportDataItemBase *p : rPage)
        if (auto *pTable = dynamic_cast<CReportTableData *>(p))
            vpTables.push_back(pTable);
    // A wrong number of tables comes back as a title such as "<2 tables>", so the comparison in
    // the test fails with the count in its message.
    if (vpTables.size() != 1)
        return {"<" + std::to_string(vpTables.size()) + " tables>", {}};
    const CReportTableData &cTable = *vpTables.front();
    VRows v;
    auto pLabels = cTable.GetIndexedColumnInfo(0), pValues = cTable.GetIndexedColumnInfo(1);
    // The label column sets the row count, so the value column must hold at least as many items.
    for (size_t i = 0; i < pLabels->GetItemCount(); ++i)
        v.emplace_back(pLabels->GetItemString(i).GetStringPtr(), pValues->GetItemString(i).GetStringPtr());
    return {cTable.GetTitle().GetStringPtr(), v};
}

// One entry per cycle in each list. A nonzero flag drops its cycle from the results, and an empty
// flag list counts them all, as the cases for methods B and E rely on.
NPyc::SCellumetRaw Raw(std::vector<double> vdVol, std::vector<unsigned char> vfExclude,
                       std::vector<double> vdP1 = {}) {
    NPyc::SCellumetRaw s;
    s.adVol = CNumVector<double>(vdVol);
    s.afExclude = CNumVector<unsigned char>(vfExclude);
    s.adP1 = CNumVector<double>(vdP1);
    return s;
}

template <class M> M Sample() {
    M c;
    c.SetCubeGeometry(2, 1); // 8 cm3
    c.SetSampleMass(0.24);
    c.SetResinDensity(1.2);
    return c;
}

} // namespace

// Each method's table: the sample, its mean volume over the cycles that count and its density, what
// the method takes, and the result (closed forms as in the calculators' tests).
TEST_F(CellumetPages, OneTableForEachMethod) {
    const CCalcDensoraCore cCore(0.24);
    const NPyc::SCellumetRaw sRaw = Raw({3.0, 99.0, 3.0}, {0, 1, 0});
    const VRows vSample = {{"Sample Mass:", "0.2400 g"},
                           {"Geometric Volume:", "8.0000 cm³"},
                           {"Average Volume:", "3.0000 cm³"},
                           {"Average Density:", "0.0800 g/cm³"}};
    // Serves methods A to C, which share sRaw; D and E bring their own cycles, so their mean
    // volume and density rows differ.
    const auto Plus = [&](VRows v) {
        VRows vAll = vSample;
        vAll.insert(vAll.end(), v.begin(), v.end());
        return vAll;
    };
    struct SCase {
        std::function<void(CReportPageData &)> fnAdd;
        std::string szTitle;
        VRows vRows;
    };
    // Method A needs two more inputs than Sample sets. The two skins leave four of the cube's six
    // 4 cm² faces, the 16 cm² of the first row; open cells are then (8 - 3 - 0.8) / (8 - 0.8) =
    // 58.33 %.
    CCalcCellumetMethodA cA = Sample<CCalcCellumetMethodA>();
    cA.SetCubeSkins(2);
    cA.SetChordLength(0.0623);
    const SCase aCases[] = {
        {[&](CReportPageData &r) { NPyc::AddCellumetA(r, cCore, cA, sRaw); },
         "Correction using Cell Dimensions",
         Plus({{"Active Area:", "16.000 cm²"},
               {"Cell Diameter:", "0.100 cm"},
               {"Cut Cell Volume:", "0.8000 cm³"},
               {"Open Cells:", "58.33 %"}})},
        {[&](CReportPageData &r) {
             // The recut run lowers the mean from 3.0 to 2.5, a loss of 0.5 cm³: (8 - 3 - 0.5) /
             // (8 - 0.5) = 60 %.
             NPyc::AddCellumetB(r, cCore, Sample<CCalcCellumetMethodB>(), sRaw, Raw({2.5}, {}));
         },
         "Correction by Recutting Sample",
         Plus({{"Recut Average Volume:", "2.5000 cm³"}, {"Open Cells:", "60.00 %"}})},
        {[&](CReportPageData &r) { NPyc::AddCellumetC(r, cCore, Sample<CCalcCellumetMethodC>(), sRaw); },
         "No Correction",
         Plus(
             {{"Resin Density:", "1.2000 g/cm³"}, {"Open Cells:", "62.50 %"}, {"Closed Cells:", "35.00 %"}})},
        {[&](CReportPageData &r) {
             // The excluded fourth cycle must affect neither the mean, 19.2 / 4 = 4.8, nor the
             // line fitted through volume against pressure. Its slope of -0.028 over the 15
             // between pressures 5 and 20 gives -0.42 cm³, and -0.42 / 8 = -5.25 %; the end points
             // alone would give -0.40.
             NPyc::AddCellumetD(r, cCore, Sample<CCalcCellumetMethodD>(),
                                Raw({5.0, 4.9, 4.7, 100, 4.6}, {0, 0, 0, 1, 0}, {5, 10, 15, 17, 20}));
         },
         "Compressibility Test",
         {{"Sample Mass:", "0.2400 g"},
          {"Geometric Volume:", "8.0000 cm³"},
          {"Average Volume:", "4.8000 cm³"},
          {"Average Density:", "0.0500 g/cm³"},
          {"Volume Change:", "-0.4200 cm³"},
          {"Average Volume Change:", "-5.25 %"}}},
        {[&](CReportPageData &r) {
             // The fractured share is the loss from first to third cycle relative to the first: (5
             // - 4) / 5 = 20 %.
             NPyc::AddCellumetE(r, cCore, Sample<CCalcCellumetMethodE>(), Raw({5.0, 4.5, 4.0}, {}));
         },
         "Cell Fracture Test",
         {{"Sample Mass:", "0.2400 g"},
          {"Geometric Volume:", "8.0000 cm³"},
          {"Average Volume:", "4.5000 cm³"},
          {"Average Density:", "0.0533 g/cm³"},
          {"First Cycle Volume:", "5.0000 cm³"},
          {"Third Cycle Volume:", "4.0000 cm³"},
          {"Fractured Cells:", "20.00 %"}}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szTitle);
        // A new page for each case, because Table accepts exactly one table.
        CReportPageData cPage(CStr("Cellumet"));
        c.fnAdd(cPage);
        const auto [szTitle, vRows] = Table(cPage);
        EXPECT_EQ(szTitle, c.szTitle);
        EXPECT_EQ(vRows, c.vRows);
    }
}

// Too few cycles for method E, and none at all: the page is still made.
TEST_F(CellumetPages, ShortRunsStillGiveATable) {
    const CCalcDensoraCore cCore(0.24);
    CReportPageData cPage(CStr("Cellumet"));
    NPyc::AddCellumetE(cPage, cCore, CCalcCellumetMethodE(), Raw({5.0, 4.5}, {}));
    const VRows vRows = Table(cPage).second;
    // Stops the test here if rows are missing, since the next lines index up to row 6.
    ASSERT_EQ(vRows.size(), 7u);
    EXPECT_EQ(vRows[5], (std::pair<std::string, std::string>("Third Cycle Volume:", "nan cm³")));
    EXPECT_EQ(vRows[6], (std::pair<std::string, std::string>("Fractured Cells:", "nan %")));
    CReportPageData cEmpty(CStr("Cellumet"));
    NPyc::AddCellumetC(cEmpty, cCore, CCalcCellumetMethodC(), Raw({}, {}));
    const VRows vEmpty = Table(cEmpty).second;
    ASSERT_EQ(vEmpty.size(), 7u);
    // With no cycles the mean is shown as 0, and the density as 0 too instead of the result of a
    // division by that mean.
    EXPECT_EQ(vEmpty[2].second, "0.0000 cm³");
    EXPECT_EQ(vEmpty[3].second, "0.0000 g/cm³");
}
