/*
 * Fixes what AddDensoraRaw puts into a report for the two kinds of stored result, one holding
 * pressures and one holding volumes: which pages appear, in what order, and the columns, numbers
 * and units of their tables. Small builders make a result from a list of cycles, a test adds it to
 * a CReportModel, and Table() picks the one table of a page for comparison. Pages add up in a
 * model, so a test that looks at one result starts with a new one.
 */
#include "results/rawdatapages.h"

#include "hardware/densoradataitems.h"
#include "pycnometry/pycdataitems.h"
#include "report/rsreportmodel.h"
#include "report/rstablecolumn.h"
#include "report/rstabledata.h"
#include "resultsfixture.h"
#include "schemacheck.h"

#include <functional>
#include <gtest/gtest.h>

using namespace NResultsTest;

namespace {

using VTexts = std::vector<std::string>;
using VNumbers = std::vector<double>;

// The "%s" and "{%0%}" would be changed or lost if a text were used as a format or template. The
// time is fixed, so a second call gives the same header to compare with.
SResultHeader Header() {
    SResultHeader s;
    s.szAppConfig = "Densora 100 %s";
    s.szDescription = "Sample {%0%}";
    s.analysisTime = CTimeDate(static_cast<time_t>(1700000000));
    return s;
}

// The recut record holds one cycle whatever the type, so only eType can decide whether a recut
// page appears.
SDensoraResult Result(NOperation::EAnalysisType eType, const std::vector<SCycle> &cvCycles) {
    SDensoraResult s;
    s.eType = eType;
    s.sVolData = PressureRecord(cvCycles);
    s.sRecutVolData = PressureRecord({{2.0}});
    s.dMass = 2.5;
    s.sHeader = Header();
    s.sMethod.szMethodName = "Standard";
    return s;
}

// No method name is set here, yet the Method page is expected all the same.
SDensoraResultVolume ResultVolume(NOperation::EAnalysisType eType, const std::vector<SCycle> &cvCycles) {
    SDensoraResultVolume s;
    s.eType = eType;
    s.sVolData = VolumeRecord(cvCycles);
    s.sRecutVolData = VolumeRecord({{2.0}});
    s.dMass = 2.5;
    s.sHeader = Header();
    return s;
}

// iCycle counts from 0, and fIsP1 false means the P2 event. Each point is a pressure followed by a
// time in milliseconds.
SEquilibrationData Curve(int32_t iCycle, bool fIsP1, std::vector<SEquilibrationPoint> vPoints) {
    SEquilibrationData s;
    s.iCycle = iCycle;
    s.fIsP1 = fIsP1;
    s.vsEquilPoints = std::move(vPoints);
    return s;
}

// Throws instead of using a gtest assertion, because a function that returns a reference has
// nothing to return on failure; gtest reports the exception as a failure of the running test. The
// table belongs to a page of cModel, so keep the model alive while using it.
const CReportTableData &Table(CReportModel &cModel, const char *cszPage) {
    const std::vector<const CReportTableData *> v = ItemsOf<CReportTableData>(*cModel.GetReportType(cszPage));
    if (v.size() != 1)
        throw std::runtime_error("not one table");
    return *v.front();
}

// In column order, so comparing the list also fixes the number of columns and their places.
VTexts Titles(const CReportTableData &cTable) {
    VTexts v;
    for (size_t i = 0; i < cTable.GetColumnCount(); ++i)
        v.push_back(cTable.GetIndexedColumnInfo(i)->HeaderString(false).GetStringPtr());
    return v;
}

CStr Units(const CReportTableData &cTable, size_t uiColumn) {
    return cTable.GetIndexedColumnInfo(uiColumn)->ShortUnits();
}

// Every column right-aligned, the title hidden.
void ExpectRawLayout(const CReportTableData &cTable) {
    EXPECT_FALSE(cTable.IsTitleVisible());
    EXPECT_TRUE(cTable.IsHeaderVisible());
    for (size_t i = 0; i < cTable.GetColumnCount(); ++i)
        EXPECT_TRUE(cTable.GetIndexedColumnInfo(i)->IsAlignRight()) << i;
}

} // namespace

using CRawDataPages = CResultsTest;

