/*
 * Checks the tables that AddMethodTable puts on a report page, for a full method record and for a
 * result stored as volumes. A test changes a plain base record, has the fixture build a new page
 * from it, and compares whole columns: column 0 holds the labels, column 1 the values. The
 * expected label lists are joined from shared blocks in print order, so a changed block moves the
 * expectation of several cases at once. The fixture keeps only its latest page, so the tables of
 * one call must be examined before the next call.
 */
#include "results/methodtables.h"

#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "resultsfixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace NResultsTest;

namespace {

using VLabels = std::vector<std::string>;

// The lines that every analysis prints first, without operator and insert, vacuum preparation off.
const VLabels cvszHead = {"Name:",
                          "Gas:",
                          "Temperature:",
                          "Cup:",
                          "Fill Direction:",
                          "Pre-Purge While Changing Temperature:",
                          "Initial Wait Time:",
                          "Use Vacuum Preparation:",
                          "Purges:",
                          "Purge Fill Pressure:"};
// Methods D and E and the volume record do not print this block.
const VLabels cvszCycles = {"Cycles:", "Cycle Fill Pressure:"};
// The interval line belongs between the first two of these, so the cases with a fixed interval
// write the lines out instead of using this block.
const VLabels cvszRate = {"Pressure Stabilization:", "Equilibration Rate:", "Technique:"};
const VLabels cvszChambers = {"Sample Chamber Volume:", "Expansion Chamber Volume:"};
// Expected for methods A to E and for a technique outside the list, not for the standard analysis.
const VLabels cvszCellumet = {"Cell Wall Density:", "Geometric Volume:"};

// Takes the left list by value, so the shared constants stay as they are while a chain of + grows
// its own copy from left to right.
VLabels operator+(VLabels v, const VLabels &cv) {
    v.insert(v.end(), cv.begin(), cv.end());
    return v;
}

// The name holds braces and percent signs, so that a formatter run over it would change the text
// or fail. The first four chamber numbers differ from each other, so a printed value tells which
// one was read: Values expects 11 and 10 at first, then 10.5 and 11.5 once method A fills the
// reference chamber first.
SMethodTable Method(NOperation::EAnalysisType eTechnique) {
    SMethodTable s;
    s.szMethodName = "Foam {%0%} 100%s";
    s.szGasName = "Helium";
    s.szCup = "10 cm3";
    s.sAnalysisParameters.eAnalysisMethod = eTechnique;
    s.sAnalysisParameters.sChamberCal = {11.0, 10.0, 10.5, 11.5, 20.0, 0.0};
    return s;
}

class CMethodTables : public CResultsTest {
protected:
    // The page's tables after one method table.
    template <typename R> std::vector<const CReportTableData *> Tables(const R &csRecord, bool fFullReport) {
        m_pPage = std::make_unique<CReportPageData>("Method");
        AddMethodTable(*m_pPage, csRecord, fFullReport);
        return ItemsOf<CReportTableData>(*m_pPage);
    }
    // Reads the first table only. A page without tables gives an empty list, which fails the
    // comparison, where front() on an empty vector would be undefined.
    template <typename R> VLabels Labels(const R &csRecord) {
        const std::vector<const CReportTableData *> v = Tables(csRecord, true);
        return v.empty() ? VLabels() : ColumnTexts(*v.front(), 0);
    }

    // A member, since the pointers from Tables are used after it has returned.
    std::unique_ptr<CReportPageData> m_pPage;
};

} // namespace

