#pragma once
// NBET: the report items of BET results on a page of a report model: the table of the fitted
// points, the summary, the validation lines that warn about a doubtful result, the isotherm plot
// with the fitted BET isotherm and the transform plot with the fitted line. Every item spans 75 to
// 775 and is laid below the previous item given (placed absolutely without one); each builder
// returns its new item so that the next can be laid below it. Without a page nothing is added and
// null is returned.
//
// The plots draw the first result and, with the overlay flag, the others, numbered by their place
// in the vector: a null result is skipped, a missing title is empty, and results past number 65535
// are not drawn.

#include "base/cstr.h"
#include "report/rsgraphdata.h"
#include "sorption/calcbet.h"

#include <cstdint>
#include <memory>
#include <vector>

class CReportOptionsTable;
class CReportPageData;

namespace NBET {

using VResults = std::vector<std::shared_ptr<CCalcBET>>;

// Relative pressure, quantity adsorbed and BET transform of the fit-range points.
CReportDataItemBase *AddTabularData(const CCalcBET &cCalc, CReportPageData *pPage,
                                    CReportDataItemBase *pPrev);
// "BET Report": an options table filled by FillSummary.
CReportDataItemBase *AddSummaryTable(const CCalcBET &cCalc, CReportPageData *pPage,
                                     CReportDataItemBase *pPrev);
// Area, slope, intercept, C, Qm, correlation and cross-section; a single warning row when the fit
// gave nothing (fewer than two points, or pressures that make no line).
void FillSummary(const CCalcBET &cCalc, CReportOptionsTable &rTable);

// Each check adds its validation block to the table when there is one and tells whether it warned.
bool Validate(const CCalcBET &cCalc, CReportOptionsTable *pTable);
// C below 0, or above 400.
bool ValidateC(const CCalcBET &cCalc, CReportOptionsTable *pTable);
// Correlation below 0.9975.
bool ValidateCoeff(const CCalcBET &cCalc, CReportOptionsTable *pTable);
// A negative surface area.
bool ValidateArea(const CCalcBET &cCalc, CReportOptionsTable *pTable);
// The fit range beginning below 0.05 or ending above 0.30; nothing for an empty fit range.
bool ValidatePointRange(const CCalcBET &cCalc, CReportOptionsTable *pTable);

// The measured isotherms with the fitted BET isotherms.
CReportGraphData *PlotReportIso(const VResults &cvResults, const std::vector<CStr> &cvTitles,
                                CReportPageData *pPage, const CRSGraphAxisData::SSetup &cXSetup,
                                const CRSGraphAxisData::SSetup &cYSetup, bool fOverlay,
                                CReportDataItemBase *pPrev);
// The BET transforms with the fitted lines.
CReportGraphData *PlotReportBET(const VResults &cvResults, const std::vector<CStr> &cvTitles,
                                CReportPageData *pPage, const CRSGraphAxisData::SSetup &cXSetup,
                                const CRSGraphAxisData::SSetup &cYSetup, bool fOverlay,
                                CReportDataItemBase *pPrev);

// The measured isotherm of a result in a good state (its first rising run below P/P0 = 1), with
// the sub-curve "BET Equation" of the fitted isotherm at the same points.
CRSGraphCurveData *BuildCurveIso(const CCalcBET &cCalc, const CStr &szTitle, CReportGraphData &rGraph,
                                 uint16_t uiOverlay, uint16_t uiXAxis, uint16_t uiYAxis);
// The fit-range transforms, the sub-curve "Not Fitted" of the others, and the fitted line.
CRSGraphCurveData *BuildCurveBET(const CCalcBET &cCalc, const CStr &szTitle, CReportGraphData &rGraph,
                                 uint16_t uiOverlay, uint16_t uiXAxis, uint16_t uiYAxis);
// Refill a transform curve built as above: points, first sub-curve and the overlay line.
void FillBETCurveData(const CCalcBET &cCalc, CRSGraphCurveData &rCurve);
// The same curve with the check transform Q (1 - P) and no line.
void FillCheckCurveData(const CCalcBET &cCalc, CRSGraphCurveData &rCurve);

} // namespace NBET
