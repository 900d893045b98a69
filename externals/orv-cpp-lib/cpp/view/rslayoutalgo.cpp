/*
 * Places the item views of a report relative to each other and works out how many pages they take.
 * LayoutItems finds the header's bottom, then has LayoutItem place each view, going first through
 * the views above and to the left that it depends on. The screen and print classes supply the
 * steps that differ: the screen one handles a lone item and stretches items to the window, the
 * print one computes last pages. Their constructors size the views before LayoutItems runs.
 */
#include "view/rslayoutalgo.h"

#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "view/rsconvert.h"
#include "view/rslayoutsupport.h"

#include <algorithm>

namespace {

using NRSConvert::ClampCoord;

// False also for a view without an item, as a dynamic_cast of null gives null.
template <typename T> bool IsItemOf(const CReportDataItemView &rView) {
    return dynamic_cast<const T *>(rView.GetLinkToBase()) != nullptr;
}

} // namespace

CLayoutAlgo::CLayoutAlgo(CLayoutSupport &rLayout, const VPCReportDataItemView &rvItemViews)
    : m_rLayout(rLayout), m_rvItemViews(rvItemViews) {
    m_rLayout.UpdateLayoutLinks(m_rvItemViews);
}

uint32_t CLayoutAlgo::LayoutItems() {
    if (m_rvItemViews.size() == 1 && DoHandleSingleItem(m_rvItemViews.front().get()))
        return 0;

    size_t uiItemCount = 0;
    size_t uiHeaderCount = 0;
    CReportDataItemView *pHeaderItem = nullptr;
    CReportDataItemView *pBodyItem = nullptr;
    for (const auto &pView : m_rvItemViews) {
        if (!pView)
            continue;
        ++uiItemCount;
        if (IsItemOf<CReportHeaderData>(*pView)) {
            ++uiHeaderCount;
            pHeaderItem = pView.get();
        } else if (IsItemOf<CReportGraphData>(*pView)) {
            pBodyItem = pView.get();
        }
    }
    // Frame bottoms are inclusive, so a header ending at 99 gives 100. With no header, or with
    // several, the fixed 25 applies.
    if (uiHeaderCount == 1) {
        pHeaderItem->AutoSize();
        m_ulHeaderBottom = static_cast<uint32_t>(int64_t(pHeaderItem->GetFrameRect().bottom) + 1);
    } else {
        m_ulHeaderBottom = 25;
    }
    if (uiItemCount == 0)
        return 1;

    // LayoutItem returns page indexes from 0, hence the + 1: a last index of 2 means three pages.
    uint32_t uLast = 0;
    for (const auto &pView : m_rvItemViews)
        uLast = std::max(uLast, LayoutItem(pView.get()));
    uint32_t uPages = uLast + 1;
    // One header with one graph is laid out again as a single page, whatever page count came out
    // above.
    if (uiItemCount == 2 && uiHeaderCount == 1 && pBodyItem) {
        DoSingleBody(pBodyItem);
        uPages = 1;
    }
    return uPages;
}

uint32_t CLayoutAlgo::LayoutItem(CReportDataItemView *pItem) {
    // m_Pending ends the recursion when links lead back to an item still being placed. A completed
    // item can return 0 because its last page already counted when it was first laid out.
    if (!pItem || m_Completed.count(pItem) || m_Pending.count(pItem))
        return 0;
    CReportDataItemBase *pData = pItem->GetLinkToBase();
    if (pData)
        pData->UpdateView(CReportDataItemBase::ceGeneric);
    pItem->AutoSize();
    const CLayoutLink &cLink = m_rLayout.GetLink(pItem);
    m_Pending.insert(pItem);

    uint32_t uLast = 0;
    if (CReportDataItemView *pAbove = cLink.IsLayoutBottom() ? cLink.GetLayoutItemTop() : nullptr) {
        // The item above has to be placed first, since its bottom is read next.
        uLast = LayoutItem(pAbove);
        const int64_t lBelow =
            m_rLayout.GetLink(pAbove).GetLayoutPosMostBottom(m_rLayout, CLayoutLink::ceLayoutBottom);
        const int64_t lSpacing = pData ? pData->GetTopItemSpacing() : 0;
        pItem->SetFramePos(pItem->GetFrameRect().left, ClampCoord(lBelow + lSpacing), true);
    }
    if (CReportDataItemView *pLeft = cLink.IsLayoutRight() ? cLink.GetLayoutItemLeft() : nullptr) {
        uLast = std::max(uLast, LayoutItem(pLeft));
        const int64_t lSpacing = pData ? pData->GetLeftItemSpacing() : 0;
        // Only the left edge changes here; the top set by the step above stays. A neighbour ending
        // at 299 with spacing 10 puts this item at 309.
        pItem->SetFramePos(ClampCoord(pLeft->GetFrameRect().right + lSpacing), pItem->GetFrameRect().top,
                           true);
    }
    if (cLink.IsLayoutAbsolute() && pData && !dynamic_cast<CReportHeaderData *>(pData)) {
        // A header keeps its frame; the others move below it (32-bit arithmetic, as stored).
        const SRect csFrame = pData->GetFrameRect();
        // A top of 40 under a header bottom of 25 becomes 65. The size is then set from the copied
        // frame, so moving the item cannot affect it; edges are inclusive, so 10 to 109 is 100
        // wide.
        pItem->SetFramePos(csFrame.left,
                           static_cast<int32_t>(static_cast<uint32_t>(csFrame.top) + m_ulHeaderBottom), true);
        pItem->SetFrameSize(ClampCoord(int64_t(csFrame.right) - csFrame.left + 1),
                            ClampCoord(int64_t(csFrame.bottom) - csFrame.top + 1), true);
    }
    m_Pending.erase(pItem);

    // Stretching needs the final left edge and may change the size, so it comes after the placing
    // and before the last page is computed.
    StretchToWindow(pItem);
    const uint32_t uPage = DoComputeLastPage(pItem);
    m_Completed.insert(pItem);
    return std::max(uPage, uLast);
}

