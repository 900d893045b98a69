#pragma once
// CRSGraphOverlayView: the view of one overlay of a graph (a polynomial or a vertical line drawn
// over the plot area with the overlay's own pen), clipped to the plot rectangle. It converts
// values through the axis views of the overlay's axes; it owns neither the overlay nor the axes.
//
// A polynomial is sampled once per display column of the x axis's shown range; while it runs
// outside the shown y range it is not drawn, and it runs along the boundary into the column where
// it leaves and from the column before it returns. A vertical line is drawn whatever the overlay's
// show flag.

#include "report/rsgraphoverlaydata.h"
#include "view/rsdisplay.h"

class CRSGraphAxisView;

class CRSGraphOverlayView {
public:
    CRSGraphOverlayView(CRSGraphOverlayData *pData, CRSGraphAxisView *pXAxis, CRSGraphAxisView *pYAxis)
        : m_pData(pData), m_pXAxis(pXAxis), m_pYAxis(pYAxis) {}

    void SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh);
    // With the overlay's pen (its style, width 1, its colour) pushed for the call.
    void Paint(CReportDisplay &rDisp);
    void DrawPolynomial(CReportDisplay &rDisp);
    // The part of the segment inside the plot rectangle as one stroked path; nothing when no part
    // of it is inside. A horizontal segment is limited by x only.
    void DrawClippedLine(CReportDisplay &rDisp, int iX1, int iY1, int iX2, int iY2);

    CRSGraphOverlayData *m_pData;
    int m_iPlotXLow = 0;
    int m_iPlotYLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYHigh = 0;
    CRSGraphAxisView *m_pXAxis;
    CRSGraphAxisView *m_pYAxis;

private:
    void DrawVerticalLine(CReportDisplay &rDisp);
};
