// The BJH report items: the mapping functions, the header, summary and data tables, the graph
// with each overlay, and imported distributions on curves. A successful calculation comes from the
// forward-model desorption branch of known pores.
#include "bjhtest.h"
#include "reportitems.h"
#include "sorption/bjhreport.h"
#include "sorption/harkinsthickness.h"
#include "sorption/sorptiondataitems.h"
#include "sorption/unitscontextgaslib.h"
#include "sorptiontest.h"

#include "report/rsgraphcurvetypes.h"
#include "report/rsgraphoverlaydata.h"
#include "report/rsoptionstable.h"
#include "report/rstabledata.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace NReportItems;
using namespace NBJH;

namespace {

using VD = std::vector<double>;
using C = CReportDataItemBase;
using VCalcs = std::vector<std::shared_ptr<CCalcBJH>>;

// Fixture for the report tests. SetUp makes one desorption isotherm from known pores, and the
// helpers turn it into calculations that succeed or fail as a test needs. The thickness curve is
// passed to them by address, so it is a member here and outlives the calculations that the test
// bodies hold.
class BJHReport : public SorptionTest {
protected:
    void SetUp() override {
        SorptionTest::SetUp();
        NBJHTest::KnownPoresDesorption(m_vdP, m_vdQ);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to compare
        // tables and graphs built from an isotherm of another length.
        ASSERT_EQ(m_vdP.size(), 80u);
    }
    // Returns a calculation expected to succeed. The check inside is EXPECT because ASSERT needs a
    // function returning void; on failure the error code is printed and the object is still
    // returned. A non-empty vdFixed gives the boundaries of a fixed pore table and has to be in
    // the input before the calculation is constructed from it.
    std::shared_ptr<CCalcBJH> Calc(NBJHTest::EMethod e, const VD &vdFixed = {}) const {
        CCalcBJH::SInput s = NBJHTest::Input(&m_cHarkins, e, m_vdP, m_vdQ);
        s.vdFixedPore = vdFixed;
        auto p = std::make_shared<CCalcBJH>(s);
        EXPECT_TRUE(p->OK()) << p->ErrorCode();
        return p;
    }
    // Failed for want of a thickness curve.
    std::shared_ptr<CCalcBJH> WithoutACurve(NBJHTest::EMethod e) const {
        // The null curve pointer alone provokes the failure, since the method and isotherm are the
        // same as in Calc. The failed object is returned for use, because the report functions
        // must accept it and show empty columns or "null value".
        auto p = std::make_shared<CCalcBJH>(NBJHTest::Input(nullptr, e, m_vdP, m_vdQ));
        EXPECT_EQ(p->ErrorCode(), CCalcBJH::ceNoThicknessFunction);
        return p;
    }

    const CHarkinsThickness m_cHarkins;
    VD m_vdP, m_vdQ;
};

// Linear axis with both ends automatic, so the values 0 and 1 are only fillers. Tests that care
// about limits or direction replace it with the result of SetupAxisFromUI.
const CRSGraphAxisData::SSetup csAuto = {true, true, true, 0, 1, false};

// Replaces the unit-dependent parts of a string according to the selections in force at the moment
// of the call. A test that changes a unit selector therefore gets different text from the same
// CUnitsStr.
std::string Expand(const CUnitsStr &cs) { return std::string(UnitsContextGasLib()->ConvertString(cs)); }

// The second member, the adsorption flag, is fixed to false, so titles made with these options say
// "Desorption", in line with the isotherm of the fixture.
SReportOptions Options(bool fIsBJH, bool fSmooth = false, bool fLarger = true, bool fFixed = false) {
    return {fIsBJH, false, fSmooth, fLarger, fFixed};
}

// Both axes are automatic and the limit lines stand at 20 and 300. The final true and false ask
// for a line without points, which is why main curves are expected as ceCurve while second-form
// and imported curves are expected as ceCurveAndPoints.
SPlotOptions Plot(EBJHOverlay eForm, EBJHOverlay eOverlay) {
    return {eForm, eOverlay, csAuto, csAuto, 20, 300, true, false};
}

// Titles in drawing order, so one comparison checks the number of curves, their order and their
// names.
std::vector<std::string> CurveTitles(const CReportGraphData &cGraph) {
    std::vector<std::string> v;
    for (const auto &pCurve : cGraph.GetCurves())
        v.emplace_back(pCurve->GetTitleText());
    return v;
}

// The points AddCurveData puts on a curve, from the calculation's columns.
VPoints Expected(const CCalcBJH &c, const SReportOptions &o, EBJHPlot e) {
    // Indexed directly by the plot form, so the entries must stay in the order of the EBJHPlot
    // values. ceBJHPlotNum has no entry and must not be passed in.
    const EBJHColumn aeY[] = {ceBJHColCumulativePoreVolume, ceBJHColPoredVdD, ceBJHColPoredVdlogD,
                              ceBJHColCumulativePoreArea,   ceBJHColPoredAdD, ceBJHColPoredAdlogD};
    // A cumulative amount belongs to a boundary between pores, whereas a derivative belongs to a
    // whole interval. The first kind is therefore drawn against the interval boundaries and the
    // second against the average diameters.
    const bool fCumulative = e == ceBJHPlotCumulativePoreVolume || e == ceBJHPlotCumulativePoreArea;
    const VD vdX = c.GetColumnData(fCumulative ? ceBJHColDiameterInterval : ceBJHColAverageDiameter,
                                   o.fDoSmoothing, o.fLarger, o.fFixedPoreTable);
    const VD vdY = c.GetColumnData(aeY[e], o.fDoSmoothing, o.fLarger, o.fFixedPoreTable);
    VPoints v;
    // There is one boundary more than there are amounts, and a cumulative value is drawn at the
    // far end of its interval. With boundaries 300, 200, 150 the first value goes to 200 and the
    // second to 150. Empty columns give no points.
    for (size_t i = 0; i < vdY.size(); ++i)
        v.emplace_back(vdX[i + (fCumulative ? 1 : 0)], vdY[i]);
    return v;
}

// A distribution brought from elsewhere: boundaries 200, 100, 50, 20 Å, tails in larger and
// smaller pores.
CImportedPoreDistribution Imported(double dScale) {
    // Four boundaries enclose three amounts: 0.1 between 200 and 100, 0.3 between 100 and 50, 0.2
    // between 50 and 20. The tails are 0.05 above 200 and 0.02 below 20. dScale multiplies amounts
    // and tails but not the boundaries, so two distributions can share sizes and still be told
    // apart by their values.
    return CImportedPoreDistribution(CNumVector<double>(VD{200, 100, 50, 20}),
                                     CNumVector<double>(VD{0.1 * dScale, 0.3 * dScale, 0.2 * dScale}),
                                     0.05 * dScale, 0.02 * dScale);
}

// The sizes of the form eType of the distribution in nanometres, with its values.
VPoints ImportedPoints(const CImportedPoreDistribution &d, NPoreDist::EType eType, bool fLarger,
                       bool fSmooth) {
    CNumVector<double> vdX, vdY;
    // fLarger matters only to the cumulative form and fSmooth only to the two differential ones.
    // Incremental and cumulative sizes come with their values from one call, while the
    // differentials take the average diameters separately.
    switch (eType) {
    case NPoreDist::ceCumulative:
        d.GetCumulativeXY(vdX, vdY, fLarger);
        break;
    case NPoreDist::ceIncremental:
        d.GetIncrementalXY(vdX, vdY);
        break;
    case NPoreDist::ceDifferential:
        d.GetAverageDiameters(vdX);
        d.GetDifferential(vdY, fSmooth);
        break;
    case NPoreDist::ceDifferentialLog:
        d.GetAverageDiameters(vdX);
        d.GetLogDifferential(vdY, fSmooth);
        break;
    // A form without a counterpart leaves both vectors empty and so yields no points, which is
    // also what the report has to draw for it.
    default:
        break;
    }
    VPoints v;
    // Stops at the shorter vector so that neither is read past its end. Sizes are divided by ten
    // to go from ångströms to nanometres, 200 becoming 20, so a test comparing with these points
    // must first select nanometres.
    for (size_t i = 0; i < std::min(vdX.size(), vdY.size()); ++i)
        v.emplace_back(vdX[i] / 10, vdY[i]);
    return v;
}

// Text of one cell in the pore diameter range column, with one decimal: 300 and 200 give "300.0 -
// 200.0".
std::string Interval(double dUpper, double dLower) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "%.1f - %.1f", dUpper, dLower);
    return sz;
}

} // namespace

