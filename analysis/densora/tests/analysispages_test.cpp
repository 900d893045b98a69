/*
 * Builds result records from short lists of cycles, turns them into report pages with
 * AddDensoraResults and checks what comes out: the pages and their order, table texts and numbers,
 * graph parts, axis limits, the exact JSON and the rendered SVG. Result and ResultVolume describe
 * the same sample once as pressures and once as volumes, so one set of expected pages serves both.
 * The functions that choose the range and scale of the left axis are first tested alone against
 * limits worked by hand, then through a whole report. The tests that render graphs must set the
 * Python path before the page JSON is made.
 */
#include "results/analysispages.h"

#include "base/jsonhelpers.h"
#include "base/timedate.h"
#include "pycnometry/pycdataitems.h"
#include "report/pythonliteral.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/runpython.h"
#include "results/resultgraphs.h"
#include "resultsfixture.h"
#include "schemacheck.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using namespace NResultsTest;

namespace {

using VTexts = std::vector<std::string>;

// A fixed moment keeps the header the same from run to run. Tests compare with GetBoth of this
// same object and not with a literal date, so they do not depend on how the date is formatted.
const CTimeDate &AnalysisTime() {
    static const CTimeDate s_c(static_cast<time_t>(1700000000));
    return s_c;
}

// The instrument and description texts hold "%s" and "{%0%}" on purpose: they look like
// placeholders, so a header that passed them through a formatter would change them. HeaderRows and
// the golden JSON expect them back untouched.
SResultHeader Header() {
    SResultHeader s;
    s.szModel = "Model";
    s.szSerial = "123";
    s.szAppConfig = "Densora 100 %s";
    s.szDescription = "Sample {%0%}";
    s.analysisTime = AnalysisTime();
    return s;
}

// With a mass of 2.5 g a cycle of volume 1 has density 2.5 and a cycle of volume 2 has 1.25, the
// numbers that the graph tests expect. The technique is stored both in the record and in its
// method parameters, so the two agree.
SDensoraResult Result(NOperation::EAnalysisType eType, const std::vector<SCycle> &cvCycles) {
    SDensoraResult s;
    s.eType = eType;
    s.sVolData = PressureRecord(cvCycles);
    s.dMass = 2.5;
    s.sHeader = Header();
    s.sMethod.szMethodName = "Standard";
    s.sMethod.szGasName = "Helium";
    s.sMethod.szCup = "Small";
    s.sMethod.sAnalysisParameters.eAnalysisMethod = eType;
    return s;
}

// Leaves the method at its defaults, unlike Result. The Method page still appears, but a test of
// its texts has to use Result.
SDensoraResultVolume ResultVolume(NOperation::EAnalysisType eType, const std::vector<SCycle> &cvCycles) {
    SDensoraResultVolume s;
    s.eType = eType;
    s.sVolData = VolumeRecord(cvCycles);
    s.dMass = 2.5;
    s.sHeader = Header();
    return s;
}

// Throws when the page has no graph, because the ASSERT macros of GoogleTest work only in
// functions that return void; the framework reports the exception as a failure of the running
// test. The reference is to the item itself, not to the local vector of pointers.
const CReportGraphData &Graph(const CReportPageData &cPage) {
    const std::vector<const CReportGraphData *> v = ItemsOf<CReportGraphData>(cPage);
    if (v.empty())
        throw std::runtime_error("no graph");
    return *v.front();
}

} // namespace

using CAnalysisPages = CResultsTest;

// The pages of each kind of result, and what each holds.
TEST_F(CAnalysisPages, PagesOfEachResult) {
    using namespace NOperation;
    // The first number of a cycle is its volume in cm3, and the optional flag after it excludes
    // the cycle from the mean.
    const std::vector<SCycle> cvOne = {{1.0}}, cvThree = {{1.0}, {2.0}, {3.0}};
    // One cycle or none gives tables only, and graphs need at least two. Stored cycles count here,
    // not valid ones: {1.0} with an excluded {2.0} still gets its graph pages. With graphs, the
    // report puts the density graph on Results and the cycle table on a page of its own, while the
    // screen keeps the table on Results and gives density its own page.
    const struct {
        const char *cszCase;
        EAnalysisType eType;
        std::vector<SCycle> vCycles;
        bool fFullReport;
        VTexts vszPages;
    } acCases[] = {
        {"one cycle, report",
         ceStandardAnalysis,
         cvOne,
         true,
         {"Results: header table table", "Method: header table"}},
        {"one cycle, screen",
         ceStandardAnalysis,
         cvOne,
         false,
         {"Results: header table table", "Method: header table"}},
        {"no cycles", ceStandardAnalysis, {}, true, {"Results: header table table", "Method: header table"}},
        {"three cycles, report",
         ceStandardAnalysis,
         cvThree,
         true,
         {"Results: header table graph", "Volume: header table graph", "Table: header table",
          "Method: header table"}},
        {"two cycles, one excluded, screen",
         ceStandardAnalysis,
         {{1.0}, {2.0, true}},
         false,
         {"Results: header table table", "Density: header graph", "Volume: header graph",
          "Method: header table"}},
        {"method A", ceMethodA, cvThree, true, {"Cellumet: header table", "Method: header table"}},
        {"method B, screen", ceMethodB, cvOne, false, {"Cellumet: header table", "Method: header table"}},
        {"method E", ceMethodE, {}, true, {"Cellumet: header table", "Method: header table"}},
        {"a technique that names none",
         static_cast<EAnalysisType>(9),
         cvThree,
         true,
         {"Method: header table"}},
    };
    // Each case runs for the pressure record and for the volume record against the same page list,
    // so the two forms cannot drift apart in their layout.
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        CReportModel cModel("Report");
        AddDensoraResults(cModel, Result(c.eType, c.vCycles), c.fFullReport);
        EXPECT_EQ(Pages(cModel), c.vszPages);
        // A second model is needed because AddDensoraResults appends to what a model already
        // holds; in the first one the list would show both sets of pages.
        CReportModel cVolumes("Report");
        AddDensoraResults(cVolumes, ResultVolume(c.eType, c.vCycles), c.fFullReport);
        EXPECT_EQ(Pages(cVolumes), c.vszPages);
    }
}

