#include "forwardmodel.h"
#include "porometry/cfpunits.h"
#include "porometry/porometryresults.h"
#include "porometry/porometrystrings.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstablecolumn.h"
#include "report/rstabledata.h"
#include "stepdata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NCfp;

namespace {

using VD = std::vector<double>;
using VS = std::vector<std::string>;

SPSDParams Params(double dShapeFactor, double dSurfTension) {
    SPSDParams s;
    s.dShapeFactor = TPure(dShapeFactor);
    s.dSurfTension = TSurfaceTension(dSurfTension);
    return s;
}

VD PoreFields(const SPoreData &s) {
    return {s.dPoreDiameter, s.dFilterFlowPercent, s.dPorePressure, s.dWetFlow};
}

// The porometry and base string tables, and pressures back in psig afterwards.
struct PSDTable : ::testing::Test {
    void SetUp() override { CStr::InitStringTable({&g_porometry_id_lookup, &g_baselib_id_lookup}); }
    void TearDown() override {
        UnitSelGaugePressureCfp()->SetCurrentChoice(12);
        CStr::InitStringTable({});
    }
};

// One column of a table as shown: its header with units, then its cells.
VS Column(const CReportTableData &cTable, size_t uiColumn) {
    auto pColumn = cTable.GetIndexedColumnInfo(uiColumn);
    VS vs{std::string(pColumn->HeaderString(true))};
    for (size_t i = 0; i < pColumn->GetItemCount(); ++i)
        vs.emplace_back(pColumn->GetItemString(i));
    return vs;
}

SPoreSizeDist TableData() {
    SPoreSizeDist r;
    r.vdPressure = Pressures({0, 1.5, 2.25});
    r.vdWetFlow = Flows({0, 1234.4, 2600});
    r.vdDryFlow = Flows({100, 1500, 12345.6});
    r.vdPoreDiameter = Qs<TDiameter>({0, 7.735, 5.1569});
    r.vdFilterFlowPercent = Qs<TPercent>({0, 12.5, 37.5});
    r.vdPoreDistribution = {0, 1.81794, 11.3925};
    r.vdIncrementalFilterFlow = Qs<TPercent>({0, 12.5, 25});
    return r;
}

} // namespace

// The first table point above 0 psig with a pore, wet flow 0; only as far as the shortest of the
// pressures, diameters and percentages reaches.
TEST(PoreResults, LargestPore) {
    struct SCase {
        const char *szName;
        VD vdP, vdD, vdF, vdExpected;
    };
    const SCase aCases[] = {
        {"after 0 psig", {0, 2, 4}, {0, 5.8, 2.9}, {0, 10, 20}, {5.8, 10, 2, 0}},
        {"after a point without a pore", {1, 2, 4}, {0, 5.8, 2.9}, {0, 10, 20}, {5.8, 10, 2, 0}},
        {"beyond the percentages", {0, 2, 4}, {0, 0, 2.9}, {0, 10}, {0, 0, 0, 0}},
        {"empty", {}, {}, {}, {0, 0, 0, 0}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        SPoreSizeDist r;
        r.vdPressure = Pressures(c.vdP);
        r.vdPoreDiameter = Qs<TDiameter>(c.vdD);
        r.vdFilterFlowPercent = Qs<TPercent>(c.vdF);
        r.vdWetFlow = Flows(VD(c.vdP.size(), 7));
        EXPECT_EQ(PoreFields(CalcLargestPore(r)), c.vdExpected);
    }
}

// The largest value of the pore distribution, the first of equal ones, and its diameter.
TEST(PoreResults, DistributionSummary) {
    struct SCase {
        const char *szName;
        VD vdDist, vdD;
        double dMax, dAt;
    };
    const SCase aCases[] = {
        {"(0, 2, 5, 5, 1)", {0, 2, 5, 5, 1}, {10, 8, 6, 4, 2}, 5, 6},
        {"beyond the diameters", {0, 2, 5}, {10, 8}, 2, 8},
        {"nothing positive", {0, -1, 0}, {10, 8, 6}, 0, 0},
        {"empty", {}, {}, 0, 0},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        SPoreSizeDist r;
        r.vdPoreDistribution = c.vdDist;
        r.vdPoreDiameter = Qs<TDiameter>(c.vdD);
        const SPoreSizeDistSummary s = CalcPoreSizeDistSummary(r);
        EXPECT_EQ(s.dMaxPoreSizeDist, c.dMax);
        EXPECT_EQ(s.dDiameterAtMax, c.dAt);
    }
}

// On a computed distribution the characteristic pores are the result's own, and the largest pore
// of the table (which starts at the bubble point) is the bubble-point pore.
TEST(PoreResults, CharacteristicPores) {
    SForwardModel m;
    m.vdDiameter = {10, 5, 2, 1};
    m.vdShare = {0.125, 0.25, 0.375, 0.25};
    const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(m.Data()), Params(1, 20));
    ASSERT_TRUE(r.HasSmallestReportedPore());
    EXPECT_EQ(PoreFields(CalcBubblePoint(r)), PoreFields(r.sBubblePoint));
    EXPECT_EQ(PoreFields(CalcMeanFlowPoint(r)), PoreFields(r.sMeanFlowPoint));
    EXPECT_EQ(PoreFields(CalcSmallestPore(r)), PoreFields(r.sSmallestReportedPore));
    const SPoreData sLargest = CalcLargestPore(r);
    EXPECT_DOUBLE_EQ(sLargest.dPoreDiameter, 10);
    EXPECT_DOUBLE_EQ(sLargest.dPorePressure, r.sBubblePoint.dPorePressure);
    EXPECT_EQ(sLargest.dWetFlow, 0);
}

