/*
 * Tests the arithmetic of a volume check and the report pages that show calibrations and checks.
 * Helpers run the physics backwards: from chamber sizes and a wanted solid volume they build
 * expansion runs, which the tests feed to CalcCalCheckSummaryData or to the page builders,
 * expecting the chosen volumes back. The page tests add pages to a CReportModel, then compare
 * header and table columns as text, or validate the pages' JSON against the schema. Both page
 * builders for a calibration read the same SVolCalResult.
 */
#include "results/calibrationpages.h"

#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/rstabledata.h"
#include "resultsfixture.h"
#include "schemacheck.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NResultsTest;

namespace {

using VTexts = std::vector<std::string>;
using NPyc::NP1P2P0::SChamberCalibration;

// The degree literal is split in two because a hex escape takes in every hex digit that follows:
// written in one piece, the C would be read as part of \xb0.
const char *const cszCm3 = " cm\xc2\xb3", *const cszDegC = " \xc2\xb0"
                                                           "C";

SResultHeader Header() {
    SResultHeader s;
    s.szAppConfig = "Densora 100";
    s.szDescription = "Weekly check";
    // A fixed time, so that a later call of Header() gives the same value to compare with the run
    // date and the page header.
    s.analysisTime = CTimeDate(static_cast<time_t>(1700000000));
    return s;
}

// Cycles that measure dVolume in the sample chamber of the calibration csCal: filled sample first,
// the free sample chamber expands into the reference chamber; filled reference first, the
// reference chamber expands into the free sample chamber.
TExpansionData SampleFilled(const SChamberCalibration &csCal, std::vector<double> vdVolumes) {
    TExpansionData v;
    // For a free sample chamber of 15 and a volume of 10.003, the gas expands from 4.997 into the
    // reference chamber.
    for (double d : vdVolumes)
        v.push_back(Expansion(csCal.dFSVolumeSample - d, csCal.dFSVolumeReference));
    return v;
}
TExpansionData ReferenceFilled(const SChamberCalibration &csCal, std::vector<double> vdVolumes) {
    TExpansionData v;
    // The solid now shrinks the space that the gas expands into: with 15 and 9.997 it goes from
    // the reference chamber into 5.003.
    for (double d : vdVolumes)
        v.push_back(Expansion(csCal.dFRVolumeReference, csCal.dFRVolumeSample - d));
    return v;
}

SVolCheckCalResult Check(const SChamberCalibration &csCal, double dAlpha, double dTemperature,
                         const TExpansionData &csFS, const TExpansionData &csFR) {
    // The standard is always 10 cm3 at 20 degrees C; the caller picks its expansion coefficient
    // and the check temperature. The calculation data and the display field get different gas
    // names, so a test can tell which of the two reaches the summary.
    SVolCheckCalResult s;
    s.sChamberCal = csCal;
    s.sVolCalData.szGas = cszIdealGas;
    s.sVolCalData.sReference = {10.0, 20.0, dAlpha};
    s.sVolCalData.sExpansionFSRef = csFS;
    s.sVolCalData.sExpansionFRRef = csFR;
    s.dTemperature = dTemperature;
    s.szReference = "Std 10";
    s.szGas = "Helium";
    s.sHeader = Header();
    return s;
}

// A 6 cm3 standard at 20 degrees C in chambers of 11 and 10 cm3, calibrated at 25 degrees C with
// the sample chamber filled: 11 and 10 cm3 come back.
SVolCalResult SampleFilledCalibration() {
    SVolCalResult sResult;
    SVolumeCalData &s = sResult.sVolCalData;
    s.szGas = cszIdealGas;
    s.sReference = {6.0, 20.0, 0.0};
    // Differs from the 25.0 set in dTemperature below, so that a page printing the wrong one of
    // the two temperatures is noticed.
    s.flTemperature = 21.5f;
    // The empty run gives sample/reference = 11/10, the run with the standard (sample -
    // 6)/reference = 5/10. Subtracting leaves 6/reference = 0.6, hence a reference chamber of 10
    // and a sample chamber of 11. The reference-filled runs stay empty here; tests that need them
    // add their own.
    s.sExpansionFSEmpty = {Expansion(11, 10)};
    s.sExpansionFSRef = {Expansion(5, 10)};
    sResult.dTemperature = 25.0;
    sResult.szReference = "Std 6";
    sResult.sHeader = Header();
    return sResult;
}

// Throws instead of using a gtest ASSERT, which works only in functions returning void; the
// exception still fails the calling test. The table belongs to the page, so the model must outlive
// the returned reference.
const CReportTableData &OnlyTable(const CReportPageData &cPage) {
    const std::vector<const CReportTableData *> v = ItemsOf<CReportTableData>(cPage);
    if (v.size() != 1)
        throw std::runtime_error("not one table");
    return *v.front();
}

} // namespace