// Every page starts with the simple header: instrument and start time, then description and the
// sample mass, the record's texts as they are.
TEST_F(CAnalysisPages, HeaderRows) {
    CReportModel cModel("Report");
    AddDensoraResults(cModel, Result(NOperation::ceStandardAnalysis, {{1.0}}), true);
    // Goes through the Results and the Method page, so the header is checked on a page of results
    // and on one without any.
    for (const CReportPageData *pPage : cModel) {
        const CReportHeaderData *pHeader = pPage->GetReportHeaderData();
        // Must be an ASSERT, as the next lines dereference the pointer.
        ASSERT_NE(pHeader, nullptr);
        EXPECT_TRUE(pHeader->IsSimple());
        const CReportTableData &cTop = *pHeader->GetTopTableItem();
        ASSERT_EQ(cTop.GetColumnCount(), 2u);
        EXPECT_EQ(ColumnTexts(cTop, 0), (VTexts{"Densora 100 %s", "Sample {%0%}"}));
        EXPECT_EQ(ColumnTexts(cTop, 1), (VTexts{AnalysisTime().GetBoth(), "2.5000 g"}));
    }
    // The header can also carry a temperature in the place of the mass. A header left at its
    // defaults shows the time text of a default CTimeDate.
    CReportPageData cPage("Calibration");
    AddSimpleHeader(cPage, DPycTemperature(25.0), SResultHeader());
    // The degree sign and the "C" are separate literals because C is a hexadecimal digit: written
    // together, it would be read as part of the escape before it.
    EXPECT_EQ(ColumnTexts(*cPage.GetReportHeaderData()->GetTopTableItem(), 1),
              (VTexts{CTimeDate().GetBoth(), "25.00 \xc2\xb0"
                                             "C"}));
}

// The summary in the table-title font: mean +- deviation of the cycles that count.
TEST_F(CAnalysisPages, Summary) {
    CReportPageData cPage("Results");
    // The volumes that count are 1 and 3: mean 2, deviation 1, which divides by n (dividing by n -
    // 1 would give 1.4142). With 6 g their densities are 6 and 2, so the density line shows 4 +-
    // 2. That is the mean of the densities, not mass / mean volume, which would be 3.
    AddSummaryData(cPage, VolumeRecord({{1.0}, {3.0}, {10.0, true}}), 6.0);
    const std::vector<const CReportTableData *> v = ItemsOf<CReportTableData>(cPage);
    // Stops the test here if the count is wrong, since v[0] is used below.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->GetTableFont(), CReportDataItemBase::ceTableTitle);
    EXPECT_EQ(ColumnTexts(*v[0], 0), (VTexts{"Density", "Volume"}));
    EXPECT_EQ(ColumnTexts(*v[0], 1),
              (VTexts{"4.0000 \xc2\xb1 2.0000 g/cm\xc2\xb3", "2.0000 \xc2\xb1 1.0000 cm\xc2\xb3"}));
}

