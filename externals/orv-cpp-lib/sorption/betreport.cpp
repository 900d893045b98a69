/*
 * Turns finished BET results into tables, validation blocks and graphs on a report page; the
 * figures are read from CCalcBET and no fit is made here. Both plot functions take the same path:
 * AddPlot makes the graph with its pressure axis, the function adds its own vertical axis, and
 * ForEachPlotted passes on the results to draw, whose curves are built first and then marked by
 * MarkResult. The two curve-filling functions replace the data of an existing curve, so they
 * depend on the sub-curve and overlay that BuildCurveBET attaches.
 */
#include "sorption/betreport.h"

#include "base/dataitems.h"
#include "base/fmt.h"
#include "report/rsgraphcurvetypes.h"
#include "report/rsgraphdata.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "sorption/sorptiondataitems.h"
#include "sorption/sorptionreport.h"
#include "sorption/unitscontextgaslib.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace NSorptionReport;

namespace {

// Texts of the library's string table.
constexpr unsigned int cuiIdsWarning = 32000;
constexpr unsigned int cuiIdsTooFew = 32001;
constexpr unsigned int cuiIdsSurfaceArea = 32002;
constexpr unsigned int cuiIdsAreaUnits = 32003;
constexpr unsigned int cuiIdsSlope = 32004;
constexpr unsigned int cuiIdsIntercept = 32005;
constexpr unsigned int cuiIdsC = 32006;
constexpr unsigned int cuiIdsQm = 32007;
constexpr unsigned int cuiIdsCorrelation = 32008;
constexpr unsigned int cuiIdsCrossSection = 32009;
constexpr unsigned int cuiIdsCrossSectionUnits = 32010;
constexpr unsigned int cuiIdsReport = 32011;
constexpr unsigned int cuiIdsColumnPressure = 32012;
constexpr unsigned int cuiIdsColumnQuantity = 32013;
constexpr unsigned int cuiIdsColumnTransform = 32014;
constexpr unsigned int cuiIdsBETEquation = 32015;
constexpr unsigned int cuiIdsTransformPlot = 32017;
constexpr unsigned int cuiIdsAxisPressure = 32018;
constexpr unsigned int cuiIdsAxisTransform = 32019;
constexpr unsigned int cuiIdsIsothermPlot = 32020;
constexpr unsigned int cuiIdsCValue = 32021;
constexpr unsigned int cuiIdsCLow1 = 32022;
constexpr unsigned int cuiIdsCLow2 = 32023;
constexpr unsigned int cuiIdsCHigh = 32024;
constexpr unsigned int cuiIdsReviewPlot = 32025;
constexpr unsigned int cuiIdsReviewRange = 32026;
constexpr unsigned int cuiIdsBET = 32027;
constexpr unsigned int cuiIdsAreaCheck = 32028;
constexpr unsigned int cuiIdsNegativeArea1 = 32029;
constexpr unsigned int cuiIdsNegativeArea2 = 32030;
constexpr unsigned int cuiIdsRange1 = 32031;
constexpr unsigned int cuiIdsRange2 = 32032;
constexpr unsigned int cuiIdsPressureRange = 32033;

// Limits of the validation checks. The comparisons are strict, so a value equal to its limit
// passes: C = 400 or a correlation of 0.9975 gives no warning.
constexpr double cdHighestC = 400;
constexpr double cdLowestCorrelation = 0.9975;
constexpr double cdLowestFitPressure = 0.05;
constexpr double cdHighestFitPressure = 0.30;

// The numbers by which curves refer to their axes: the same values go to AddAxis and to the curve
// builders, so a change has to reach both.
constexpr int ciXAxis = 1;
constexpr int ciYAxis = 2;

// A slope this large stands for no line.
bool HasLine(const CCalcBET &cCalc) {
    // The comparison is exact and covers both signs: only the largest double or its negative
    // counts as no line, while any other slope, however steep, is drawn.
    return std::fabs(cCalc.GetSlope()) != std::numeric_limits<double>::max();
}

// The number of measured points drawn: the first rising run below P/P0 = 1, and only in a good
// state.
size_t DrawnIsothermPoints(const CCalcBET &cCalc) {
    if (!cCalc.GetErrorState().IsOK())
        return 0;
    const CNumVector<double> &vdPress = cCalc.GetVectorPressAll();
    // The three vectors are later read with one index, so the shortest of them bounds the count.
    const size_t uiPoints =
        std::min({vdPress.size(), cCalc.GetVectorVolsAll().size(), cCalc.GetVectorModel().size()});
    size_t i = 0;
    // Equal neighbours continue the run and a falling pressure ends it, which cuts off a
    // desorption branch: 0.1, 0.3, 0.3, 0.2, 0.5 gives 3 points. Testing i == 0 first keeps the
    // index i - 1 from being used at the start.
    while (i < uiPoints && vdPress[i] < 1.0 && (i == 0 || vdPress[i] >= vdPress[i - 1]))
        ++i;
    return i;
}

// The smallest span of the quantity axis: a tenth of the first result's quantities' extent, halved,
// measured from the quantity's limits.
double QuantityMinSeparation(const CCalcBET &cCalc) {
    // Starting the largest at the lower limit and the smallest at the upper one lets quantities
    // between the limits replace both. Without quantities the limits themselves make the result.
    double dLargest = DVolumeAds::sm_Formatter.GetMinimum();
    double dSmallest = DVolumeAds::sm_Formatter.GetMaximum();
    for (double dQ : cCalc.GetVectorVolsAll()) {
        dLargest = std::max(dLargest, dQ);
        dSmallest = std::min(dSmallest, dQ);
    }
    // The magnitudes are added, not subtracted: quantities from 2 to 100, inside the limits, give
    // (100 + 2) * 0.1 * 0.5 = 5.1.
    return (std::fabs(dLargest) + std::fabs(dSmallest)) * 0.1 * 0.5;
}

// A graph of the library below pPrev with its title and the relative pressure axis.
CReportGraphData *AddPlot(CReportPageData &rPage, unsigned int uiTitle,
                          const CRSGraphAxisData::SSetup &cXSetup, CReportDataItemBase *pPrev) {
    CReportGraphData *pGraph = rPage.AddGraphData(pPrev, ciLeft, ciRight);
    pGraph->SetUnitsContext(UnitsContextGasLib());
    pGraph->SetTitle(CUnitsStr(CStr(uiTitle)));
    // Only the pressure axis is common to both plots. The caller has to add the vertical axis,
    // whose title and units differ, before it adds curves that refer to it.
    AddAxis(*pGraph, CRSGraphAxisData::ceBottom, ciXAxis, CUnitsStr(CStr(cuiIdsAxisPressure)),
            DPressureRel::sm_Formatter.GetUnitsMask(), cXSetup);
    return pGraph;
}

// The curve of result k in the palette's colour k; from the second result on also its symbol.
void MarkResult(CRSGraphCurveData &rCurve, uint16_t k) {
    rCurve.SetPenColor(NRSGraphCurveData::ColorPalette(k));
    // For k = 0 the symbol is left as the curve builder set it; overlaid results get their own, so
    // that they differ by more than colour.
    if (k > 0)
        rCurve.SetSymbol(NRSGraphCurveData::SymbolPalette(k), false);
}

} // namespace

