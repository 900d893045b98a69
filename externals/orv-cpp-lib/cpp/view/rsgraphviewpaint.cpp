// Painting of the graph view.
#include "view/rsgraphview.h"

#include "report/rsdefaults.h"
#include "view/rsconvert.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

namespace G = NRSGraphCurveData;
using NRSConvert::ClampCoord;

constexpr COLORREF culBlack = 0;
constexpr COLORREF culWhite = 0xFFFFFF;

// The outline of the rectangle shifted by (dx, dy), not stroked.
void Outline(CReportDisplay &rDisp, int64_t xLow, int64_t yLow, int64_t xHigh, int64_t yHigh, int64_t dx = 0,
             int64_t dy = 0) {
    // Sums are taken in 64 bits and then clamped, as a depth shift may push a corner out of the
    // int range. The path is left open for the caller, who can add lines before one common Stroke.
    rDisp.MoveTo(ClampCoord(xLow + dx), ClampCoord(yLow + dy));
    rDisp.LineTo(ClampCoord(xLow + dx), ClampCoord(yHigh + dy));
    rDisp.LineTo(ClampCoord(xHigh + dx), ClampCoord(yHigh + dy));
    rDisp.LineTo(ClampCoord(xHigh + dx), ClampCoord(yLow + dy));
    rDisp.LineTo(ClampCoord(xLow + dx), ClampCoord(yLow + dy));
}

// Only adds to the path, like Outline; the caller strokes it.
void Line(CReportDisplay &rDisp, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    rDisp.MoveTo(ClampCoord(x1), ClampCoord(y1));
    rDisp.LineTo(ClampCoord(x2), ClampCoord(y2));
}

int BorderThickness() {
    NRSDefaults::SCurveStyle sStyle;
    NRSDefaults::GetCurveStyle(&sStyle);
    return sStyle.uiBorderThickness;
}

// The title and title colour of the horizontal axes the bands change while they paint, put back
// when it ends (also when painting throws).
class CAxisTitleKeeper {
public:
    // Bands may share one axis data object, which is kept once. The keeper must be made before the
    // first title is changed, since it stores what it finds.
    explicit CAxisTitleKeeper(const std::vector<SCurveWithAxes> &cvBands) {
        for (const SCurveWithAxes &rBand : cvBands) {
            CRSGraphAxisData *pAxis = rBand.ppCurve->m_pXAxis->m_pData;
            if (!Find(pAxis))
                m_vsKept.push_back({pAxis, pAxis->GetTitle(), pAxis->GetTitleColor()});
        }
    }
    CAxisTitleKeeper(const CAxisTitleKeeper &) = delete;
    CAxisTitleKeeper &operator=(const CAxisTitleKeeper &) = delete;
    ~CAxisTitleKeeper() {
        for (const SKept &r : m_vsKept) {
            r.pAxis->SetTitleText(r.cszTitle);
            r.pAxis->SetTitleColor(r.ulColor);
        }
    }

    // The axis must belong to one of the bands given to the constructor, as the result of Find is
    // used without a test. The reference holds while the keeper lives, because the list does not
    // change after construction.
    const CUnitsStr &Title(const CRSGraphAxisData *pAxis) const { return Find(pAxis)->cszTitle; }
    COLORREF Color(const CRSGraphAxisData *pAxis) const { return Find(pAxis)->ulColor; }

private:
    struct SKept {
        CRSGraphAxisData *pAxis;
        // Held by value, so that setting an empty title on the axis leaves the kept one as it was.
        CUnitsStr cszTitle;
        COLORREF ulColor;
    };
    // Null for an axis not kept yet, which is how the constructor notices a repeated one.
    const SKept *Find(const CRSGraphAxisData *pAxis) const {
        for (const SKept &r : m_vsKept)
            if (r.pAxis == pAxis)
                return &r;
        return nullptr;
    }

    std::vector<SKept> m_vsKept;
};

} // namespace

// The flag is tested before the scope is made, because the end of a scope clears it and would mark
// the outer drawing as finished.
void CReportGraphView::Draw() {
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    if (IsNonBlockingDrawDrawing())
        return;
    CDrawingScope scope(m_fIsDrawing);
    if (m_fStacked)
        DrawStacked();
    else
        DrawOverlay();
}