using CCalibrationPages = CResultsTest;

// A 10 cm3 standard at 20 degrees C checked at 25 degrees C. Chambers of 30 cm3 together allow
// (10 + 10) * 0.0002, of 120 cm3 (10 + 100) * 0.0002; the sample-filled pair counts unless its
// sample chamber is 0.
TEST_F(CCalibrationPages, CheckPassesWithinTolerance) {
    const SChamberCalibration c30 = {15, 15, 15, 15, 20, 0}, c120 = {60, 60, 60, 60, 20, 0};
    // The sample-filled pair adds up to 100 but its sample chamber is 0, so the size must come
    // from the reference-filled pair of 30, which gives 0.004.
    const SChamberCalibration cNoFS = {0, 100, 15, 15, 20, 0};
    // Each row lists the inputs, then the expected reference volume, tolerance and verdict. The
    // volumes lie at least 0.001 inside or outside the limit, ten times the 1e-4 allowed for the
    // measured means, so rounding does not decide a verdict. With a coefficient of 1e-5 and 10
    // degrees of warming, the standard grows by three times the linear expansion: 10 * (1 + 3 *
    // 1e-5 * 10) = 10.003.
    const struct {
        const char *cszCase;
        SChamberCalibration sCal;
        double dAlpha, dTemperature;
        std::vector<double> vdFS, vdFR;
        double dRefVol, dTolerance;
        bool fPassed;
    } acCases[] = {
        {"both within 0.004", c30, 0.0, 25.0, {10.003}, {9.997}, 10.0, 0.004, true},
        {"one 0.005 off", c30, 0.0, 25.0, {10.005}, {10.0}, 10.0, 0.004, false},
        {"the other 0.005 off", c30, 0.0, 25.0, {10.0}, {9.995}, 10.0, 0.004, false},
        {"large chambers allow 0.022", c120, 0.0, 25.0, {10.02}, {9.98}, 10.0, 0.022, true},
        {"large chambers, 0.023 off", c120, 0.0, 25.0, {10.023}, {10.0}, 10.0, 0.022, false},
        {"the standard expands", c30, 1e-5, 30.0, {10.003}, {10.003}, 10.003, (10.003 + 10) * 0.0002, true},
        {"no sample-filled chamber: the reference-filled size",
         cNoFS,
         0.0,
         25.0,
         {},
         {10.0},
         10.0,
         0.004,
         false},
        {"runs missing", c30, 0.0, 25.0, {}, {}, 10.0, 0.004, false},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        const SDensoraVolCheckResults s = CalcCalCheckSummaryData(Check(
            c.sCal, c.dAlpha, c.dTemperature, SampleFilled(c.sCal, c.vdFS), ReferenceFilled(c.sCal, c.vdFR)));
        EXPECT_NEAR(s.dRefVol, c.dRefVol, 1e-12);
        EXPECT_NEAR(s.dTolerance, c.dTolerance, 1e-12);
        // A direction without runs must report 0, not NaN, which EXPECT_NEAR would reject. Such a
        // check fails even when the other direction measures exactly 10.
        EXPECT_NEAR(s.dFSVolume, c.vdFS.empty() ? 0.0 : c.vdFS[0], 1e-4);
        EXPECT_NEAR(s.dFRVolume, c.vdFR.empty() ? 0.0 : c.vdFR[0], 1e-4);
        EXPECT_EQ(s.fPassed, c.fPassed);
    }
}

