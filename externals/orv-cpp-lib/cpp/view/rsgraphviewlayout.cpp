// Layout of the graph view: the plot rectangle, the axes, title and legend around it (overlaid),
// or one band per curve (stacked).
#include "view/rsgraphview.h"

#include "view/rsconvert.h"

#include <algorithm>
#include <cstdint>

namespace {

using A = CRSGraphAxisData;
using NRSConvert::ClampCoord;

// Callers pass sums and differences of int values held in 64 bits, far from the limit where the
// negation would overflow.
int64_t Abs(int64_t l) { return l < 0 ? -l : l; }

// Four sums, one per side of the plot.
struct SSides {
    // The sums are 64-bit so that adding up int heights cannot wrap; they are clamped to int when
    // they are stored or passed on.
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    // The sum of that axis kind's side; null for a depth axis.
    int64_t *Of(A::EType eType) {
        // The null result lets the summing loops skip a depth axis, whose room is added separately
        // from m_pDepthAxis.
        switch (eType) {
        case A::ceBottom:
            return &bottom;
        case A::ceTop:
            return &top;
        case A::ceLeft:
            return &left;
        case A::ceRight:
            return &right;
        default:
            return nullptr;
        }
    }
};

} // namespace

// The busy check comes before the scope: a skipped nested call that had made its own scope would
// clear the flag on return while the outer call still runs.
void CReportGraphView::UpdateLayout(const SRect &rsRect) {
    if (IsNonBlockingDrawDrawing())
        return;
    CDrawingScope scope(m_fIsDrawing);
    auto lock = GetDisplay().LockContext();
    // A damaged frame must not make the plot millions of columns wide.
    SRect sRect = rsRect;
    // The sum is taken in 64 bits, as left plus ciMaxExtent can exceed an int. With left 100 and
    // right 5000000, right becomes 100 + 1048576 = 1048676.
    sRect.right = ClampCoord(std::min<int64_t>(sRect.right, int64_t(sRect.left) + ciMaxExtent));
    sRect.bottom = ClampCoord(std::min<int64_t>(sRect.bottom, int64_t(sRect.top) + ciMaxExtent));
    if (m_fStacked) {
        // The stacked layout counts from 0 and does not read left or top, so here the coordinates
        // themselves are limited, not just their distance.
        sRect.right = std::min(sRect.right, ciMaxExtent);
        sRect.bottom = std::min(sRect.bottom, ciMaxExtent);
        DoStackedUpdateLayout(sRect);
    } else {
        DoOverLayedUpdateLayout(sRect);
    }
}

