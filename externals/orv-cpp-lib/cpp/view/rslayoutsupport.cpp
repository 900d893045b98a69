/*
 * Keeps one link per item view, with neighbour pointers set in both directions, and answers
 * questions about rows by walking them. UpdateLayoutLinks first drops what belongs to vanished
 * views, then derives the relations from the items through the SetLayout functions. The two layout
 * calls each build a pass object over this same state and run it at once. The print pass also
 * empties the page lists before it starts and keeps the page count it gets, so lists of an earlier
 * print pass do not survive into it.
 */
#include "view/rslayoutsupport.h"

#include "view/rsconvert.h"
#include "view/rsdisplaynull.h"
#include "view/rslayoutalgo.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace {

using NRSConvert::ClampCoord;
using VSeen = std::set<const CReportDataItemView *>;

// The views of the row reached from rStart in direction eDir (ceLayoutLeft or ceLayoutRight),
// nearest first: the walk ends at a missing neighbour, before a view fnStop refuses, and before a
// view met already (every view of rSeen).
template <typename FnStop>
std::vector<CReportDataItemView *> RowOf(const CLayoutSupport &rLayout, const CLayoutLink &rStart,
                                         CLayoutLink::ELayoutDir eDir, VSeen &rSeen, FnStop fnStop) {
    std::vector<CReportDataItemView *> vRow;
    const CLayoutLink *pLink = &rStart;
    for (;;) {
        // The link is read through the const GetLink, so walking never creates one; a view without
        // a link yields the default link and ends the row.
        CReportDataItemView *pNext =
            eDir == CLayoutLink::ceLayoutLeft ? pLink->GetLayoutItemLeft() : pLink->GetLayoutItemRight();
        // The refusal is tested before the insert, so a refused view is not marked as met. Callers
        // that walk both sides pass the same rSeen, which keeps a view on a looped row from being
        // counted twice.
        if (!pNext || fnStop(*pNext) || !rSeen.insert(pNext).second)
            return vRow;
        vRow.push_back(pNext);
        pLink = &rLayout.GetLink(pNext);
    }
}

// A missing view counts as bottom 0. The 64-bit result leaves room for the + 1 steps of the
// callers, which clamp only at the end.
int64_t FrameBottom(const CReportDataItemView *pView) { return pView ? pView->GetFrameRect().bottom : 0; }

// One below the bottom of the view above, or -1.
int64_t PosBelowAbove(const CLayoutLink &rLink) {
    const CReportDataItemView *pAbove = rLink.GetLayoutItemTop();
    return pAbove ? FrameBottom(pAbove) + 1 : -1;
}

const SPageInfo *LastPageInfo(const CLayoutSupport &rLayout, const CReportDataItemView *pView) {
    return rLayout.GetPageInfo(pView->GetLinkToBase()).GetLastPageInfo();
}

// Whether rCandidate ends later in print than rBest.
bool EndsLater(const SPageInfo &rCandidate, const SPageInfo &rBest) {
    // The page decides before the position: page 2 with bottom 50 ends later than page 1 with
    // bottom 900. Equal ends give false, so the order of the arguments settles ties.
    return rCandidate.uPageIndex > rBest.uPageIndex ||
           (rCandidate.uPageIndex == rBest.uPageIndex && rCandidate.sRect.bottom > rBest.sRect.bottom);
}

// The view of vRow (nearest first) that the walk from its nearest view finds printing last: a view
// without a page entry hides the views beyond it.
CReportDataItemView *LongestOfRow(const CLayoutSupport &rLayout,
                                  const std::vector<CReportDataItemView *> &vRow) {
    CReportDataItemView *pBest = nullptr;
    // Runs from the farthest view inwards. A view without an entry resets the result, which
    // discards all that lies beyond it, and on a tie the nearer view replaces the farther one. A
    // non-null result therefore has a page entry.
    for (auto it = vRow.rbegin(); it != vRow.rend(); ++it) {
        const SPageInfo *pOwn = LastPageInfo(rLayout, *it);
        if (!pOwn)
            pBest = nullptr;
        else if (!pBest || !EndsLater(*LastPageInfo(rLayout, pBest), *pOwn))
            pBest = *it;
    }
    return pBest;
}