namespace NBET {

CReportDataItemBase *AddTabularData(const CCalcBET &cCalc, CReportPageData *pPage,
                                    CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportStdTable cTable(pPage, CUnitsStr(), 3, ciLeft, ciRight);
    cTable.SetUnitsContext(UnitsContextGasLib());
    // One entry per column keeps title, width, format and values together. The members are
    // references into the formatters and the result, so the array is for use within this call
    // only.
    const struct {
        unsigned int uiTitle;
        size_t uiWidth;
        const CQuantityFormatter &rFormat;
        const CNumVector<double> &rvdValues;
    } acColumns[] = {
        {cuiIdsColumnPressure, 90, DPressureRel::sm_Formatter, cCalc.GetVectorPress()},
        {cuiIdsColumnQuantity, 80, DVolumeAds::sm_Formatter, cCalc.GetVectorVols()},
        {cuiIdsColumnTransform, 100, DBETTransform::sm_Formatter, cCalc.GetVectorTransform()},
    };
    // The bound 3 has to match both the column count given to the table's constructor and the
    // number of entries in acColumns. A row is one fitted point, so the three vectors must run
    // parallel.
    for (uint16_t i = 0; i < 3; ++i) {
        cTable.SetTitle(i, CUnitsStr(CStr(acColumns[i].uiTitle)));
        cTable.SetColumnWidth(i, acColumns[i].uiWidth);
        cTable.AlignRight(i);
        cTable.SetFormat(i, acColumns[i].rFormat);
        cTable.AddItem(i, acColumns[i].rvdValues);
    }
    return cTable.SetLayoutBottom(pPrev);
}

CReportDataItemBase *AddSummaryTable(const CCalcBET &cCalc, CReportPageData *pPage,
                                     CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportOptionsTable cTable(pPage, CUnitsStr(CStr(cuiIdsReport)), ciLeft, ciRight);
    // The rows come from FillSummary, which a caller can also use on an options table of its own.
    FillSummary(cCalc, cTable);
    return cTable.SetLayoutBottom(pPrev);
}

void FillSummary(const CCalcBET &cCalc, CReportOptionsTable &rTable) {
    // All five figures at exactly 0 mark a fit without a result. One of them being nonzero is
    // enough for the full summary, and the early return keeps a table of zeros from following the
    // warning.
    if (cCalc.GetSlope() == 0 && cCalc.GetSlopeErr() == 0 && cCalc.GetYIntercept() == 0 &&
        cCalc.GetYInterceptErr() == 0 && cCalc.GetCorrCoef() == 0) {
        rTable.AddItem(cuiIdsWarning, cuiIdsTooFew);
        return;
    }
    const CStr szAreaUnits(cuiIdsAreaUnits);
    rTable.AddNumericLine(cuiIdsSurfaceArea, 4, cCalc.GetSurfaceArea(), cCalc.GetSurfaceAreaErr(),
                          szAreaUnits);
    // Slope and intercept are passed as data items of the transform, and Qm below as one of the
    // adsorbed quantity, so they need no digit count here, unlike the area, C, the correlation and
    // the cross-section.
    rTable.AddNumericLine(cuiIdsSlope, DBETTransform(cCalc.GetSlope()), DBETTransform(cCalc.GetSlopeErr()),
                          nullptr);
    rTable.AddNumericLine(cuiIdsIntercept, DBETTransform(cCalc.GetYIntercept()),
                          DBETTransform(cCalc.GetYInterceptErr()), nullptr);
    rTable.AddNumericLine(cuiIdsC, 6, cCalc.GetC(), nullptr);
    rTable.AddNumericLine(cuiIdsQm, DVolumeAds(cCalc.GetVM()), nullptr);
    rTable.AddNumericLine(cuiIdsCorrelation, 7, cCalc.GetCorrCoef(), nullptr);
    rTable.AddNumericLine(cuiIdsCrossSection, 4, cCalc.GetCrossSection(), CStr(cuiIdsCrossSectionUnits));
}

bool Validate(const CCalcBET &cCalc, CReportOptionsTable *pTable) {
    // Every check adds its block, so none is skipped once one warned.
    const bool fC = ValidateC(cCalc, pTable);
    // The results go into separate variables first, because calls joined directly by || would stop
    // at the first warning. The order of the calls is also the order of the blocks in the table.
    const bool fCoeff = ValidateCoeff(cCalc, pTable);
    const bool fArea = ValidateArea(cCalc, pTable);
    const bool fRange = ValidatePointRange(cCalc, pTable);
    return fC || fCoeff || fArea || fRange;
}

bool ValidateC(const CCalcBET &cCalc, CReportOptionsTable *pTable) {
    const CStr szLabel(cuiIdsCValue);
    // A negative C has its own pair of texts and returns at once, so each call adds one block at
    // most. From 0 to 400 the second call is made with a false condition: C = 120 does not warn, C
    // = 450 does.
    if (cCalc.GetC() < 0)
        return AddCheck(pTable, szLabel, true, CStr(cuiIdsCLow1), CStr(cuiIdsCLow2));
    return AddCheck(pTable, szLabel, cCalc.GetC() > cdHighestC, CStr(cuiIdsCHigh), CStr());
}

bool ValidateCoeff(const CCalcBET &cCalc, CReportOptionsTable *pTable) {
    // The first text is completed with the name of the method before it is shown; the second
    // stands as it is.
    return AddCheck(pTable, CStr(cuiIdsCorrelation), cCalc.GetCorrCoef() < cdLowestCorrelation,
                    Fmt(cuiIdsReviewPlot) % CStr(cuiIdsBET), CStr(cuiIdsReviewRange));
}

bool ValidateArea(const CCalcBET &cCalc, CReportOptionsTable *pTable) {
    // An area of exactly 0 does not warn, only one below it.
    return AddCheck(pTable, CStr(cuiIdsAreaCheck), cCalc.GetSurfaceArea() < 0, CStr(cuiIdsNegativeArea1),
                    CStr(cuiIdsNegativeArea2));
}

bool ValidatePointRange(const CCalcBET &cCalc, CReportOptionsTable *pTable) {
    const CNumVector<double> &vdPress = cCalc.GetVectorPress();
    // Both ends of the vector are indexed below, so an empty one has to leave here.
    if (vdPress.size() == 0)
        return false;
    // Only the first and the last pressure are compared, which covers the whole range as long as
    // the fitted pressures ascend. 0.06 to 0.28 passes, while 0.04 to 0.28 or 0.06 to 0.35 warns.
    const bool fOutside =
        vdPress[0] < cdLowestFitPressure || vdPress[vdPress.size() - 1] > cdHighestFitPressure;
    return AddCheck(pTable, CStr(cuiIdsPressureRange), fOutside, CStr(cuiIdsRange1), CStr(cuiIdsRange2));
}

CReportGraphData *PlotReportIso(const VResults &cvResults, const std::vector<CStr> &cvTitles,
                                CReportPageData *pPage, const CRSGraphAxisData::SSetup &cXSetup,
                                const CRSGraphAxisData::SSetup &cYSetup, bool fOverlay,
                                CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportGraphData *pGraph = AddPlot(*pPage, cuiIdsIsothermPlot, cXSetup, pPrev);
    const CUnits &cUnits = DVolumeAds::sm_Formatter.GetUnitsMask();
    CRSGraphAxisData *pYAxis = AddAxis(*pGraph, CRSGraphAxisData::ceLeft, ciYAxis,
                                       CUnitsStr("{%0-u%}", {DVolumeAds()}), cUnits, cYSetup);
    // The separation is set only when at least one end of the axis is automatic. It comes from the
    // first result alone, even with overlays. The vector is tested before front(), which is
    // undefined on an empty one, and the pointer after it, since a result may be null.
    if ((cYSetup.fMinAuto || cYSetup.fMaxAuto) && !cvResults.empty() && cvResults.front())
        pYAxis->SetMinSeparation(QuantityMinSeparation(*cvResults.front()));

    ForEachPlotted(cvResults, cvTitles, fOverlay,
                   [&](const CCalcBET &cCalc, uint16_t k, const CStr &szTitle) {
                       // BuildCurveIso gives the measured curve no pen colour, so MarkResult has
                       // to follow it. The model sub-curve already has a colour derived from the
                       // same palette place k, which keeps the pair recognisable.
                       MarkResult(*BuildCurveIso(cCalc, szTitle, *pGraph, k, ciXAxis, ciYAxis), k);
                   });
    return pGraph;
}

CReportGraphData *PlotReportBET(const VResults &cvResults, const std::vector<CStr> &cvTitles,
                                CReportPageData *pPage, const CRSGraphAxisData::SSetup &cXSetup,
                                const CRSGraphAxisData::SSetup &cYSetup, bool fOverlay,
                                CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportGraphData *pGraph = AddPlot(*pPage, cuiIdsTransformPlot, cXSetup, pPrev);
    AddAxis(*pGraph, CRSGraphAxisData::ceLeft, ciYAxis, CUnitsStr(CStr(cuiIdsAxisTransform)),
            DBETTransform::sm_Formatter.GetUnitsMask(), cYSetup);

    ForEachPlotted(cvResults, cvTitles, fOverlay,
                   [&](const CCalcBET &cCalc, uint16_t k, const CStr &szTitle) {
                       // BuildCurveBET draws each result with circles; from the second result on,
                       // MarkResult replaces them with the palette's symbol. The colour it sets is
                       // the one the curve already has.
                       MarkResult(*BuildCurveBET(cCalc, szTitle, *pGraph, k, ciXAxis, ciYAxis), k);
                   });
    return pGraph;
}

CRSGraphCurveData *BuildCurveIso(const CCalcBET &cCalc, const CStr &szTitle, CReportGraphData &rGraph,
                                 uint16_t uiOverlay, uint16_t uiXAxis, uint16_t uiYAxis) {
    using namespace NRSGraphCurveData;
    rGraph.AddLegend(CRSGraphLegendData::ceAboveHorz);
    CRSGraphCurveData *pCurve = rGraph.AddCurve(CUnitsStr(szTitle), uiXAxis, uiYAxis, 0);
    pCurve->SetType(cePoints);
    pCurve->SetPenStyle(0);
    pCurve->SetShow();
    // Counted once for both loops, so measured points and model values stand at the same
    // pressures. In a bad state the count is 0: the curve and its sub-curve are still added, but
    // empty.
    const size_t uiPoints = DrawnIsothermPoints(cCalc);
    for (size_t i = 0; i < uiPoints; ++i)
        pCurve->AppendData(cCalc.GetVectorPressAll()[i], cCalc.GetVectorVolsAll()[i]);

    CRSGraphCurveData *pModel = pCurve->AddSubCurve(CUnitsStr(CStr(cuiIdsBETEquation)));
    pModel->SetType(ceCurve);
    // The model is known only at the measured pressures; between them the drawn line is a spline
    // through those values, not the BET equation evaluated again.
    pModel->SetInterp(ceAkimaSpline);
    pModel->SetPenColor(SaturateColor(ColorPalette(uiOverlay), 0.5f));
    pModel->SetPenStyle(0);
    pModel->SetShow();
    for (size_t i = 0; i < uiPoints; ++i)
        pModel->AppendData(cCalc.GetVectorPressAll()[i], cCalc.GetVectorModel()[i]);
    return pCurve;
}

CRSGraphCurveData *BuildCurveBET(const CCalcBET &cCalc, const CStr &szTitle, CReportGraphData &rGraph,
                                 uint16_t uiOverlay, uint16_t uiXAxis, uint16_t uiYAxis) {
    using namespace NRSGraphCurveData;
    rGraph.AddLegend(CRSGraphLegendData::ceAboveHorz);
    CRSGraphCurveData *pCurve = rGraph.AddCurve(CUnitsStr(szTitle), uiXAxis, uiYAxis, 0);
    const COLORREF ulColor = ColorPalette(uiOverlay);
    pCurve->SetPenColor(ulColor);
    pCurve->SetSymbol(ceSymCircle, false);
    pCurve->SetType(cePoints);
    pCurve->SetPenStyle(0);
    pCurve->SetShow();
    pCurve->SetData(cCalc.GetVectorPress(), cCalc.GetVectorTransform());

    // This has to stay the first sub-curve, because the filling functions reach it through
    // GetSubCurve without naming it.
    CRSGraphCurveData *pOthers = AddNotFitted(*pCurve, ulColor, uiOverlay);
    pOthers->SetData(cCalc.GetVectorPressNonFit(), cCalc.GetVectorTransformNonFit());

    // Without a line the curve gets no overlay at all, which is why FillBETCurveData tests for
    // one.
    if (HasLine(cCalc)) {
        CRSGraphOverlayData *pLine = pCurve->AddOverlayLine(cCalc.GetSlope(), cCalc.GetYIntercept());
        pLine->SetPenColor(SaturateColor(ulColor, 0.5f));
        pLine->SetPenStyle(0);
    }
    return pCurve;
}

void FillBETCurveData(const CCalcBET &cCalc, CRSGraphCurveData &rCurve) {
    rCurve.SetSymbol(NRSGraphCurveData::ceSymCircle, false);
    rCurve.SetData(cCalc.GetVectorPress(), cCalc.GetVectorTransform());
    // The points outside the fit are refilled only where the curve has a sub-curve for them; none
    // is created here.
    if (CRSGraphCurveData *pOthers = rCurve.GetSubCurve())
        pOthers->SetData(cCalc.GetVectorPressNonFit(), cCalc.GetVectorTransformNonFit());
    // An existing overlay is given the new slope and intercept, never a second one added. The
    // pointer is tested first, then HasLine keeps the marker slope out of the graph.
    if (CRSGraphOverlayData *pLine = rCurve.GetOverlay(); pLine && HasLine(cCalc))
        SetLine(*pLine, cCalc.GetSlope(), cCalc.GetYIntercept());
}

void FillCheckCurveData(const CCalcBET &cCalc, CRSGraphCurveData &rCurve) {
    rCurve.SetSymbol(NRSGraphCurveData::ceSymCircle, false);
    // Fitted and other points both switch to the check transform, so the two sets stay on one
    // scale. The pressures are the same as in FillBETCurveData, and the overlay is not touched.
    rCurve.SetData(cCalc.GetVectorPress(), cCalc.GetVectorCheckTransform());
    if (CRSGraphCurveData *pOthers = rCurve.GetSubCurve())
        pOthers->SetData(cCalc.GetVectorPressNonFit(), cCalc.GetVectorCheckTransformNonFit());
}

} // namespace NBET