// Checks the mappings between overlay, plot form, imported distribution type, axis title, axis
// units and correction name, including values that have no meaning of their own and must fall back
// to a default.
TEST_F(BJHReport, PlotForms) {
    const struct {
        EBJHOverlay eOverlay;
        EBJHPlot ePlot;
    } acPlots[] = {
        {ceBJHOverlayNone, ceBJHPlotCumulativePoreVolume},
        {ceBJHOverlaySamples, ceBJHPlotCumulativePoreVolume},
        {ceBJHOverlayCumulativePoreVolume, ceBJHPlotCumulativePoreVolume},
        {ceBJHOverlayPoredVdD, ceBJHPlotPoredVdD},
        {ceBJHOverlayPoredVdlogD, ceBJHPlotPoredVdlogD},
        {ceBJHOverlayCumulativePoreArea, ceBJHPlotCumulativePoreArea},
        {ceBJHOverlayPoredAdD, ceBJHPlotPoredAdD},
        {ceBJHOverlayPoredAdlogD, ceBJHPlotPoredAdlogD},
        {ceBJHOverlayImported, ceBJHPlotCumulativePoreVolume},
        {ceBJHOverlayNum, ceBJHPlotCumulativePoreVolume},
    };
    // Overlays that name no form of their own, such as none, samples and imported, map to the
    // cumulative pore volume, as does the end value ceBJHOverlayNum.
    for (const auto &c : acPlots)
        EXPECT_EQ(GetPlotEnum(c.eOverlay), c.ePlot) << c.eOverlay;

    // The three area forms map to ceUnidentified, which is what later keeps imported curves off
    // area graphs. A null pFormat marks the form for which SetYFormat must change nothing.
    const struct {
        EBJHPlot ePlot;
        NPoreDist::EType eType;
        const char *pszTitle;
        const CQuantityFormatter *pFormat;
    } acForms[] = {
        {ceBJHPlotCumulativePoreVolume, NPoreDist::ceCumulative, "Pore Volume", &DPoreVolume::sm_Formatter},
        {ceBJHPlotPoredVdD, NPoreDist::ceDifferential, "dV/dD Pore Volume", &DDiffPoreVol::sm_Formatter},
        {ceBJHPlotPoredVdlogD, NPoreDist::ceDifferentialLog, "dV/dlog(D) Pore Volume",
         &DLogDiffPoreVol::sm_Formatter},
        {ceBJHPlotCumulativePoreArea, NPoreDist::ceUnidentified, "Pore Area", &DPoreSurfArea::sm_Formatter},
        {ceBJHPlotPoredAdD, NPoreDist::ceUnidentified, "dA/dD Pore Area", &DDiffPoreSurfArea::sm_Formatter},
        {ceBJHPlotPoredAdlogD, NPoreDist::ceUnidentified, "dA/dlog(D) Pore Area",
         &DLogDiffPoreSurfArea::sm_Formatter},
        {ceBJHPlotNum, NPoreDist::ceUnidentified, "", nullptr},
    };
    for (const auto &c : acForms) {
        SCOPED_TRACE(c.ePlot);
        EXPECT_EQ(ETypeFromBJHType(c.ePlot), c.eType);
        EXPECT_EQ(Expand(GetYTitle(c.ePlot)), c.pszTitle);
        // Another value leaves the axis's units as they were.
        CRSGraphAxisData cAxis(CRSGraphAxisData::ceLeft, 2);
        // Starts from thickness units, which none of the forms uses, so a call that sets nothing
        // can be told from one that sets the expected units.
        cAxis.SetUnits(DThickness::sm_Formatter.GetUnitsMask());
        SetYFormat(c.ePlot, &cAxis);
        const CQuantityFormatter &cExpected = c.pFormat ? *c.pFormat : DThickness::sm_Formatter;
        EXPECT_EQ(std::string(cAxis.GetUnits().DisplayText()),
                  std::string(cExpected.GetUnitsMask().DisplayText()));
        // A null axis must be accepted; the test passes here simply by returning from the call.
        SetYFormat(c.ePlot, nullptr);
    }
    CRSGraphAxisData cAxis(CRSGraphAxisData::ceLeft, 2);
    SetYFormat(ceBJHPlotCumulativePoreVolume, &cAxis);
    // A literal check beside the loop above, which compares only with the formatters' own text and
    // would follow any change in them.
    EXPECT_EQ(std::string(cAxis.GetUnits().DisplayText()), "cm\u00B3/g");

    // The last entry casts 3, which is neither of the two named corrections with a text of their
    // own, and must fall back to "Standard".
    const struct {
        CCalcBJH::ECorrection e;
        const char *psz;
    } acCorrections[] = {
        {CCalcBJH::ceStandardBJH, "Standard"},
        {CCalcBJH::ceKrukJaroniecCorrection, "Kruk-Jaroniec-Sayari correction"},
        {CCalcBJH::ceFaasCorrection, "Faas Correction"},
        {static_cast<CCalcBJH::ECorrection>(3), "Standard"},
    };
    for (const auto &c : acCorrections)
        EXPECT_EQ(std::string(GetCorrectionStr(c.e)), c.psz) << c.e;
}

