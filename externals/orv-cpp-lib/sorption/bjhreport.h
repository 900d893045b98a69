#pragma once
// NBJH: the report items of BJH and Dollimore-Heal results on a page of a report model: a header
// naming the method and the thickness curve, a summary of the calculation's constants, a data
// table of the columns the host chooses, and a graph of one distribution form with overlays of
// other samples, of a second form on a right-hand axis, or of imported distributions.
// NPoreDist::AddCurveData draws an imported distribution. Every item spans 75 to 775 and is laid
// below the previous item given (placed absolutely without one); each builder returns its new item.
// Without a page nothing is added and null is returned.
//
// A calculation without a thickness curve shows "null value" wherever the curve's name or equation
// is asked for. A calculation that did not succeed gives tables with their headers and no rows, and
// empty curves. Values on curves stay in internal units (ångströms), imported sizes excepted.

#include "base/cstr.h"
#include "base/units.h"
#include "base/unitsstr.h"
#include "report/rsgraphaxisdata.h"
#include "sorption/calcbjh.h"
#include "sorption/poredistribution.h"

#include <cstdint>
#include <memory>
#include <vector>

class CReportDataItemBase;
class CReportGraphData;
class CReportPageData;
class CRSGraphCurveData;
class CRSGraphOverlayData;

namespace NPoreDist {

// The form of a pore distribution a curve shows.
enum EType : uint16_t {
    ceCumulative = 0,
    ceIncremental = 1,
    ceDifferential = 2,
    ceDifferentialLog = 3,
    ceUnidentified = 4,
    ceNumTypes = 4,
};

// Empties the curve and fills it with the form eType of the distribution, sizes converted to the
// display units of XUnits. A differential that cannot be formed, and ceUnidentified, leave the
// curve empty. Nothing happens without a curve.
void AddCurveData(const CImportedPoreDistribution &cData, CRSGraphCurveData *pCurve, EType eType,
                  const CUnits &XUnits, bool fPlotLarger, bool fDoSmoothing);

} // namespace NPoreDist