// Paints from back to front with the positions the last UpdateLayout stored, so a layout must come
// first. Axes and grid lie under the curves; overlays, surface, density plot and legend follow,
// and the front of the box closes the picture.
void CReportGraphView::DrawOverlay() {
    const CReportGraphData *pGraph = GetLinkToBase();
    if (!pGraph || !m_pTitle || !m_pLegendView)
        return;
    CReportDisplay &rDisp = GetDisplay();
    rDisp.SetBkModeTransparent();
    for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList) {
        pAxis->Paint(rDisp);
        pAxis->PaintGrid(rDisp, CRSGraphAxisView::ciNoEdge, CRSGraphAxisView::ciNoEdge);
    }
    if (m_pDepthAxis)
        m_pDepthAxis->Paint(rDisp);
    m_pTitle->Paint(rDisp, m_iTitleOffset);

    // Kept to the end of the function, because the front of the box is stroked with the border
    // colour after the curves.
    auto pen = rDisp.PenContext(0, BorderThickness(), pGraph->GetBorderColor());
    const int64_t xLow = m_iPlotXLow, yLow = m_iPlotYLow, xHigh = m_iPlotXHigh, yHigh = m_iPlotYHigh;
    // The back of the box: the plot's outline at the far end of the depth axis.
    int64_t a = 0, b = 0, c = 0, d = 0;
    if (m_pDepthAxis) {
        // a and b are the shift at the shown minimum of the depth axis, c and d at its shown
        // maximum. The first pair places the back outline, the second the front one; a shift of 30
        // moves a plot from 100 to 500 to 130 to 530.
        a = m_pDepthAxis->DepthX(m_pDepthAxis->m_dShowMin);
        b = m_pDepthAxis->DepthY(m_pDepthAxis->m_dShowMin);
        c = m_pDepthAxis->DepthX(m_pDepthAxis->m_dShowMax);
        d = m_pDepthAxis->DepthY(m_pDepthAxis->m_dShowMax);
        Outline(rDisp, xLow, yLow, xHigh, yHigh, a, b);
        rDisp.Stroke();
        // The two left edges joining back and front are drawn before the curves, which may cover
        // them; the two right edges wait until the end.
        Line(rDisp, xLow + a, yHigh + b, xLow + c, yHigh + d);
        rDisp.Stroke();
        Line(rDisp, xLow + a, yLow + b, xLow + c, yLow + d);
        rDisp.Stroke();
    }

    // In black and white, line curves tell themselves apart by markers.
    const bool fBW = rDisp.IsPrintingBW();
    int64_t lLines = 0;
    if (fBW)
        for (const std::unique_ptr<CRSGraphCurveView> &pCurve : m_cCurveList)
            lLines += pCurve->m_pData->GetType() == G::ceCurve;
    // GetSymbol looks at the other curves, so a marker given to a curve painted earlier in this
    // loop counts as taken: of two line curves with symbols, the first can get 0 and the second
    // then 1. A single line curve needs no marker.
    const auto fnPaintCurve = [&](CRSGraphCurveView &rCurve) {
        const G::ESymbol eSymbol = GetSymbol(&rCurve);
        // Cleared first, so that a marker from an earlier black and white printout does not stay
        // on.
        rCurve.SetPrinting(false);
        if (fBW && lLines > 1 && rCurve.m_pData->GetType() == G::ceCurve) {
            rCurve.SetPrinting(true);
            rCurve.m_ePrintMarker = eSymbol;
        }
        rCurve.Paint(rDisp);
    };
    if (pGraph->IsForwardDrawOrder())
        for (auto it = m_cCurveList.begin(); it != m_cCurveList.end(); ++it)
            fnPaintCurve(**it);
    else
        for (auto it = m_cCurveList.rbegin(); it != m_cCurveList.rend(); ++it)
            fnPaintCurve(**it);

    for (const std::unique_ptr<CRSGraphOverlayView> &pOverlay : m_cOverlayList)
        pOverlay->Paint(rDisp);
    if (m_pSurface)
        m_pSurface->Paint(rDisp);
    if (m_pDensityView)
        m_pDensityView->Paint(rDisp);
    m_pLegendView->Paint(rDisp, m_iLegendPosX, m_iLegendPosY);

    if (m_pDepthAxis) {
        // Outline and edges form one path, which the Stroke after the branches draws in either
        // case.
        Outline(rDisp, xLow, yLow, xHigh, yHigh, c, d);
        Line(rDisp, xHigh + a, yHigh + b, xHigh + c, yHigh + d);
        Line(rDisp, xHigh + a, yLow + b, xHigh + c, yLow + d);
    } else {
        Outline(rDisp, xLow, yLow, xHigh, yHigh);
    }
    rDisp.Stroke();
}