CReportDataItemView *ViewOf(const CReportDataItemBase *pData, const VPCReportDataItemView &vItemViews) {
    return pData ? CLayoutSupport::GetReportViewItem(pData, vItemViews).get() : nullptr;
}

// Goes by the item's own layout type, whereas GetLayoutPosMostBottom asks the link, which
// UpdateLayoutLinks also marks as below for an absolute item that follows another view.
bool IsItemBelowAnother(const CReportDataItemView &rView) {
    const CReportDataItemBase *pData = rView.GetLinkToBase();
    return pData && pData->GetVertLayoutType() == CReportDataItemBase::ceLayoutBottom;
}

} // namespace

int32_t CLayoutLink::GetLayoutPosMostBottom(const CLayoutSupport &rLayout, ELayoutDir eDir) const {
    VSeen aSeen{m_pParent};
    const auto fnBelowAnother = [&rLayout](const CReportDataItemView &rView) {
        return rLayout.GetLink(&rView).IsLayoutBottom();
    };
    // Each view of a row: max(its bottom, what lies beyond it) + 1.
    const auto fnRowBottom = [](const std::vector<CReportDataItemView *> &vRow) {
        // The smallest coordinate stands for an empty row, so it loses against the view's own
        // bottom in the max below.
        int64_t lBottom = std::numeric_limits<int32_t>::min();
        for (auto it = vRow.rbegin(); it != vRow.rend(); ++it)
            lBottom = std::max(FrameBottom(*it), lBottom) + 1;
        return lBottom;
    };
    // Example: own bottom 100, the nearest view on the left 100 and the one beyond it 120. The row
    // gives 121 for the farther view, then max(100, 121) + 1 = 122, and the result is 123.
    int64_t lBottom = FrameBottom(m_pParent);
    if (eDir != ceLayoutRight)
        lBottom = std::max(lBottom, fnRowBottom(RowOf(rLayout, *this, ceLayoutLeft, aSeen, fnBelowAnother)));
    if (eDir != ceLayoutLeft)
        lBottom = std::max(lBottom, fnRowBottom(RowOf(rLayout, *this, ceLayoutRight, aSeen, fnBelowAnother)));
    return ClampCoord(lBottom + 1);
}

int32_t CLayoutLink::GetLayoutPosMostTop(const CLayoutSupport &rLayout, ELayoutDir eDir) const {
    // With a view above ending at 200 this starts at 201, and a row neighbour whose view above
    // ends at 250 raises it to 251. The -1 of a view with nothing above loses to any of these.
    int64_t lTop = PosBelowAbove(*this);
    if (eDir == ceLayoutLeft || eDir == ceLayoutRight) {
        VSeen aSeen{m_pParent};
        for (const CReportDataItemView *pView :
             RowOf(rLayout, *this, eDir, aSeen, [](const CReportDataItemView &) { return false; }))
            lTop = std::max(lTop, PosBelowAbove(rLayout.GetLink(pView)));
    }
    return ClampCoord(lTop);
}

CReportDataItemView *CLayoutLink::GetPrintLayoutLongestItem(const CLayoutSupport &rLayout,
                                                            ELayoutDir eDir) const {
    if (!m_pParent)
        return nullptr;
    CReportDataItemView *pBest = m_pParent;
    const SPageInfo *pBestPage = LastPageInfo(rLayout, pBest);
    if (!pBestPage)
        return nullptr;
    VSeen aSeen{m_pParent};
    for (ELayoutDir eSide : {ceLayoutLeft, ceLayoutRight}) {
        // Skips the side opposite to eDir; a direction that is neither left nor right walks both
        // sides.
        if (eDir == (eSide == ceLayoutLeft ? ceLayoutRight : ceLayoutLeft))
            continue;
        CReportDataItemView *pSide =
            LongestOfRow(rLayout, RowOf(rLayout, *this, eSide, aSeen, IsItemBelowAnother));
        // A non-null pSide has a page entry, so LastPageInfo can be dereferenced. The strict
        // comparison keeps the current best on equal ends.
        if (pSide && EndsLater(*LastPageInfo(rLayout, pSide), *pBestPage)) {
            pBest = pSide;
            pBestPage = LastPageInfo(rLayout, pSide);
        }
    }
    return pBest;
}