// 200 pressures from 0 to the last wet pressure, k · 11 / 199, and the model's flows there.
TEST(PoreResults, ModelledDryCurve) {
    VD vdP = Steps(12), vdF;
    for (double d : vdP)
        vdF.push_back(3 * d + 0.5 * d * d);
    const SPoreSizeDist r = CalcPSDData(CPreparedWetDryData(StepData(vdP, vdF, {}, {})), Params(1, 20));
    ASSERT_EQ(r.calculatedDryCurve.GetType(), ceDryCurveQuadraticForceZero);
    const auto curve = r.GetCalculatedDryCurve();
    ASSERT_EQ(curve.first.size(), 200u);
    ASSERT_EQ(curve.second.size(), 200u);
    for (size_t k : {0, 1, 100, 199}) {
        const double dP = double(k) * 11 / 199;
        EXPECT_EQ(curve.first[k], dP) << k;
        EXPECT_NEAR(curve.second[k], 3 * dP + 0.5 * dP * dP, 1e-9) << k;
    }

    // A measured dry curve: no model, so no flow.
    const SPoreSizeDist rMeasured =
        CalcPSDData(CPreparedWetDryData(StepData(vdP, vdF, vdP, VD(12, 200))), Params(1, 20));
    ASSERT_FALSE(rMeasured.calculatedDryCurve.IsAvailable());
    const auto flat = rMeasured.GetCalculatedDryCurve();
    EXPECT_EQ(flat.first.size(), 200u);
    EXPECT_EQ(Plain(flat.second), VD(200, 0));

    // No wet input: no last pressure to scale to.
    const auto none = SPoreSizeDist().GetCalculatedDryCurve();
    EXPECT_TRUE(none.first.empty());
    EXPECT_TRUE(none.second.empty());
}

