#include "view/rsheaderview.h"

#include "view/rsconvert.h"
#include "view/rstableview.h"

#include <vector>

namespace {

using NRSConvert::ClampCoord;

// Report units between the bottom of one part and the top of the next, the bottom inclusive.
constexpr int ciPartGap = 7;

} // namespace

// The loops over the part views go over a copy: a part that tells the header of a change while
// it is sized or drawn cannot pull a view from under them.

void CReportHeaderView::OnBaseChanged(unsigned int) {
    if (const CReportHeaderData *pHeader = GetLinkToBase())
        m_vpItemViews.Update(std::vector<CReportDataItemBase *>(pHeader->begin(), pHeader->end()));
}

void CReportHeaderView::LinkToBase(CReportDataItemBase *pData) {
    CReportDataItemView::LinkToBase(pData);
    OnBaseChanged(CReportDataItemBase::ceGeneric);
}

int CReportHeaderView::PositionViews(CReportDisplay &rDisp) {
    const CReportHeaderData *pHeader = GetLinkToBase();
    if (!pHeader)
        return 0;
    auto lock = rDisp.LockContext();
    const int iEdge = rDisp.CalcCYEdge();
    int64_t lY = rDisp.FromDisplayY(iEdge);
    for (const std::shared_ptr<CReportDataItemView> &pView : VPCReportDataItemView(GetItemViews())) {
        if (!pView)
            continue;
        pView->AutoSize();
        CReportDataItemBase *pPart = pView->GetLinkToBase();
        if (!pPart)
            continue;
        pPart->SetFramePos(pPart->Left(), ClampCoord(lY), true);
        // A table that shows nothing (a full header's unused options, notes or preparation) takes
        // no room.
        if (const auto *pTable = dynamic_cast<const CReportTableView *>(pView.get());
            pTable && pTable->ShowsNothing())
            continue;
        lY = ClampCoord(lY + (int64_t(pPart->Bottom()) - pPart->Top()) + ciPartGap);
    }
    if (pHeader->IsSimple())
        lY = ClampCoord(lY + rDisp.GetPixelsPerInch().second / 2);
    return ClampCoord(int64_t(iEdge) + rDisp.ToDisplayY(static_cast<int>(lY)));
}

void CReportHeaderView::AutoSize() {
    if (!GetLinkToBase())
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    SetDisplayLength(PositionViews(rDisp));
}

void CReportHeaderView::DrawItem(const SRect &cLocation) {
    const CReportHeaderData *pHeader = GetLinkToBase();
    if (!pHeader)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    for (const std::shared_ptr<CReportDataItemView> &pView : VPCReportDataItemView(GetItemViews())) {
        const CReportDataItemBase *pPart = pView ? pView->GetLinkToBase() : nullptr;
        if (!pPart)
            continue;
        // The part's frame from the header's left edge and top, converted, at the location.
        SRect sRect = pPart->GetFrameRect();
        sRect.left = ClampCoord(int64_t(sRect.left) - pHeader->Left());
        sRect.right = ClampCoord(int64_t(sRect.right) - pHeader->Left());
        sRect = rDisp.ToDisplay(sRect);
        pView->DrawItem(SRect(ClampCoord(int64_t(sRect.left) + cLocation.left),
                              ClampCoord(int64_t(sRect.top) + cLocation.top),
                              ClampCoord(int64_t(sRect.right) + cLocation.left),
                              ClampCoord(int64_t(sRect.bottom) + cLocation.top)));
    }
}

void CReportHeaderView::PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) {
    const CReportHeaderData *pHeader = GetLinkToBase();
    if (!pHeader || !cPageInfo.IsVisibleOnPage(uPageIndex))
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    PositionViews(rDisp);
    for (const std::shared_ptr<CReportDataItemView> &pView : VPCReportDataItemView(GetItemViews())) {
        const CReportDataItemBase *pPart = pView ? pView->GetLinkToBase() : nullptr;
        if (!pPart)
            continue;
        const SRect &csFrame = pPart->GetFrameRect();
        const SRect csOnPage(csFrame.left, ClampCoord(int64_t(csFrame.top) + pHeader->Top()), csFrame.right,
                             ClampCoord(int64_t(csFrame.bottom) + pHeader->Top()));
        pView->DrawItem(rDisp.ToDisplay(csOnPage));
    }
}