CLayoutLink &CLayoutSupport::GetLink(CReportDataItemView *pView) {
    // An existing link is left as it is; a new one gets the view as its parent, which the row
    // walks count as already met.
    return m_links.try_emplace(pView, pView).first->second;
}

const CLayoutLink &CLayoutSupport::GetLink(const CReportDataItemView *pView) const {
    static const CLayoutLink s_cDefault;
    const auto it = m_links.find(pView);
    return it == m_links.end() ? s_cDefault : it->second;
}

void CLayoutSupport::SetLayoutAbsolute(CReportDataItemView *pView) {
    if (!pView)
        return;
    CLayoutLink &rLink = GetLink(pView);
    // Clears only this view's own slots; neighbours that point at it keep their pointers.
    rLink.m_apItemPtr.fill(nullptr);
    rLink.m_bIsValid = true;
    rLink.m_eHorzLayoutType = CLayoutLink::ceLayoutAbsolute;
    rLink.m_eVertLayoutType = CLayoutLink::ceLayoutAbsolute;
}

void CLayoutSupport::SetLayoutRight(CReportDataItemView *pView, CReportDataItemView *pRight) {
    if (!pView || !pRight)
        return;
    CLayoutLink &rLink = GetLink(pView);
    rLink.m_apItemPtr[CLayoutLink::ceLayoutLeft] = pRight;
    rLink.m_bIsValid = true;
    rLink.m_eHorzLayoutType = CLayoutLink::ceLayoutRight;
    // Each view has one slot per side. When two views are laid right of the same one, the later
    // call takes this slot, while the earlier view still points back to it.
    GetLink(pRight).m_apItemPtr[CLayoutLink::ceLayoutRight] = pView;
}

void CLayoutSupport::SetLayoutBottom(CReportDataItemView *pView, CReportDataItemView *pBottom) {
    if (!pView || !pBottom)
        return;
    CLayoutLink &rLink = GetLink(pView);
    rLink.m_apItemPtr[CLayoutLink::ceLayoutTop] = pBottom;
    rLink.m_bIsValid = true;
    rLink.m_eVertLayoutType = CLayoutLink::ceLayoutBottom;
    GetLink(pBottom).m_apItemPtr[CLayoutLink::ceLayoutBottom] = pView;
}

std::shared_ptr<CReportDataItemView>
CLayoutSupport::GetReportViewItem(const CReportDataItemBase *pData, const VPCReportDataItemView &vItemViews) {
    for (const auto &pView : vItemViews)
        if (pView && pView->GetLinkToBase() == pData)
            return pView;
    return nullptr;
}

void CLayoutSupport::ForgetViewsNotIn(const VPCReportDataItemView &vItemViews) {
    std::set<const CReportDataItemView *> aLive;
    for (const auto &pView : vItemViews)
        aLive.insert(pView.get());
    // The keys and neighbours are only compared as addresses, not dereferenced, so the views
    // behind them may already be destroyed.
    for (auto it = m_links.begin(); it != m_links.end();) {
        if (!aLive.count(it->first)) {
            it = m_links.erase(it);
            continue;
        }
        CLayoutLink &rLink = it->second;
        for (CReportDataItemView *&rpNeighbour : rLink.m_apItemPtr)
            if (rpNeighbour && !aLive.count(rpNeighbour))
                rpNeighbour = nullptr;
        // The layout type must not outlive its neighbour, or IsLayoutRight would hold for a view
        // with nothing on its left.
        if (!rLink.GetLayoutItemLeft())
            rLink.m_eHorzLayoutType = CLayoutLink::ceLayoutAbsolute;
        if (!rLink.GetLayoutItemTop())
            rLink.m_eVertLayoutType = CLayoutLink::ceLayoutAbsolute;
        ++it;
    }
}