// Axis sizes depend on the plot's size and the plot's size on the axis sizes, so the plot is found
// by repetition: each pass adds up the room from the current sizes, places the plot, then measures
// the axes again for it. The offsets of axes, legend and title follow from the sizes after the
// last pass. Without a title or legend view the previous layout stays.
void CReportGraphView::DoOverLayedUpdateLayout(const SRect &rsRect) {
    if (!GetLinkToBase() || !m_pTitle || !m_pLegendView)
        return;
    CReportDisplay &rDisp = GetDisplay();
    CRSGraphLegendView &rLegend = *m_pLegendView;
    m_pTitle->CalcSizes(rDisp, nullptr, nullptr);
    const int64_t lRectWidth = int64_t(rsRect.right) - rsRect.left;
    const int64_t lRectHeight = int64_t(rsRect.bottom) - rsRect.top;
    int64_t xLow = 0, yLow = 0, xHigh = 0, yHigh = 0;
    // The first pass starts from the heights the axes had before this call, since they are
    // measured towards the end of a pass. The sums restart at zero each time, so nothing builds up
    // between passes.
    for (int iPass = 0; iPass < 4; ++iPass) {
        SSides s;
        for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList)
            if (int64_t *pl = s.Of(pAxis->GetType()))
                *pl += pAxis->Height();
        // The overhang of a horizontal axis shares the space beside the plot with the vertical
        // axes, so the larger counts, not the sum: left axes of 40 need 40 with an overhang of 12,
        // but 55 with one of 55. The sums must be complete before this loop.
        for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList) {
            if (pAxis->IsHorizontal()) {
                s.left = std::max<int64_t>(s.left, pAxis->LowExtra());
                s.right = std::max<int64_t>(s.right, pAxis->HighExtra());
            } else if (pAxis->IsVertical()) {
                s.top = std::max<int64_t>(s.top, pAxis->HighExtra());
                s.bottom = std::max<int64_t>(s.bottom, pAxis->LowExtra());
            }
        }
        // Title and depth room are added after the maxima, so an overhang cannot swallow them.
        s.top += m_pTitle->Height();
        if (m_pDepthAxis) {
            s.top += m_pDepthAxis->DepthHeight();
            s.right += int64_t(m_pDepthAxis->Height()) + m_pDepthAxis->DepthWidth();
        }
        // Display y grows downward, so yHigh is the smaller number: in a rectangle from 0 to 400
        // with 30 above and 50 below, yHigh is 30 and yLow 350. The lambda reads s by reference,
        // so the second call picks up the legend's room.
        const auto fnPlace = [&] {
            xLow = rsRect.left + s.left;
            xHigh = rsRect.right - s.right;
            yHigh = rsRect.top + s.top;
        };
        fnPlace();
        yLow = rsRect.bottom - s.bottom;

        // The legend is measured against the plot as it would be without one. Sides that need more
        // than the rectangle has would make the room negative, so it stops at 0.
        rLegend.CalcSizes(rDisp, ClampCoord(std::max<int64_t>(xHigh - xLow, 0)),
                          ClampCoord(std::max<int64_t>(yLow - yHigh, 0)));
        if (rLegend.IsLeft())
            s.left += rLegend.Width();
        if (rLegend.IsRight())
            s.right += rLegend.Width();
        if (rLegend.IsAbove())
            s.top += rLegend.Height();
        fnPlace();
        yLow = rsRect.bottom - (rLegend.IsBelow() ? rLegend.Height() : 0) - s.bottom;

        // In a rectangle too small for its sides xHigh falls below xLow; the absolute value still
        // gives the axes a length that is not negative.
        const int64_t a = Abs(xHigh - xLow);
        for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList) {
            const int64_t w = pAxis->IsHorizontal() ? a : pAxis->IsVertical() ? Abs(yHigh - yLow) : a / 2;
            pAxis->CalcSizes(rDisp, ClampCoord(lRectWidth), ClampCoord(lRectHeight), ClampCoord(w));
        }
        for (const std::unique_ptr<CRSGraphCurveView> &pCurve : m_cCurveList)
            pCurve->CalcSizes(rDisp, nullptr, nullptr);

        m_iPlotXLow = ClampCoord(xLow);
        m_iPlotYLow = ClampCoord(yLow);
        m_iPlotXHigh = ClampCoord(xHigh);
        m_iPlotYHigh = ClampCoord(yHigh);
        m_pTitle->SetPlotRange(m_iPlotXLow, m_iPlotYLow, m_iPlotXHigh, m_iPlotYHigh);
        for (const std::unique_ptr<CRSGraphCurveView> &pCurve : m_cCurveList)
            pCurve->SetPlotRange(m_iPlotXLow, m_iPlotYLow, m_iPlotXHigh, m_iPlotYHigh);
        for (const std::unique_ptr<CRSGraphOverlayView> &pOverlay : m_cOverlayList)
            pOverlay->SetPlotRange(m_iPlotXLow, m_iPlotYLow, m_iPlotXHigh, m_iPlotYHigh);
        if (m_pSurface)
            m_pSurface->SetPlotRange(m_iPlotXLow, m_iPlotYLow, m_iPlotXHigh, m_iPlotYHigh);
        // The last argument is true on the fourth pass alone, when the plot range is final.
        for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList)
            pAxis->SetPlotRange(m_iPlotXLow, m_iPlotYLow, m_iPlotXHigh, m_iPlotYHigh, iPass == 3);
    }

    // Each axis stands outside those laid out before it on its side.
    SSides sOff;
    if (m_pDepthAxis) {
        sOff.right = int64_t(m_pDepthAxis->Height()) + m_pDepthAxis->DepthWidth();
        sOff.top = m_pDepthAxis->DepthHeight();
    }
    for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList) {
        // The offset is the sum before the axis adds its own height: left axes of 40 and 30 stand
        // at 0 and 40, and the sum ends at 70. The order of the list thus decides which axis is
        // next to the plot.
        if (int64_t *pl = sOff.Of(pAxis->GetType())) {
            pAxis->SetExtraHeight(ClampCoord(*pl));
            *pl += pAxis->Height();
        }
    }
    if (rLegend.IsLeft()) {
        m_iLegendPosY = m_iPlotYHigh;
        sOff.left += rLegend.Width();
        // The width is already in the sum, so this is the legend's left edge: xLow 120, axes of 40
        // and a legend of 60 give 20.
        m_iLegendPosX = ClampCoord(xLow - sOff.left);
    } else if (rLegend.IsRight()) {
        m_iLegendPosY = m_iPlotYHigh;
        sOff.right += rLegend.Width();
        m_iLegendPosX = ClampCoord(xHigh + sOff.right);
    } else if (rLegend.IsAbove()) {
        m_iLegendPosX = m_iPlotXLow;
        m_iLegendPosY = ClampCoord(yHigh - sOff.top);
        // Added after the legend's position is taken, so that the title offset below clears the
        // legend too.
        sOff.top += rLegend.Height();
    } else if (rLegend.IsBelow()) {
        m_iLegendPosY = ClampCoord(yLow + sOff.bottom);
        // Centred on the plot together with its side axes: xLow 100, 40 to the left, xHigh 500,
        // nothing to the right and a width of 100 give (60 + 500 - 100) / 2 = 230.
        m_iLegendPosX = ClampCoord((xLow - sOff.left + xHigh + sOff.right - rLegend.Width()) / 2);
    }
    m_iTitleOffset = ClampCoord(sOff.top);
}

