#pragma once
// CRSGraphSurfaceView: draws a graph's surface: each pair of consecutive layers (vertical data
// columns over the one horizontal column) joined into filled quadrilaterals, the two layers shifted
// by their depth offsets so that they stand behind each other, each quadrilateral coloured by its
// highest corner from green (bottom of the shown range) through blue to red (top). The depth of
// layer k is the depth column's value k, or k + 1 without a depth column. Columns shorter than the
// horizontal column are read up to their end; a corner that is not a finite number leaves its
// quadrilateral out. Nothing is owned.

#include "report/rsgraphsurfacedata.h"
#include "view/rsdisplay.h"

class CRSGraphAxisView;

class CRSGraphSurfaceView {
public:
    CRSGraphSurfaceView(CRSGraphSurfaceData *pData, CRSGraphAxisView *pXAxis, CRSGraphAxisView *pYAxis,
                        CRSGraphAxisView *pDepth)
        : m_pData(pData), m_pXAxis(pXAxis), m_pYAxis(pYAxis), m_pDepth(pDepth) {}

    void SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh);
    // With a black pen of width 1 pushed for the call.
    void Paint(CReportDisplay &rDisp);

    int m_iPlotXLow = 0;
    int m_iPlotYLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYHigh = 0;
    CRSGraphSurfaceData *m_pData;
    CRSGraphAxisView *m_pXAxis;
    CRSGraphAxisView *m_pYAxis;
    CRSGraphAxisView *m_pDepth;
};
