#pragma once
// CRSGraphOverlayView: the view of one overlay of a graph (a polynomial or a vertical line drawn
// over the plot area with the overlay's own pen), clipped to the plot rectangle. It converts
// values through the axis views of the overlay's axes; it owns neither the overlay nor the axes.

#include "report/rsgraphoverlaydata.h"
#include "view/rsdisplay.h"

class CRSGraphAxisView;

class CRSGraphOverlayView {
public:
    CRSGraphOverlayView(CRSGraphOverlayData *pData, CRSGraphAxisView *pXAxis, CRSGraphAxisView *pYAxis)
        : m_pData(pData), m_pXAxis(pXAxis), m_pYAxis(pYAxis) {}

    void SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh);
    // Draws nothing yet: the overlay drawing joins with the graph view.
    void Paint(CReportDisplay &rDisp);

    CRSGraphOverlayData *m_pData;
    int m_iPlotXLow = 0;
    int m_iPlotYLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYHigh = 0;
    CRSGraphAxisView *m_pXAxis;
    CRSGraphAxisView *m_pYAxis;
};