// Every stored cycle is listed; the excluded third as "3*" with its deviation from the mean of the
// others (mean volume 2, so dMass / mean = 2 g/cm3 with dMass 4). The graphs leave it out: no
// point at x = 3.
TEST_F(CAnalysisPages, ExcludedCycleInTableAndGraphs) {
    // The members are volume, excluded flag, elapsed time in milliseconds and temperature. The
    // excluded cycle stands third and not last, so that a row or point numbered by valid cycles
    // alone would show up as a wrong number for the fourth.
    const std::vector<SCycle> cvCycles = {{1.0, false, 59999, 20.5f},
                                          {2.0, false, 90500, 21.0f},
                                          {5.0, true, 3600000, 21.5f},
                                          {3.0, false, 6000000, 22.0f}};
    // The expectations below hold for both kinds of record, so volumes worked out from pressures
    // must come out exactly as the stored ones do.
    for (const bool fVolumes : {false, true}) {
        SCOPED_TRACE(fVolumes ? "volumes" : "pressures");
        CReportPageData cPage("Table");
        if (fVolumes)
            AddCycleData(cPage, VolumeRecord(cvCycles), 4.0);
        else
            AddCycleData(cPage, PressureRecord(cvCycles), 4.0);
        const std::vector<const CReportTableData *> v = ItemsOf<CReportTableData>(cPage);
        ASSERT_EQ(v.size(), 1u);
        const CReportTableData &cTable = *v[0];
        // The column count is asserted first because the loop and the checks below address columns
        // 0 to 6 by index.
        ASSERT_EQ(cTable.GetColumnCount(), 7u);
        VTexts vszTitles;
        for (size_t i = 0; i < 7; ++i) {
            vszTitles.push_back(cTable.GetIndexedColumnInfo(i)->HeaderString(false).GetStringPtr());
            EXPECT_TRUE(cTable.GetIndexedColumnInfo(i)->IsAlignRight()) << i;
        }
        // The "\b" in the time title is one character, a backspace; in the golden JSON the same
        // title shows it as the escape \b.
        EXPECT_EQ(vszTitles,
                  (VTexts{"", "Volume", "Vol Dev", "Density", "Dens Dev", "Time\b(mm:ss)", "Temperature"}));
        EXPECT_EQ(ColumnTexts(cTable, 0), (VTexts{"1", "2", "3*", "4"}));
        EXPECT_EQ(ColumnNumbers(cTable, 1), (std::vector<double>{1.0, 2.0, 5.0, 3.0}));
        // Each deviation is signed, cycle minus mean. The mean is (1 + 2 + 3) / 3 = 2 without the
        // excluded cycle, which still gets its own: 5 - 2 = 3.
        EXPECT_EQ(ColumnNumbers(cTable, 2), (std::vector<double>{-1.0, 0.0, 3.0, 1.0}));
        const std::vector<double> vdDensity = ColumnNumbers(cTable, 3),
                                  vdDensityDev = ColumnNumbers(cTable, 4);
        // Density deviations are taken from mass / mean volume = 4 / 2 = 2, so the excluded cycle
        // has 0.8 - 2 = -1.2. The summary works differently: the mean of the densities that count
        // would be (4 + 2 + 1.3333) / 3 = 2.4444.
        const std::vector<double> vdExpected = {4.0, 2.0, 0.8, 4.0 / 3},
                                  vdExpectedDev = {2.0, 0.0, -1.2, -2.0 / 3};
        // Both sizes are asserted so that the loop cannot read past the end of a column that came
        // out short.
        ASSERT_EQ(vdDensity.size(), 4u);
        ASSERT_EQ(vdDensityDev.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            // Compared within a few units in the last place, because the values come from
            // divisions such as 4 / 3 that need not round alike on both sides.
            EXPECT_DOUBLE_EQ(vdDensity[i], vdExpected[i]) << i;
            EXPECT_DOUBLE_EQ(vdDensityDev[i], vdExpectedDev[i]) << i;
        }
        EXPECT_EQ(ColumnTexts(cTable, 3), (VTexts{"4.0000", "2.0000", "0.8000", "1.3333"}));
        // Milliseconds are cut to whole seconds, not rounded: 59999 gives 00:59 and 90500 gives
        // 01:30. Minutes run on past an hour, so 3600000 is 60:00 and 6000000 is 100:00.
        EXPECT_EQ(ColumnTexts(cTable, 5), (VTexts{"00:59", "01:30", "60:00", "100:00"}));
        EXPECT_EQ(ColumnNumbers(cTable, 6), (std::vector<double>{20.5, 21.0, 21.5, 22.0}));
    }

    CReportModel cModel("Report");
    // The mass is now the 2.5 g of ResultVolume and no longer 4 g, so the densities are 2.5, 1.25
    // and 2.5 / 3. The screen form is used because it has a page named Density.
    AddDensoraResults(cModel, ResultVolume(NOperation::ceStandardAnalysis, cvCycles), false);
    const CReportPageData &cDensity = *cModel.GetReportType("Density");
    const CReportPageData &cVolume = *cModel.GetReportType("Volume");
    const CRSGraphCurveData &cDensityCurve = *Graph(cDensity).GetCurve(0);
    const CRSGraphCurveData &cVolumeCurve = *Graph(cVolume).GetCurve(0);
    // The horizontal value is the number of the stored cycle, the one the table shows, so the
    // points stand at 1, 2 and 4 with a gap for the excluded cycle.
    EXPECT_EQ(cVolumeCurve.GetHorzDataSet()->GetFloatList(), (std::vector<double>{1.0, 2.0, 4.0}));
    EXPECT_EQ(cVolumeCurve.GetVertDataSet()->GetFloatList(), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(cDensityCurve.GetHorzDataSet()->GetFloatList(), (std::vector<double>{1.0, 2.0, 4.0}));
    EXPECT_EQ(cDensityCurve.GetVertDataSet()->GetFloatList(), (std::vector<double>{2.5, 1.25, 2.5 / 3}));
}

// The graph's parts: axes, the mean line, the curve of points, no legend; the screen's size.
TEST_F(CAnalysisPages, GraphParts) {
    const std::vector<SCycle> cvCycles = {{1.0}, {2.0}, {3.0}};
    for (const bool fFullReport : {true, false}) {
        SCOPED_TRACE(fFullReport ? "report" : "screen");
        CReportModel cModel("Report");
        AddDensoraResults(cModel, Result(NOperation::ceStandardAnalysis, cvCycles), fFullReport);
        // The density graph is on Results in a report and on Density on the screen; the volume
        // graph is on Volume in both.
        for (const char *cszPage : {fFullReport ? "Results" : "Density", "Volume"}) {
            SCOPED_TRACE(cszPage);
            // Comparing with a std::string compares the characters; two plain literals would be
            // compared by address.
            const bool fDensity = cszPage != std::string("Volume");
            const CReportGraphData &cGraph = Graph(*cModel.GetReportType(cszPage));
            EXPECT_EQ(cGraph.GetLegend().GetType(), CRSGraphLegendData::ceNone);
            const SRect cFrame = cGraph.GetFrameRect();
            EXPECT_EQ(cFrame.left, 75);
            // Frame edges are inclusive pixels, hence the - 1 here and the + 1 in the height
            // below: a screen graph 550 wide that starts at 75 ends at 624. The report's frame
            // from 75 to 775 is 701 wide.
            EXPECT_EQ(cFrame.right, fFullReport ? 775 : 75 + 550 - 1);
            EXPECT_EQ(cFrame.bottom - cFrame.top + 1, fFullReport ? 651 : 250);
            EXPECT_TRUE(cGraph.IsLayoutAbsolute());

            // The order matters as well as the number: the bottom axis has index 0 and the left
            // axis index 1, and the mean line and the curve below refer to them by these IDs.
            ASSERT_EQ(cGraph.GetAxes().size(), 2u);
            const CRSGraphAxisData &cBottom = *cGraph.GetAxis(0), &cLeft = *cGraph.GetAxis(1);
            EXPECT_EQ(cBottom.GetType(), CRSGraphAxisData::ceBottom);
            EXPECT_STREQ(cBottom.GetTitleText(false), "Cycle Number");
            EXPECT_EQ(cLeft.GetType(), CRSGraphAxisData::ceLeft);
            EXPECT_STREQ(cLeft.GetTitleText(false), fDensity ? "Density" : "Volume");
            // The units come from the formatter of the quantity, so the check follows the
            // formatter if its units change.
            EXPECT_EQ(cLeft.GetUnits(), fDensity ? DPycDensity::sm_Formatter.GetUnitsMask()
                                                 : DPycVolume::sm_Formatter.GetUnitsMask());
            EXPECT_TRUE(cLeft.IsLinear());

            // Mean volume 2, mean density (2.5 + 1.25 + 0.8333) / 3.
            const double dMean = fDensity ? (2.5 + 1.25 + 2.5 / 3) / 3 : 2.0;
            ASSERT_EQ(cGraph.GetOverlays().size(), 1u);
            const CRSGraphOverlayData &cLine = *cGraph.GetOverlays()[0];
            // The mean is drawn as a polynomial whose constant term is the mean and whose linear
            // term is 0, which makes a horizontal line. For density the constant is 4.5833 / 3 =
            // 1.5278, the mean of the three densities and not 2.5 / 2 = 1.25.
            EXPECT_EQ(cLine.GetType(), CRSGraphOverlayData::cePolynomial);
            EXPECT_NEAR(cLine.GetPolynomial().Coefficient(0), dMean, 1e-12);
            EXPECT_EQ(cLine.GetPolynomial().Coefficient(1), 0.0);
            EXPECT_EQ(cLine.GetHorzAxisID(), 0);
            EXPECT_EQ(cLine.GetVertAxisID(), 1);
            EXPECT_EQ(cLine.GetPenColor(), 0u);
            EXPECT_EQ(cLine.GetPenStyle(), 0);

            ASSERT_EQ(cGraph.GetNumCurves(), 1);
            const CRSGraphCurveData &cCurve = *cGraph.GetCurve(0);
            EXPECT_STREQ(cCurve.GetTitleText(), fDensity ? "Density" : "Volume");
            EXPECT_EQ(cCurve.GetType(), NRSGraphCurveData::cePoints);
            EXPECT_EQ(cCurve.GetSymbol(), NRSGraphCurveData::ceSymCircle);
            EXPECT_FALSE(cCurve.GetSymbolHollow());
            EXPECT_EQ(cCurve.GetHorzAxisID(), 0);
            EXPECT_EQ(cCurve.GetVertAxisID(), 1);
            EXPECT_FALSE(cCurve.IsUsed(NRSGraphCurveData::ceDepth));
            // No cycle is excluded here, so the numbers run without a gap.
            EXPECT_EQ(cCurve.GetHorzDataSet()->GetFloatList(), (std::vector<double>{1.0, 2.0, 3.0}));
        }
    }
}

// The range the left axis shows at least. Chambers of the fill direction together above 40 cm3
// take a band of 0.25 cm3, others 0.025 cm3; limits computed by hand.
TEST(ResultGraphs, ScaleRanges) {
    // Splits each total into two equal parts because the choice of band looks at the sum of a
    // pair: the first two volumes belong to filling the sample first, the next two to filling the
    // reference first.
    auto Record = [](NPyc::NP1P2P0::EFillDirection eDir, double dFS, double dFR) {
        SSampleVolData s;
        s.eFillDirection = eDir;
        s.sChamberCal = {dFS / 2, dFS / 2, dFR / 2, dFR / 2, 20.0, 0.0};
        return s;
    };
    const auto FS = NPyc::NP1P2P0::ceFillSample, FR = NPyc::NP1P2P0::ceFillReference;
    // The band lies on both sides of the mean: 1 +- 0.025 or 10 +- 0.25. The lower limit is kept
    // at three quarters of the mean or higher, so for 0.05 it is 0.0375 and not 0.05 - 0.025 =
    // 0.025. A density range is the volume band turned over: 2 g at 2 g/cm3 is 1 cm3, so the
    // largest volume, 1.025, gives the lowest density, 2 / 1.025. Stored volumes, and densities
    // that give no usable band, return the mean as both limits.
    const struct {
        const char *cszCase;
        // Holds the result of the call made in the row itself, so a new case needs only one more
        // row.
        SRange sActual;
        double dMin, dMax;
    } acCases[] = {
        {"chambers of 18 cm3", VolumeGraphRange(Record(FS, 18, 100), 1.0), 0.975, 1.025},
        {"40 cm3 is not above 40", VolumeGraphRange(Record(FS, 40, 100), 1.0), 0.975, 1.025},
        {"41 cm3", VolumeGraphRange(Record(FS, 41, 18), 10.0), 9.75, 10.25},
        {"filled reference first", VolumeGraphRange(Record(FR, 100, 18), 1.0), 0.975, 1.025},
        {"another direction counts as reference",
         VolumeGraphRange(Record(NPyc::NP1P2P0::EFillDirection(5), 18, 41), 10.0), 9.75, 10.25},
        {"three quarters of a small mean", VolumeGraphRange(Record(FS, 18, 0), 0.05), 0.0375, 0.075},
        {"volumes as stored", VolumeGraphRange(SSampleVolDataVolume(), 1.5), 1.5, 1.5},
        {"density through the volume band", DensityGraphRange(Record(FS, 18, 0), 2.0, 2.0), 2.0 / 1.025,
         2.0 / 0.975},
        {"no mass counts as 1 g", DensityGraphRange(Record(FS, 18, 0), 0.0, 2.0), 1.0 / 0.525, 1.0 / 0.475},
        {"no density", DensityGraphRange(Record(FS, 18, 0), 2.0, 1e-7), 1e-7, 1e-7},
        {"a volume too small for a band", DensityGraphRange(Record(FS, 18, 0), 1.0, 1e8), 1e8, 1e8},
        {"densities as stored", DensityGraphRange(SSampleVolDataVolume(), 2.0, 3.0), 3.0, 3.0},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        // For the row with 1e8 this tolerance amounts to equality, since neighbouring doubles are
        // about 1.5e-8 apart there; that row has to return its input unchanged.
        EXPECT_NEAR(c.sActual.dMin, c.dMin, 1e-12);
        EXPECT_NEAR(c.sActual.dMax, c.dMax, 1e-12);
    }
}

// The left axis is fixed to lo = min(range, mean - 5 dev, mean - 0.0005 |mean|) and hi alike
// while the data lie within; a point beyond switches it to automatic scaling.
TEST(ResultGraphs, LeftAxisScale) {
    // The range that ScaleRanges expects for a mean of 1 cm3 with small chambers.
    const SRange cBand = {0.975, 1.025};
    // With a deviation of 0.01 the limits are 1 +- 0.05, so a point at 0.96 lies within and one at
    // 0.9499 does not. For a mean of 2 without scatter, 0.0005 * 2 = 0.001 on each side keeps the
    // axis from having no height; with a negative mean the absolute value keeps the lower limit
    // below the upper. DBL_MAX and -DBL_MAX stand for a minimum and maximum over no points, and
    // there the axis runs from 0 to 0.1.
    const struct {
        const char *cszCase;
        double dMean, dDev, dMin, dMax;
        SRange sRange;
        bool fAuto;
        double dLo, dHi;
    } acCases[] = {
        {"within the band", 1.0, 0.001, 0.998, 1.003, cBand, false, 0.975, 1.025},
        {"a point above it", 1.0, 0.001, 0.998, 1.026, cBand, true, 0, 0},
        {"five deviations widen it", 1.0, 0.01, 0.96, 1.049, cBand, false, 0.95, 1.05},
        {"a point below five deviations", 1.0, 0.01, 0.9499, 1.0, cBand, true, 0, 0},
        {"close to the mean", 2.0, 0.0, 2.0, 2.0, {2.0, 2.0}, false, 1.999, 2.001},
        {"a negative mean", -2.0, 0.0, -2.0, -2.0, {-2.0, -2.0}, false, -2.001, -1.999},
        {"nothing at all", 0.0, 0.0, DBL_MAX, -DBL_MAX, {0.0, 0.0}, false, 0.0, 0.1},
        {"a NaN mean", NAN, NAN, 1.0, 2.0, {NAN, NAN}, true, 0, 0},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        // Both set-up functions must follow the same rule, so each row is run through both, on a
        // fresh graph each time.
        for (const bool fDensity : {false, true}) {
            CReportGraphData cGraph;
            if (fDensity)
                SetupDensityGraph(&cGraph, c.dMean, c.dDev, c.dMin, c.dMax, c.sRange);
            else
                SetupVolumeGraph(&cGraph, c.dMean, c.dDev, c.dMin, c.dMax, c.sRange);
            const CRSGraphAxisData &cLeft = *cGraph.GetAxis(1);
            EXPECT_EQ(cLeft.IsMinAutoscale(), c.fAuto);
            EXPECT_EQ(cLeft.IsMaxAutoscale(), c.fAuto);
            // Rows that expect automatic scaling carry 0 and 0 as limits, which are placeholders
            // and are not compared.
            if (!c.fAuto) {
                EXPECT_NEAR(cLeft.GetMinScale(), c.dLo, 1e-12);
                EXPECT_NEAR(cLeft.GetMaxScale(), c.dHi, 1e-12);
            }
        }
    }
}

// Chambers of 10 and 8 cm3 and a mean volume of 1.000 cm3: the volume graph shows [0.975, 1.025],
// the density graph (2.5 g) [2.5 / 1.025, 2.5 / 0.975].
TEST_F(CAnalysisPages, ScaleOfAReport) {
    // Starts without cycles, as the pressures are entered by hand below and must fit the chambers
    // chosen here.
    SDensoraResult s = Result(NOperation::ceStandardAnalysis, {});
    // The first pair sums to 18 cm3, which takes the narrow band; the other pair sums to 198, so
    // using the wrong pair would give the wide band and fail. With the pressures below, the sample
    // volume is 10 - 8 / (17 / 9 - 1) = 10 - 9 = 1 cm3. The three cycles are identical, so there
    // is no deviation to widen the axis.
    s.sVolData.sChamberCal = {10.0, 8.0, 99.0, 99.0, 20.0, 0.0};
    // Free 9 cm3 filled, 8 cm3 more: P1 - P0 = 17, P2 - P0 = 9.
    for (int i = 0; i < 3; ++i)
        s.sVolData.sExpansion.emplace_back(14.5f, 31.5f, 23.5f, 20.0f, 21.0f, 0u, false);
    CReportModel cModel("Report");
    AddDensoraResults(cModel, s, true);
    const CRSGraphAxisData &cVolume = *Graph(*cModel.GetReportType("Volume")).GetAxis(1);
    EXPECT_FALSE(cVolume.IsMinAutoscale());
    EXPECT_NEAR(cVolume.GetMinScale(), 0.975, 1e-12);
    EXPECT_NEAR(cVolume.GetMaxScale(), 1.025, 1e-12);
    // In the report form the density graph is on Results. Its limits are 2.5 / 1.025 = 2.4390 and
    // 2.5 / 0.975 = 2.5641, with the volume limits swapped by the division.
    const CRSGraphAxisData &cDensity = *Graph(*cModel.GetReportType("Results")).GetAxis(1);
    EXPECT_FALSE(cDensity.IsMaxAutoscale());
    EXPECT_NEAR(cDensity.GetMinScale(), 2.5 / 1.025, 1e-12);
    EXPECT_NEAR(cDensity.GetMaxScale(), 2.5 / 0.975, 1e-12);
}

// Method B's page is filled from both runs: the recut run's mean volume is shown.
TEST_F(CAnalysisPages, CellumetPageOfMethodB) {
    // The first run has a mean of (2 + 4) / 2 = 3 cm3.
    SDensoraResult s = Result(NOperation::ceMethodB, {{2.0}, {4.0}});
    // The excluded 9 must stay out of the recut mean, which is (1 + 2) / 2 = 1.5; with it the mean
    // would be 4 and the open cells would change too.
    s.sRecutVolData = PressureRecord({{1.0}, {2.0}, {9.0, true}});
    s.sCalcFoamB.SetEnteredGeometryVolume(8.0);
    CReportModel cModel("Report");
    AddDensoraResults(cModel, s, true);
    const std::vector<const CReportTableData *> v =
        ItemsOf<CReportTableData>(*cModel.GetReportType("Cellumet"));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->GetTitle(), CStr("Correction by Recutting Sample"));
    const VTexts vszLabels = ColumnTexts(*v[0], 0), vszValues = ColumnTexts(*v[0], 1);
    ASSERT_EQ(vszLabels.size(), vszValues.size());
    // Finds a value by its label, so the test does not depend on the order of the rows. An absent
    // label gives "missing", which then shows up in the failed comparison. Both returns must be
    // std::string for the lambda's return type to be deduced.
    const auto Line = [&](const std::string &csz) {
        for (size_t i = 0; i < vszLabels.size(); ++i)
            if (vszLabels[i] == csz)
                return vszValues[i];
        return std::string("missing");
    };
    EXPECT_EQ(Line("Average Volume:"), "3.0000 cm\xc2\xb3");
    EXPECT_EQ(Line("Recut Average Volume:"), "1.5000 cm\xc2\xb3");
    // (8 - 1.5 - 3) / (8 - 1.5)
    EXPECT_EQ(Line("Open Cells:"), "53.85 %");
}

