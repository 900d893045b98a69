#include "view/rsgraphoverlayview.h"

void CRSGraphOverlayView::SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh) {
    m_iPlotXLow = iXLow;
    m_iPlotYLow = iYLow;
    m_iPlotXHigh = iXHigh;
    m_iPlotYHigh = iYHigh;
}

void CRSGraphOverlayView::Paint(CReportDisplay &) {}
