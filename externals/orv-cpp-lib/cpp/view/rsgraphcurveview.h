#pragma once
// CRSGraphCurveView: draws one curve of a report graph: its line (straight segments, or an Akima
// spline sampled once per display column), its histogram bars, its point symbols, its point labels
// and its legend entry, clipped to the plot rectangle. The points are taken from the curve's data
// columns once, at construction, in display units (log10 on a logarithmic axis); a point that
// cannot be shown there (not finite, or not positive on a logarithmic axis) is dropped and the
// gaps after it move down. The view follows the curve's chain of sub-curves (one view each) and
// owns the view of the curve's overlay.
//
// The graph view and the legend view read the members directly; the curve and the axis views are
// not owned and outlive this view.

#include "base/unitsstr.h"
#include "num/numinterpolate.h"
#include "report/rsdataset.h"
#include "report/rsgraphcurvedata.h"
#include "view/rsdisplay.h"
#include "view/rsgraphoverlayview.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CRSGraphAxisView;

class CRSGraphCurveView {
public:
    CRSGraphCurveView(CRSGraphCurveData *pData, CRSGraphAxisView *pXAxis, CRSGraphAxisView *pYAxis);
    ~CRSGraphCurveView();
    CRSGraphCurveView(const CRSGraphCurveView &) = delete;
    CRSGraphCurveView &operator=(const CRSGraphCurveView &) = delete;

    // The rectangle for this view, its sub-curve views and their overlay views.
    void SetPlotRange(int xLow, int yLow, int xHigh, int yHigh);
    // In this view and every sub-curve view.
    void SetPrinting(bool fPrinting);
    void SetNonBlockingDraw(bool fNonBlocking);
    // One interpolator per piece of strictly monotonic x between gaps; two points of equal x make
    // a vertical piece.
    void InitInterpolation();
    // The legend entry's sizes; the flags (either may be null) tell that the entry has a size.
    void CalcSizes(CReportDisplay &rDisp, bool *pfLegendHeightChanged, bool *pfLegendWidthChanged);
    // Curve, histogram, points and labels, then the shown sub-curves and the overlay.
    void Paint(CReportDisplay &rDisp);
    // The legend entry with its top left at (x, y), followed by the sub-curves' entries.
    void PaintLegend(CReportDisplay &rDisp, int x, int y);
    // Same title text, type, pen style, pen colour and symbol.
    bool LegendEqual(const CRSGraphCurveView &rOther) const;
    bool LegendEmpty() const;

    void DrawCurve(CReportDisplay &rDisp);
    void DrawHistogram(CReportDisplay &rDisp);
    void DrawLabels(CReportDisplay &rDisp);
    // The points of a filled (fFilledPoints) or a hollow pass.
    void DrawPoints(CReportDisplay &rDisp, bool fFilledPoints);
    // The part of the segment inside the plot rectangle (shrunk by half the pen), continuing the
    // path; with fSkip the segment is not drawn, the pen only moves to its end.
    void DrawClippedLine(CReportDisplay &rDisp, int x1, int y1, int x2, int y2, bool fSkip, bool &rfInStroke);

    CRSGraphCurveData *m_pData;
    std::unique_ptr<double[]> m_adX;
    std::unique_ptr<double[]> m_adY;
    std::shared_ptr<const CDataSetColumn> m_pXCol;
    std::shared_ptr<const CDataSetColumn> m_pYCol;
    std::vector<size_t> m_vuiGapIdx;
    std::vector<CUnitsStr> m_cstrStrList;
    uint32_t m_ulNumPoints = 0;
    uint32_t m_ulNumLabels = 0;
    int m_iPlotXLow = 0;
    int m_iPlotYLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYHigh = 0;
    CRSGraphAxisView *m_pXAxis;
    CRSGraphAxisView *m_pYAxis;
    bool m_fIsNonBlockingDraw = false;
    bool m_fIsDrawing = false;
    std::vector<CNumInterpolate> m_vInterp;
    int m_iLegendHeight = 0;
    int m_iLegendWidth = 0;
    int m_iLegendSymbolWidth = 0;
    int m_iTotalLegendHeight = 0;
    int m_iTotalLegendWidth = 0;
    bool m_fPrinting = false;
    NRSGraphCurveData::ESymbol m_ePrintMarker = NRSGraphCurveData::ceSymLeftTriangle;
    std::unique_ptr<CRSGraphCurveView> m_pNextSubCurve;
    std::unique_ptr<CRSGraphOverlayView> m_pOverlayView;

private:
    // The view of one curve of a chain: points and overlay, no sub-curve views of its own.
    struct SChainMember {};
    CRSGraphCurveView(SChainMember, CRSGraphCurveData *pData, CRSGraphAxisView *pXAxis,
                      CRSGraphAxisView *pYAxis);

    // Points, labels, gaps and interpolation from the record; false when a column is missing.
    bool BuildPoints();
    // Clears the gaps when one of them lies beyond the points.
    void CheckGaps();
    bool IsGap(size_t uiIndex) const;
    // The pen thickness of the curve on this surface.
    int Thickness(CReportDisplay &rDisp) const;
    // The curve's brush as the style defaults ask for it.
    CReportDisplay::CBrushContext CurveBrush(CReportDisplay &rDisp) const;
    // Half the width of "A" in the current font.
    static int SymbolScale(CReportDisplay &rDisp);
    bool InsidePlot(int x, int y) const;
    // Sampled once per display column and drawn as one path.
    void DrawInterpolated(CReportDisplay &rDisp, const CNumInterpolate &cInterp, double dLow, double dHigh);
};

// The curve views of a graph view, in the order of the graph's curves.
using CCurveViewList = std::vector<std::unique_ptr<CRSGraphCurveView>>;
