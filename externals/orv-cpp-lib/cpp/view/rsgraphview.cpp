/*
 * Builds the tree of part views for a graph item and takes it down again. Linking an item leads to
 * SetupViews, which makes views for the shown curves, the surface and the overlays, then for the
 * title and legend. Axis views are created on demand by GetAxis and owned by m_vpAxisList, while
 * the other views hold plain pointers to them. A part whose needed axis is missing or hidden gets
 * no view.
 */
#include "view/rsgraphview.h"

#include <algorithm>

CReportGraphView::~CReportGraphView() { DestroyViews(); }

// Curve, surface and overlay views point at axis views, so the axis list is cleared after them.
// m_pDepthAxis only points into that list and is set to null, not deleted.
void CReportGraphView::DestroyViews() {
    m_pTitle.reset();
    m_pSurface.reset();
    m_pDensityView.reset();
    m_cCurveList.clear();
    m_cOverlayList.clear();
    m_pLegendView.reset();
    m_pDepthAxis = nullptr;
    m_vpAxisList.clear();
    m_vsCurveWithAxesList.clear();
}

void CReportGraphView::LinkToBase(CReportDataItemBase *pData) {
    CReportDataItemBase *pLinked = CReportDataItemView::GetLinkToBase();
    // Linking the same item again keeps the existing views. Any other argument, null included,
    // first drops the old link and its views, so a null or non-graph item leaves this view
    // unlinked and empty.
    if (pLinked && pLinked == pData)
        return;
    if (pLinked) {
        RemoveLinkToBase();
        DestroyViews();
    }
    // Only a graph item is this view's item.
    if (!pData || !dynamic_cast<CReportGraphData *>(pData))
        return;
    // The link must be in place first, because SetupViews reads the graph through GetLinkToBase.
    TReportDataItemView<CReportGraphData>::LinkToBase(pData);
    SetupViews(true);
}

void CReportGraphView::PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) {
    if (!cPageInfo.IsVisibleOnPage(uPageIndex))
        return;
    // The layout is set to this page's rectangle before drawing, as it may differ from page to
    // page.
    UpdateLayout(cPageInfo.GetPageRect(uPageIndex));
    Draw();
}

int CReportGraphView::GetGraphCurveCount() const {
    const CReportGraphData *pGraph = GetLinkToBase();
    return pGraph ? pGraph->GetNumCurves() : 0;
}

CRSGraphAxisView *CReportGraphView::GetAxis(uint32_t uiID) {
    CReportGraphData *pGraph = GetLinkToBase();
    if (!pGraph)
        return nullptr;
    const int iID = static_cast<int>(uiID);
    // Unstacked, parts with the same axis ID share one view. Stacked, the search is skipped and
    // each call makes a new view, so every curve has axis views of its own.
    if (!m_fStacked) {
        for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList)
            if (pAxis->m_pData->GetID() == iID)
                return pAxis->m_pData->IsShown() ? pAxis.get() : nullptr;
    }
    CRSGraphAxisData *pAxisData = pGraph->GetAxis(iID);
    if (!pAxisData || !pAxisData->IsShown())
        return nullptr;
    // The list holds owning pointers, so the address returned here stays valid as the list grows.
    m_vpAxisList.push_back(std::make_unique<CRSGraphAxisView>(pAxisData));
    return m_vpAxisList.back().get();
}

void CReportGraphView::SetupViews(bool fAutoScale) {
    CReportGraphData *pGraph = GetLinkToBase();
    // While a non-blocking draw is running the present views stay as they are, since rebuilding
    // would destroy them in the middle of the draw.
    if (!pGraph || IsNonBlockingDrawDrawing())
        return;
    // Clearing first also stops GetAxis from handing out axis views of the previous build.
    DestroyViews();

    for (const std::unique_ptr<CRSGraphCurveData> &pCurve : pGraph->GetCurves()) {
        if (!pCurve->IsShown())
            continue;
        CRSGraphAxisView *pX = GetAxis(static_cast<uint32_t>(pCurve->GetHorzAxisID()));
        CRSGraphAxisView *pY = GetAxis(static_cast<uint32_t>(pCurve->GetVertAxisID()));
        if (!pX || !pY)
            continue;
        m_cCurveList.push_back(std::make_unique<CRSGraphCurveView>(pCurve.get(), pX, pY));
        m_cCurveList.back()->SetNonBlockingDraw(m_fIsNonBlockingDraw);
        if (m_fStacked) {
            // The band refers to the curve view just added, which m_cCurveList owns.
            SCurveWithAxes sBand;
            sBand.ppCurve = m_cCurveList.back().get();
            m_vsCurveWithAxesList.push_back(sBand);
        }
    }

    CRSGraphSurfaceData *pSurface = pGraph->GetSurface();
    if (pSurface && pSurface->GetVertDataSetNum() > 1) {
        CRSGraphAxisView *pX = GetAxis(static_cast<uint32_t>(pSurface->GetXAxisID()));
        CRSGraphAxisView *pY = GetAxis(static_cast<uint32_t>(pSurface->GetYAxisID()));
        CRSGraphAxisView *pZ = GetAxis(static_cast<uint32_t>(pSurface->GetZAxisID()));
        // A surface needs all three axes, and without x or z nothing is built. The density view
        // takes the y axis's data straight from the graph, because GetAxis answers null for a
        // hidden axis.
        if (pX && pY && pZ) {
            m_pDepthAxis = pZ;
            m_pSurface = std::make_unique<CRSGraphSurfaceView>(pSurface, pX, pY, pZ);
        } else if (pX && pZ) {
            // The vertical axis is hidden: the surface seen from above.
            m_pDensityView = std::make_unique<CDensityGraphView>(pSurface, pX, pZ,
                                                                 pGraph->GetAxis(pSurface->GetYAxisID()));
        }
    }

    for (const std::unique_ptr<CRSGraphOverlayData> &pOverlay : pGraph->GetOverlays()) {
        if (!pOverlay->IsShown())
            continue;
        CRSGraphAxisView *pX = GetAxis(static_cast<uint32_t>(pOverlay->GetHorzAxisID()));
        CRSGraphAxisView *pY = GetAxis(static_cast<uint32_t>(pOverlay->GetVertAxisID()));
        if (pX && pY)
            m_cOverlayList.push_back(std::make_unique<CRSGraphOverlayView>(pOverlay.get(), pX, pY));
    }

    m_pTitle = std::make_unique<CRSGraphTitleView>(&pGraph->GetTitleData(), &pGraph->GetSubTitleData());
    // The legend view keeps a reference to the member list, not a copy, so it sees the curve views
    // as they are when it measures or paints.
    m_pLegendView = std::make_unique<CRSGraphLegendView>(&pGraph->GetLegend(), m_cCurveList);

    if (fAutoScale)
        AutoScale();
}