// The measured means leave excluded cycles out and take the cup away; what the record carries for
// display is copied; a NaN mean fails.
TEST_F(CCalibrationPages, CheckComputation) {
    const SChamberCalibration c30 = {15, 15, 15, 15, 20, 0};
    TExpansionData vFS = SampleFilled(c30, {10.001, 12.0, 10.003});
    // Counting the 12.0 would move the mean to 10.668, far outside the tolerance.
    vFS[1].fExclude = true;
    SVolCheckCalResult sCheck = Check(c30, 0.0, 25.0, vFS, ReferenceFilled(c30, {10.0}));
    SDensoraVolCheckResults s = CalcCalCheckSummaryData(sCheck);
    EXPECT_NEAR(s.dFSVolume, 10.002, 1e-5);
    // The deviation divides by the number of runs, not by one less: 10.001 and 10.003 lie 0.001
    // either side of their mean, while the n - 1 form would give about 0.0014. It also lets the
    // single reference-filled run have a deviation of 0.
    EXPECT_NEAR(s.dFSVolumeStdDev, 0.001, 1e-5);
    EXPECT_NEAR(s.dFRVolumeStdDev, 0.0, 1e-9);
    EXPECT_TRUE(s.fPassed);
    EXPECT_EQ(s.runDate, Header().analysisTime);
    EXPECT_EQ(s.szReference, CStr("Std 10"));
    EXPECT_EQ(s.szGas, CStr("Helium"));
    EXPECT_EQ(s.dTemperature, 25.0);

    // A 1 cm3 cup in every run: the runs see 11 cm3 of solid.
    sCheck.sVolCalData.fHasCup = true;
    sCheck.sVolCalData.sCupData = {1.0, 20.0, 0.0};
    sCheck.sVolCalData.sExpansionFSRef = SampleFilled(c30, {11.0});
    sCheck.sVolCalData.sExpansionFRRef = ReferenceFilled(c30, {11.0});
    s = CalcCalCheckSummaryData(sCheck);
    EXPECT_NEAR(s.dFSVolume, 10.0, 1e-5);
    EXPECT_NEAR(s.dFRVolume, 10.0, 1e-5);
    EXPECT_TRUE(s.fPassed);

    // No pressure change at all gives no volume.
    sCheck.sVolCalData.sExpansionFSRef = {SExpansionPoint(14.5f, 14.5f, 14.5f, 20.0f, 21.0f, 0u, false)};
    s = CalcCalCheckSummaryData(sCheck);
    // The reference-filled run still measures 10, so the failure comes from the NaN alone.
    EXPECT_TRUE(std::isnan(s.dFSVolume));
    EXPECT_FALSE(s.fPassed);
}

// A 6 cm3 standard in chambers of 11 and 10 cm3. Runs made only sample first: two volume lines
// before the blank line; both directions: four. The table prints the record's own temperature, the
// page header the result's.
TEST_F(CCalibrationPages, CalibrationTable) {
    SVolCalResult sResult = SampleFilledCalibration();
    SVolumeCalData &s = sResult.sVolCalData;
    const std::string szTemp = std::string("21.50") + cszDegC;
    const VTexts vszTail = {"  ", "Volume Standard:", "Gas:", "Temperature:"};
    const VTexts vszTailValues = {"  ", "Std 6", cszIdealGas, szTemp};
    const std::string szEleven = std::string("11.0000 \xc2\xb1 0.0000") + cszCm3,
                      szTen = std::string("10.0000 \xc2\xb1 0.0000") + cszCm3;

    // The order matters: the second pass adds the reference-filled runs to the same record, which
    // the first pass needs without them.
    for (const bool fBoth : {false, true}) {
        SCOPED_TRACE(fBoth ? "both directions" : "sample filled only");
        if (fBoth) {
            s.sExpansionFREmpty = {Expansion(11, 10)};
            // The reference chamber is 11 and the sample chamber 10 in this direction, so the
            // standard leaves 10 - 6 = 4 free. The sizes are the reverse of the sample-filled
            // ones, which exposes a mix-up of directions or chambers in the table.
            s.sExpansionFRRef = {Expansion(11, 4)};
        }
        CReportModel cModel("Report");
        AddVolCalResults(cModel, sResult);
        AddLastVolCalResults(cModel, sResult);
        // An ASSERT, because the lines below dereference the pages looked up by name. The "Last"
        // page has no header.
        ASSERT_EQ(Pages(cModel), (VTexts{"Calibration: header table", "Last: table"}));
        const CReportPageData &cPage = *cModel.GetReportType("Calibration");
        EXPECT_EQ(ColumnTexts(*cPage.GetReportHeaderData()->GetTopTableItem(), 1),
                  (VTexts{Header().analysisTime.GetBoth(), std::string("25.00") + cszDegC}));
        VTexts vszLabels = {"Sample Chamber - Sample Filled:", "Reference Chamber - Sample Filled:"};
        VTexts vszValues = {szEleven, szTen};
        if (fBoth) {
            vszLabels.insert(vszLabels.end(),
                             {"Sample Chamber - Reference Filled:", "Reference Chamber - Reference Filled:"});
            vszValues.insert(vszValues.end(), {szTen, szEleven});
        }
        vszLabels.insert(vszLabels.end(), vszTail.begin(), vszTail.end());
        vszValues.insert(vszValues.end(), vszTailValues.begin(), vszTailValues.end());
        for (const char *cszPage : {"Calibration", "Last"}) {
            SCOPED_TRACE(cszPage);
            const CReportTableData &cTable = OnlyTable(*cModel.GetReportType(cszPage));
            EXPECT_EQ(cTable.GetTitle(), CStr());
            EXPECT_EQ(ColumnTexts(cTable, 0), vszLabels);
            EXPECT_EQ(ColumnTexts(cTable, 1), vszValues);
        }
    }
}

