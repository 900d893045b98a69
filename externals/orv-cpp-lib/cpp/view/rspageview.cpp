/*
 * Keeps a page's item views in step with its items and hands them to the layout object, which
 * holds the links and page lists. OnBaseChanged fills the view list that both layout passes work
 * on. PrintPage then draws from the page lists the last print pass left, so DoPrintLayout has to
 * run before it.
 */
#include "view/rspageview.h"

#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "view/rsgraphview.h"
#include "view/rspagenumberkeeper.h"
#include "view/rspartviews.h"

#include <algorithm>

namespace {

// A new view of the item, linked to it; none for an item of a kind without a view class.
PCReportDataItemView CreateItemView(CReportDataItemBase *pItem) {
    PCReportDataItemView pView;
    if (dynamic_cast<CReportHeaderData *>(pItem))
        pView = std::make_shared<CReportHeaderView>();
    else if (dynamic_cast<CReportGraphData *>(pItem))
        pView = std::make_shared<CReportGraphView>();
    else
        return CReportPartViews::CreateView(pItem);
    // Reached for header and graph views only; the other kinds return above with what
    // CReportPartViews gives, possibly null.
    pView->LinkToBase(pItem);
    return pView;
}

} // namespace

bool CReportPageView::Admits(const CReportDataItemBase *pItem, const CReportPageData &rPage) const {
    const bool fHeader = pItem == rPage.GetReportHeaderData();
    // For a body view the left side is false, so the header item gives false == true and is
    // refused, while other items give false == false and are admitted.
    return m_ceType == ceFull || (m_ceType == ceHeader) == fHeader;
}

void CReportPageView::OnBaseChanged(unsigned int) {
    CReportPageData *pPage = GetLinkToBase();
    if (!pPage)
        return;
    // Found again in the loop below, also when its view stays; if the page no longer has a header
    // item it remains null.
    m_pHeaderView.reset();
    m_cItemViews.erase(
        std::remove_if(m_cItemViews.begin(), m_cItemViews.end(),
                       [](const PCReportDataItemView &p) { return !p || !p->GetLinkToBase(); }),
        m_cItemViews.end());
    for (CReportDataItemBase *pItem : *pPage) {
        if (!Admits(pItem, *pPage))
            continue;
        PCReportDataItemView pView = GetViewFromData(pItem);
        if (!pView) {
            pView = CreateItemView(pItem);
            if (!pView)
                continue;
            // A new view goes to the end even when its item stands in the middle of the page, and
            // the layout stacks absolute items in this order.
            m_cItemViews.push_back(pView);
        }
        if (pItem == pPage->GetReportHeaderData())
            m_pHeaderView = std::dynamic_pointer_cast<CReportHeaderView>(pView);
    }
}

PCReportDataItemView CReportPageView::GetViewFromData(const CReportDataItemBase *pData) const {
    for (const PCReportDataItemView &pView : m_cItemViews)
        if (pView && pView->GetLinkToBase() == pData)
            return pView;
    return nullptr;
}

void CReportPageView::UpdateLayout(SSize sPageWndSize, bool fAllowStretch) {
    m_layout.LayoutReportItems(m_cItemViews, sPageWndSize, fAllowStretch);
}

void CReportPageView::SetPrintPageRect(CReportDisplay &rDisp, const SRect &sPageRect) {
    // A body view has no header view, so its work area is the whole page.
    m_layout.SetPrintPageRect(rDisp, sPageRect, m_pHeaderView.get());
}

uint32_t CReportPageView::DoPrintLayout(std::shared_ptr<CReportDisplay> pDisplay) {
    // An unlinked view runs no pass, so GetPrintPageCount still gives the earlier count.
    if (!GetLinkToBase())
        return 0;
    return m_layout.LayoutPrintItems(m_cItemViews, std::move(pDisplay));
}

void CReportPageView::PrintHeader(const std::shared_ptr<CReportDisplay> &pDisplay, unsigned uiPageNumber,
                                  unsigned uiNumPages) {
    CReportHeaderData *pHeader = m_pHeaderView ? m_pHeaderView->GetLinkToBase() : nullptr;
    if (!pHeader)
        return;
    auto display = m_pHeaderView->DisplayLock(pDisplay);
    if (pHeader->IsSimple()) {
        m_pHeaderView->PrintPartial(0, m_layout.GetPageInfo(pHeader));
        return;
    }
    // Must be made before the number is set, since it copies the text the header holds at that
    // moment.
    const CPageNumberTextKeeper keeper(*pHeader);
    // The number passed in is 0-based: 0 of 3 is set as page 1 of 3. The header's part is always
    // drawn from its entry for page 0, whichever page is printed.
    pHeader->SetPrintPageNumber(uiPageNumber + 1, uiNumPages);
    m_pHeaderView->PrintPartial(0, m_layout.GetPageInfo(pHeader));
}

SRect CReportPageView::PrintPage(std::shared_ptr<CReportDisplay> pDisplay, unsigned uiPageIndex,
                                 unsigned uiPageNumber, unsigned uiNumPages) {
    PrintHeader(pDisplay, uiPageNumber, uiNumPages);
    // A view may change the page's items while it draws: go by a copy.
    for (const PCReportDataItemView &pView : VPCReportDataItemView(m_cItemViews)) {
        // Header views are skipped because PrintHeader has already drawn the header.
        if (!pView || std::dynamic_pointer_cast<CReportHeaderView>(pView))
            continue;
        auto display = pView->DisplayLock(pDisplay);
        // uiPageIndex counts within this page's own layout and picks the part to draw, while
        // uiPageNumber serves only the header's numbering.
        pView->PrintPartial(uiPageIndex, m_layout.GetPageInfo(pView->GetLinkToBase()));
    }
    return SRect(0, 0, 0, 0);
}
