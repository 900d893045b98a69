/*
 * Puts the results of a pore-size calculation on a report page as tables and a graph. One lookup
 * ties each result column to its header texts and its unit formatter, and the data table and the
 * value axes both draw on it. AddGraph brings the graph helpers together: it turns the host's
 * overlay values into distribution forms, sets up the axes and limit lines, then creates each
 * curve empty with BuildCurve and fills it through an AddCurveData. Several small arrays are
 * indexed directly by enum values, so the enums and these arrays must change together.
 */
#include "sorption/bjhreport.h"

#include "base/dataitems.h"
#include "base/fmt.h"
#include "base/metadata.h"
#include "base/unitcatalogue.h"
#include "report/rsgraphcurvetypes.h"
#include "report/rsgraphdata.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "sorption/sorptiondataitems.h"
#include "sorption/sorptionreport.h"
#include "sorption/unitscontextgaslib.h"

#include <algorithm>

using namespace NSorptionReport;

namespace {

// Texts of the library's string table.
constexpr unsigned int cuiIdsAverageDiameter = 32150;
constexpr unsigned int cuiIdsCumulativeArea = 32151;
constexpr unsigned int cuiIdsCumulativeVolume = 32152;
constexpr unsigned int cuiIdsdAdD = 32153;
constexpr unsigned int cuiIdsSmoothedDAdD = 32154;
constexpr unsigned int cuiIdsdAdlogD = 32155;
constexpr unsigned int cuiIdsSmoothedDAdlogD = 32156;
constexpr unsigned int cuiIdsdVdlogD = 32157;
constexpr unsigned int cuiIdsSmoothedDVdlogD = 32158;
constexpr unsigned int cuiIdsdVdD = 32159;
constexpr unsigned int cuiIdsSmoothedDVdD = 32160;
constexpr unsigned int cuiIdsIncrementalArea = 32161;
constexpr unsigned int cuiIdsIncrementalVolume = 32162;
constexpr unsigned int cuiIdsSizeRange = 32163;
constexpr unsigned int cuiIdsRelativePressure = 32164;
constexpr unsigned int cuiIdsFaas = 32165;
constexpr unsigned int cuiIdsKrukJaroniec = 32166;
constexpr unsigned int cuiIdsStandard = 32167;
constexpr unsigned int cuiIdsTitleCumulativeArea = 32168;
constexpr unsigned int cuiIdsTitleCumulativeVolume = 32169;
constexpr unsigned int cuiIdsTitledAdD = 32170;
constexpr unsigned int cuiIdsTitledAdlogD = 32171;
constexpr unsigned int cuiIdsTitledVdlogD = 32172;
constexpr unsigned int cuiIdsTitledVdD = 32173;
constexpr unsigned int cuiIdsLarger = 32174;
constexpr unsigned int cuiIdsSmaller = 32175;
constexpr unsigned int cuiIdsAPF = 32176;
constexpr unsigned int cuiIdsDCF = 32177;
constexpr unsigned int cuiIdsRange = 32178;
constexpr unsigned int cuiIdsPoreFraction = 32179;
constexpr unsigned int cuiIdsAxisSize = 32180;
constexpr unsigned int cuiIdsPoreArea = 32181;
constexpr unsigned int cuiIdsPoreVolume = 32182;
constexpr unsigned int cuiIdsAdsorption = 32183;
constexpr unsigned int cuiIdsDesorption = 32184;
constexpr unsigned int cuiIdsBJH = 32186;
constexpr unsigned int cuiIdsDollimoreHeal = 32187;

// AddVerticalLimits refers to axes 1 and 2 through these constants, and curves are bound to an
// axis by the same numbers, so AddGraph has to create its axes under them.
constexpr int ciXAxis = 1;
constexpr int ciYAxis = 2;
constexpr int ciY2Axis = 3;
// Set for the size-range column alone, whose cells hold two diameters and a dash.
constexpr size_t cuiIntervalWidth = 125;
// Overlay numbers are 16-bit.
constexpr size_t cuiMaxOverlay = UINT16_MAX;

// The header text, the smoothed one (0 for none) and the formatter of each report column.
struct SColumn {
    // 0 marks a value that is no column; GetColumnLabel tests for it and gives an empty header.
    unsigned int uiTitle;
    unsigned int uiSmoothed;
    // Points to a formatter with static lifetime, so records can be copied freely and nothing is
    // released. Null goes with a zero title, and callers test it before use.
    const CQuantityFormatter *pFormat;
};

// The single place where a column gets its texts and units. A new column needs a case here, or its
// table header stays empty and no format is set.
SColumn ColumnOf(EBJHColumn eColumn) {
    switch (eColumn) {
    case ceBJHColNone:
        // Leaves the switch for the all-zero record at the end, which also serves values outside
        // the enum.
        break;
    case ceBJHColAverageDiameter:
        return {cuiIdsAverageDiameter, 0, &DPoreSize1::sm_Formatter};
    case ceBJHColIncrementalPoreVolume:
        return {cuiIdsIncrementalVolume, 0, &DPoreVolume::sm_Formatter};
    case ceBJHColCumulativePoreVolume:
        return {cuiIdsCumulativeVolume, 0, &DPoreVolume::sm_Formatter};
    case ceBJHColPoredVdD:
        return {cuiIdsdVdD, cuiIdsSmoothedDVdD, &DDiffPoreVol::sm_Formatter};
    case ceBJHColPoredVdlogD:
        return {cuiIdsdVdlogD, cuiIdsSmoothedDVdlogD, &DLogDiffPoreVol::sm_Formatter};
    case ceBJHColIncrementalPoreArea:
        return {cuiIdsIncrementalArea, 0, &DPoreSurfArea::sm_Formatter};
    case ceBJHColCumulativePoreArea:
        return {cuiIdsCumulativeArea, 0, &DPoreSurfArea::sm_Formatter};
    case ceBJHColPoredAdD:
        return {cuiIdsdAdD, cuiIdsSmoothedDAdD, &DDiffPoreSurfArea::sm_Formatter};
    case ceBJHColPoredAdlogD:
        return {cuiIdsdAdlogD, cuiIdsSmoothedDAdlogD, &DLogDiffPoreSurfArea::sm_Formatter};
    case ceBJHColRelativePressure:
        return {cuiIdsRelativePressure, 0, &DRelativePressure::sm_Formatter};
    case ceBJHColDiameterInterval:
        return {cuiIdsSizeRange, 0, &DPoreSize1::sm_Formatter};
    }
    return {0, 0, nullptr};
}

// The report column of each form's values; ceBJHColNone for a value that names no form.
EBJHColumn ValueColumn(NBJH::EBJHPlot ePlot) {
    // Indexed by the form itself, so the order must follow EBJHPlot: ceBJHPlotPoredAdD is 4 and
    // finds ceBJHColPoredAdD in the fifth place.
    static const EBJHColumn caeColumns[] = {
        ceBJHColCumulativePoreVolume, ceBJHColPoredVdD, ceBJHColPoredVdlogD,
        ceBJHColCumulativePoreArea,   ceBJHColPoredAdD, ceBJHColPoredAdlogD};
    // The enum's underlying type is unsigned, so the upper bound alone keeps the index inside the
    // array.
    return ePlot < NBJH::ceBJHPlotNum ? caeColumns[ePlot] : ceBJHColNone;
}

// Decides in AddCurveData whether values are plotted against interval boundaries or against
// average diameters.
bool IsCumulative(NBJH::EBJHPlot ePlot) {
    return ePlot == NBJH::ceBJHPlotCumulativePoreVolume || ePlot == NBJH::ceBJHPlotCumulativePoreArea;
}

// The name or the equation of the calculation's curve, or "null value" without one.
CStr CurveName(const CCalcBJH &cCalc) {
    const CThicknessFunction *pCurve = cCalc.GetThicknessFunction();
    return pCurve ? pCurve->GetName() : NMeta::GetNullValue();
}

CStr CurveEquation(const CCalcBJH &cCalc) {
    const CThicknessFunction *pCurve = cCalc.GetThicknessFunction();
    return pCurve ? pCurve->ToString() : NMeta::GetNullValue();
}

// The subtitle of a graph whose first calculation is pFirst.
CStr SubTitle(const CCalcBJH *pFirst, bool fIsBJH) {
    if (!pFirst)
        return NMeta::GetNullValue();
    // The correction is named for BJH alone, so a Dollimore-Heal subtitle consists of the curve's
    // name.
    if (!fIsBJH)
        return CurveName(*pFirst);
    return Fmt("%s : %s") % CurveName(*pFirst) % NBJH::GetCorrectionStr(pFirst->GetCorrection());
}

bool IsForm(NBJH::EBJHOverlay eOverlay) {
    // Relies on the six forms being contiguous, 2 to 7. None, samples and imported lie outside
    // that range and are rejected.
    return eOverlay >= NBJH::ceBJHOverlayCumulativePoreVolume && eOverlay <= NBJH::ceBJHOverlayPoredAdlogD;
}

// Gates the imported overlay in AddGraph: these are the three forms that ETypeFromBJHType can
// translate.
bool IsVolumeForm(NBJH::EBJHPlot ePlot) {
    return ePlot == NBJH::ceBJHPlotCumulativePoreVolume || ePlot == NBJH::ceBJHPlotPoredVdD ||
           ePlot == NBJH::ceBJHPlotPoredVdlogD;
}

CRSGraphAxisData *AddSetUpAxis(CReportGraphData &rGraph, CRSGraphAxisData::EType eType, int iID,
                               const CRSGraphAxisData::SSetup &cSetup) {
    CRSGraphAxisData *pAxis = rGraph.AddAxis(eType, iID, CUnitsStr());
    pAxis->Setup(cSetup);
    return pAxis;
}

} // namespace