// Pins the JSON of two whole pages character by character, so a change in key order, spacing or
// number format fails even where the parsed JSON would be equal. The raw strings need the
// delimiter j because the text itself contains a parenthesis followed by a quote, as in the time
// title, which would end a plain raw string.
TEST_F(CAnalysisPages, GoldenPageJson) {
    // Spliced into both expected texts, since the date is the only part that is not written out.
    const std::string szDate = AnalysisTime().GetBoth();
    // clang-format off
    const std::string cszResults =
        R"j({"name":"Results","items":[{"item_type":"header","items":[{"item_type":"table",)j"
        R"j("is_key_value":true,"show_title":false,"show_header":false,"title":{"format":"",)j"
        R"j("values":[]},"columns":[{"align":"left","is_visible":true,"is_sizeable":true,)j"
        R"j("width":350,"header":{"format":"","values":[]},"units":[""],"format":{"width":5,)j"
        R"j("precision":2,"style":"fixed"},"column_string":[{"format":"Densora 100 %s","values":[]},)j"
        R"j({"format":"Sample {%0%}","values":[]}]},{"align":"right","is_visible":true,)j"
        R"j("is_sizeable":true,"width":350,"header":{"format":"","values":[]},"units":[""],)j"
        R"j("format":{"width":5,"precision":2,"style":"fixed"},"column_string":[{"format":")j"
        + szDate +
        R"j(","values":[]},{"format":"2.5000 g","values":[]}]}]}]},{"item_type":"table",)j"
        R"j("is_key_value":true,"show_title":true,"show_header":false,"title":{"format":"",)j"
        R"j("values":[]},"columns":[{"align":"right","is_visible":true,"is_sizeable":true,)j"
        R"j("width":350,"header":{"format":"","values":[]},"units":[""],"format":{"width":5,)j"
        R"j("precision":2,"style":"fixed"},"column_string":[{"format":"Density","values":[]},)j"
        R"j({"format":"Volume","values":[]}]},{"align":"left","is_visible":true,"is_sizeable":true,)j"
        R"j("width":350,"header":{"format":"","values":[]},"units":[""],"format":{"width":5,)j"
        R"j("precision":2,"style":"fixed"},"column_string":[{"format":"{%0-v%} ± {%1-v%} {%0-u%}",)j"
        R"j("values":[{"units":["UT_Density"],"format":{"width":0,"precision":4,"style":"fixed"},)j"
        R"j("value":2.5},{"units":["UT_Density"],"format":{"width":0,"precision":4,"style":"fixed"},)j"
        R"j("value":0.0}]},{"format":"{%0-v%} ± {%1-v%} {%0-u%}",)j"
        R"j("values":[{"units":["UT_Volume_cm"],"format":{"width":0,"precision":4,"style":"fixed"},)j"
        R"j("value":1.0},{"units":["UT_Volume_cm"],"format":{"width":0,"precision":4,)j"
        R"j("style":"fixed"},"value":0.0}]}]}]},{"item_type":"table","is_key_value":false,)j"
        R"j("show_title":true,"show_header":true,"title":{"format":"","values":[]},)j"
        R"j("columns":[{"align":"right","is_visible":true,"is_sizeable":true,"width":100,)j"
        R"j("header":{"format":"","values":[]},"units":[""],"format":{"width":5,"precision":2,)j"
        R"j("style":"fixed"},"column_string":[{"format":"1","values":[]}]},{"align":"right",)j"
        R"j("is_visible":true,"is_sizeable":true,"width":100,"header":{"format":"Volume",)j"
        R"j("values":[]},"units":["UT_Volume_cm"],"format":{"width":0,"precision":4,)j"
        R"j("style":"fixed"},"column_number":[1.0]},{"align":"right","is_visible":true,)j"
        R"j("is_sizeable":true,"width":100,"header":{"format":"Vol Dev","values":[]},)j"
        R"j("units":["UT_Volume_cm"],"format":{"width":0,"precision":4,"style":"fixed"},)j"
        R"j("column_number":[0.0]},{"align":"right","is_visible":true,"is_sizeable":true,)j"
        R"j("width":100,"header":{"format":"Density","values":[]},"units":["UT_Density"],)j"
        R"j("format":{"width":0,"precision":4,"style":"fixed"},"column_number":[2.5]},)j"
        R"j({"align":"right","is_visible":true,"is_sizeable":true,"width":100,)j"
        R"j("header":{"format":"Dens Dev","values":[]},"units":["UT_Density"],"format":{"width":0,)j"
        R"j("precision":4,"style":"fixed"},"column_number":[0.0]},{"align":"right",)j"
        R"j("is_visible":true,"is_sizeable":true,"width":100,"header":{"format":"Time\b(mm:ss)",)j"
        R"j("values":[]},"units":[""],"format":{"width":5,"precision":2,"style":"fixed"},)j"
        R"j("column_string":[{"format":"01:30","values":[]}]},{"align":"right","is_visible":true,)j"
        R"j("is_sizeable":true,"width":100,"header":{"format":"Temperature","values":[]},)j"
        R"j("units":["UT_Temperature"],"format":{"width":0,"precision":2,"style":"fixed"},)j"
        R"("column_number":[20.0]}]}]})";
    // Result sets only the method's name, gas, cup and technique; the other rows show values it
    // leaves alone. The equilibration rate reads 0.004999999888241291 because it is a float of
    // 0.005 widened to double: storing it as a double would change this text.
    const std::string cszMethod =
        R"j({"name":"Method","items":[{"item_type":"header","items":[{"item_type":"table",)j"
        R"j("is_key_value":true,"show_title":false,"show_header":false,"title":{"format":"",)j"
        R"j("values":[]},"columns":[{"align":"left","is_visible":true,"is_sizeable":true,)j"
        R"j("width":350,"header":{"format":"","values":[]},"units":[""],"format":{"width":5,)j"
        R"j("precision":2,"style":"fixed"},"column_string":[{"format":"Densora 100 %s","values":[]},)j"
        R"j({"format":"Sample {%0%}","values":[]}]},{"align":"right","is_visible":true,)j"
        R"j("is_sizeable":true,"width":350,"header":{"format":"","values":[]},"units":[""],)j"
        R"j("format":{"width":5,"precision":2,"style":"fixed"},"column_string":[{"format":")j"
        + szDate +
        R"j(","values":[]},{"format":"2.5000 g","values":[]}]}]}]},{"item_type":"table",)j"
        R"j("is_key_value":true,"show_title":true,"show_header":false,"title":{"format":"Method",)j"
        R"j("values":[]},"columns":[{"align":"right","is_visible":true,"is_sizeable":true,)j"
        R"j("width":350,"header":{"format":"","values":[]},"units":[""],"format":{"width":5,)j"
        R"j("precision":2,"style":"fixed"},"column_string":[{"format":"Name:","values":[]},)j"
        R"j({"format":"Gas:","values":[]},{"format":"Temperature:","values":[]},{"format":"Cup:",)j"
        R"j("values":[]},{"format":"Fill Direction:","values":[]},)j"
        R"j({"format":"Pre-Purge While Changing Temperature:","values":[]},)j"
        R"j({"format":"Initial Wait Time:","values":[]},{"format":"Use Vacuum Preparation:",)j"
        R"j("values":[]},{"format":"Purges:","values":[]},{"format":"Purge Fill Pressure:",)j"
        R"j("values":[]},{"format":"Cycles:","values":[]},{"format":"Cycle Fill Pressure:",)j"
        R"j("values":[]},{"format":"Pressure Stabilization:","values":[]},)j"
        R"j({"format":"Equilibration Rate:","values":[]},{"format":"Technique:","values":[]},)j"
        R"j({"format":"Use Run Precision:","values":[]},{"format":"Sample Chamber Volume:",)j"
        R"j("values":[]},{"format":"Expansion Chamber Volume:","values":[]}]},{"align":"left",)j"
        R"j("is_visible":true,"is_sizeable":true,"width":350,"header":{"format":"","values":[]},)j"
        R"j("units":[""],"format":{"width":5,"precision":2,"style":"fixed"},)j"
        R"j("column_string":[{"format":"Standard","values":[]},{"format":"Helium","values":[]},)j"
        R"j({"format":"{%0%}","values":[{"units":["UT_Temperature"],"format":{"width":0,)j"
        R"j("precision":2,"style":"fixed"},"value":20.0}]},{"format":"Small","values":[]},)j"
        R"j({"format":"Sample Chamber","values":[]},{"format":"Yes","values":[]},)j"
        R"j({"format":"{%0-v%} min","values":[{"units":[""],"format":{"width":0,"precision":0,)j"
        R"j("style":"fixed"},"value":0.0}]},{"format":"No","values":[]},{"format":"{%0%}",)j"
        R"j("values":[{"units":[""],"format":{"width":0,"precision":0,"style":"fixed"},)j"
        R"j("value":10.0}]},{"format":"{%0%}","values":[{"units":["UT_GaugePressurePSIG"],)j"
        R"j("format":{"width":0,"precision":2,"style":"fixed"},"value":19.5}]},{"format":"{%0%}",)j"
        R"j("values":[{"units":[""],"format":{"width":0,"precision":0,"style":"fixed"},)j"
        R"j("value":10.0}]},{"format":"{%0%}","values":[{"units":["UT_GaugePressurePSIG"],)j"
        R"j("format":{"width":0,"precision":2,"style":"fixed"},"value":19.5}]},{"format":"Rate",)j"
        R"j("values":[]},{"format":"{%0%}","values":[{"units":["UT_EquilRatePyc"],)j"
        R"j("format":{"width":0,"precision":4,"style":"fixed"},"value":0.004999999888241291}]},)j"
        R"j({"format":"Gas Pycnometry","values":[]},{"format":"No","values":[]},{"format":"{%0%}",)j"
        R"j("values":[{"units":["UT_Volume_cm"],"format":{"width":0,"precision":4,"style":"fixed"},)j"
        R"j("value":0.0}]},{"format":"{%0%}","values":[{"units":["UT_Volume_cm"],)j"
        R"("format":{"width":0,"precision":4,"style":"fixed"},"value":10.0}]}]}]}]})";
    // clang-format on
    CReportModel cModel("Report");
    // One cycle of volume 1 with 2.5 g gives a density of 2.5 and deviations of 0, and 90500 ms
    // appears as 01:30. A single cycle also keeps the Results page free of graphs.
    AddDensoraResults(cModel, Result(NOperation::ceStandardAnalysis, {{1.0, false, 90500}}), true);
    EXPECT_EQ(PageJson(*cModel.GetReportType("Results")), cszResults);
    EXPECT_EQ(PageJson(*cModel.GetReportType("Method")), cszMethod);
    // A page with tables only needs no python3.
    EXPECT_TRUE(IsJsonValid(ParseJson(cszResults), NReportPageData::JsonSchema()));
    // The expected texts themselves are held against the schema, so they cannot be updated to a
    // form that the schema rejects.
    EXPECT_TRUE(IsJsonValid(ParseJson(cszMethod), NReportPageData::JsonSchema()));
}