// The two limits may arrive in either order and are stored sorted: 500 and 20 become 20 and 500.
// That order turns the scale round only when the axis is not automatic. A linear axis starts at 0
// whatever lower limit was given, and a logarithmic one keeps its lower limit of 20, leaving just
// one end automatic when fAuto is set.
TEST_F(BJHReport, AxisFromTheHostsFields) {
    const struct {
        bool fLinear, fAuto;
        double dMin, dMax;
        CRSGraphAxisData::SSetup s;
    } acCases[] = {
        {false, false, 500, 20, {false, false, false, 20, 500, true}},
        {true, true, 20, 500, {true, true, true, 0, 500, false}},
        {false, true, 500, 20, {false, false, true, 20, 500, false}},
        {true, false, 20, 500, {true, false, false, 0, 500, false}},
    };
    for (const auto &c : acCases) {
        // Names the case by its inputs, since the cases carry no label; the linear and automatic
        // flags with the first limit are enough to tell the four apart.
        SCOPED_TRACE(std::to_string(c.fLinear) + " " + std::to_string(c.fAuto) + " " +
                     std::to_string(c.dMin));
        const CRSGraphAxisData::SSetup s = SetupAxisFromUI(c.fLinear, c.fAuto, c.dMin, c.dMax);
        EXPECT_EQ(s.fIsLinear, c.s.fIsLinear);
        EXPECT_EQ(s.fMinAuto, c.s.fMinAuto);
        EXPECT_EQ(s.fMaxAuto, c.s.fMaxAuto);
        EXPECT_EQ(s.dMinValue, c.s.dMinValue);
        EXPECT_EQ(s.dMaxValue, c.s.dMaxValue);
        EXPECT_EQ(s.fScaleInverted, c.s.fScaleInverted);
    }
}

// Every overlay value for both methods, both branches and both sides; "N", "B" and "S" stand
// for the method's short name, the branch and the side.
TEST_F(BJHReport, GraphTitles) {
    // Indexed by the overlay value, so the order must follow EBJHOverlay. Values 0, 1 and 8 have
    // no title. Only the cumulative pore volume names its side; the cumulative pore area does not,
    // so its title is the same for larger and smaller.
    const char *const apszFormats[] = {
        "",
        "",
        "N B Cumulative Pore Volume (S)",
        "N B dV/dD Pore Volume",
        "N B dV/dlog(D) Pore Volume",
        "N B Cumulative Pore Area",
        "N B dA/dD Pore Area",
        "N B dA/dlog(D) Pore Area",
        "",
    };
    for (uint16_t v = 0; v <= 8; ++v)
        for (bool fIsBJH : {true, false})
            for (bool fAds : {true, false})
                for (bool fLarger : {true, false}) {
                    std::string sz;
                    // Expands the pattern one character at a time. This works because capital N, B
                    // and S occur in the patterns only as placeholders. For BJH, desorption, "N B
                    // dV/dD Pore Volume" becomes "BJH Desorption dV/dD Pore Volume".
                    for (const char *p = apszFormats[v]; *p; ++p)
                        sz += *p == 'N'   ? (fIsBJH ? "BJH" : "Dollimore-Heal")
                              : *p == 'B' ? (fAds ? "Adsorption" : "Desorption")
                              : *p == 'S' ? (fLarger ? "Larger" : "Smaller")
                                          : std::string(1, *p);
                    const SReportOptions o = {fIsBJH, fAds, false, fLarger, false};
                    EXPECT_EQ(Expand(GetReportTitle(static_cast<EBJHOverlay>(v), o)), sz)
                        << v << fIsBJH << fAds << fLarger;
                }
    // The pore-dimension choice shows in the title.
    UnitSelBJHPoreDim()->SetCurrentChoice(ceOrvUnitBJHPore_width);
    EXPECT_EQ(Expand(GetReportTitle(ceBJHOverlayPoredVdlogD, Options(true))),
              "BJH Desorption dV/dlog(w) Pore Volume");
}

// Smoothing adds its prefix to the four derivative columns only. Incremental and cumulative
// amounts, diameters, pressures and ranges keep their label whatever the option says.
TEST_F(BJHReport, ColumnLabels) {
    const struct {
        EBJHColumn e;
        const char *pszPlain, *pszSmoothed;
    } acCases[] = {
        {ceBJHColNone, "", ""},
        {ceBJHColAverageDiameter, "Average Diameter", "Average Diameter"},
        {ceBJHColIncrementalPoreVolume, "Incremental Pore Volume", "Incremental Pore Volume"},
        {ceBJHColCumulativePoreVolume, "Cumulative Pore Volume", "Cumulative Pore Volume"},
        {ceBJHColPoredVdD, "dV/dD Pore Volume", "Smoothed dV/dD Pore Volume"},
        {ceBJHColPoredVdlogD, "dV/dlog(D) Pore Volume", "Smoothed dV/dlog(D) Pore Volume"},
        {ceBJHColIncrementalPoreArea, "Incremental Pore Area", "Incremental Pore Area"},
        {ceBJHColCumulativePoreArea, "Cumulative Pore Area", "Cumulative Pore Area"},
        {ceBJHColPoredAdD, "dA/dD Pore Area", "Smoothed dA/dD Pore Area"},
        {ceBJHColPoredAdlogD, "dA/dlog(D) Pore Area", "Smoothed dA/dlog(D) Pore Area"},
        {ceBJHColRelativePressure, "Relative Pressure", "Relative Pressure"},
        {ceBJHColDiameterInterval, "Pore Diameter Range", "Pore Diameter Range"},
    };
    for (const auto &c : acCases) {
        EXPECT_EQ(Expand(GetColumnLabel(c.e, Options(true, false))), c.pszPlain) << c.e;
        EXPECT_EQ(Expand(GetColumnLabel(c.e, Options(true, true))), c.pszSmoothed) << c.e;
    }
}