// Points whose pressure falls below that of the last point kept are dropped, with all six of their
// values; a wet curve loses its first point. Only as far as the shortest vector reaches.
TEST(PoreResults, ExportCurve) {
    const VD vdP{0.5, 0, 1, 0.8, 1, 2};
    struct SCase {
        const char *szName;
        bool fWet;
        size_t nTemperatures;
        VD vdTime; // kept, each time being the point's number from 1
    };
    const SCase aCases[] = {
        {"wet", true, 6, {2, 3, 5, 6}},         {"dry", false, 6, {1, 3, 5, 6}},
        {"four temperatures", true, 4, {2, 3}}, {"one point, wet", true, 1, {}},
        {"one point, dry", false, 1, {1}},      {"no temperatures", false, 0, {}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        SRawCurve s;
        s.vdTime = Times({1, 2, 3, 4, 5, 6});
        s.vdPressure = Pressures(vdP);
        s.vdFlow = Flows({10, 20, 30, 40, 50, 60});
        s.vdTemperature = Temperatures({21, 22, 23, 24, 25, 26});
        s.vdTemperature.resize(c.nTemperatures);
        for (size_t i = 0; i < 6; ++i) {
            s.vePressureGauge.push_back(SRawCurve::EWhichPressure(i % 2));
            s.veFlowMeter.push_back(SRawCurve::EWhichFlow(i % 3));
        }
        const SRawCurve r = GetExportCurveData(s, c.fWet);
        EXPECT_EQ(Plain(r.vdTime), c.vdTime);
        VD vdPressure, vdFlow, vdTemperature;
        std::vector<SRawCurve::EWhichPressure> veGauge;
        std::vector<SRawCurve::EWhichFlow> veMeter;
        for (double dTime : c.vdTime) {
            const size_t i = size_t(dTime) - 1;
            vdPressure.push_back(vdP[i]);
            vdFlow.push_back(10 * dTime);
            vdTemperature.push_back(20 + dTime);
            veGauge.push_back(s.vePressureGauge[i]);
            veMeter.push_back(s.veFlowMeter[i]);
        }
        EXPECT_EQ(Plain(r.vdPressure), vdPressure);
        EXPECT_EQ(Plain(r.vdFlow), vdFlow);
        EXPECT_EQ(Plain(r.vdTemperature), vdTemperature);
        EXPECT_EQ(r.vePressureGauge, veGauge);
        EXPECT_EQ(r.veFlowMeter, veMeter);
    }
    EXPECT_TRUE(GetExportCurveData(SRawCurve(), false).vdPressure.empty());
}

// The table on a page of a report model: titles centred, 116 wide; pressure, wet and dry flow,
// diameter, cumulative filter flow and pore distribution in their data items' formats (flows in
// slpm: the formatter's precision grows by 3 for the scale 0.001); more columns get titles only.
TEST_F(PSDTable, CellTexts) {
    const std::vector<CStr> vszHeaders{"Pressure", "Wet flow",   "Dry flow",
                                       "Diameter", "Cumulative", "Distribution"};
    const VS vsPressure{"Pressure \b(psig)", "0.000", "1.500", "2.250"};
    const VS vsPressureKPag{"Pressure \b(kPag)", "0.000", "10.342", "15.513"};
    const VS vsWet{"Wet flow \b(slpm)", "0.000", "1.234", "2.600"};
    const VS vsDry{"Dry flow \b(slpm)", "0.100", "1.500", "12.346"};
    const VS vsDiameter{"Diameter \b(µm)", "0.000", "7.735", "5.157"};
    const VS vsCumulative{"Cumulative \b(%)", "0.000", "12.500", "37.500"};
    const VS vsDistribution{"Distribution \b(%/µm)", "0.000", "1.818", "11.393"};
    struct SCase {
        const char *szName;
        uint16_t uiColumns;
        size_t nHeaders;
        int iPressureChoice;
        std::vector<VS> vvsColumns;
    };
    const SCase aCases[] = {
        {"six columns", 6, 6, 12, {vsPressure, vsWet, vsDry, vsDiameter, vsCumulative, vsDistribution}},
        {"six columns in kPag",
         6,
         6,
         21,
         {vsPressureKPag, vsWet, vsDry, vsDiameter, vsCumulative, vsDistribution}},
        {"one column", 1, 6, 12, {vsPressure}},
        {"one column in kPag", 1, 6, 21, {vsPressureKPag}},
        {"seven columns, two titles",
         7,
         2,
         12,
         {vsPressure,
          vsWet,
          {" \b(slpm)", "0.100", "1.500", "12.346"},
          {" \b(µm)", "0.000", "7.735", "5.157"},
          {" \b(%)", "0.000", "12.500", "37.500"},
          {" \b(%/µm)", "0.000", "1.818", "11.393"},
          {""}}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        UnitSelGaugePressureCfp()->SetCurrentChoice(c.iPressureChoice);
        CReportModel cModel(CStr("Porometry"));
        const auto pPage = cModel.AddPage(CStr("Pore size distribution"));
        CReportStdTable cTable(pPage, CStr("Distribution"), c.uiColumns);
        FillPSDTable(cTable, std::vector<CStr>(vszHeaders.begin(), vszHeaders.begin() + c.nHeaders),
                     TableData());
        const CReportTableData *pTable = cTable.GetTableItem();
        ASSERT_EQ(*pPage->begin(), pTable);
        ASSERT_EQ(pTable->GetColumnCount(), c.vvsColumns.size());
        for (size_t i = 0; i < c.vvsColumns.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Column(*pTable, i), c.vvsColumns[i]);
            EXPECT_EQ(pTable->GetIndexedColumnInfo(i)->GetColumnWidth(), 116u);
            EXPECT_TRUE(pTable->GetIndexedColumnInfo(i)->IsAlignCenter());
        }
    }
}

// Without data the table gets its titles and no rows.
TEST_F(PSDTable, EmptyDistribution) {
    CReportModel cModel(CStr("Porometry"));
    CReportStdTable cTable(cModel.AddPage(CStr("PSD")), CStr("Distribution"), 2);
    FillPSDTable(cTable, {"Pressure"}, SPoreSizeDist());
    const CReportTableData *pTable = cTable.GetTableItem();
    EXPECT_EQ(Column(*pTable, 0), VS{"Pressure \b(psig)"});
    EXPECT_EQ(Column(*pTable, 1), VS{" \b(slpm)"});
}
