#pragma once
// NTPlot: the report items of t-plot results on a page of a report model: the summary with
// micropore volume and area, external area, the fit and its inputs; the thickness-curve block;
// the point table; the footnote on a micropore area that is not reported; the validation lines;
// and the t-plot of one or several samples. Every item spans 75 to 775 and is laid below the
// previous item given (placed absolutely without one); each builder returns its new item. Without
// a page nothing is added and null is returned.
//
// A result without a thickness curve (a t-plot that failed for it) shows "null value" wherever the
// curve's name or equation is asked for. Points whose thickness is 0 or below, or not finite, are
// left out of the point table and the plot. The plot draws the first result and, with the overlay
// flag, the others, numbered by their place in the vector: a null result is skipped, a missing
// title is empty, and results past number 65535 are not drawn.

#include "base/cstr.h"
#include "base/metadata.h"
#include "report/rsgraphdata.h"
#include "sorption/calctplot.h"

#include <cstdint>
#include <memory>
#include <vector>

class CReportOptionsTable;
class CReportPageData;

namespace NTPlot {

// Where the total surface area handed to the t-plot came from.
enum ETotalArea : uint16_t { ceTotalAreaFromBET = 0, ceTotalAreaFromLang = 1, ceTotalAreaUseEntered = 2 };

using VResults = std::vector<std::shared_ptr<CCalcTPlot>>;

// "t-Plot Report" (the summary, with "*" for a micropore area not reported), the thickness-curve
// block, the point table and the footnote, each below the one before; the last item added.
CReportDataItemBase *ReportTabular(const CCalcTPlot &cCalc, ETotalArea eSource, CReportPageData *pPage,
                                   CReportDataItemBase *pPrev);
// The summary rows; a single warning row for a result that failed for another reason than too
// few points in the thickness range. A micropore area that is not reported shows its reason when
// fIsInteractive, otherwise "*".
void FillSummary(const CCalcTPlot &cCalc, ETotalArea eSource, bool fIsInteractive,
                 CReportOptionsTable &rTable);
// A user-defined curve's table of rows, or any other curve's equation.
CReportDataItemBase *AddThicknessEqn(const CCalcTPlot &cCalc, CReportPageData *pPage,
                                     CReportDataItemBase *pPrev);
// Pressure, thickness and quantity of each point of positive thickness, "*" marking those in the
// thickness range.
CReportDataItemBase *AddDataTable(const CCalcTPlot &cCalc, CReportPageData *pPage,
                                  CReportDataItemBase *pPrev);
// The note "* " and the reason when the micropore area is not reported, then a spacer; the spacer.
CReportDataItemBase *AddMicroporeFootnote(const CCalcTPlot &cCalc, CReportPageData *pPage,
                                          CReportDataItemBase *pPrev);

// Each check adds its validation block to the table when there is one and tells whether it warned.
bool Validate(const CCalcTPlot &cCalc, CReportOptionsTable *pTable);
// A negative external area, micropore area or micropore volume.
bool ValidateArea(const CCalcTPlot &cCalc, CReportOptionsTable *pTable);
bool ValidateMicroArea(const CCalcTPlot &cCalc, CReportOptionsTable *pTable);
bool ValidateMicroVol(const CCalcTPlot &cCalc, CReportOptionsTable *pTable);

// Quantity adsorbed against thickness, with the fitted lines; the subtitle names the first
// result's thickness curve.
CReportGraphData *ReportPlot(const VResults &cvResults, const std::vector<CStr> &cvTitles,
                             CReportPageData *pPage, const CRSGraphAxisData::SSetup &cXSetup,
                             const CRSGraphAxisData::SSetup &cYSetup, bool fOverlay,
                             CReportDataItemBase *pPrev);
// An empty curve of overlay number uiOverlay with its overlay line and the sub-curve "Not Fitted".
CRSGraphCurveData *BuildCurve(CReportGraphData &rGraph, uint16_t uiOverlay, uint16_t uiXAxis,
                              uint16_t uiYAxis, const CStr &szDescription);
// The points in the thickness range on the curve, the fitted line on its overlay, the others on
// its first sub-curve. The overlay number is not used.
void FillCurveData(const CCalcTPlot &cCalc, CRSGraphCurveData &rCurve, uint16_t uiOverlay);

} // namespace NTPlot

namespace NMeta {
// "Surface Area, " and the source's name; "null value" for any other value.
template <> LabelFn EnumDescription<NTPlot::ETotalArea>(NTPlot::ETotalArea eValue);
} // namespace NMeta
