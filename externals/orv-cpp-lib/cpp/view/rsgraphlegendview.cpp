/*
 * Sizes and places the legend in two passes over the curve list. Both passes use the IsEntry
 * filter, so the entries that were measured are the ones painted, in the same order. CalcSizes has
 * to run before Paint: it leaves the total size and, for a grid, the column count and cell size
 * from which Paint works out each position. Sums are kept in 64 bits and clamped when they are
 * stored or handed to a curve view.
 */
#include "view/rsgraphlegendview.h"

#include "view/rsconvert.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using NRSConvert::ClampCoord;

// A legend size as a cell dimension.
uint16_t CellSize(int i) {
    // Limiting before the cast keeps a size from wrapping: -5 becomes 0 and 70000 becomes 65535.
    return static_cast<uint16_t>(std::min<int>(std::max(i, 0), std::numeric_limits<uint16_t>::max()));
}

} // namespace

bool CRSGraphLegendView::IsFirst(const CRSGraphCurveView *pCurveView) const {
    for (const std::unique_ptr<CRSGraphCurveView> &p : m_cCurveList) {
        // The search ends at the curve itself, so later curves with an equal legend do not count
        // against it.
        if (p.get() == pCurveView)
            break;
        if (p && p->LegendEqual(*pCurveView))
            return false;
    }
    return true;
}

bool CRSGraphLegendView::IsEntry(const CRSGraphCurveView &rCurve) const {
    return !rCurve.LegendEmpty() && IsFirst(&rCurve) && rCurve.m_ulNumPoints != 0;
}

void CRSGraphLegendView::CalcSizes(CReportDisplay &rDisp, int iPlotWidth, int iPlotHeight) {
    if (m_pData->GetType() == CRSGraphLegendData::ceNone) {
        m_iHeight = m_iWidth = 0;
        return;
    }
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphLegend);
    int64_t lHeight = 0, lWidth = 0;
    if (IsVertical()) {
        for (const std::unique_ptr<CRSGraphCurveView> &p : m_cCurveList) {
            if (!p || !IsEntry(*p))
                continue;
            p->CalcSizes(rDisp, nullptr, nullptr);
            lHeight += p->m_iTotalLegendHeight;
            lWidth = std::max<int64_t>(lWidth, p->m_iTotalLegendWidth);
        }
    } else {
        m_uiItemWidth = m_uiItemHeight = 0;
        int64_t lCount = 0;
        for (const std::unique_ptr<CRSGraphCurveView> &p : m_cCurveList) {
            if (!p || !IsEntry(*p))
                continue;
            ++lCount;
            m_uiItemHeight = std::max(m_uiItemHeight, CellSize(p->m_iTotalLegendHeight));
            m_uiItemWidth = std::max(m_uiItemWidth, CellSize(p->m_iTotalLegendWidth));
        }
        uint16_t uiCols = 1;
        // A zero cell width cannot divide the plot width, so the entries are counted as a single
        // column and lWidth stays 0.
        if (lCount > 0 && m_uiItemWidth == 0) {
            lHeight = lCount * m_uiItemHeight;
        } else if (lCount > 0) {
            // The plot width counts in 16 bits.
            uiCols = std::max<uint16_t>(1, static_cast<uint16_t>(iPlotWidth) / m_uiItemWidth);
            // Rounds up so that a partly filled last row gets its height: 7 entries in 3 columns
            // give (7 + 2) / 3 = 3 rows.
            const int64_t lRows = (lCount + uiCols - 1) / uiCols;
            lHeight = lRows * m_uiItemHeight;
            lWidth = int64_t(uiCols) * m_uiItemWidth;
        }
        m_uiCols = uiCols;
        // No room left for the plot.
        if (iPlotHeight - lHeight <= 49)
            lHeight = lWidth = 0;
    }
    m_iHeight = ClampCoord(lHeight);
    m_iWidth = ClampCoord(lWidth);
}

void CRSGraphLegendView::Paint(CReportDisplay &rDisp, int iX, int iY) {
    if (m_pData->GetType() == CRSGraphLegendData::ceNone || (m_iHeight == 0 && m_iWidth == 0))
        return;
    int64_t x = iX, y = iY;
    if (IsRight())
        x -= m_iWidth;
    if (IsAbove())
        y -= m_iHeight;
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphLegend);
    int64_t k = 0;
    for (const std::unique_ptr<CRSGraphCurveView> &p : m_cCurveList) {
        if (!p || !IsEntry(*p))
            continue;
        if (IsVertical()) {
            p->PaintLegend(rDisp, ClampCoord(x), ClampCoord(y));
            y += p->m_iTotalLegendHeight;
        } else {
            // Entry k goes to column k % m_uiCols and row k / m_uiCols: with 3 columns, entry 4
            // lands in column 1 of row 1.
            p->PaintLegend(rDisp, ClampCoord(x + k % m_uiCols * m_uiItemWidth),
                           ClampCoord(y + k / m_uiCols * m_uiItemHeight));
        }
        ++k;
    }
}
