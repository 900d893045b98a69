#pragma once
// CDensityGraphView: a surface drawn as a colour map in the plane of a graph's horizontal axis and
// its depth axis: a grid of cells coloured by value (vertical data column r is the cell row between
// depth values r - 1 and r), or, when the surface carries contours, one filled polygon per contour
// coloured by its level. Colours run from blue (0) through cyan, green and yellow to red (the
// largest value of the vertical columns 1 and up); with no positive, finite largest value every
// colour is red. A cell or contour whose value is not finite is not filled. Nothing is owned.

#include "report/colorref.h"
#include "report/rsgraphaxisdata.h"
#include "report/rsgraphsurfacedata.h"
#include "view/rsdisplay.h"

class CRSGraphAxisView;

class CDensityGraphView {
public:
    CDensityGraphView(CRSGraphSurfaceData *pData, CRSGraphAxisView *pXAxis, CRSGraphAxisView *pDepthAxis,
                      CRSGraphAxisData *pYAxisData)
        : m_pData(pData), m_pXAxis(pXAxis), m_pDepthAxis(pDepthAxis), m_pYAxisData(pYAxisData) {}
    virtual ~CDensityGraphView() = default;
    CDensityGraphView(const CDensityGraphView &) = delete;
    CDensityGraphView &operator=(const CDensityGraphView &) = delete;

    void Paint(CReportDisplay &rDisp);

    CRSGraphSurfaceData *m_pData;
    CRSGraphAxisView *m_pXAxis;
    CRSGraphAxisView *m_pDepthAxis;
    // The vertical axis: kept for the graph view, not used in painting.
    CRSGraphAxisData *m_pYAxisData;

private:
    void PaintCells(CReportDisplay &rDisp, double dMax);
    void PaintContours(CReportDisplay &rDisp, double dMax);
};