// The BJH header has a row for the correction ahead of the thickness curve's name and equation,
// and Dollimore-Heal leaves that row out. Without a curve the last two rows read "null value",
// while the correction is still named because it does not depend on the curve.
TEST_F(BJHReport, HeaderTable) {
    const auto pKJ = Calc(NBJHTest::ceKrukJaroniec);
    const auto pDH = Calc(NBJHTest::ceDollimoreHeal);
    // Taken from the curve itself, so the test checks that the table shows the curve's own
    // equation without repeating its wording.
    const std::string szEquation(m_cHarkins.ToString());
    const struct {
        const char *pszName;
        std::shared_ptr<CCalcBJH> p;
        VRows vRows;
    } acCases[] = {
        {"BJH with a correction",
         pKJ,
         {{"", "Kruk-Jaroniec-Sayari correction"}, {"", "Harkins and Jura"}, {"", szEquation}}},
        {"Dollimore-Heal", pDH, {{"", "Harkins and Jura"}, {"", szEquation}}},
        {"BJH without a curve",
         WithoutACurve(NBJHTest::ceStandard),
         {{"", "Standard"}, {"", "null value"}, {"", "null value"}}},
        {"Dollimore-Heal without a curve",
         WithoutACurve(NBJHTest::ceDollimoreHeal),
         {{"", "null value"}, {"", "null value"}}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.pszName);
        CReportPageData cPage("BJH");
        // An item already on the page, to show that the table is appended after it and linked to
        // it as its top item.
        C *pAbove = cPage.AddTextData();
        C *pItem = AddTableHeader(*c.p, CStr("BJH Desorption"), &cPage, pAbove);
        ASSERT_TRUE(pItem);
        EXPECT_EQ(Items(cPage), (std::vector<C *>{pAbove, pItem}));
        EXPECT_EQ(pItem->GetTopItem(), pAbove);
        // The left and right edges, 75 and 775, are the same as those expected of the graph, so
        // the items line up on the page.
        EXPECT_EQ(pItem->GetFrameRect().left, 75);
        EXPECT_EQ(pItem->GetFrameRect().right, 775);
        const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
        ASSERT_TRUE(pTable);
        EXPECT_EQ(std::string(pTable->GetTitle()), "BJH Desorption");
        EXPECT_EQ(Rows(pItem), c.vRows);
        ASSERT_EQ(pTable->GetColumnCount(), 2u);
        EXPECT_TRUE(pTable->GetIndexedColumnInfo(1)->IsAlignCenter());
    }
    // Without a page there is nothing to own the table, and the function must return null without
    // creating one.
    EXPECT_EQ(AddTableHeader(*pKJ, CStr("x"), nullptr, nullptr), nullptr);
}

TEST_F(BJHReport, SummaryTable) {
    const auto pBJH = Calc(NBJHTest::ceStandard);
    // Built by hand because Calc offers no way to set the pore limits. They must be in the input
    // before cDH is constructed from it.
    CCalcBJH::SInput s = NBJHTest::Input(&m_cHarkins, NBJHTest::ceDollimoreHeal, m_vdP, m_vdQ);
    s.dMinPoreDiameter = 17;
    s.dMaxPoreDiameter = 300;
    const CCalcBJH cDH(s);
    ASSERT_TRUE(cDH.OK());
    const struct {
        const char *pszName;
        // A reference, so the cases do not copy the calculations; pBJH and cDH are declared
        // earlier and outlive the array.
        const CCalcBJH &c;
        int iPoreDim, iLength;
        VRows vRows;
    } acCases[] = {
        {"BJH, diameter in ångströms",
         *pBJH,
         ceOrvUnitBJHPore_diameter,
         ceOrvUnitAngstroms,
         {{"Diameter range:", "0.000 to 1000000000.000 \u00C5"},
          {"Adsorbate property factor:", "9.53000 \u00C5"},
          {"Density conversion factor:", "0.0015468 "},
          {"Fraction of pores open at both ends:", "0.00 "}}},
        {"Dollimore-Heal, width in nanometres",
         cDH,
         ceOrvUnitBJHPore_width,
         ceOrvUnitNanometers,
         {{"Width range:", "1.7000 to 30.0000 nm"},
          {"Adsorbate property factor:", "0.95300 nm"},
          {"Density conversion factor:", "0.0015468 "}}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.pszName);
        // Both selectors are set in every case, before the table is built, because a choice lasts
        // until it is changed. The limits 17 and 300 are in ångströms and appear as 1.7000 and
        // 30.0000 nm; likewise 9.53 Å becomes 0.953 nm. Only BJH has the row for pores open at
        // both ends.
        UnitSelBJHPoreDim()->SetCurrentChoice(c.iPoreDim);
        UnitSelSmallLength()->SetCurrentChoice(c.iLength);
        CReportPageData cPage("BJH");
        C *pItem = AddSummaryTable(c.c, &cPage, nullptr);
        ASSERT_TRUE(pItem);
        // With no previous item to hang from, the table has to be placed absolutely.
        EXPECT_TRUE(pItem->IsLayoutAbsolute());
        EXPECT_EQ(std::string(dynamic_cast<const CReportTableData *>(pItem)->GetTitle()), "");
        EXPECT_EQ(Rows(pItem), c.vRows);
    }
}

