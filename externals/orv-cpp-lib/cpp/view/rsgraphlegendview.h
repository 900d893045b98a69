#pragma once
// CRSGraphLegendView: measures and draws a graph's legend: one entry for each curve view that has
// a legend text, has points, and shows a legend no earlier curve shows. Beside the plot (left or
// right) the entries stand in one column; above or below it they fill a grid of equal cells row
// by row, as many columns as fit the plot width. A grid that would leave the plot 49 units or
// less of its height is not drawn. The entries themselves are drawn by the curve views.
//
// The anchor given to Paint is the legend's top left corner, its top right one for a legend on
// the right and its bottom left one for a legend above. The legend record and the curve views are
// the graph view's; the list is held by reference and must outlive this view.

#include "report/rsgraphlegenddata.h"
#include "view/rsdisplay.h"
#include "view/rsgraphcurveview.h"

#include <cstdint>

class CRSGraphLegendView {
public:
    CRSGraphLegendView(CRSGraphLegendData *pData, const CCurveViewList &cCurveList)
        : m_pData(pData), m_cCurveList(cCurveList) {}

    bool IsVertical() const { return m_pData->IsVertical(); }
    bool IsHorizontal() const { return m_pData->IsHorizontal(); }
    bool IsLeft() const { return m_pData->IsLeft(); }
    bool IsRight() const { return m_pData->IsRight(); }
    bool IsAbove() const { return m_pData->IsAbove(); }
    bool IsBelow() const { return m_pData->IsBelow(); }
    int Height() const { return m_iHeight; }
    int Width() const { return m_iWidth; }

    // No earlier curve of the list shows the same legend (true for a curve not in the list).
    bool IsFirst(const CRSGraphCurveView *pCurveView) const;
    // The size of the legend for a plot of that size; a grid uses the legend sizes the curve views
    // hold from their last CalcSizes, a column has them measured in the legend font.
    void CalcSizes(CReportDisplay &rDisp, int iPlotWidth, int iPlotHeight);
    void Paint(CReportDisplay &rDisp, int iX, int iY);

    CRSGraphLegendData *m_pData;
    const CCurveViewList &m_cCurveList;
    int m_iHeight = 0;
    int m_iWidth = 0;
    uint16_t m_uiCols = 1;
    uint16_t m_uiItemWidth = 0;
    uint16_t m_uiItemHeight = 0;

private:
    bool IsEntry(const CRSGraphCurveView &rCurve) const;
};
