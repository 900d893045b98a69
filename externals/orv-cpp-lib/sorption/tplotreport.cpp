/*
 * Turns a t-plot result into report items: a summary, the thickness curve, a point table, a
 * footnote, a graph and warnings. ReportTabular stacks the tables, each step taking the item
 * returned by the one before as its layout anchor. ReportPlot sets up the axes and then, for each
 * result ForEachPlotted passes on, lets BuildCurve create the curve and FillCurveData load it. The
 * point table and the graph choose points with the same PointCount and IsShown tests, so both show
 * the same ones. The Validate functions are separate from this and look for negative areas and
 * volumes.
 */
#include "sorption/tplotreport.h"

#include "base/dataitems.h"
#include "base/fmt.h"
#include "base/unitcatalogue.h"
#include "report/rsgraphcurvetypes.h"
#include "report/rsgraphdata.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "report/rstextdata.h"
#include "sorption/sorptiondataitems.h"
#include "sorption/sorptionreport.h"
#include "sorption/unitscontextgaslib.h"
#include "sorption/userdefinedthickness.h"

#include <algorithm>
#include <cmath>

using namespace NSorptionReport;

namespace {

// Texts of the library's string table.
constexpr unsigned int cuiIdsWarning = 32000;
constexpr unsigned int cuiIdsBETSource = 32067;
constexpr unsigned int cuiIdsLangmuirSource = 32068;
constexpr unsigned int cuiIdsTooFew = 32070;
constexpr unsigned int cuiIdsDataTitle = 32071;
constexpr unsigned int cuiIdsNoBETArea = 32072;
constexpr unsigned int cuiIdsNoOtherArea = 32073;
constexpr unsigned int cuiIdsNoMicroporeArea = 32074;
constexpr unsigned int cuiIdsCorrelation = 32075;
constexpr unsigned int cuiIdsDCF = 32076;
constexpr unsigned int cuiIdsEntered = 32077;
constexpr unsigned int cuiIdsThicknessEqn = 32078;
constexpr unsigned int cuiIdsExternalArea = 32079;
constexpr unsigned int cuiIdsFitted = 32080;
constexpr unsigned int cuiIdsMicroporeArea = 32081;
constexpr unsigned int cuiIdsMicroporeVolume = 32082;
constexpr unsigned int cuiIdsPlot = 32083;
constexpr unsigned int cuiIdsAxisThickness = 32084;
constexpr unsigned int cuiIdsAxisQuantity = 32085;
constexpr unsigned int cuiIdsColumnPressure = 32086;
constexpr unsigned int cuiIdsSlope = 32087;
constexpr unsigned int cuiIdsColumnThickness = 32088;
constexpr unsigned int cuiIdsCheckMicroporeArea = 32089;
constexpr unsigned int cuiIdsCheckMicroporeVolume = 32090;
constexpr unsigned int cuiIdsCorrectionFactor = 32091;
constexpr unsigned int cuiIdsTotalFromBET = 32092;
constexpr unsigned int cuiIdsTotalFromLangmuir = 32093;
constexpr unsigned int cuiIdsThicknessCurve = 32094;
constexpr unsigned int cuiIdsThicknessRange = 32095;
constexpr unsigned int cuiIdsReport = 32096;
constexpr unsigned int cuiIdsTotalArea = 32097;
constexpr unsigned int cuiIdsColumnQuantity = 32098;
constexpr unsigned int cuiIdsIntercept = 32099;
constexpr unsigned int cuiIdsNegative1 = 32100;
constexpr unsigned int cuiIdsNegative2 = 32101;
// Texts of the base string table.
constexpr unsigned int cuiIdsSTP = 10146;
constexpr unsigned int cuiIdsSurfaceArea = 10427;
constexpr unsigned int cuiIdsEnteredBase = 10428;
constexpr unsigned int cuiIdsGasAmountSTP = 10430;
constexpr unsigned int cuiIdsAreaUnits = 10431;

// These ids tie curves to axes: ReportPlot gives them to AddAxis and again to BuildCurve, and the
// two uses must agree.
constexpr int ciXAxis = 1;
constexpr int ciYAxis = 2;
// A user-defined curve's table shows at most this many rows.
constexpr size_t cuiMaxCurveRows = UINT16_MAX;
// The first gap separates a table from the text below it, the second the footnote from whatever
// follows.
constexpr int ciFootnoteSpacing = 6;
constexpr int ciAfterFootnoteSpacing = 24;

// The name or the equation of the result's curve, or "null value" without one.
CStr CurveName(const CCalcTPlot *pCalc) {
    // ReportPlot passes null when it has no results, so a missing result and a missing curve end
    // in the same text.
    const CThicknessFunction *pCurve = pCalc ? pCalc->GetThicknessFunction() : nullptr;
    return pCurve ? pCurve->GetName() : NMeta::GetNullValue();
}

CStr CurveEquation(const CCalcTPlot &cCalc) {
    const CThicknessFunction *pCurve = cCalc.GetThicknessFunction();
    return pCurve ? pCurve->ToString() : NMeta::GetNullValue();
}

// Whether point i of the result is drawn and listed: a finite thickness above 0.
bool IsShown(double dThickness) { return std::isfinite(dThickness) && dThickness > 0; }

// The points the thickness vector and both input vectors hold.
size_t PointCount(const CCalcTPlot &cCalc) {
    // The shortest vector sets the limit, so one index is valid in all three: sizes 10, 9 and 10
    // give 9 points.
    return std::min(
        {cCalc.GetThickness().size(), cCalc.GetPressures().size(), cCalc.GetQuantityAds().size()});
}

// The slope's unit: gas amount per length, with "STP" after the length for cm³/g STP.
CStr SlopeUnits() {
    const CStr szLength = fcn_UT_SmallLength().DisplayText();
    // The escapes are the UTF-8 bytes of a middle dot. The % or space after an escape matters: a
    // hex digit in that place would be read as part of it.
    if (UnitSelGasAmountAdsorbed()->GetCurrentChoice() == ceOrvUnitGas_ccSTP)
        return Fmt("%s\xC2\xB7%s %s") % CStr(cuiIdsGasAmountSTP) % szLength % CStr(cuiIdsSTP);
    return Fmt("%s\xC2\xB7%s") % fcn_UT_GasAmountAdsorbed().DisplayText() % szLength;
}

// eSource picks the wording alone; the area comes from the result, whichever source is named.
void AddTotalArea(const CCalcTPlot &cCalc, NTPlot::ETotalArea eSource, CReportOptionsTable &rTable) {
    // Stays empty for a value that is none of the three sources, and the label is then built with
    // an empty name.
    CStr szSource;
    if (eSource == NTPlot::ceTotalAreaFromBET)
        szSource = CStr(cuiIdsTotalFromBET);
    else if (eSource == NTPlot::ceTotalAreaFromLang)
        szSource = CStr(cuiIdsTotalFromLangmuir);
    else if (eSource == NTPlot::ceTotalAreaUseEntered)
        szSource = CStr(cuiIdsEntered);
    const CStr szLabel = Fmt(cuiIdsTotalArea) % szSource;
    // An area of 0 or below counts as not available and gets a text in place of a number. A NaN
    // ends there too, because the comparison is false.
    if (cCalc.GetTotSurfArea() > 0)
        rTable.AddNumericLine(szLabel, 4, cCalc.GetTotSurfArea(), CStr(cuiIdsAreaUnits));
    else
        rTable.AddItem(szLabel,
                       CStr(eSource == NTPlot::ceTotalAreaFromBET ? cuiIdsNoBETArea : cuiIdsNoOtherArea));
}

// A table of the curve's rows: those both vectors hold, at most cuiMaxCurveRows.
CReportDataItemBase *AddCurveRows(const CUserDefinedThickness &cCurve, CReportPageData &rPage,
                                  CReportDataItemBase *pPrev) {
    CReportStdTable cTable(&rPage, CUnitsStr(CStr(cuiIdsThicknessCurve)), 2, ciLeft, ciRight);
    cTable.SetUnitsContext(UnitsContextGasLib());
    cTable.SetTitle(0, CUnitsStr(CStr(cuiIdsColumnPressure)));
    cTable.AlignRight(0);
    cTable.SetFormat(0, DPressureRel::sm_Formatter);
    cTable.SetTitle(1, CUnitsStr(CStr(cuiIdsColumnThickness)));
    cTable.AlignRight(1);
    cTable.SetFormat(1, DThickness::sm_Formatter);
    const CNumVector<double> &vdPress = cCurve.GetUserDefinedPressures();
    const CNumVector<double> &vdThickness = cCurve.GetUserDefinedThickness();
    // The limit keeps the row count within 16 bits: 70000 pairs show the first 65535. Where the
    // vectors differ in length, values without a partner are left out.
    const size_t uiRows = std::min({vdPress.size(), vdThickness.size(), cuiMaxCurveRows});
    for (size_t i = 0; i < uiRows; ++i) {
        // Both columns get an item on each pass; adding to one alone would shift the pairs against
        // each other.
        cTable.AddItem(0, vdPress[i]);
        cTable.AddItem(1, vdThickness[i]);
    }
    return cTable.SetLayoutBottom(pPrev);
}

// A new text item below pPrev with the given spacing, or placed absolutely without one.
CReportTextData *AddTextBelow(CReportPageData &rPage, CReportDataItemBase *pPrev, int iSpacing) {
    // The item gets no text here, so the callers can use it as a spacer and as the anchor for what
    // comes next.
    CReportTextData *pText = rPage.AddTextData();
    if (pPrev)
        pText->SetLayoutBottom(pPrev, iSpacing);
    else
        pText->SetLayoutAbsolute();
    return pText;
}

bool CheckNegative(CReportOptionsTable *pTable, unsigned int uiLabel, double dValue) {
    // The test is strict: a value of 0 is not flagged, and neither is a NaN.
    return AddCheck(pTable, CStr(uiLabel), dValue < 0, CStr(cuiIdsNegative1), CStr(cuiIdsNegative2));
}

} // namespace