TEST_F(BJHReport, DataTable) {
    const std::vector<EBJHColumn> veAll = {ceBJHColAverageDiameter,      ceBJHColIncrementalPoreVolume,
                                           ceBJHColCumulativePoreVolume, ceBJHColPoredVdD,
                                           ceBJHColPoredVdlogD,          ceBJHColIncrementalPoreArea,
                                           ceBJHColCumulativePoreArea,   ceBJHColPoredAdD,
                                           ceBJHColPoredAdlogD,          ceBJHColRelativePressure,
                                           ceBJHColDiameterInterval};
    // Eleven boundaries in falling order make ten intervals, hence the expected row count of size
    // minus one.
    const VD vdFixed = {300, 200, 150, 100, 80, 60, 50, 40, 30, 25, 20};
    const auto pCalc = Calc(NBJHTest::ceStandard, vdFixed);
    // The row count comes from the calculation for reported intervals and from the fixed
    // boundaries for the fixed table. The smoothed case also switches to smaller pores, so both
    // options must reach the data.
    const struct {
        const char *pszName;
        SReportOptions o;
        size_t uiRows;
    } acCases[] = {
        {"reported intervals", Options(true), pCalc->GetNumReportedIntervals()},
        {"smoothed", Options(true, true, false), pCalc->GetNumReportedIntervals()},
        {"fixed pore table", Options(true, false, true, true), vdFixed.size() - 1},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.pszName);
        CReportPageData cPage("BJH");
        C *pItem = AddTable(*pCalc, c.o, veAll, &cPage, nullptr);
        const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
        ASSERT_TRUE(pTable);
        ASSERT_EQ(pTable->GetColumnCount(), veAll.size());
        std::vector<std::string> vszHeaders;
        for (EBJHColumn e : veAll)
            vszHeaders.push_back(Expand(GetColumnLabel(e, c.o)));
        EXPECT_EQ(Headers(pItem), vszHeaders);
        for (size_t i = 0; i < veAll.size(); ++i) {
            SCOPED_TRACE(veAll[i]);
            const auto pCol = pTable->GetIndexedColumnInfo(i);
            const VD vd = pCalc->GetColumnData(veAll[i], c.o.fDoSmoothing, c.o.fLarger, c.o.fFixedPoreTable);
            // An empty column would let the comparison loops below pass without checking anything.
            ASSERT_FALSE(vd.empty());
            // This column holds text made from two neighbouring boundaries, so its data has one
            // value more than the table has rows. It needs its own checks and skips the numeric
            // ones that follow.
            if (veAll[i] == ceBJHColDiameterInterval) {
                EXPECT_TRUE(pCol->IsAlignCenter());
                EXPECT_EQ(pCol->GetColumnWidth(), 125u);
                ASSERT_EQ(pCol->GetItemCount(), c.uiRows);
                ASSERT_EQ(vd.size(), c.uiRows + 1);
                for (size_t r = 0; r < c.uiRows; ++r)
                    EXPECT_EQ(std::string(pCol->GetItemString(r)), Interval(vd[r], vd[r + 1])) << r;
                continue;
            }
            EXPECT_TRUE(pCol->IsAlignRight());
            // The reported relative pressures belong to the boundaries, one more than the intervals.
            const bool fBoundaries = veAll[i] == ceBJHColRelativePressure && !c.o.fFixedPoreTable;
            EXPECT_EQ(pCol->GetItemCount(), c.uiRows + (fBoundaries ? 1 : 0));
            // Fatal on a mismatch, because the loop below indexes the column by the size of the
            // data.
            ASSERT_EQ(pCol->GetItemCount(), vd.size());
            for (size_t r = 0; r < vd.size(); ++r)
                EXPECT_EQ(pCol->GetItemValue(r), vd[r]) << r;
        }
    }

    // A failed calculation: the headers and no rows.
    CReportPageData cPage("BJH");
    // The failed calculation is a temporary that the test releases at the end of this statement.
    // The checks after it therefore need a table that holds its own contents.
    C *pItem = AddTable(*WithoutACurve(NBJHTest::ceStandard), Options(true), veAll, &cPage, nullptr);
    EXPECT_EQ(Headers(pItem).size(), veAll.size());
    EXPECT_TRUE(Rows(pItem).empty());
    for (size_t i = 0; i < veAll.size(); ++i)
        EXPECT_EQ(dynamic_cast<const CReportTableData *>(pItem)->GetIndexedColumnInfo(i)->GetItemCount(), 0u);
}

TEST_F(BJHReport, GraphWithASecondForm) {
    const auto pCalc = Calc(NBJHTest::ceStandard);
    const SReportOptions o = Options(true);
    // Walks the six forms by value, relying on their enumerators being consecutive. The main form
    // stays the same, so one pass also covers a second form equal to the main one.
    for (uint16_t v = ceBJHOverlayCumulativePoreVolume; v <= ceBJHOverlayPoredAdlogD; ++v) {
        SCOPED_TRACE(v);
        const EBJHOverlay eSecond = static_cast<EBJHOverlay>(v);
        CReportPageData cPage("BJH");
        CReportGraphData *pGraph =
            AddGraph(o, Plot(ceBJHOverlayPoredVdlogD, eSecond), {pCalc}, {"Sample"}, {}, {}, &cPage, nullptr);
        ASSERT_TRUE(pGraph);
        // Axis 1 is the horizontal axis, 2 the left one and 3 the right one, which exists only
        // when a second form is drawn.
        const CRSGraphAxisData *pY2 = pGraph->GetAxis(3);
        ASSERT_TRUE(pY2);
        EXPECT_EQ(pY2->GetType(), CRSGraphAxisData::ceRight);
        EXPECT_FALSE(pY2->IsScaleInverted());
        // The displayed title is the form's title followed by the axis units in brackets, so the
        // expected text is put together from those two parts.
        EXPECT_EQ(Expand(GetYTitle(GetPlotEnum(eSecond))) + " (" +
                      std::string(pY2->GetUnits().DisplayText()) + ")",
                  std::string(pY2->GetTitleText(true)));
        // A separate axis formatted by SetYFormat supplies the expected units, which keeps this
        // test tied to the mapping that PlotForms checks.
        CRSGraphAxisData cExpected(CRSGraphAxisData::ceRight, 3);
        SetYFormat(GetPlotEnum(eSecond), &cExpected);
        EXPECT_EQ(std::string(pY2->GetUnits().DisplayText()),
                  std::string(cExpected.GetUnits().DisplayText()));
        EXPECT_EQ(std::string(pGraph->GetAxis(2)->GetTitleText(true)), "dV/dlog(D) Pore Volume (cm\u00B3/g)");
        // Must be fatal: curves 0 and 1 are dereferenced straight after it.
        ASSERT_EQ(pGraph->GetNumCurves(), 2);
        const CRSGraphCurveData *pMain = pGraph->GetCurve(0), *pSecond = pGraph->GetCurve(1);
        // With an overlay chosen the main curve carries the graph title.
        EXPECT_EQ(std::string(pMain->GetTitleText()), "BJH Desorption dV/dlog(D) Pore Volume");
        EXPECT_EQ(pMain->GetVertAxisID(), 2);
        EXPECT_EQ(Points(*pMain), Expected(*pCalc, o, ceBJHPlotPoredVdlogD));
        EXPECT_EQ(std::string(pSecond->GetTitleText()), Expand(GetReportTitle(eSecond, o)));
        EXPECT_EQ(pSecond->GetVertAxisID(), 3);
        EXPECT_EQ(pSecond->GetType(), NRSGraphCurveData::ceCurveAndPoints);
        EXPECT_EQ(pSecond->GetPenColor(), NRSGraphCurveData::ColorPalette(1));
        EXPECT_EQ(Points(*pSecond), Expected(*pCalc, o, GetPlotEnum(eSecond)));
        // Guards the comparison before it, which two empty lists would also satisfy.
        EXPECT_FALSE(Points(*pSecond).empty());
    }
    // Without a second form there is no right axis.
    for (EBJHOverlay e : {ceBJHOverlayNone, ceBJHOverlaySamples, ceBJHOverlayImported}) {
        // Samples and imported add nothing here because there is just one calculation and no
        // imported set, so the main curve stands alone.
        CReportPageData cPage("BJH");
        CReportGraphData *pGraph =
            AddGraph(o, Plot(ceBJHOverlayPoredVdD, e), {pCalc}, {"Sample"}, {}, {}, &cPage, nullptr);
        EXPECT_FALSE(pGraph->HasAxis(3)) << e;
        EXPECT_EQ(pGraph->GetNumCurves(), 1) << e;
    }
}