// Header, Method and Expansion Data come with each result, the last as a page without a table when
// there are no cycles. Inserts comes only with stored pressures, even if the record has no
// inserts; Recut Expansion Data only with method B; Equilibration only with settling curves.
TEST_F(CRawDataPages, PagesOfEachResult) {
    using namespace NOperation;
    SDensoraResult sCurves = Result(ceStandardAnalysis, {{1.0}});
    sCurves.sVolData.vsEquilData = {Curve(0, true, {{20.0f, 500}})};
    const SDensoraResult sNoCycles = Result(ceStandardAnalysis, {});
    // Each case brings its own call, because the two result types are different arguments to
    // AddDensoraRaw.
    const struct {
        const char *cszCase;
        std::function<void(CReportModel &)> fnAdd;
        VTexts vszPages;
    } acCases[] = {
        {"standard, no settling curves",
         [](CReportModel &r) { AddDensoraRaw(r, Result(ceStandardAnalysis, {{1.0}})); },
         {"Header: table", "Method: table", "Inserts: table", "Expansion Data: table"}},
        {"method B",
         [](CReportModel &r) { AddDensoraRaw(r, Result(ceMethodB, {{1.0}})); },
         {"Header: table", "Method: table", "Inserts: table", "Expansion Data: table",
          "Recut Expansion Data: table"}},
        {"settling curves",
         [&](CReportModel &r) { AddDensoraRaw(r, sCurves); },
         {"Header: table", "Method: table", "Inserts: table", "Expansion Data: table",
          "Equilibration: table"}},
        {"no cycles: an empty page",
         [&](CReportModel &r) { AddDensoraRaw(r, sNoCycles); },
         {"Header: table", "Method: table", "Inserts: table", "Expansion Data:"}},
        {"stored as volumes",
         [](CReportModel &r) { AddDensoraRaw(r, ResultVolume(ceStandardAnalysis, {{1.0}})); },
         {"Header: table", "Method: table", "Expansion Data: table"}},
        {"stored as volumes, method B",
         [](CReportModel &r) { AddDensoraRaw(r, ResultVolume(ceMethodB, {})); },
         {"Header: table", "Method: table", "Expansion Data:", "Recut Expansion Data: table"}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        CReportModel cModel("Raw");
        c.fnAdd(cModel);
        EXPECT_EQ(Pages(cModel), c.vszPages);
    }
    // The method table of the raw data has its title hidden.
    CReportModel cModel("Raw");
    AddDensoraRaw(cModel, Result(ceStandardAnalysis, {{1.0}}));
    EXPECT_FALSE(ItemsOf<CReportTableData>(*cModel.GetReportType("Method")).front()->IsTitleVisible());
}

// Every raw-data page passes the page schema, by the library's validator and by
// python3-jsonschema: pressures with settling curves and recut cycles, volumes, no cycles.
TEST_F(CRawDataPages, PagesPassTheSchema) {
    using namespace NOperation;
    SDensoraResult sCurves = Result(ceMethodB, {{1.0}, {2.0, true}});
    // The second curve has no points, to take an empty curve through the page as well.
    sCurves.sVolData.vsEquilData = {Curve(0, true, {{20.0f, 500}, {20.5f, 1000}}), Curve(1, false, {})};
    CReportModel cModel("Raw");
    AddDensoraRaw(cModel, sCurves);
    AddDensoraRaw(cModel, Result(ceStandardAnalysis, {}));
    AddDensoraRaw(cModel, ResultVolume(ceMethodB, {{1.0}, {2.0, true}}));
    AddDensoraRaw(cModel, ResultVolume(ceStandardAnalysis, {}));
    const std::vector<std::string> vszPages = PagesJson(cModel);
    // Pages of the same name are all kept: 6 for method B with curves, 4 for pressures without
    // cycles, 4 for method B as volumes and 3 for the standard volumes.
    ASSERT_EQ(vszPages.size(), 17u);
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), vszPages), "");
}

// The header facts, the record's texts as data.
TEST_F(CRawDataPages, HeaderTable) {
    CReportModel cModel("Raw");
    AddDensoraRaw(cModel, ResultVolume(NOperation::ceStandardAnalysis, {}));
    const CReportTableData &cTable = Table(cModel, "Header");
    EXPECT_FALSE(cTable.IsTitleVisible());
    EXPECT_EQ(ColumnTexts(cTable, 0), (VTexts{"Instrument", "Start Time", "Description", "Mass"}));
    // The placeholders come through unchanged, and the mass of 2.5 is written with four decimals
    // and its unit.
    EXPECT_EQ(ColumnTexts(cTable, 1),
              (VTexts{"Densora 100 %s", Header().analysisTime.GetBoth(), "Sample {%0%}", "2.5000 g"}));
}