namespace NPoreDist {

void AddCurveData(const CImportedPoreDistribution &cData, CRSGraphCurveData *pCurve, EType eType,
                  const CUnits &XUnits, bool fPlotLarger, bool fDoSmoothing) {
    if (!pCurve)
        return;
    // Cleared before anything can fail, so that an early return leaves an empty curve and not the
    // points of an earlier call.
    pCurve->ClearData();
    CNumVector<double> vdX, vdY;
    switch (eType) {
    case ceCumulative:
        cData.GetCumulativeXY(vdX, vdY, fPlotLarger);
        break;
    case ceIncremental:
        cData.GetIncrementalXY(vdX, vdY);
        break;
    case ceDifferential:
        // Differentials are drawn at the average diameter of their interval, so the sizes come
        // from a separate call; the cumulative and incremental getters deliver both coordinates
        // together.
        cData.GetAverageDiameters(vdX);
        if (!cData.GetDifferential(vdY, fDoSmoothing))
            return;
        break;
    case ceDifferentialLog:
        cData.GetAverageDiameters(vdX);
        if (!cData.GetLogDifferential(vdY, fDoSmoothing))
            return;
        break;
    case ceUnidentified:
        return;
    }
    // Sizes alone are converted here; the Y values go to the curve as the distribution returned
    // them.
    for (double &rd : vdX)
        rd = XUnits.DisplayValue(rd);
    // The shorter length counts, so neither array is read past its end when the two differ in
    // size.
    pCurve->SetData(vdX.Data(), vdY.Data(), std::min(vdX.size(), vdY.size()));
}

} // namespace NPoreDist