TEST_F(BJHReport, GraphItem) {
    const auto pCalc = Calc(NBJHTest::ceStandard);
    const auto pDH = Calc(NBJHTest::ceDollimoreHeal);
    CReportPageData cPage("BJH");
    C *pAbove = cPage.AddTextData();
    SPlotOptions po = Plot(ceBJHOverlayCumulativePoreVolume, ceBJHOverlayNone);
    // The limits are given from large to small and are not automatic, so the axis is logarithmic
    // and inverted, with a smallest value of 20.
    po.sXAxisSetup = SetupAxisFromUI(false, false, 500, 20);
    // Asks for the smaller side, which must show both in the title and in the cumulative values
    // compared further down.
    const SReportOptions o = Options(true, false, false);
    CReportGraphData *pGraph = AddGraph(o, po, {pCalc}, {"Sample 1"}, {}, {}, &cPage, pAbove);
    ASSERT_TRUE(pGraph);
    EXPECT_EQ(Items(cPage), (std::vector<C *>{pAbove, pGraph}));
    EXPECT_EQ(pGraph->GetTopItem(), pAbove);
    EXPECT_EQ(pGraph->GetFrameRect(), SRect(75, 0, 775, 630));
    EXPECT_EQ(std::string(pGraph->GetTitleData().GetTextData()),
              "BJH Desorption Cumulative Pore Volume (Smaller)");
    EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), "Harkins and Jura : Standard");
    EXPECT_EQ(pGraph->GetLegend().GetType(), CRSGraphLegendData::ceAboveHorz);
    const CRSGraphAxisData *pX = pGraph->GetAxis(1), *pY = pGraph->GetAxis(2);
    ASSERT_TRUE(pX && pY);
    EXPECT_EQ(pX->GetType(), CRSGraphAxisData::ceBottom);
    EXPECT_EQ(std::string(pX->GetTitleText(true)), "Pore Diameter (\u00C5)");
    EXPECT_FALSE(pX->IsLinear());
    EXPECT_TRUE(pX->IsScaleInverted());
    EXPECT_EQ(pX->GetMinScale(), 20);
    EXPECT_EQ(pY->GetType(), CRSGraphAxisData::ceLeft);
    EXPECT_EQ(std::string(pY->GetTitleText(true)), "Pore Volume (cm\u00B3/g)");

    // The limit lines, dashed in the first palette colour (31, 119, 180) halfway to its grey 110:
    // (71, 115, 145) by hand, halves rounded away from zero.
    ASSERT_EQ(pGraph->GetOverlays().size(), 2u);
    const double adX[] = {20, 300};
    for (size_t i = 0; i < 2; ++i) {
        const CRSGraphOverlayData &cLine = *pGraph->GetOverlays()[i];
        EXPECT_EQ(cLine.GetType(), CRSGraphOverlayData::ceVerticalLine);
        EXPECT_EQ(cLine.GetXPos(), adX[i]);
        EXPECT_EQ(cLine.GetPenStyle(), 1);
        // The colour is stored with red in the lowest byte: 71, 115 and 145 are hexadecimal 47, 73
        // and 91, giving 0x00917347. The first channel is (31 + 110) / 2 = 70.5, rounded to 71.
        EXPECT_EQ(cLine.GetPenColor(), 0x00917347u);
        EXPECT_EQ(cLine.GetHorzAxisID(), 1);
        EXPECT_EQ(cLine.GetVertAxisID(), 2);
    }
    // Without an overlay the main curve carries the first name.
    ASSERT_EQ(pGraph->GetNumCurves(), 1);
    const CRSGraphCurveData *pMain = pGraph->GetCurve(0);
    EXPECT_EQ(std::string(pMain->GetTitleText()), "Sample 1");
    EXPECT_EQ(pMain->GetInterp(), NRSGraphCurveData::ceAkimaSpline);
    EXPECT_EQ(pMain->GetType(), NRSGraphCurveData::ceCurve);
    EXPECT_EQ(pMain->GetPenColor(), NRSGraphCurveData::ColorPalette(0));
    EXPECT_EQ(pMain->GetSymbol(), NRSGraphCurveData::SymbolPalette(0));
    const VPoints vExpected = Expected(*pCalc, o, ceBJHPlotCumulativePoreVolume);
    // Checks the helper's own result before it is used as the reference, so that a short or empty
    // list cannot match an equally short curve.
    ASSERT_EQ(vExpected.size(), pCalc->GetNumReportedIntervals());
    EXPECT_EQ(Points(*pMain), vExpected);

    // Dollimore-Heal's subtitle is the curve's name; without a previous item the frame is higher.
    CReportPageData cOther("DH");
    // The pointer now refers to a graph on the second page, so everything about the first graph
    // has to be checked before this line.
    pGraph = AddGraph(Options(false), po, {pDH}, {"Sample 1"}, {}, {}, &cOther, nullptr);
    EXPECT_TRUE(pGraph->IsLayoutAbsolute());
    EXPECT_EQ(pGraph->GetFrameRect(), SRect(75, 0, 775, 650));
    EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), "Harkins and Jura");
    // As with the table header, a null page gives a null graph.
    EXPECT_EQ(AddGraph(o, po, {pCalc}, {"Sample 1"}, {}, {}, nullptr, nullptr), nullptr);
}