// Works through the bands UpdateLayout placed, each with its axes, grid, curve and border. Title,
// legend, overlays and surfaces are not painted in this arrangement.
void CReportGraphView::DrawStacked() {
    const CReportGraphData *pGraph = GetLinkToBase();
    if (!pGraph)
        return;
    CReportDisplay &rDisp = GetDisplay();
    rDisp.SetBkModeTransparent();
    const CAxisTitleKeeper cKept(m_vsCurveWithAxesList);
    for (size_t i = 0; i < m_vsCurveWithAxesList.size(); ++i) {
        const SCurveWithAxes &rBand = m_vsCurveWithAxesList[i];
        CRSGraphCurveView &rCurve = *rBand.ppCurve;
        CRSGraphAxisView &rX = *rCurve.m_pXAxis, &rY = *rCurve.m_pYAxis;
        CRSGraphAxisData &rXData = *rX.m_pData;
        rCurve.SetPrinting(false);
        // Only the lowest band shows the horizontal axis title.
        if (rBand.iPlotYLow == m_iLargestYLow) {
            // The colour is set even for the lowest band, since a band painted before on the same
            // axis data may have left it white.
            rXData.SetTitleColor(m_fAllowSetColor ? cKept.Color(&rXData) : culBlack);
            rXData.SetTitleText(cKept.Title(&rXData));
            rX.Paint(rDisp, rBand.iPlotYLow, rBand.iPlotYHigh, true);
        } else {
            rXData.SetTitleText(CUnitsStr());
            rXData.SetTitleColor(culWhite);
            rX.Paint(rDisp, CRSGraphAxisView::ciNoEdge, CRSGraphAxisView::ciNoEdge, false);
        }
        // The text returns at once, before the grid is painted; the colour stays changed until the
        // keeper goes.
        rXData.SetTitleText(cKept.Title(&rXData));
        rX.PaintGrid(rDisp, rBand.iPlotYLow, rBand.iPlotYHigh);
        rY.Paint(rDisp, static_cast<int>(i));
        rY.PaintGrid(rDisp, CRSGraphAxisView::ciNoEdge, CRSGraphAxisView::ciNoEdge);
        rCurve.Paint(rDisp);
        // Made after the curve is painted, so the border lies over the curve's ends, and released
        // before the next band.
        auto pen = rDisp.PenContext(0, BorderThickness(), pGraph->GetBorderColor());
        Outline(rDisp, rBand.iPlotXLow, rBand.iPlotYLow, rBand.iPlotXHigh, rBand.iPlotYHigh);
        rDisp.Stroke();
    }
}

G::ESymbol CReportGraphView::GetSymbol(const CRSGraphCurveView *pCurve) const {
    if (!pCurve || pCurve->m_pData->GetSymbol() == G::ceSymNone)
        return G::ceSymNone;
    std::array<bool, G::ceSymbolNum> afTaken{};
    const auto fnTake = [&afTaken](G::ESymbol e) {
        // ceSymNone or another value outside the table must not be used as an index.
        if (e >= 0 && e < G::ceSymbolNum)
            afTaken[static_cast<size_t>(e)] = true;
    };
    for (const std::unique_ptr<CRSGraphCurveView> &p : m_cCurveList) {
        if (p.get() == pCurve)
            continue;
        // Curves with points occupy their own symbol, while a plain line occupies only the marker
        // it was given for printing.
        const G::EType eType = p->m_pData->GetType();
        if (eType == G::cePoints || eType == G::ceCurveAndPoints)
            fnTake(p->m_pData->GetSymbol());
        else if (eType == G::ceCurve && p->m_fPrinting)
            fnTake(p->m_ePrintMarker);
    }
    // The first gap wins: with 0, 1 and 3 taken the result is 2. When every symbol is taken, 0 is
    // used again.
    for (size_t s = 0; s < afTaken.size(); ++s)
        if (!afTaken[s])
            return static_cast<G::ESymbol>(s);
    return static_cast<G::ESymbol>(0);
}