// Which lines an analysis prints, in order.
TEST_F(CMethodTables, LinesOfEachConfiguration) {
    using namespace NOperation;
    // Each case changes a fresh record through fnSet. The first sets an operator of only a space
    // and a tab, which counts as none, so no Operator line is expected.
    const struct {
        const char *cszCase;
        std::function<void(SMethodTable &)> fnSet;
        VLabels vszLabels;
    } acCases[] = {
        {"standard analysis", [](SMethodTable &s) { s.szOperator = " \t"; },
         cvszHead + cvszCycles + cvszRate + VLabels{"Use Run Precision:"} + cvszChambers},
        {"operator, insert and vacuum preparation",
         [](SMethodTable &s) {
             s.szOperator = "Ann";
             s.szInsert = "Insert 1";
             // Vacuum preparation adds its wait time before the purges and drops Purge Fill
             // Pressure, so this case cannot build on cvszHead.
             s.sAnalysisParameters.fUseVacuumPrep = true;
         },
         VLabels{"Operator:", "Name:", "Gas:", "Temperature:", "Insert:", "Cup:", "Fill Direction:",
                 "Pre-Purge While Changing Temperature:", "Initial Wait Time:", "Use Vacuum Preparation:",
                 "Vacuum Wait Time:", "Purges:"} +
             cvszCycles + cvszRate + VLabels{"Use Run Precision:"} + cvszChambers},
        {"fixed interval and run precision",
         [](SMethodTable &s) {
             s.sAnalysisParameters.eP1_P2_EndBy = ceEndByFixedInterval;
             // Adds the full-scale line behind Use Run Precision, while the fixed interval puts
             // its own line between stabilization and rate.
             s.sAnalysisParameters.fUseRunPrecision = true;
         },
         cvszHead + cvszCycles +
             VLabels{"Pressure Stabilization:", "Interval:", "Equilibration Rate:", "Technique:",
                     "Use Run Precision:", "Percent Full Scale:"} +
             cvszChambers},
        {"method D", [](SMethodTable &s) { s.sAnalysisParameters.eAnalysisMethod = ceMethodD; },
         cvszHead + cvszRate + VLabels{"Initial Pressure:", "Final Pressure:", "Pressure Increment:"} +
             cvszChambers + cvszCellumet},
        {"method E", [](SMethodTable &s) { s.sAnalysisParameters.eAnalysisMethod = ceMethodE; },
         cvszHead + cvszRate + VLabels{"Low Pressure:", "Fracture Pressure:"} + cvszChambers + cvszCellumet},
        {"method A, computed cube",
         [](SMethodTable &s) { s.sAnalysisParameters.eAnalysisMethod = ceMethodA; },
         cvszHead + cvszCycles + cvszRate + cvszChambers + cvszCellumet +
             VLabels{"Active Area:", "Chord Length:", "Number of Skins:"}},
        {"method A, computed rectangular, cell diameter",
         [](SMethodTable &s) {
             s.sAnalysisParameters.eAnalysisMethod = ceMethodA;
             // A rectangular shape replaces the one Number of Skins line by three: large, small
             // and remaining.
             s.eShape = NPyc::ceRectangular;
             // Changes only the label of the length, from Chord Length to Cell Diameter.
             s.eMeasureBy = NPyc::ceCellDiameter;
         },
         cvszHead + cvszCycles + cvszRate + cvszChambers + cvszCellumet +
             VLabels{"Active Area:", "Cell Diameter:", "Number of Large Skins:", "Number of Small Skins:",
                     "Remaining Skins:"}},
        {"method A, entered volume",
         [](SMethodTable &s) {
             s.sAnalysisParameters.eAnalysisMethod = ceMethodA;
             // With an entered volume no skins are printed, but area and chord length stay.
             s.eComputeVolume = NPyc::ceUserEntered;
         },
         cvszHead + cvszCycles + cvszRate + cvszChambers + cvszCellumet +
             VLabels{"Active Area:", "Chord Length:"}},
        {"method B", [](SMethodTable &s) { s.sAnalysisParameters.eAnalysisMethod = ceMethodB; },
         cvszHead + cvszCycles + cvszRate + cvszChambers + cvszCellumet},
        {"method C, reference chamber filled first",
         [](SMethodTable &s) {
             s.sAnalysisParameters.eAnalysisMethod = ceMethodC;
             // The direction alters values, not labels: the expected list equals that of method B.
             s.sAnalysisParameters.eFillDirection = NPyc::NP1P2P0::ceFillReference;
         },
         cvszHead + cvszCycles + cvszRate + cvszChambers + cvszCellumet},
        {"values outside their lists",
         [](SMethodTable &s) {
             // Values past the enumerations must still give a table. Technique 9 keeps the cycles
             // and cell lines but prints neither run precision nor chamber volumes, and the end
             // rule 2 prints no Interval line.
             s.sAnalysisParameters.eAnalysisMethod = static_cast<EAnalysisType>(9);
             s.sAnalysisParameters.eFillDirection = static_cast<NPyc::NP1P2P0::EFillDirection>(2);
             s.sAnalysisParameters.eP1_P2_EndBy = static_cast<EEndEquil>(2);
         },
         cvszHead + cvszCycles + cvszRate + cvszCellumet},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        // Made anew in each turn, so that no setting leaks into the next case.
        SMethodTable s = Method(ceStandardAnalysis);
        c.fnSet(s);
        EXPECT_EQ(Labels(s), c.vszLabels);
    }
}

