#pragma once
// What the report builders of the gas adsorption results share (not installed): the page edges of
// their items, the walk over the results of a plot, axes, the "Not Fitted" sub-curve, straight
// overlay lines and validation blocks.

#include "base/cstr.h"
#include "base/units.h"
#include "base/unitsstr.h"
#include "report/colorref.h"
#include "report/rsgraphaxisdata.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CReportGraphData;
class CReportOptionsTable;
class CRSGraphCurveData;
class CRSGraphOverlayData;

namespace NSorptionReport {

// Every item spans these report coordinates.
constexpr int ciLeft = 75;
constexpr int ciRight = 775;

// Title i, or an empty one past the end of the list.
CStr TitleAt(const std::vector<CStr> &cvTitles, size_t i);

// Calls fnPlot(result, overlay number, title) for the first result and, with fOverlay, for the
// others, the overlay number being the result's place in the vector. Null results are skipped;
// numbers are 16-bit, so results past 65535 are not plotted.
template <typename T, typename FnPlot>
void ForEachPlotted(const std::vector<std::shared_ptr<T>> &cvResults, const std::vector<CStr> &cvTitles,
                    bool fOverlay, FnPlot fnPlot) {
    const size_t uiCount = std::min(cvResults.size(), fOverlay ? size_t{UINT16_MAX} + 1 : size_t{1});
    for (size_t i = 0; i < uiCount; ++i)
        if (cvResults[i])
            fnPlot(*cvResults[i], static_cast<uint16_t>(i), TitleAt(cvTitles, i));
}

// An axis with its title, the units of its values and the host's scale.
CRSGraphAxisData *AddAxis(CReportGraphData &rGraph, CRSGraphAxisData::EType eType, int iID,
                          const CUnitsStr &szTitle, const CUnits &cUnits,
                          const CRSGraphAxisData::SSetup &cSetup);

// The sub-curve "Not Fitted" below the curve of overlay number uiOverlay drawn in ulColor: points
// in the colour faded toward grey, solid, a filled palette symbol that differs from the curve's
// circle for the second and later results.
CRSGraphCurveData *AddNotFitted(CRSGraphCurveData &rCurve, COLORREF ulColor, uint16_t uiOverlay);

// The overlay becomes the line dIntercept + dSlope x, without extrapolation rules.
void SetLine(CRSGraphOverlayData &rOverlay, double dSlope, double dIntercept);

// The validation block of one check when there is a table: the label with the first warning and
// the second, or with "Passed" and an empty text. Returns fWarn.
bool AddCheck(CReportOptionsTable *pTable, const CStr &szLabel, bool fWarn, const CStr &szFirst,
              const CStr &szSecond);

} // namespace NSorptionReport