namespace NBJH {

// The distribution forms a curve shows.
enum EBJHPlot : uint16_t {
    ceBJHPlotCumulativePoreVolume = 0,
    ceBJHPlotPoredVdD = 1,
    ceBJHPlotPoredVdlogD = 2,
    ceBJHPlotCumulativePoreArea = 3,
    ceBJHPlotPoredAdD = 4,
    ceBJHPlotPoredAdlogD = 5,
    ceBJHPlotNum = 6,
};

// The host's choice of the form on the left axis and of what is drawn over it: 2 to 7 name a form.
enum EBJHOverlay : uint16_t {
    ceBJHOverlayNone = 0,
    ceBJHOverlaySamples = 1,
    ceBJHOverlayCumulativePoreVolume = 2,
    ceBJHOverlayPoredVdD = 3,
    ceBJHOverlayPoredVdlogD = 4,
    ceBJHOverlayCumulativePoreArea = 5,
    ceBJHOverlayPoredAdD = 6,
    ceBJHOverlayPoredAdlogD = 7,
    ceBJHOverlayImported = 8,
    ceBJHOverlayNum = 9,
};

struct SReportOptions {
    bool fIsBJH;
    bool fIsAdsorption;
    bool fDoSmoothing;
    bool fLarger;         // cumulative forms count the pores larger than the size
    bool fFixedPoreTable; // columns on the calculation's fixed pore table
};

struct SPlotOptions {
    EBJHOverlay ePlotYAxis;
    EBJHOverlay eOverlayType;
    CRSGraphAxisData::SSetup sXAxisSetup;
    CRSGraphAxisData::SSetup sYAxisSetp;
    double dMinX; // the two vertical limit lines, Å
    double dMaxX;
    bool fPlotCurve;
    bool fPlotPoints;
};

// Overlay values 3 to 7 give their form (value - 2); any other the cumulative pore volume.
EBJHPlot GetPlotEnum(EBJHOverlay eOverlay);
NPoreDist::EType ETypeFromBJHType(EBJHPlot ePlot);
// "Kruk-Jaroniec-Sayari correction", "Faas Correction" or "Standard".
CStr GetCorrectionStr(CCalcBJH::ECorrection eCorrection);
CUnitsStr GetColumnLabel(EBJHColumn eColumn, const SReportOptions &csRO);
// The form's axis title; empty for a value that names no form.
CUnitsStr GetYTitle(EBJHPlot ePlot);
// The axis takes the units of the form's values; nothing changes for another value or no axis.
void SetYFormat(EBJHPlot ePlot, CRSGraphAxisData *pYAxis);
// The scale of the host's axis fields: a logarithmic axis runs between the two limits, a linear
// one from 0; an autoscaled one is not inverted, another is when the limits fall.
CRSGraphAxisData::SSetup SetupAxisFromUI(bool fIsLinear, bool fAutoScale, double dMinUI, double dMaxUI);
// The graph title of a form; empty for a value that names no form.
CUnitsStr GetReportTitle(EBJHOverlay eOverlay, const SReportOptions &csRO);

// An untitled Akima curve on the two axes in the palette colour and symbol of uiOverlay: lines,
// points, both, or hidden when neither. Null without a graph.
CRSGraphCurveData *BuildCurve(CReportGraphData *pGraph, bool fPlotCurve, bool fPlotPoints,
                              unsigned short uiOverlay, unsigned short uiXAxisID, unsigned short uiYAxisID);
// Empties the curve and, for a calculation that succeeded, fills it with the form: cumulative
// values at the lower boundary of their interval, differentials at the interval's average.
void AddCurveData(const CCalcBJH &cCalc, const SReportOptions &csRO, CRSGraphCurveData *pCurve,
                  EBJHPlot ePlot);
// Two dashed vertical lines at dMinX and dMaxX on axes 1 and 2; the second, or null without a graph.
CRSGraphOverlayData *AddVerticalLimits(CReportGraphData *pGraph, double dMinX, double dMaxX);
// Titles and units of the pore-size axis and of the value axes, when the axes exist.
void UpdateAxes(CRSGraphAxisData *pXAxis, CRSGraphAxisData *pYAxis, EBJHPlot ePlotType);
void UpdateAxes(CRSGraphAxisData *pXAxis, CRSGraphAxisData *pYAxis, CRSGraphAxisData *pYAxis2,
                EBJHPlot ePlotType, EBJHPlot ePlotType2);

// The method's correction (BJH only), the thickness curve's name and its equation.
CReportDataItemBase *AddTableHeader(const CCalcBJH &cData, const CStr &cszTitle, CReportPageData *pReport,
                                    CReportDataItemBase *pLastItem);
// The reported size range, the adsorbate property factor, the density conversion factor and, for
// BJH, the fraction of pores open at both ends.
CReportDataItemBase *AddSummaryTable(const CCalcBJH &cData, CReportPageData *pReport,
                                     CReportDataItemBase *pLastItem);
// One column per entry; the size-range column shows "upper - lower" for every interval.
CReportDataItemBase *AddTable(const CCalcBJH &cData, const SReportOptions &csRO,
                              const std::vector<EBJHColumn> &cveCols, CReportPageData *pReport,
                              CReportDataItemBase *pLastItem);
// The form ePlotYAxis of the first calculation with the overlay chosen. Null calculations and data
// sets are skipped, a missing name is an empty title, and an empty list gives the graph with its
// axes, limit lines and legend and no curve. Overlay numbers are 16-bit: later entries are not drawn.
CReportGraphData *AddGraph(const SReportOptions &csRO, const SPlotOptions &csPO,
                           const std::vector<std::shared_ptr<CCalcBJH>> &cvpBJHCalc,
                           const std::vector<CStr> &cvszNameAndID,
                           const std::vector<CImportedPoreDistribution *> &cvpDataSet,
                           const std::vector<CStr> &cvszDataSetName, CReportPageData *pReport,
                           CReportDataItemBase *pLastItem);

} // namespace NBJH