// With python3 and matplotlib the graph of a page comes out rendered: an "svg" that parses as
// XML and shows the axis titles.
TEST_F(CAnalysisPages, GraphPageRendersToSvg) {
    NTest::CTempPlatformPaths paths;
    // Must come before the pages are written as JSON, because that output carries the rendered
    // graph.
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3WithOrvCpp(); });
    CReportModel cModel("Report");
    // Three stored cycles with one excluded are enough for graphs, and the screen form gives
    // density and volume a page each.
    AddDensoraResults(cModel, Result(NOperation::ceStandardAnalysis, {{1.0}, {2.0, true}, {1.5}}), false);
    for (const char *cszPage : {"Density", "Volume"}) {
        SCOPED_TRACE(cszPage);
        const rapidjson::Document doc = ParseJson(PageJson(*cModel.GetReportType(cszPage)));
        // Asserted because the subscripts below need an object.
        ASSERT_TRUE(doc.IsObject());
        EXPECT_TRUE(IsJsonValid(doc, NReportPageData::JsonSchema()));
        // Item 0 of the page is its header; the graph follows it.
        const rapidjson::Value &cGraph = doc["items"][1];
        ASSERT_EQ(std::string(cGraph["item_type"].GetString()), "graph");
        const std::string szSvg = cGraph["svg"].GetString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the text must begin with the svg element, with no XML declaration before it.
        ASSERT_EQ(szSvg.rfind("<svg", 0), 0u) << szSvg.substr(0, 100);
        // The script reads the SVG from a file, so the large text need not be quoted into Python
        // source; only the path and the page name are, as literals.
        const std::string szFile = paths.Root() + "/graph.svg";
        NTest::WriteFile(szFile, szSvg);
        // A failed assert ends the script with an error, which makes Run return false. ElementTree
        // puts the namespace in braces before the tag name. The titles are looked for in the text
        // nodes, so the graph has to keep its text as text: letters drawn as outlines would not be
        // found.
        EXPECT_TRUE(CRunPython::Run("import xml.etree.ElementTree as ET\n"
                                    "root = ET.parse(" +
                                    NPython::StringLiteral(szFile) +
                                    ").getroot()\n"
                                    "assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
                                    "shown = ''.join(root.itertext())\n"
                                    "assert 'Cycle Number' in shown and " +
                                    NPython::StringLiteral(cszPage) + " in shown, shown\n"));
    }
}