TEST_F(BJHReport, CurveStylesAndData) {
    CReportGraphData cGraph;
    const struct {
        bool fCurve, fPoints;
        NRSGraphCurveData::EType eType;
        bool fShown;
    } acCases[] = {
        {true, true, NRSGraphCurveData::ceCurveAndPoints, true},
        {true, false, NRSGraphCurveData::ceCurve, true},
        {false, true, NRSGraphCurveData::cePoints, true},
        {false, false, NRSGraphCurveData::ceCurve, false},
    };
    // k picks the case and is also the palette index, so each curve must get the colour and symbol
    // of its own number. Asking for neither line nor points keeps the type ceCurve but hides the
    // curve.
    for (uint16_t k = 0; k < 4; ++k) {
        const auto &c = acCases[k];
        CRSGraphCurveData *pCurve = BuildCurve(&cGraph, c.fCurve, c.fPoints, k, 1, 3);
        ASSERT_TRUE(pCurve);
        EXPECT_EQ(pCurve->GetType(), c.eType) << k;
        EXPECT_EQ(pCurve->IsShown(), c.fShown) << k;
        EXPECT_EQ(pCurve->GetPenColor(), NRSGraphCurveData::ColorPalette(k));
        EXPECT_EQ(pCurve->GetSymbol(), NRSGraphCurveData::SymbolPalette(k));
        EXPECT_FALSE(pCurve->GetSymbolHollow());
        EXPECT_EQ(pCurve->GetPenStyle(), 0);
        EXPECT_EQ(pCurve->GetHorzAxisID(), 1);
        EXPECT_EQ(pCurve->GetVertAxisID(), 3);
        EXPECT_TRUE(std::string(pCurve->GetTitleText()).empty());
    }
    EXPECT_EQ(BuildCurve(nullptr, true, true, 0, 1, 2), nullptr);

    // Every form with and without smoothing, larger and smaller; a form value past the last and a
    // failed calculation empty the curve.
    const auto pCalc = Calc(NBJHTest::ceStandard);
    // The same curve is filled again and again, so the comparisons hold only if AddCurveData
    // replaces the old points and does not append to them.
    CRSGraphCurveData *pCurve = cGraph.GetCurve(0);
    for (uint16_t e = 0; e < ceBJHPlotNum; ++e)
        for (bool fSmooth : {false, true})
            for (bool fLarger : {false, true}) {
                const SReportOptions o = Options(true, fSmooth, fLarger);
                AddCurveData(*pCalc, o, pCurve, static_cast<EBJHPlot>(e));
                EXPECT_EQ(Points(*pCurve), Expected(*pCalc, o, static_cast<EBJHPlot>(e)))
                    << e << fSmooth << fLarger;
                EXPECT_FALSE(Points(*pCurve).empty());
            }
    // The curve still has points from the loop, so finding it empty shows that an unknown form
    // clears it. The next call fills it again for the same reason before the failed calculation is
    // tried.
    AddCurveData(*pCalc, Options(true), pCurve, ceBJHPlotNum);
    EXPECT_TRUE(Points(*pCurve).empty());
    AddCurveData(*pCalc, Options(true), pCurve, ceBJHPlotPoredVdD);
    AddCurveData(*WithoutACurve(NBJHTest::ceStandard), Options(true), pCurve, ceBJHPlotPoredVdD);
    EXPECT_TRUE(Points(*pCurve).empty());
    // A null curve must simply be ignored; returning from the call is the whole check.
    AddCurveData(*pCalc, Options(true), nullptr, ceBJHPlotPoredVdD);
    EXPECT_EQ(AddVerticalLimits(nullptr, 1, 2), nullptr);
}

TEST_F(BJHReport, SamplesOverlay) {
    // The methods differ so that the two calculations give different curves, which the last check
    // of this test depends on.
    const auto pFirst = Calc(NBJHTest::ceStandard);
    const auto pSecond = Calc(NBJHTest::ceFaas);
    const auto pFailed = WithoutACurve(NBJHTest::ceStandard);
    const SReportOptions o = Options(true);
    const std::string szTitle = "BJH Desorption dV/dD Pore Volume";
    // The first calculation supplies the main curve, which takes the graph title, and the
    // subtitle. The others keep the name at their own index, so a null in the middle drops its
    // curve without shifting the names: the third is still "C". A missing name leaves the title
    // empty. If the first is null there is no main curve and the subtitle reads "null value".
    const struct {
        const char *pszName;
        VCalcs vCalcs;
        std::vector<CStr> vszNames;
        std::string szSubTitle;
        std::vector<std::string> vszCurves;
    } acCases[] = {
        {"one calculation", {pFirst}, {"A"}, "Harkins and Jura : Standard", {szTitle}},
        {"two calculations", {pFirst, pSecond}, {"A", "B"}, "Harkins and Jura : Standard", {szTitle, "B"}},
        {"a name missing", {pFirst, pSecond}, {"A"}, "Harkins and Jura : Standard", {szTitle, ""}},
        {"no names", {pFirst}, {}, "Harkins and Jura : Standard", {szTitle}},
        {"a null calculation",
         {pFirst, nullptr, pSecond},
         {"A", "B", "C"},
         "Harkins and Jura : Standard",
         {szTitle, "C"}},
        {"the first null", {nullptr, pSecond}, {"A", "B"}, "null value", {"B"}},
        {"no calculation", {}, {}, "null value", {}},
        {"a calculation without a curve", {pFailed}, {"A"}, "null value : Standard", {szTitle}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.pszName);
        CReportPageData cPage("BJH");
        CReportGraphData *pGraph = AddGraph(o, Plot(ceBJHOverlayPoredVdD, ceBJHOverlaySamples), c.vCalcs,
                                            c.vszNames, {}, {}, &cPage, nullptr);
        ASSERT_TRUE(pGraph);
        // Axes and limit lines are expected in every case, even when there is no calculation to
        // draw.
        EXPECT_TRUE(pGraph->GetAxis(1) && pGraph->GetAxis(2));
        EXPECT_EQ(pGraph->GetOverlays().size(), 2u);
        EXPECT_EQ(std::string(pGraph->GetSubTitleData().GetTextData()), c.szSubTitle);
        EXPECT_EQ(CurveTitles(*pGraph), c.vszCurves);
    }
    CReportPageData cPage("BJH");
    CReportGraphData *pGraph = AddGraph(o, Plot(ceBJHOverlayPoredVdD, ceBJHOverlaySamples), {pFirst, pSecond},
                                        {"A", "B"}, {}, {}, &cPage, nullptr);
    const CRSGraphCurveData *pCurve = pGraph->GetCurve(1);
    EXPECT_EQ(pCurve->GetPenColor(), NRSGraphCurveData::ColorPalette(1));
    EXPECT_EQ(pCurve->GetType(), NRSGraphCurveData::ceCurve);
    EXPECT_EQ(Points(*pCurve), Expected(*pSecond, o, ceBJHPlotPoredVdD));
    // Shows that the second curve comes from its own calculation and not from the first one drawn
    // twice.
    EXPECT_NE(Points(*pCurve), Points(*pGraph->GetCurve(0)));
}