// Every stored cycle, excluded ones marked; times in whole seconds, truncated.
TEST_F(CRawDataPages, ExpansionTables) {
    // Volume, exclusion, time in milliseconds and temperature of each cycle.
    const std::vector<SCycle> cvCycles = {{1.0, false, 12999, 20.5f}, {3.0, true, 61000, 21.0f}};
    CReportModel cModel("Raw");
    AddDensoraRaw(cModel, Result(NOperation::ceMethodB, cvCycles));
    const CReportTableData &cTable = Table(cModel, "Expansion Data");
    ExpectRawLayout(cTable);
    EXPECT_EQ(cTable.GetTitle(), CStr("Expansion Data"));
    EXPECT_EQ(Titles(cTable), (VTexts{"Time\b(s)", "P0", "P1", "P2", "Analysis Block Temperature",
                                      "Valve Block Temperature", "Exclude"}));
    // 12999 ms would be 13 if it were rounded.
    EXPECT_EQ(ColumnNumbers(cTable, 0), (VNumbers{12.0, 61.0}));
    // Free volumes 10 and 8 cm3 into a 10 cm3 chamber.
    EXPECT_EQ(ColumnNumbers(cTable, 1), (VNumbers{14.5, 14.5}));
    // Gauge P1 is 20 and 18 psi; the table adds P0, 14.5, to show absolute pressures.
    EXPECT_EQ(ColumnNumbers(cTable, 2), (VNumbers{34.5, 32.5}));
    // 20 psi in 10 cm3 spreads into 20 cm3 and falls to 10; 18 psi in 8 cm3 spreads into 18 cm3
    // and falls to 8. With P0 added these are 24.5 and 22.5.
    EXPECT_EQ(ColumnNumbers(cTable, 3), (VNumbers{24.5, 22.5}));
    EXPECT_EQ(ColumnNumbers(cTable, 4), (VNumbers{20.5, 21.0}));
    // Only the first row, 20.5 against 21.0, tells the two temperature columns apart.
    EXPECT_EQ(ColumnNumbers(cTable, 5), (VNumbers{21.0, 21.0}));
    EXPECT_EQ(ColumnTexts(cTable, 6), (VTexts{"", "*"}));
    // The expected unit is asked of the export formatter, so this checks that the column follows
    // that formatter, not how the unit is spelled.
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(Units(cTable, i), DPycPressureAbsExport::sm_Formatter.ShortUnits());
    EXPECT_EQ(Units(cTable, 4), DPycTemperatureExport::sm_Formatter.ShortUnits());
    EXPECT_EQ(Table(cModel, "Recut Expansion Data").GetTitle(), CStr("Recut Expansion Data"));

    // The same cycles stored as volumes: the volume is a column of its own, and P0 and the second
    // temperature are absent.
    CReportModel cVolumes("Raw");
    AddDensoraRaw(cVolumes, ResultVolume(NOperation::ceStandardAnalysis, cvCycles));
    const CReportTableData &cVolumeTable = Table(cVolumes, "Expansion Data");
    ExpectRawLayout(cVolumeTable);
    EXPECT_EQ(Titles(cVolumeTable), (VTexts{"Time\b(s)", "Volume", "P1", "P2", "Temperature", "Exclude"}));
    EXPECT_EQ(ColumnNumbers(cVolumeTable, 0), (VNumbers{12.0, 61.0}));
    EXPECT_EQ(ColumnNumbers(cVolumeTable, 1), (VNumbers{1.0, 3.0}));
    // Gauge pressures here, 14.5 below the absolute ones of the table above.
    EXPECT_EQ(ColumnNumbers(cVolumeTable, 2), (VNumbers{20.0, 18.0}));
    EXPECT_EQ(ColumnNumbers(cVolumeTable, 3), (VNumbers{10.0, 8.0}));
    EXPECT_EQ(ColumnNumbers(cVolumeTable, 4), (VNumbers{20.5, 21.0}));
    EXPECT_EQ(ColumnTexts(cVolumeTable, 5), (VTexts{"", "*"}));
    EXPECT_EQ(Units(cVolumeTable, 1), DPycVolumeExport::sm_Formatter.ShortUnits());
    EXPECT_EQ(Units(cVolumeTable, 2), DPycPressureGaugeExport::sm_Formatter.ShortUnits());
}