// A slow suite: its test renders eight graphs.
using SlowAnalysisPages = CResultsTest;

// Every page of every kind of result passes the page schema, by the library's validator and by
// python3-jsonschema: reports and screens with their graphs rendered, excluded cycles, the Cellumet
// techniques, pressures and volumes, and no cycles at all.
TEST_F(SlowAnalysisPages, PagesPassTheSchema) {
    using namespace NOperation;
    NTest::CTempPlatformPaths paths;
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3WithOrvCpp(); });
    // Four cycles, one of them excluded, so the tables have a starred row and the graphs a gap.
    const std::vector<SCycle> cvCycles = {{1.0}, {2.0, true}, {1.5}, {1.25}};
    std::vector<std::string> vszPages;
    for (const bool fFullReport : {true, false}) {
        for (const EAnalysisType eType : {ceStandardAnalysis, ceMethodA, ceMethodB}) {
            // One model collects three results, so page names repeat in it; the pages are
            // therefore taken from the whole model and not looked up by name.
            CReportModel cModel("Report");
            AddDensoraResults(cModel, Result(eType, cvCycles), fFullReport);
            AddDensoraResults(cModel, ResultVolume(eType, cvCycles), fFullReport);
            AddDensoraResults(cModel, Result(eType, {}), fFullReport);
            for (const std::string &sz : PagesJson(cModel))
                vszPages.push_back(sz);
        }
    }
    // For each value of fFullReport the standard analysis gives 4 + 4 + 2 pages, the last two from
    // the result without cycles, and methods A and B give 2 + 2 + 2 each: 22 in all, 44 for both.
    // The count guards against checking an incomplete list.
    ASSERT_EQ(vszPages.size(), 44u);
    // Counts only graphs whose "svg" value begins with an svg element, so a graph that was not
    // rendered is missed and shows in the total. The eight are density and volume, from pressures
    // and from volumes, in report and screen form; the Cellumet techniques and the results without
    // cycles add none.
    size_t uiGraphs = 0;
    for (const std::string &sz : vszPages)
        for (size_t i = sz.find("\"svg\":\"<svg"); i != std::string::npos;
             i = sz.find("\"svg\":\"<svg", i + 1))
            ++uiGraphs;
    EXPECT_EQ(uiGraphs, 8u) << "every graph rendered";
    // All pages go to the second validator in one call, and an empty text means that it found no
    // fault.
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), vszPages), "");
}