void CReportGraphView::DoStackedUpdateLayout(SRect sRect) {
    if (!GetLinkToBase())
        return;
    CReportDisplay &rDisp = GetDisplay();
    const int64_t R = sRect.right, B = sRect.bottom;
    const int64_t lRight = std::max<int64_t>(R, 0);
    // Reset because the loop below only raises it; a larger value from an earlier layout would
    // match no band, and DrawStacked would show no horizontal title.
    m_iLargestYLow = 0;
    m_sViewingAreaRect.top = 15;
    const int64_t n = GetGraphCurveCount();
    // Of the 65 units kept free, 15 lie above the first band and 50 below the last, with 15 more
    // between bands. B = 500 and three curves give (500 - 65 - 30) / 3 = 135, so the bands are 15
    // to 150, 165 to 300 and 315 to 450. Below 80 a band is not shrunk further, and the bands then
    // run past the bottom.
    const int64_t h = std::max<int64_t>(n > 0 ? (B - 65 - 15 * (n - 1)) / n : B - 65, 80);
    const int iH = ClampCoord(h), iRectX = ClampCoord(R - 35);

    std::vector<CRSGraphAxisView *> vpVert;
    for (const SCurveWithAxes &rBand : m_vsCurveWithAxesList)
        vpVert.push_back(rBand.ppCurve->m_pYAxis);
    // One scale size serves the vertical axes of all bands, and it is set again after each
    // CalcSizes call.
    const int iScaleHeight = ClampCoord(int64_t(CRSGraphAxisView::CalcMaxScaleSize(rDisp, vpVert)) + 5);

    // Each band as a band of its own, for the margins.
    for (size_t k = 0; k < m_vsCurveWithAxesList.size(); ++k) {
        CRSGraphCurveView &rCurve = *m_vsCurveWithAxesList[k].ppCurve;
        const int64_t t = k == 0 ? 0 : 15;
        rCurve.m_pXAxis->CalcSizes(rDisp, iRectX, iH, ClampCoord(Abs(lRight - 35)));
        rCurve.m_pYAxis->CalcSizes(rDisp, iRectX, iH, iH);
        rCurve.m_pYAxis->SetScaleHeight(iScaleHeight);
        rCurve.CalcSizes(rDisp, nullptr, nullptr);
        const int iYLow = ClampCoord(h + 15 + t), iYHigh = ClampCoord(t + 15), iXHigh = ClampCoord(lRight);
        rCurve.SetPlotRange(35, iYLow, iXHigh, iYHigh);
        rCurve.m_pXAxis->SetPlotRange(35, iYLow, iXHigh, iYHigh, false);
        rCurve.m_pYAxis->SetPlotRange(35, iYLow, iXHigh, iYHigh, false);
    }

    // The margins can be read only now that the axes have been measured at a provisional width.
    // The loop below measures them again for the final one.
    const std::pair<int, int> cMargins = CalculateLeftRightMargins();
    const int64_t lLeft = int64_t(cMargins.first) + 35;
    const int64_t xLow = lLeft > 0 ? lLeft : 1;
    const int64_t xHigh = std::max<int64_t>(R - cMargins.second, 0);
    m_sViewingAreaRect.left = ClampCoord(lLeft);
    m_sViewingAreaRect.right = ClampCoord(R - cMargins.second);

    int64_t yHigh = 15;
    for (SCurveWithAxes &rBand : m_vsCurveWithAxesList) {
        CRSGraphCurveView &rCurve = *rBand.ppCurve;
        const int64_t yLow = yHigh + h;
        rCurve.m_pXAxis->CalcSizes(rDisp, iRectX, iH, ClampCoord(Abs(xHigh - xLow)));
        rCurve.m_pYAxis->CalcSizes(rDisp, iRectX, iH, ClampCoord(Abs(yHigh - yLow)));
        rCurve.m_pYAxis->SetScaleHeight(iScaleHeight);
        rCurve.CalcSizes(rDisp, nullptr, nullptr);
        rBand.iPlotXLow = ClampCoord(xLow);
        rBand.iPlotYLow = ClampCoord(yLow);
        rBand.iPlotXHigh = ClampCoord(xHigh);
        rBand.iPlotYHigh = ClampCoord(yHigh);
        rCurve.SetPlotRange(rBand.iPlotXLow, rBand.iPlotYLow, rBand.iPlotXHigh, rBand.iPlotYHigh);
        rCurve.m_pXAxis->SetPlotRange(rBand.iPlotXLow, rBand.iPlotYLow, rBand.iPlotXHigh, rBand.iPlotYHigh,
                                      false);
        rCurve.m_pYAxis->SetPlotRange(rBand.iPlotXLow, rBand.iPlotYLow, rBand.iPlotXHigh, rBand.iPlotYHigh,
                                      false);
        m_iTitleOffset = 0;
        // Y grows downward, so the largest low y marks the lowest band, which DrawStacked looks
        // for.
        m_iLargestYLow = std::max(m_iLargestYLow, rBand.iPlotYLow);
        m_sViewingAreaRect.bottom = rBand.iPlotYLow;
        yHigh = yLow + 15;
    }
}

// Reads sizes the axes already hold, so they must have been measured first. Axes of other types
// add nothing, and without bands both margins are 0.
std::pair<int, int> CReportGraphView::CalculateLeftRightMargins() const {
    int iLeft = 0, iRight = 0;
    for (const SCurveWithAxes &rBand : m_vsCurveWithAxesList) {
        const CRSGraphAxisView &rX = *rBand.ppCurve->m_pXAxis, &rY = *rBand.ppCurve->m_pYAxis;
        if (rY.GetType() == A::ceLeft)
            iLeft = std::max(iLeft, rY.Height());
        if (rX.GetType() == A::ceBottom)
            iRight = std::max(iRight, rX.HighExtra());
    }
    return {iLeft, iRight};
}

size_t CReportGraphView::GetWidth() const {
    const std::pair<int, int> c = CalculateLeftRightMargins();
    return static_cast<size_t>(Abs(int64_t(c.second) - c.first));
}

// The height at which each band gets just its minimum of 80: three bands need 15 + 3 * 80 + 2 * 15
// + 50 = 335, which is 50 + 95 * 3.
size_t CReportGraphView::GetHeight() const { return 50 + 95 * m_vsCurveWithAxesList.size(); }