// What the lines show: numbers with their decimals or formatters (a number without units keeps the
// blank before its units, as every value line of the options table does), fixed texts
// translated, texts of the record as they are (no placeholder or format directive in them is
// acted on).
TEST_F(CMethodTables, Values) {
    SMethodTable s = Method(NOperation::ceStandardAnalysis);
    NOperation::SAnalysisParameters &p = s.sAnalysisParameters;
    // This number prints as minutes, while iIntervalTime below prints as seconds.
    p.iInitialWaitTime = 5;
    p.iNumberOfPurges = 12;
    p.iNumberOfCycles = 7;
    p.flAnalysisTemperatureC = 25.5f;
    p.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
    p.iIntervalTime = 90;
    p.fUseRunPrecision = true;
    p.flRunPrecisionTolerance = 0.05f;
    const std::vector<const CReportTableData *> v = Tables(s, true);
    ASSERT_EQ(v.size(), 1u);
    // Twenty rows: ten of the head, two for cycles, four for equilibration and technique, two for
    // run precision, two for chambers. The temperature literal is split before its C, because a
    // hex escape takes in every hex digit that follows and would swallow the letter. The psig and
    // rate values are not set here; they show what the record holds from the start.
    EXPECT_EQ(ColumnTexts(*v[0], 1), (VLabels{"Foam {%0%} 100%s",
                                              "Helium",
                                              "25.50 \xc2\xb0"
                                              "C",
                                              "10 cm3",
                                              "Sample Chamber",
                                              "Yes",
                                              "5 min",
                                              "No",
                                              "12 ",
                                              "19.50 psig",
                                              "7 ",
                                              "19.50 psig",
                                              "Time",
                                              "90 s",
                                              "0.0050 psi/min",
                                              "Gas Pycnometry",
                                              "Yes",
                                              "0.0500 %",
                                              "11.0000 cm\xc2\xb3",
                                              "10.0000 cm\xc2\xb3"}));
    EXPECT_EQ(v[0]->GetTitle(), CStr("Method"));
    EXPECT_TRUE(v[0]->IsTitleVisible());

    // The same record goes on, now as method A. Run precision stays switched on in it, yet the
    // table has no line for it, as the expected values below show.
    p.eAnalysisMethod = NOperation::ceMethodA;
    p.eFillDirection = NPyc::NP1P2P0::ceFillReference;
    p.eP1_P2_EndBy = NOperation::ceEndByEquilibrate;
    s.dResinDensity = 1.25;
    s.dGeometricVolume = 8;
    s.dActiveArea = 4;
    s.dChordLength = 0.3;
    s.eShape = static_cast<NPyc::EShape>(7);
    // Different counts for cube and cylinder, so that the final 2 shows which one was used.
    s.uiCubeNumberSkins = 1;
    s.uiCylNumberSkins = 2;
    const std::vector<const CReportTableData *> vA = Tables(s, false);
    ASSERT_EQ(vA.size(), 1u);
    const VLabels vszValues = ColumnTexts(*vA[0], 1);
    // Offset 4 is Fill Direction, after name, gas, temperature and cup.
    EXPECT_EQ(VLabels(vszValues.begin() + 4, vszValues.begin() + 5), VLabels{"Reference Chamber"});
    // Ten head lines and two cycle lines come before offset 12, so the comparison starts at
    // Pressure Stabilization and runs to the last row. Area and length have three decimals,
    // volumes and density four.
    EXPECT_EQ(VLabels(vszValues.begin() + 12, vszValues.end()),
              (VLabels{"Rate", "0.0050 psi/min", "Correction using Cell Dimensions", "10.5000 cm\xc2\xb3",
                       "11.5000 cm\xc2\xb3", "1.2500 g/cm\xc2\xb3", "8.0000 cm\xc2\xb3", "4.000 cm\xc2\xb2",
                       "0.300 cm", "2 "}));
    // Another shape counts as a cylinder.
    EXPECT_EQ(ColumnTexts(*vA[0], 0).back(), "Number of Skins:");
    // Without the full report the method table has no title, whereas the sample log below keeps
    // its own.
    EXPECT_EQ(vA[0]->GetTitle(), CStr(""));
    EXPECT_FALSE(vA[0]->IsTitleVisible());
}