void CLayoutSupport::UpdateLayoutLinks(const VPCReportDataItemView &vItemViews) {
    // Has to come first: the links hold raw pointers, and the row walks would otherwise follow
    // those of destroyed views.
    ForgetViewsNotIn(vItemViews);
    CReportDataItemView *pPrevious = nullptr;
    for (const auto &pShared : vItemViews) {
        CReportDataItemView *pView = pShared.get();
        const CReportDataItemBase *pData = pView ? pView->GetLinkToBase() : nullptr;
        if (!pData)
            continue;
        // The stacking goes by vector order, not by rows. With A and B absolute, C right of B and
        // D absolute, B goes below A, and D below C, the view just before it.
        if (pData->IsLayoutAbsolute()) {
            if (pPrevious)
                SetLayoutBottom(pView, pPrevious);
            else
                SetLayoutAbsolute(pView);
        } else {
            CReportDataItemView *pLeft =
                pData->IsLayoutRight() ? ViewOf(pData->GetLeftItem(), vItemViews) : nullptr;
            CReportDataItemView *pAbove =
                pData->IsLayoutBottom() ? ViewOf(pData->GetTopItem(), vItemViews) : nullptr;
            // Either pointer may be null, in which case the call changes nothing and the other
            // relation still applies.
            SetLayoutRight(pView, pLeft);
            SetLayoutBottom(pView, pAbove);
            // A relation to an item without a view is left out; with none left the view stands on
            // its own (views laid next to it keep their relations to it).
            if ((pData->IsLayoutRight() || pData->IsLayoutBottom()) && !pLeft && !pAbove) {
                // SetLayoutAbsolute would also clear the right and bottom slots, through which an
                // earlier view in the loop may already be tied to this one.
                CLayoutLink &rLink = GetLink(pView);
                rLink.m_apItemPtr[CLayoutLink::ceLayoutLeft] = nullptr;
                rLink.m_apItemPtr[CLayoutLink::ceLayoutTop] = nullptr;
                rLink.m_bIsValid = true;
                rLink.m_eHorzLayoutType = CLayoutLink::ceLayoutAbsolute;
                rLink.m_eVertLayoutType = CLayoutLink::ceLayoutAbsolute;
            }
        }
        pPrevious = pView;
    }
}

void CLayoutSupport::SetPageInfo(const CReportDataItemBase *pItem, const CPageInfoVec &rPageInfo) {
    m_pageInfo[pItem] = rPageInfo;
}

const CPageInfoVec &CLayoutSupport::GetPageInfo(const CReportDataItemBase *pItem) const {
    static const CPageInfoVec s_cEmpty;
    const auto it = m_pageInfo.find(pItem);
    return it == m_pageInfo.end() ? s_cEmpty : it->second;
}

void CLayoutSupport::SetPrintPageRect(CReportDisplay &rDisp, const SRect &csPageRect,
                                      CReportDataItemView *pHeaderView) {
    m_sPageRect = csPageRect;
    m_sWorkRect = csPageRect;
    // Only the top moves: a page from 0 to 1000 with a header ending at 150 leaves a work area
    // from 150 to 1000.
    if (pHeaderView)
        m_sWorkRect.top = pHeaderView->GetPrintRect(rDisp).bottom;
}

void CLayoutSupport::LayoutReportItems(const VPCReportDataItemView &rvItemViews, SSize sPageWndSize,
                                       bool fAllowStrech) {
    CLayoutAlgoScreen cAlgo(*this, rvItemViews, sPageWndSize, fAllowStrech);
    cAlgo.LayoutItems();
}

uint32_t CLayoutSupport::LayoutPrintItems(const VPCReportDataItemView &vItemViews,
                                          std::shared_ptr<CReportDisplay> pDisplay) {
    // The pass is given a display object in any case, so a caller that only wants the page count
    // may pass null.
    if (!pDisplay)
        pDisplay = std::make_shared<CReportDisplayNull>();
    // The lists are keyed by item address, so an entry left behind could be taken for that of a
    // new item at the same address. References handed out earlier by GetPageInfo end here.
    m_pageInfo.clear();
    CLayoutAlgoPrint cAlgo(*this, vItemViews, std::move(pDisplay));
    m_uPrintPageCount = cAlgo.LayoutItems();
    return m_uPrintPageCount;
}