namespace NBJH {

EBJHPlot GetPlotEnum(EBJHOverlay eOverlay) {
    // None and Samples precede the forms in the overlay enum, hence the offset of 2:
    // ceBJHOverlayPoredAdlogD, 7, becomes ceBJHPlotPoredAdlogD, 5. The value 2 needs no branch
    // because the fallback below is its form. Since None, Samples and Imported end there too,
    // callers must ask IsForm whether a form was really chosen.
    if (eOverlay >= ceBJHOverlayPoredVdD && eOverlay <= ceBJHOverlayPoredAdlogD)
        return static_cast<EBJHPlot>(eOverlay - 2);
    return ceBJHPlotCumulativePoreVolume;
}

NPoreDist::EType ETypeFromBJHType(EBJHPlot ePlot) {
    switch (ePlot) {
    case ceBJHPlotCumulativePoreVolume:
        return NPoreDist::ceCumulative;
    case ceBJHPlotPoredVdD:
        return NPoreDist::ceDifferential;
    case ceBJHPlotPoredVdlogD:
        return NPoreDist::ceDifferentialLog;
    // Area forms have no counterpart among the imported types; ceUnidentified makes
    // NPoreDist::AddCurveData leave the curve empty.
    default:
        return NPoreDist::ceUnidentified;
    }
}

CStr GetCorrectionStr(CCalcBJH::ECorrection eCorrection) {
    switch (eCorrection) {
    case CCalcBJH::ceKrukJaroniecCorrection:
        return CStr(cuiIdsKrukJaroniec);
    case CCalcBJH::ceFaasCorrection:
        return CStr(cuiIdsFaas);
    // Any value other than the two named corrections is reported as the standard one.
    default:
        return CStr(cuiIdsStandard);
    }
}

CUnitsStr GetColumnLabel(EBJHColumn eColumn, const SReportOptions &csRO) {
    const SColumn c = ColumnOf(eColumn);
    if (c.uiTitle == 0)
        return CUnitsStr();
    // The smoothed text needs both the option and a column that has one. Cumulative, incremental,
    // diameter and pressure columns carry 0 there and keep their plain header under smoothing.
    return CUnitsStr(CStr(csRO.fDoSmoothing && c.uiSmoothed ? c.uiSmoothed : c.uiTitle));
}

CUnitsStr GetYTitle(EBJHPlot ePlot) {
    // In the order of EBJHPlot. The cumulative forms use the plain pore volume and pore area texts
    // here and not their column headers, while the differentials share theirs with the table.
    // Smoothing does not change an axis title.
    static const unsigned int cauiTitles[] = {cuiIdsPoreVolume, cuiIdsdVdD, cuiIdsdVdlogD,
                                              cuiIdsPoreArea,   cuiIdsdAdD, cuiIdsdAdlogD};
    return ePlot < ceBJHPlotNum ? CUnitsStr(CStr(cauiTitles[ePlot])) : CUnitsStr();
}

void SetYFormat(EBJHPlot ePlot, CRSGraphAxisData *pYAxis) {
    // Goes through the column lookup, so the axis gets its units mask from the same formatter as
    // the table column of that form.
    const SColumn c = ColumnOf(ValueColumn(ePlot));
    if (pYAxis && c.pFormat)
        pYAxis->SetUnits(c.pFormat->GetUnitsMask());
}

// For example, a linear autoscaled axis with the fields 20 and 500 gets minimum 0, maximum 500,
// both ends automatic and no inversion. A logarithmic one without autoscaling and with the fields
// 1000 and 10 runs from 10 to 1000 and is inverted.
CRSGraphAxisData::SSetup SetupAxisFromUI(bool fIsLinear, bool fAutoScale, double dMinUI, double dMaxUI) {
    CRSGraphAxisData::SSetup s;
    s.fIsLinear = fIsLinear;
    // A logarithmic axis keeps the host's lower limit even when autoscaled; its upper end alone
    // becomes automatic.
    s.fMinAuto = fIsLinear && fAutoScale;
    s.fMaxAuto = fAutoScale;
    // The limits are sorted here and their direction is kept separately in fScaleInverted, so
    // minimum and maximum stay in order whichever way the host enters them. A logarithmic scale
    // cannot start at 0 and therefore takes the smaller field.
    s.dMinValue = fIsLinear ? 0 : std::min(dMinUI, dMaxUI);
    s.dMaxValue = std::max(dMinUI, dMaxUI);
    s.fScaleInverted = !fAutoScale && dMinUI > dMaxUI;
    return s;
}

CUnitsStr GetReportTitle(EBJHOverlay eOverlay, const SReportOptions &csRO) {
    // In the order of the overlay forms, indexed by the overlay value less 2, so
    // ceBJHOverlayPoredVdlogD, 4, takes the third text.
    static const unsigned int cauiFormats[] = {
        cuiIdsTitleCumulativeVolume, cuiIdsTitledVdD, cuiIdsTitledVdlogD,
        cuiIdsTitleCumulativeArea,   cuiIdsTitledAdD, cuiIdsTitledAdlogD};
    // Must precede the lookup: for None or Samples the subtraction would give an index outside the
    // array.
    if (!IsForm(eOverlay))
        return CUnitsStr();
    // The format texts that need no side drop it.
    return CUnitsStr(CStr(Fmt(cauiFormats[eOverlay - ceBJHOverlayCumulativePoreVolume]) %
                          CStr(csRO.fIsBJH ? cuiIdsBJH : cuiIdsDollimoreHeal) %
                          CStr(csRO.fIsAdsorption ? cuiIdsAdsorption : cuiIdsDesorption) %
                          CStr(csRO.fLarger ? cuiIdsLarger : cuiIdsSmaller)));
}

// The curve comes back without data or title; AddGraph supplies both afterwards.
CRSGraphCurveData *BuildCurve(CReportGraphData *pGraph, bool fPlotCurve, bool fPlotPoints,
                              unsigned short uiOverlay, unsigned short uiXAxisID, unsigned short uiYAxisID) {
    using namespace NRSGraphCurveData;
    if (!pGraph)
        return nullptr;
    CRSGraphCurveData *pCurve = pGraph->AddCurve(CUnitsStr(), uiXAxisID, uiYAxisID, 0);
    pCurve->SetInterp(ceAkimaSpline);
    pCurve->SetType(TypeFromPointsCurve(fPlotPoints, fPlotCurve));
    // With neither lines nor points wanted the curve is still created and returned, only hidden,
    // so callers can fill and title it as usual.
    pCurve->SetShow(fPlotCurve || fPlotPoints);
    // Colour and symbol follow the same number. AddGraph gives 0 to the main curve, 1 to a second
    // form, k to sample k and k + 1 to imported set k, which keeps overlays apart from the main
    // curve.
    pCurve->SetPenColor(ColorPalette(uiOverlay));
    pCurve->SetPenStyle(0);
    pCurve->SetSymbol(SymbolPalette(uiOverlay), false);
    return pCurve;
}

void AddCurveData(const CCalcBJH &cCalc, const SReportOptions &csRO, CRSGraphCurveData *pCurve,
                  EBJHPlot ePlot) {
    if (!pCurve)
        return;
    // Comes before the success check, so a failed calculation empties a curve that was filled
    // earlier.
    pCurve->ClearData();
    const EBJHColumn eYColumn = ValueColumn(ePlot);
    if (!cCalc.OK() || eYColumn == ceBJHColNone)
        return;
    const bool fCumulative = IsCumulative(ePlot);
    // Both coordinates are fetched with the same options, so sizes and values refer to the same
    // pore table and can be paired by index.
    auto Column = [&](EBJHColumn e) {
        return cCalc.GetColumnData(e, csRO.fDoSmoothing, csRO.fLarger, csRO.fFixedPoreTable);
    };
    const CNumVector<double> vdX = Column(fCumulative ? ceBJHColDiameterInterval : ceBJHColAverageDiameter);
    const CNumVector<double> vdY = Column(eYColumn);
    // A cumulative value belongs to the lower boundary of its interval.
    const size_t uiShift = fCumulative ? 1 : 0;
    // The interval column lists boundaries, one more than there are intervals, from large to
    // small. With boundaries 100, 80, 60 and cumulative values 5, 9 the shift of 1 gives the
    // points (80, 5) and (60, 9). Differentials pair index with index. The second condition ends
    // the loop if the sizes run out first.
    for (size_t i = 0; i < vdY.size() && i + uiShift < vdX.size(); ++i)
        pCurve->AppendData(vdX[i + uiShift], vdY[i]);
}

CRSGraphOverlayData *AddVerticalLimits(CReportGraphData *pGraph, double dMinX, double dMaxX) {
    using namespace NRSGraphCurveData;
    if (!pGraph)
        return nullptr;
    CRSGraphOverlayData *pLine = nullptr;
    // The order matters to the caller: the line at dMaxX is added last and is the one returned.
    for (double dX : {dMinX, dMaxX}) {
        pLine = pGraph->AddOverlayVerticalLine(dX, ciXAxis, ciYAxis);
        pLine->SetPenStyle(1);
        pLine->SetPenColor(SaturateColor(ColorPalette(0), 0.5f));
    }
    return pLine;
}

// Changes nothing unless both axes exist, so the X axis is not titled alone.
void UpdateAxes(CRSGraphAxisData *pXAxis, CRSGraphAxisData *pYAxis, EBJHPlot ePlotType) {
    if (!pXAxis || !pYAxis)
        return;
    pXAxis->SetTitleText(CUnitsStr(CStr(cuiIdsAxisSize)));
    pXAxis->SetUnits(DPoreSize::sm_Formatter.GetUnitsMask());
    pYAxis->SetTitleText(GetYTitle(ePlotType));
    SetYFormat(ePlotType, pYAxis);
}

void UpdateAxes(CRSGraphAxisData *pXAxis, CRSGraphAxisData *pYAxis, CRSGraphAxisData *pYAxis2,
                EBJHPlot ePlotType, EBJHPlot ePlotType2) {
    // Runs before the check for the second axis, so a graph without one still gets its first two
    // axes labelled.
    UpdateAxes(pXAxis, pYAxis, ePlotType);
    if (!pYAxis2)
        return;
    pYAxis2->SetTitleText(GetYTitle(ePlotType2));
    SetYFormat(ePlotType2, pYAxis2);
}

CReportDataItemBase *AddTableHeader(const CCalcBJH &cData, const CStr &cszTitle, CReportPageData *pReport,
                                    CReportDataItemBase *pLastItem) {
    if (!pReport)
        return nullptr;
    CReportOptionsTable cTable(pReport, CUnitsStr(cszTitle), ciLeft, ciRight);
    // The rows are added with empty labels, so the label column is hidden and the values are
    // centred.
    cTable.HideLeftColumn();
    cTable.CenterRightColumn();
    // Dollimore-Heal results carry no correction line, which makes their header one row shorter.
    if (cData.IsBJH())
        cTable.AddItem(CStr(), GetCorrectionStr(cData.GetCorrection()));
    cTable.AddItem(CStr(), CurveName(cData));
    cTable.AddItem(CStr(), CurveEquation(cData));
    return cTable.SetLayoutBottom(pLastItem);
}

CReportDataItemBase *AddSummaryTable(const CCalcBJH &cData, CReportPageData *pReport,
                                     CReportDataItemBase *pLastItem) {
    if (!pReport)
        return nullptr;
    CReportOptionsTable cTable(pReport, CUnitsStr(), ciLeft, ciRight);
    cTable.AddAxisRange(Fmt(cuiIdsRange) % UnitSelBJHPoreDim()->GetChoiceName(),
                        DPoreSize(cData.GetMinPoreDiameter()), DPoreSize(cData.GetMaxPoreDiameter()),
                        nullptr);
    // The adsorbate property factor is a length, so it is converted and labelled in the small
    // length unit. The density conversion factor below is passed with no unit text.
    const CUnits &cLength = fcn_UT_SmallLength();
    cTable.AddNumericLine(cuiIdsAPF, 5, cLength.DisplayValue(cData.GetAPF()), cLength.DisplayText());
    cTable.AddNumericLine(cuiIdsDCF, 7, cData.GetDCF(), nullptr);
    if (cData.IsBJH())
        cTable.AddNumericLine(cuiIdsPoreFraction, 2, cData.GetPoreFraction(), nullptr);
    return cTable.SetLayoutBottom(pLastItem);
}

CReportDataItemBase *AddTable(const CCalcBJH &cData, const SReportOptions &csRO,
                              const std::vector<EBJHColumn> &cveCols, CReportPageData *pReport,
                              CReportDataItemBase *pLastItem) {
    if (!pReport)
        return nullptr;
    // Columns are counted in 16 bits.
    const uint16_t uiCols = static_cast<uint16_t>(std::min(cveCols.size(), size_t{UINT16_MAX}));
    CReportStdTable cTable(pReport, CUnitsStr(), uiCols, ciLeft, ciRight);
    cTable.SetUnitsContext(UnitsContextGasLib());
    // The index has the same 16-bit type as the count. As the count is at most 65535, the index
    // can reach it and the loop ends without wrapping round.
    for (uint16_t i = 0; i < uiCols; ++i) {
        const EBJHColumn eColumn = cveCols[i];
        const SColumn c = ColumnOf(eColumn);
        cTable.SetTitle(i, GetColumnLabel(eColumn, csRO));
        cTable.AlignRight(i);
        // A ceBJHColNone entry has no formatter; it still takes up its column, with an empty
        // header.
        if (c.pFormat)
            cTable.SetFormat(i, *c.pFormat);
        const CNumVector<double> vd =
            cData.GetColumnData(eColumn, csRO.fDoSmoothing, csRO.fLarger, csRO.fFixedPoreTable);
        // Single-valued columns go in whole. The size range needs its own path because each cell
        // combines two neighbouring boundaries.
        if (eColumn != ceBJHColDiameterInterval) {
            cTable.AddItem(i, vd);
            continue;
        }
        cTable.AlignCenter(i);
        cTable.SetColumnWidth(i, cuiIntervalWidth);
        // Starts at the second boundary, so n boundaries give n - 1 rows, level with the one value
        // per interval in the other columns: 100, 80, 60 gives "100 - 80" and "80 - 60". No
        // boundary, or a single one, gives no row.
        for (size_t r = 1; r < vd.size(); ++r)
            cTable.AddItem(i,
                           CUnitsStr(CStr("{%0-v%} - {%1-v%}"), {DPoreSize1(vd[r - 1]), DPoreSize1(vd[r])}));
    }
    return cTable.SetLayoutBottom(pLastItem);
}

CReportGraphData *AddGraph(const SReportOptions &csRO, const SPlotOptions &csPO,
                           const std::vector<std::shared_ptr<CCalcBJH>> &cvpBJHCalc,
                           const std::vector<CStr> &cvszNameAndID,
                           const std::vector<CImportedPoreDistribution *> &cvpDataSet,
                           const std::vector<CStr> &cvszDataSetName, CReportPageData *pReport,
                           CReportDataItemBase *pLastItem) {
    if (!pReport)
        return nullptr;
    // Null for an empty list and also for a null first entry. The title, axes and limit lines are
    // built either way, and the main curve and second form are left out.
    const CCalcBJH *pFirst = cvpBJHCalc.empty() ? nullptr : cvpBJHCalc.front().get();
    const CUnitsStr szTitle = GetReportTitle(csPO.ePlotYAxis, csRO);
    CReportGraphData *pGraph = pReport->AddGraphData(pLastItem, ciLeft, ciRight);
    // The frame's last coordinate is 20 less when the graph is laid below another item.
    pGraph->SetFrameRect(SRect(ciLeft, 0, ciRight, pLastItem ? 630 : 650), true);
    pGraph->SetUnitsContext(UnitsContextGasLib());
    pGraph->SetTitle(szTitle);
    pGraph->SetSubTitle(CUnitsStr(SubTitle(pFirst, csRO.fIsBJH)));
    pGraph->AddLegend(CRSGraphLegendData::ceAboveHorz);

    const EBJHPlot eMain = GetPlotEnum(csPO.ePlotYAxis);
    const EBJHPlot eSecond = GetPlotEnum(csPO.eOverlayType);
    // Needed beside eSecond, because GetPlotEnum also returns the cumulative pore volume for
    // overlays that name no form.
    const bool fSecondForm = IsForm(csPO.eOverlayType);
    CRSGraphAxisData *pX = AddSetUpAxis(*pGraph, CRSGraphAxisData::ceBottom, ciXAxis, csPO.sXAxisSetup);
    CRSGraphAxisData *pY = AddSetUpAxis(*pGraph, CRSGraphAxisData::ceLeft, ciYAxis, csPO.sYAxisSetp);
    if (fSecondForm) {
        // The plot options hold no setup for the right-hand axis, so it is added without one and
        // just set to run upwards.
        CRSGraphAxisData *pY2 = pGraph->AddAxis(CRSGraphAxisData::ceRight, ciY2Axis, CUnitsStr());
        pY2->SetScaleInverted(false);
        UpdateAxes(pX, pY, pY2, eMain, eSecond);
    } else {
        UpdateAxes(pX, pY, eMain);
    }
    AddVerticalLimits(pGraph, csPO.dMinX, csPO.dMaxX);

    if (pFirst) {
        CRSGraphCurveData *pMain = BuildCurve(pGraph, csPO.fPlotCurve, csPO.fPlotPoints, 0, ciXAxis, ciYAxis);
        AddCurveData(*pFirst, csRO, pMain, eMain);
        pMain->SetTitleText(csPO.eOverlayType != ceBJHOverlayNone ? szTitle
                                                                  : CUnitsStr(TitleAt(cvszNameAndID, 0)));
        if (fSecondForm) {
            // A second form is drawn with both line and points whatever the plot options say, and
            // measured on the right-hand axis because its units may differ from the main form's.
            CRSGraphCurveData *pSecond = BuildCurve(pGraph, true, true, 1, ciXAxis, ciY2Axis);
            AddCurveData(*pFirst, csRO, pSecond, eSecond);
            pSecond->SetTitleText(GetReportTitle(csPO.eOverlayType, csRO));
        }
    }
    if (csPO.eOverlayType == ceBJHOverlaySamples) {
        // Sample k uses its index as overlay number, so 65536 entries, the first calculation
        // included, still keep the largest k at 65535.
        const size_t uiCount = std::min(cvpBJHCalc.size(), cuiMaxOverlay + 1);
        // Entry 0 is the main curve drawn above. Skipping a null entry does not renumber the rest,
        // so each sample keeps the colour and name of its place in the list.
        for (size_t k = 1; k < uiCount; ++k) {
            if (!cvpBJHCalc[k])
                continue;
            CRSGraphCurveData *pCurve = BuildCurve(pGraph, csPO.fPlotCurve, csPO.fPlotPoints,
                                                   static_cast<unsigned short>(k), ciXAxis, ciYAxis);
            AddCurveData(*cvpBJHCalc[k], csRO, pCurve, eMain);
            pCurve->SetTitleText(TitleAt(cvszNameAndID, k));
        }
    } else if (csPO.eOverlayType == ceBJHOverlayImported && IsVolumeForm(eMain)) {
        // Overlay numbers are k + 1 here, so the count stops at 65535 to keep the last one within
        // 16 bits. It is also bounded by the name list, which is indexed directly below.
        const size_t uiCount = std::min({cvpDataSet.size(), cvszDataSetName.size(), cuiMaxOverlay});
        for (size_t k = 0; k < uiCount; ++k) {
            if (!cvpDataSet[k])
                continue;
            CRSGraphCurveData *pCurve =
                BuildCurve(pGraph, true, true, static_cast<unsigned short>(k + 1), ciXAxis, ciYAxis);
            pCurve->SetTitleText(cvszDataSetName[k]);
            NPoreDist::AddCurveData(*cvpDataSet[k], pCurve, ETypeFromBJHType(eMain), fcn_UT_SmallLength(),
                                    csRO.fLarger, csRO.fDoSmoothing);
        }
    }
    return pGraph;
}

} // namespace NBJH