// The sample log follows in its own table, laid out below the method, only when there is one.
TEST_F(CMethodTables, SampleLog) {
    SMethodTable s = Method(NOperation::ceStandardAnalysis);
    EXPECT_EQ(Tables(s, true).size(), 1u);

    const CTimeDate cTime(static_cast<time_t>(1700000000));
    // The first message would be altered by a formatting step; the empty second one must still
    // take up a row.
    s.vsLogItem = {SSampleLogItem(cTime, "Started %s %n {%0%}"), SSampleLogItem(cTime, "")};
    const std::vector<const CReportTableData *> v = Tables(s, false);
    // Stops here on a wrong count, since v[1] is read next.
    ASSERT_EQ(v.size(), 2u);
    const CReportTableData &cLog = *v[1];
    EXPECT_EQ(cLog.GetTitle(), CStr("Sample Log"));
    EXPECT_EQ(cLog.GetTopItem(), v[0]);
    ASSERT_EQ(cLog.GetColumnCount(), 2u);
    const auto pTime = cLog.GetIndexedColumnInfo(0), pMessage = cLog.GetIndexedColumnInfo(1);
    EXPECT_EQ(pTime->GetColumnWidth(), 190u);
    EXPECT_EQ(pMessage->GetColumnWidth(), 540u);
    EXPECT_TRUE(pTime->IsAlignRight());
    EXPECT_TRUE(pMessage->IsAlignLeft());
    EXPECT_STREQ(pTime->HeaderString(false), "");
    EXPECT_STREQ(pMessage->HeaderString(false), "");
    // The expected text comes from GetBoth itself, so the test depends on no time zone and does
    // not fix the date format.
    EXPECT_EQ(ColumnTexts(cLog, 0), (VLabels{cTime.GetBoth(), cTime.GetBoth()}));
    EXPECT_EQ(ColumnTexts(cLog, 1), (VLabels{"Started %s %n {%0%}", ""}));
}

// A result stored as volumes prints the few settings it carries.
TEST_F(CMethodTables, VolumeRecord) {
    using namespace NOperation;
    const struct {
        const char *cszCase;
        EAnalysisType eType;
        EEndEquil eEndBy;
        NPyc::EMeasureBy eMeasureBy;
        VLabels vszLabels;
    } acCases[] = {
        {"standard", ceStandardAnalysis, ceEndByEquilibrate, NPyc::ceChordLength,
         VLabels{"Purges:"} + cvszRate},
        {"fixed interval",
         ceStandardAnalysis,
         ceEndByFixedInterval,
         NPyc::ceChordLength,
         {"Purges:", "Pressure Stabilization:", "Interval:", "Equilibration Rate:", "Technique:"}},
        {"method A", ceMethodA, ceEndByEquilibrate, NPyc::ceCellDiameter,
         VLabels{"Purges:"} + cvszRate + cvszCellumet + VLabels{"Active Area:", "Cell Diameter:"}},
        {"method E", ceMethodE, ceEndByEquilibrate, NPyc::ceChordLength,
         VLabels{"Purges:"} + cvszRate + cvszCellumet},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        SDensoraResultVolume s;
        s.eType = c.eType;
        // Carried only: the lines follow eType.
        s.eAnalysisMethod = ceMethodA;
        s.eP1_P2_EndBy = c.eEndBy;
        s.eMeasureBy = c.eMeasureBy;
        // With eAnalysisMethod at method A, the standard case would show the cell lines if that
        // field counted.
        EXPECT_EQ(Labels(s), c.vszLabels);
    }

    SDensoraResultVolume s;
    // Method C shows the cell lines but no area or length, so seven values are expected: one for
    // purges, four for equilibration and technique, two for the cell.
    s.eType = ceMethodC;
    s.iNumberOfPurges = 3;
    s.eP1_P2_EndBy = ceEndByFixedInterval;
    s.iIntervalTime = 20;
    s.flEquilibrationRate = 0.01f;
    s.dResinDensity = 1.5;
    s.dGeometricVolume = 2.0;
    const std::vector<const CReportTableData *> v = Tables(s, true);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(ColumnTexts(*v[0], 1), (VLabels{"3 ", "Time", "20 s", "0.0100 psi/min", "No Correction",
                                              "1.5000 g/cm\xc2\xb3", "2.0000 cm\xc2\xb3"}));
    EXPECT_EQ(v[0]->GetTitle(), CStr("Method"));
}