void CLayoutAlgo::StretchToWindow(CReportDataItemView *pItem) {
    const CReportDataItemBase *pData = pItem ? pItem->GetLinkToBase() : nullptr;
    // An item placed to the right of another keeps its own size.
    if (pData && pData->CanExpandView() && !m_rLayout.GetLink(pItem).IsLayoutRight())
        DoStretchToWindow(pItem);
}

CLayoutAlgoScreen::CLayoutAlgoScreen(CLayoutSupport &rLayout, const VPCReportDataItemView &rvItemViews,
                                     SSize sPageWndSize, bool fAllowStrech)
    : CLayoutAlgo(rLayout, rvItemViews), m_fAllowStrech(fAllowStrech), m_PageWndSize(sPageWndSize) {
    for (const auto &pView : m_rvItemViews) {
        if (!pView)
            continue;
        pView->AutoSize();
        pView->SetLocalPos();
    }
}

// Always reports the item as handled, so LayoutItems returns 0 for it. An item that can expand
// fills the page window; another keeps its size and moves to the origin.
bool CLayoutAlgoScreen::DoHandleSingleItem(CReportDataItemView *pItem) {
    if (!pItem)
        return true;
    pItem->AutoSize();
    const CReportDataItemBase *pData = pItem->GetLinkToBase();
    SSize sSize = m_PageWndSize;
    if (!pData || !pData->CanExpandView()) {
        const SRect csScreen = pItem->GetScreenRect();
        sSize = SSize(ClampCoord(int64_t(csScreen.right) - csScreen.left),
                      ClampCoord(int64_t(csScreen.bottom) - csScreen.top));
    }
    pItem->SetScreenRect(SRect(SPoint(0, 0), sSize), true);
    return true;
}

void CLayoutAlgoScreen::DoStretchToWindow(CReportDataItemView *pItem) {
    if (!m_fAllowStrech)
        return;
    const int64_t lRest = int64_t(m_PageWndSize.cx) - pItem->GetFrameRect().left;
    // The width is what remains right of the item, but at least 700: in a window 1000 wide, an
    // item at 400 has 600 left and gets 700. The height is the window's full height, at least 300,
    // whatever the item's top.
    pItem->SetFrameSize(ClampCoord(std::max<int64_t>(700, lRest)), std::max(300, m_PageWndSize.cy), true);
}

CLayoutAlgoPrint::CLayoutAlgoPrint(CLayoutSupport &rLayout, const VPCReportDataItemView &rvItemViews,
                                   std::shared_ptr<CReportDisplay> pDisplay)
    : CLayoutAlgo(rLayout, rvItemViews), m_pDisplay(std::move(pDisplay)) {
    for (const auto &pView : m_rvItemViews) {
        if (!pView)
            continue;
        // Pushed before AutoSize, so that the views are sized with the print display in place.
        pView->PushDisplay(m_pDisplay);
        pView->AutoSize();
        pView->SetLocalPos();
    }
}

uint32_t CLayoutAlgoPrint::DoComputeLastPage(CReportDataItemView *pItem) {
    if (!pItem)
        return 0;
    // Both guards last until the return and go in reverse order, the context lock first.
    auto context = pItem->DisplayLock(m_pDisplay);
    auto lock = m_pDisplay->LockContext();
    return pItem->ComputeLastPageIndex(*m_pDisplay, m_rLayout.GetPageRect(), m_rLayout.GetWorkRect(),
                                       m_rLayout);
}

void CLayoutAlgoPrint::DoSingleBody(CReportDataItemView *pItem) {
    if (!pItem)
        return;
    auto context = pItem->DisplayLock(m_pDisplay);
    auto lock = m_pDisplay->LockContext();
    // The result is not needed, as LayoutItems sets the page count to 1 itself.
    pItem->ComputeLastPageIndexNoBump(*m_pDisplay, m_rLayout.GetPageRect(), m_rLayout.GetWorkRect(),
                                      m_rLayout);
}