// The check page: its header shows the check temperature, the reference line's label too.
TEST_F(CCalibrationPages, CheckPage) {
    SDensoraVolCheckResults s;
    s.dFSVolume = 10.003;
    s.dFSVolumeStdDev = 0.0012;
    s.dFRVolume = 9.997;
    s.dFRVolumeStdDev = 0.0008;
    s.szReference = "Std 10";
    s.szGas = "Helium";
    s.dTemperature = 25.0;
    s.dRefVol = 10.0;
    s.dTolerance = 0.004;
    for (const bool fPassed : {true, false}) {
        SCOPED_TRACE(fPassed);
        // Both volumes are 0.003 off with 0.004 allowed, yet the second pass expects "Failed": the
        // page prints the stored verdict and does not work it out again.
        s.fPassed = fPassed;
        CReportModel cModel("Report");
        AddVolCheckCalResults(cModel, Header(), s);
        ASSERT_EQ(Pages(cModel), (VTexts{"Check: header table"}));
        const CReportPageData &cPage = *cModel.GetReportType("Check");
        EXPECT_EQ(ColumnTexts(*cPage.GetReportHeaderData()->GetTopTableItem(), 1),
                  (VTexts{Header().analysisTime.GetBoth(), std::string("25.00") + cszDegC}));
        const CReportTableData &cTable = OnlyTable(cPage);
        EXPECT_EQ(ColumnTexts(cTable, 0),
                  (VTexts{"  ", "Pass/Fail:", "  ", "Volume Standard:", "Temperature:", "Gas:",
                          std::string("Reference V (25.00") + cszDegC + "):", "Tolerance:",
                          "V (Sample Filled):", "V (Reference Filled):"}));
        EXPECT_EQ(ColumnTexts(cTable, 1),
                  (VTexts{"  ", fPassed ? "Passed" : "Failed", "  ", "Std 10", std::string("25.00") + cszDegC,
                          "Helium", std::string("10.0000") + cszCm3, std::string("0.0040") + cszCm3,
                          std::string("10.0030 \xc2\xb1 0.0012") + cszCm3,
                          std::string("9.9970 \xc2\xb1 0.0008") + cszCm3}));
    }
}

// The calibration, last-calibration and check pages pass the page schema, by the library's
// validator and by python3-jsonschema, whether the check passed or failed.
TEST_F(CCalibrationPages, PagesPassTheSchema) {
    SVolCalResult sResult = SampleFilledCalibration();
    // With both directions present, the calibration tables have all four volume lines when they
    // meet the schema.
    sResult.sVolCalData.sExpansionFREmpty = {Expansion(11, 10)};
    sResult.sVolCalData.sExpansionFRRef = {Expansion(11, 4)};
    SDensoraVolCheckResults sCheck;
    sCheck.szReference = "Std 10";
    sCheck.szGas = "Helium";
    sCheck.dTemperature = 25.0;
    sCheck.dRefVol = 10.0;
    sCheck.dTolerance = 0.004;
    CReportModel cModel("Report");
    AddVolCalResults(cModel, sResult);
    AddLastVolCalResults(cModel, sResult);
    for (const bool fPassed : {true, false}) {
        sCheck.fPassed = fPassed;
        AddVolCheckCalResults(cModel, Header(), sCheck);
    }
    const std::vector<std::string> vszPages = PagesJson(cModel);
    // One calibration page, one last-calibration page and two check pages: the second check is
    // added beside the first, although both have the same name.
    ASSERT_EQ(vszPages.size(), 4u);
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), vszPages), "");
}