namespace NTPlot {

// Without a page nothing is built and null is returned. Otherwise the result is the footnote
// step's last item, below which the caller can go on placing content.
CReportDataItemBase *ReportTabular(const CCalcTPlot &cCalc, ETotalArea eSource, CReportPageData *pPage,
                                   CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportOptionsTable cTable(pPage, CUnitsStr(CStr(cuiIdsReport)), ciLeft, ciRight);
    // False selects the printed form, in which a missing micropore area shows as "*";
    // AddMicroporeFootnote explains that mark further down.
    FillSummary(cCalc, eSource, false, cTable);
    // The layout call yields the anchor for the next step, so the calls have to stay in the order
    // in which the parts appear on the page.
    CReportDataItemBase *pItem = cTable.SetLayoutBottom(pPrev);
    pItem = AddThicknessEqn(cCalc, pPage, pItem);
    pItem = AddDataTable(cCalc, pPage, pItem);
    return AddMicroporeFootnote(cCalc, pPage, pItem);
}

void FillSummary(const CCalcTPlot &cCalc, ETotalArea eSource, bool fIsInteractive,
                 CReportOptionsTable &rTable) {
    if (!cCalc.OK() && cCalc.GetErrorState() != CCalcTPlot::ceErrToFewFit) {
        rTable.AddItem(cuiIdsWarning, cuiIdsTooFew);
        return;
    }
    const CStr szAreaUnits(cuiIdsAreaUnits);
    rTable.AddNumericLine(cuiIdsMicroporeVolume, DPoreVolume(cCalc.GetMicroPoreVol()), nullptr);
    // The same test decides in AddMicroporeFootnote whether the note is written, so mark and note
    // appear together. An interactive table spells out the reason in the cell instead.
    if (cCalc.MicroPoreAreaOK())
        rTable.AddNumericLine(cuiIdsMicroporeArea, 4, cCalc.GetMicroPoreArea(), szAreaUnits);
    else
        rTable.AddItem(cuiIdsMicroporeArea, fIsInteractive ? CStr(cuiIdsNoMicroporeArea) : CStr("*"));
    rTable.AddNumericLine(cuiIdsExternalArea, 4, cCalc.GetExtSurfArea(), szAreaUnits);

    // Slope and intercept in the display units of gas amount and length.
    const double dYFactor = fcn_UT_GasAmountAdsorbed().DisplayValue(1.0);
    // A slope is quantity per length, so the length factor divides. If one stored unit displays as
    // 2 in quantity and 0.1 in length, the factor is 20 and a slope of 3 shows as 60. This relies
    // on units that convert by a pure factor, without an offset.
    const double dSlopeFactor = dYFactor / fcn_UT_SmallLength().DisplayValue(1.0);
    // The error scales with the same factor as its value, which keeps the relative error
    // unchanged.
    rTable.AddNumericLine(cuiIdsSlope, 6, cCalc.GetFitSlope() * dSlopeFactor,
                          cCalc.GetFitSlopeErr() * dSlopeFactor, SlopeUnits());
    // The intercept is a quantity at thickness 0, so the length unit plays no part in it.
    rTable.AddNumericLine(cuiIdsIntercept, 6, cCalc.GetFitYIntercept() * dYFactor,
                          cCalc.GetFitYInterceptErr() * dYFactor, fcn_UT_GasAmountAdsorbed().DisplayText());
    rTable.AddNumericLine(cuiIdsCorrelation, 6, cCalc.GetCorrCoef(), nullptr);
    rTable.AddNumericLine(cuiIdsCorrectionFactor, 3, cCalc.GetSACorrectionFactor(), nullptr);
    rTable.AddNumericLine(cuiIdsDCF, 7, cCalc.GetDCF(), nullptr);
    AddTotalArea(cCalc, eSource, rTable);
    // Limits of the fit as the result holds them; the DThickness wrapper marks them as thicknesses
    // for the axis range row.
    rTable.AddAxisRange(CStr(cuiIdsThicknessRange), DThickness(cCalc.GetMinThickness()),
                        DThickness(cCalc.GetMaxThickness()), nullptr);
    rTable.AddItem(cuiIdsThicknessEqn, CurveName(&cCalc));
}

CReportDataItemBase *AddThicknessEqn(const CCalcTPlot &cCalc, CReportPageData *pPage,
                                     CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    // A user-defined curve is listed point by point. The cast also gives null when the result has
    // no curve; that case goes on to the table below, where CurveEquation supplies the null value
    // text.
    if (const auto *pUser = dynamic_cast<const CUserDefinedThickness *>(cCalc.GetThicknessFunction()))
        return AddCurveRows(*pUser, *pPage, pPrev);
    CReportOptionsTable cTable(pPage, CUnitsStr(CStr(cuiIdsThicknessCurve)), ciLeft, ciRight);
    // The one row has an empty label, so the left column is hidden and the equation is centred.
    cTable.HideLeftColumn();
    cTable.CenterRightColumn();
    cTable.AddItem(CStr(), CurveEquation(cCalc));
    return cTable.SetLayoutBottom(pPrev);
}

CReportDataItemBase *AddDataTable(const CCalcTPlot &cCalc, CReportPageData *pPage,
                                  CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportStdTable cTable(pPage, CUnitsStr(Fmt(cuiIdsDataTitle) % CStr(cuiIdsReport)), 4, ciLeft, ciRight);
    cTable.SetUnitsContext(UnitsContextGasLib());
    // One entry per column, in display order. A null pFormat marks the column that holds text
    // instead of numbers; the loop below centres it and sets no format.
    const struct {
        unsigned int uiTitle;
        size_t uiWidth;
        const CQuantityFormatter *pFormat;
    } acColumns[] = {
        {cuiIdsColumnPressure, 100, &DPressureRel::sm_Formatter},
        {cuiIdsColumnThickness, 100, &DThickness::sm_Formatter},
        {cuiIdsColumnQuantity, 80, &DVolumeAds::sm_Formatter},
        {cuiIdsFitted, 50, nullptr},
    };
    // The 4 has to match both the column count given to the table and the number of entries in
    // acColumns.
    for (uint16_t i = 0; i < 4; ++i) {
        cTable.SetTitle(i, CUnitsStr(CStr(acColumns[i].uiTitle)));
        cTable.SetColumnWidth(i, acColumns[i].uiWidth);
        if (acColumns[i].pFormat) {
            cTable.AlignRight(i);
            cTable.SetFormat(i, *acColumns[i].pFormat);
        } else {
            cTable.AlignCenter(i);
        }
    }
    const std::vector<double> &vdThickness = cCalc.GetThickness();
    for (size_t i = 0; i < PointCount(cCalc); ++i) {
        // The whole row is skipped before any cell is added, so the four columns stay level.
        if (!IsShown(vdThickness[i]))
            continue;
        cTable.AddItem(0, cCalc.GetPressures()[i]);
        cTable.AddItem(1, vdThickness[i]);
        cTable.AddItem(2, cCalc.GetQuantityAds()[i]);
        // The asterisk marks a point inside the fitted thickness range. Other points get an empty
        // text, so this column still receives one item per row.
        cTable.AddItem(3, CStr(cCalc.IsThicknessInRange(vdThickness[i]) ? "*" : ""));
    }
    return cTable.SetLayoutBottom(pPrev);
}

CReportDataItemBase *AddMicroporeFootnote(const CCalcTPlot &cCalc, CReportPageData *pPage,
                                          CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    // With a valid area there is no mark to explain, and an empty text item below the table
    // becomes the returned anchor.
    if (cCalc.MicroPoreAreaOK())
        return AddTextBelow(*pPage, pPrev, ciFootnoteSpacing);
    CReportTextData *pNote = pPage->AddTextData();
    pNote->SetTextData(CUnitsStr(Fmt("* %s") % CStr(cuiIdsNoMicroporeArea)));
    pNote->AutoVFit(true);
    // The frame fixes the left and right edges; its height of 0 is left to the vertical fit
    // switched on above.
    pNote->SetFrameRect(SRect(ciLeft, 0, ciRight, 0), true);
    if (pPrev)
        pNote->SetLayoutBottom(pPrev, ciFootnoteSpacing);
    else
        pNote->SetLayoutAbsolute();
    // The spacer below the note is returned, not the note, so later content keeps the larger
    // distance.
    return AddTextBelow(*pPage, pNote, ciAfterFootnoteSpacing);
}

// All three checks write to the same table, in the order area, micropore area, micropore volume.
bool Validate(const CCalcTPlot &cCalc, CReportOptionsTable *pTable) {
    // Every check adds its block, so none is skipped once one warned.
    const bool fArea = ValidateArea(cCalc, pTable);
    const bool fMicroArea = ValidateMicroArea(cCalc, pTable);
    const bool fMicroVol = ValidateMicroVol(cCalc, pTable);
    return fArea || fMicroArea || fMicroVol;
}

bool ValidateArea(const CCalcTPlot &cCalc, CReportOptionsTable *pTable) {
    // This check shares its label with the summary row, whereas the two micropore checks have
    // labels of their own.
    return CheckNegative(pTable, cuiIdsExternalArea, cCalc.GetExtSurfArea());
}

bool ValidateMicroArea(const CCalcTPlot &cCalc, CReportOptionsTable *pTable) {
    // Looks at the number itself, not at MicroPoreAreaOK(), which decides what the summary shows.
    return CheckNegative(pTable, cuiIdsCheckMicroporeArea, cCalc.GetMicroPoreArea());
}

bool ValidateMicroVol(const CCalcTPlot &cCalc, CReportOptionsTable *pTable) {
    return CheckNegative(pTable, cuiIdsCheckMicroporeVolume, cCalc.GetMicroPoreVol());
}

// The vectors hold results and their titles; fOverlay is passed on to ForEachPlotted, which calls
// back once for each result to draw. With no results the graph still gets its titles, axes and
// legend.
CReportGraphData *ReportPlot(const VResults &cvResults, const std::vector<CStr> &cvTitles,
                             CReportPageData *pPage, const CRSGraphAxisData::SSetup &cXSetup,
                             const CRSGraphAxisData::SSetup &cYSetup, bool fOverlay,
                             CReportDataItemBase *pPrev) {
    if (!pPage)
        return nullptr;
    CReportGraphData *pGraph = pPage->AddGraphData(pPrev, ciLeft, ciRight);
    // The subtitle names the thickness curve of the first result, also when others are overlaid. A
    // null first entry is handled by CurveName.
    pGraph->SetSubTitle(CUnitsStr(CurveName(cvResults.empty() ? nullptr : cvResults.front().get())));
    // The frame is 20 units shorter when an item stands above the graph.
    pGraph->SetFrameRect(SRect(ciLeft, 0, ciRight, pPrev ? 630 : 650), true);
    pGraph->SetTitle(CUnitsStr(CStr(cuiIdsPlot)));
    AddAxis(*pGraph, CRSGraphAxisData::ceBottom, ciXAxis, CUnitsStr(CStr(cuiIdsAxisThickness)),
            DThickness::sm_Formatter.GetUnitsMask(), cXSetup);
    AddAxis(*pGraph, CRSGraphAxisData::ceLeft, ciYAxis, CUnitsStr(CStr(cuiIdsAxisQuantity)),
            DVolumeAds::sm_Formatter.GetUnitsMask(), cYSetup);
    pGraph->AddLegend(CRSGraphLegendData::ceAboveHorz);
    ForEachPlotted(cvResults, cvTitles, fOverlay,
                   [&](const CCalcTPlot &cCalc, uint16_t k, const CStr &szTitle) {
                       // BuildCurve has to run first, because it adds the fit line that
                       // FillCurveData then fetches with GetOverlay.
                       FillCurveData(cCalc, *BuildCurve(*pGraph, k, ciXAxis, ciYAxis, szTitle), k);
                   });
    return pGraph;
}

CRSGraphCurveData *BuildCurve(CReportGraphData &rGraph, uint16_t uiOverlay, uint16_t uiXAxis,
                              uint16_t uiYAxis, const CStr &szDescription) {
    using namespace NRSGraphCurveData;
    CRSGraphCurveData *pCurve = rGraph.AddCurve(CUnitsStr(szDescription), uiXAxis, uiYAxis, 0);
    // One palette colour per overlay index is shared by the points, the fit line and the points
    // outside the fit, which shows what belongs to one result.
    const COLORREF ulColor = ColorPalette(uiOverlay);
    pCurve->SetType(cePoints);
    pCurve->SetPenColor(ulColor);
    pCurve->SetPenStyle(0);
    pCurve->SetSymbol(ceSymCircle, false);
    pCurve->SetShow();
    CRSGraphOverlayData *pLine = pCurve->AddOverlayLine(0, 0);
    pLine->SetPenColor(ulColor);
    pLine->SetPenStyle(0);
    // Sets up the display of points outside the fit range; FillCurveData sends those to the
    // curve's sub-curve.
    AddNotFitted(*pCurve, ulColor, uiOverlay);
    return pCurve;
}

// Old data is cleared before loading, so a curve can be refilled after a new calculation without
// doubling its points.
void FillCurveData(const CCalcTPlot &cCalc, CRSGraphCurveData &rCurve, uint16_t /*uiOverlay*/) {
    CRSGraphCurveData *pOthers = rCurve.GetSubCurve();
    rCurve.ClearData();
    if (pOthers)
        pOthers->ClearData();
    const std::vector<double> &vdThickness = cCalc.GetThickness();
    for (size_t i = 0; i < PointCount(cCalc); ++i) {
        const double t = vdThickness[i];
        if (!IsShown(t))
            continue;
        // Splits the points by the fit range. For a range of 3.5 to 5, a thickness of 4 goes to
        // the main curve and 6 to the sub-curve; without a sub-curve the latter is dropped.
        if (cCalc.IsThicknessInRange(t))
            rCurve.AppendData(t, cCalc.GetQuantityAds()[i]);
        else if (pOthers)
            pOthers->AppendData(t, cCalc.GetQuantityAds()[i]);
    }
    // Slope and intercept go in unscaled, unlike in FillSummary, because the points above are also
    // appended in the result's own units.
    if (CRSGraphOverlayData *pLine = rCurve.GetOverlay())
        SetLine(*pLine, cCalc.GetFitSlope(), cCalc.GetFitYIntercept());
}

} // namespace NTPlot

namespace NMeta {

// Returns a function that produces the label, not the text itself. Each label joins the common
// surface area text with the name of its source.
template <> LabelFn EnumDescription<NTPlot::ETotalArea>(NTPlot::ETotalArea eValue) {
    switch (eValue) {
    case NTPlot::ceTotalAreaFromBET:
        return CommaLabel(cuiIdsSurfaceArea, cuiIdsBETSource);
    case NTPlot::ceTotalAreaFromLang:
        return CommaLabel(cuiIdsSurfaceArea, cuiIdsLangmuirSource);
    case NTPlot::ceTotalAreaUseEntered:
        return CommaLabel(cuiIdsSurfaceArea, cuiIdsEnteredBase);
    }
    // Reached by a value that matches no case. Leaving out a default lets compilers warn when an
    // enumerator is added without a label.
    return []() { return GetNullValue(); };
}

} // namespace NMeta