// Names and inserts fill their columns independently.
TEST_F(CRawDataPages, InsertsTable) {
    const struct {
        const char *cszCase;
        std::vector<std::string> vszNames;
        size_t uiInserts;
    } acCases[] = {
        {"three inserts, two names", {"Small", "Large"}, 3},
        {"a name without an insert", {"Small"}, 0},
        {"nothing", {}, 0},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        SDensoraResult s = Result(NOperation::ceStandardAnalysis, {{1.0}});
        // The names are replaced but the inserts below are appended, so the expected numbers rely
        // on the fixture's record starting without inserts.
        s.sVolData.vszInsertNames = c.vszNames;
        VNumbers vdVolumes, vdTemperatures, vdExpansions;
        for (size_t i = 0; i < c.uiInserts; ++i) {
            // The three quantities differ in each row, so swapped columns would show. The first
            // insert has an expansion of 0, which must still appear as a number.
            s.sVolData.vsInserts.push_back({0.5 * double(i + 1), 20.0 + double(i), 1e-5 * double(i)});
            vdVolumes.push_back(0.5 * double(i + 1));
            vdTemperatures.push_back(20.0 + double(i));
            vdExpansions.push_back(1e-5 * double(i));
        }
        CReportModel cModel("Raw");
        AddDensoraRaw(cModel, s);
        const CReportTableData &cTable = Table(cModel, "Inserts");
        ExpectRawLayout(cTable);
        EXPECT_EQ(cTable.GetTitle(), CStr("Inserts"));
        EXPECT_EQ(Titles(cTable), (VTexts{"Name", "Volume", "Temperature", "Thermal Expansion"}));
        EXPECT_EQ(ColumnTexts(cTable, 0), c.vszNames);
        EXPECT_EQ(ColumnNumbers(cTable, 1), vdVolumes);
        EXPECT_EQ(ColumnNumbers(cTable, 2), vdTemperatures);
        EXPECT_EQ(ColumnNumbers(cTable, 3), vdExpansions);
        EXPECT_EQ(Units(cTable, 3), DPycThermalExpansionInsert::sm_Formatter.ShortUnits());
    }
}

// One row per point of every settling curve, in order: cycles counted from 1, P1 as event 1.
TEST_F(CRawDataPages, EquilibrationTable) {
    SDensoraResult s = Result(NOperation::ceStandardAnalysis, {{1.0}});
    // The record has one cycle but the curves name indexes 0, 2 and 3, so the cycle column must
    // come from the curve and not from the list of cycles. A P2 curve comes first to show that
    // nothing is sorted by event.
    s.sVolData.vsEquilData = {Curve(0, false, {{24.5f, 999}, {24.25f, 12999}}),
                              Curve(2, true, {{34.5f, 1000}}), Curve(3, true, {})};
    CReportModel cModel("Raw");
    AddDensoraRaw(cModel, s);
    const CReportTableData &cTable = Table(cModel, "Equilibration");
    ExpectRawLayout(cTable);
    // Unlike the expansion and insert tables, this one has an empty title.
    EXPECT_EQ(cTable.GetTitle(), CStr());
    EXPECT_EQ(Titles(cTable), (VTexts{"Cycle", "P(x) Event", "Time\b(s)", "Pressure"}));
    // Index 0 becomes 1, once for each of its two points, and index 2 becomes 3; the curve of
    // index 3 has no points and so no row.
    EXPECT_EQ(ColumnNumbers(cTable, 0), (VNumbers{1, 1, 3}));
    EXPECT_EQ(ColumnNumbers(cTable, 1), (VNumbers{2, 2, 1}));
    // 999 ms is cut to 0, 12999 to 12, and 1000 is exactly 1.
    EXPECT_EQ(ColumnNumbers(cTable, 2), (VNumbers{0, 12, 1}));
    // Curve pressures are shown as stored, with no P0 added.
    EXPECT_EQ(ColumnNumbers(cTable, 3), (VNumbers{24.5, 24.25, 34.5}));
    EXPECT_EQ(Units(cTable, 3), DPycPressureAbsExport::sm_Formatter.ShortUnits());
}