TEST_F(BJHReport, ImportedOverlay) {
    // The helper ImportedPoints returns nanometres, so the graph must use the same unit for the
    // points to agree.
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitNanometers);
    const auto pCalc = Calc(NBJHTest::ceStandard);
    CImportedPoreDistribution cA = Imported(1), cB = Imported(2);
    // The null in the middle checks that names and colours follow the position in the list and not
    // the number of curves drawn.
    const std::vector<CImportedPoreDistribution *> vpSets = {&cA, nullptr, &cB};
    const std::vector<CStr> vszNames = {"Imported A", "Imported null", "Imported B"};
    for (bool fSmooth : {false, true})
        for (uint16_t v = ceBJHOverlayCumulativePoreVolume; v <= ceBJHOverlayPoredAdlogD; ++v) {
            SCOPED_TRACE(std::to_string(v) + (fSmooth ? " smoothed" : ""));
            const SReportOptions o = Options(true, fSmooth, true);
            const EBJHPlot eMain = GetPlotEnum(static_cast<EBJHOverlay>(v));
            CReportPageData cPage("BJH");
            CReportGraphData *pGraph = AddGraph(o, Plot(static_cast<EBJHOverlay>(v), ceBJHOverlayImported),
                                                {pCalc}, {"Sample"}, vpSets, vszNames, &cPage, nullptr);
            const NPoreDist::EType eType = ETypeFromBJHType(eMain);
            if (eType == NPoreDist::ceUnidentified) {
                // An area form draws no imported curve.
                EXPECT_EQ(CurveTitles(*pGraph),
                          (std::vector<std::string>{Expand(GetReportTitle(static_cast<EBJHOverlay>(v), o))}));
                // Nothing imported is on the graph, so the checks on curves 1 and 2 do not apply.
                continue;
            }
            // The main curve and the two sets that are not null.
            ASSERT_EQ(pGraph->GetNumCurves(), 3);
            EXPECT_EQ(std::string(pGraph->GetCurve(1)->GetTitleText()), "Imported A");
            EXPECT_EQ(std::string(pGraph->GetCurve(2)->GetTitleText()), "Imported B");
            // Colour 0 belongs to the main curve and set i takes i + 1. The second drawn set has
            // index 2 and so gets colour 3, the null set still using up its place.
            EXPECT_EQ(pGraph->GetCurve(2)->GetPenColor(), NRSGraphCurveData::ColorPalette(3));
            EXPECT_EQ(pGraph->GetCurve(2)->GetType(), NRSGraphCurveData::ceCurveAndPoints);
            // cB has twice the amounts of cA at the same sizes, so exchanged data sets would show
            // in the values.
            EXPECT_EQ(Points(*pGraph->GetCurve(1)), ImportedPoints(cA, eType, true, fSmooth));
            EXPECT_EQ(Points(*pGraph->GetCurve(2)), ImportedPoints(cB, eType, true, fSmooth));
            EXPECT_FALSE(Points(*pGraph->GetCurve(2)).empty());
        }
    // Fewer names than data sets: only the named ones.
    CReportPageData cPage("BJH");
    // Here the list of names sets the limit: cB has no name and is not drawn. The samples overlay
    // differs, as it draws an unnamed calculation with an empty title.
    CReportGraphData *pGraph = AddGraph(Options(true), Plot(ceBJHOverlayPoredVdD, ceBJHOverlayImported),
                                        {pCalc}, {"Sample"}, {&cA, &cB}, {"Imported A"}, &cPage, nullptr);
    EXPECT_EQ(CurveTitles(*pGraph),
              (std::vector<std::string>{"BJH Desorption dV/dD Pore Volume", "Imported A"}));
}

TEST_F(BJHReport, ImportedCurveForms) {
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitNanometers);
    const CImportedPoreDistribution cData = Imported(1);
    CReportGraphData cGraph;
    CRSGraphCurveData *pCurve = BuildCurve(&cGraph, true, true, 0, 1, 2);
    // By hand: boundaries in nanometres, the large tail 0.05 in front of the amounts.
    const struct {
        // For larger pores the cumulative values start with the tail: 0.05, then 0.05 + 0.1 =
        // 0.15, 0.45 and 0.65. The small tail 0.02 enters neither hand-made list. The differential
        // forms are compared with the distribution's own functions, and ceUnidentified must clear
        // the points left by the case before it.
        NPoreDist::EType eType;
        bool fLarger;
        VPoints vPoints;
    } acCases[] = {
        {NPoreDist::ceIncremental, true, {{20, 0.05}, {10, 0.1}, {5, 0.3}, {2, 0.2}}},
        {NPoreDist::ceCumulative, true, {{20, 0.05}, {10, 0.15}, {5, 0.45}, {2, 0.65}}},
        {NPoreDist::ceDifferential, false, ImportedPoints(cData, NPoreDist::ceDifferential, false, false)},
        {NPoreDist::ceDifferentialLog, false,
         ImportedPoints(cData, NPoreDist::ceDifferentialLog, false, false)},
        {NPoreDist::ceUnidentified, false, {}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.eType);
        NPoreDist::AddCurveData(cData, pCurve, c.eType, fcn_UT_SmallLength(), c.fLarger, false);
        const VPoints v = Points(*pCurve);
        ASSERT_EQ(v.size(), c.vPoints.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // Compared within a few units in the last place, because sums such as 0.05 + 0.1 and
            // the division by ten need not be exact in binary.
            EXPECT_DOUBLE_EQ(v[i].first, c.vPoints[i].first) << i;
            EXPECT_DOUBLE_EQ(v[i].second, c.vPoints[i].second) << i;
        }
    }
    // A value worked out by hand to anchor the helper: the first interval runs from 200 to 100, so
    // its average is 150 Å, or 15 nm.
    EXPECT_DOUBLE_EQ(ImportedPoints(cData, NPoreDist::ceDifferential, false, false)[0].first, 15);
    // A distribution whose differential cannot be formed leaves the curve empty.
    const CImportedPoreDistribution cEmpty;
    NPoreDist::AddCurveData(cEmpty, pCurve, NPoreDist::ceDifferential, fcn_UT_SmallLength(), true, true);
    EXPECT_TRUE(Points(*pCurve).empty());
    // The null curve must be accepted here too, although the distribution does have data to draw.
    NPoreDist::AddCurveData(cData, nullptr, NPoreDist::ceCumulative, fcn_UT_SmallLength(), true, true);
}
