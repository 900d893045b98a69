/*
 * Keeps the rectangle of one report item in two forms, the frame rectangle owned by the linked
 * data item and an optional local screen rectangle owned by the view, and works out where the item
 * falls on printed pages. While the local rectangle is set, the setters change the view's copy;
 * otherwise they pass the change on to the data item. Conversions go through the display on top of
 * a stack, under that display's lock. Pagination takes a start from the item's own top or from the
 * end of the item above it in the layout, then records the result in the layout support. Items
 * therefore have to be paginated from top to bottom.
 */
#include "view/rsdataitemview.h"

#include "view/rsconvert.h"
#include "view/rsdisplaynull.h"
#include "view/rslayoutsupport.h"

#include <algorithm>

namespace {

using NRSConvert::ClampCoord;

// A value kept as unsigned in the pagination, back in a rectangle: as the 32-bit pattern it is,
// clamped like every coordinate.
int32_t CoordOf(uint32_t u) { return ClampCoord(static_cast<int32_t>(u)); }

// The height of a rectangle as the pagination compares it: unsigned.
uint32_t UnsignedHeight(const SRect &csRect) {
    // Both edges belong to the rectangle, hence the + 1: 100 to 149 is 50 high. The subtraction is
    // done in 64 bits so that extreme edges cannot overflow before the cast.
    return static_cast<uint32_t>(int64_t(csRect.bottom) - csRect.top + 1);
}

// The part of an item of rectangle csItemRect that starts at uPageOffset on page uPageIndex: its
// bottom at most the printable bottom (an unsigned comparison).
SPageInfo PageInfoAt(uint32_t uPageIndex, uint32_t uPageOffset, const SRect &csItemRect,
                     const SRect &csPrintRect) {
    // This is an inclusive bottom, so there is no + 1: an item from 100 to 149 placed at offset 40
    // ends at 89, or at 80 if the printable bottom is 80.
    const uint32_t uBottom = uPageOffset + static_cast<uint32_t>(int64_t(csItemRect.bottom) - csItemRect.top);
    SPageInfo sInfo;
    sInfo.uPageIndex = uPageIndex;
    sInfo.bIsFirstPage = true;
    sInfo.sRect = csItemRect;
    sInfo.sRect.top = CoordOf(uPageOffset);
    sInfo.sRect.bottom = CoordOf(std::min(uBottom, static_cast<uint32_t>(csPrintRect.bottom)));
    return sInfo;
}

} // namespace

CReportDataItemView::CDisplayContext::CDisplayContext(CReportDataItemView &rView,
                                                      std::shared_ptr<CReportDisplay> pDisplay)
    : m_pView(&rView) {
    m_pView->PushDisplay(std::move(pDisplay));
}

// The source gives up its view, so that one push is matched by one pop however often the context
// is moved.
CReportDataItemView::CDisplayContext::CDisplayContext(CDisplayContext &&rOther) noexcept
    : m_pView(rOther.m_pView) {
    rOther.m_pView = nullptr;
}

// The pop takes whatever entry is last, not the display this context pushed, so nested contexts
// have to end in the reverse order of their creation.
CReportDataItemView::CDisplayContext::~CDisplayContext() {
    if (m_pView)
        m_pView->PopDisplay();
}

void CReportDataItemView::PushDisplay(std::shared_ptr<CReportDisplay> pDisplay) {
    m_displayStack.push_back(std::move(pDisplay));
}

void CReportDataItemView::PopDisplay() {
    if (!m_displayStack.empty())
        m_displayStack.pop_back();
}

// Takes out every entry of this display, wherever it stands in the stack; the order of the others
// is kept.
void CReportDataItemView::RemoveDisplay(const CReportDisplay *pDisplay) {
    m_displayStack.erase(
        std::remove_if(m_displayStack.begin(), m_displayStack.end(),
                       [pDisplay](const std::shared_ptr<CReportDisplay> &p) { return p.get() == pDisplay; }),
        m_displayStack.end());
}

CReportDisplay &CReportDataItemView::GetDisplay() const {
    // One null display shared by all views stands in for an empty stack or a null top entry, so
    // callers can use the reference without a check.
    static CReportDisplayNull s_null;
    if (m_displayStack.empty() || !m_displayStack.back())
        return s_null;
    return *m_displayStack.back();
}

SRect CReportDataItemView::GetFrameRect() const {
    const CReportDataItemBase *pData = GetLinkToBase();
    if (!pData)
        return SRect();
    if (!m_fLocalRect)
        return pData->GetFrameRect();
    // Without a display the local rectangle was stored unconverted, in frame coordinates, and goes
    // back the same way.
    if (!HasDisplay())
        return m_sLocalScreenRect;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    return rDisp.FromDisplay(m_sLocalScreenRect);
}

SRect CReportDataItemView::GetScreenRect() const {
    if (!GetLinkToBase())
        return SRect();
    if (m_fLocalRect)
        return m_sLocalScreenRect;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    return rDisp.ToDisplay(GetFrameRect());
}

// Converts with the display passed in, not the one on the stack. A local rectangle is first
// brought back to frame coordinates by GetFrameRect(), through the stack's display.
SRect CReportDataItemView::GetPrintRect(CReportDisplay &rDisp) const {
    if (!GetLinkToBase())
        return SRect();
    auto lock = rDisp.LockContext();
    return rDisp.ToDisplay(GetFrameRect());
}

void CReportDataItemView::SetFrameRect(const SRect &csRect, bool fUpdate) {
    if (m_fLocalRect) {
        // With nothing to convert by, the rectangle is kept as it is, and no notification is sent
        // even if fUpdate is set.
        if (!HasDisplay()) {
            m_sLocalScreenRect = csRect;
            return;
        }
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        // SetFrameRect() and SetScreenRect() call each other, but on opposite values of
        // m_fLocalRect, so the exchange ends after one step. The position and size setters are
        // paired in the same way.
        SetScreenRect(rDisp.ToDisplay(csRect), fUpdate);
    } else if (CReportDataItemBase *pData = GetLinkToBase()) {
        pData->SetFrameRect(csRect, fUpdate);
    }
}

void CReportDataItemView::SetFramePos(int32_t lPosX, int32_t lPosY, bool fUpdate) {
    if (m_fLocalRect) {
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        SetScreenPos(rDisp.ToDisplayX(lPosX), rDisp.ToDisplayY(lPosY), fUpdate);
    } else if (CReportDataItemBase *pData = GetLinkToBase()) {
        pData->SetFramePos(lPosX, lPosY, fUpdate);
    }
}

void CReportDataItemView::SetFrameSize(int32_t lSizeX, int32_t lSizeY, bool fUpdate) {
    if (m_fLocalRect) {
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        SetScreenSize(rDisp.ToDisplayX(lSizeX), rDisp.ToDisplayY(lSizeY), fUpdate);
    } else if (CReportDataItemBase *pData = GetLinkToBase()) {
        pData->SetFrameSize(lSizeX, lSizeY, fUpdate);
    }
}

void CReportDataItemView::SetScreenRect(const SRect &csRect, bool fUpdate) {
    if (m_fLocalRect) {
        // An unchanged rectangle returns early, which spares the views an update.
        if (csRect == m_sLocalScreenRect)
            return;
        m_sLocalScreenRect = csRect;
        if (fUpdate)
            Notify(CReportDataItemBase::ceFramePosSize);
    } else if (GetLinkToBase()) {
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        SetFrameRect(rDisp.FromDisplay(csRect), fUpdate);
    }
}

void CReportDataItemView::SetScreenPos(int32_t lPosX, int32_t lPosY, bool fUpdate) {
    if (m_fLocalRect) {
        SRect &rRect = m_sLocalScreenRect;
        if (lPosX == rRect.left && lPosY == rRect.top)
            return;
        // The far edges are computed first because they need the old left and top. Moving 10..59
        // to 100 gives 100 + 59 - 10 = 149, so the width stays 50.
        rRect.right = ClampCoord(int64_t(lPosX) + rRect.right - rRect.left);
        rRect.bottom = ClampCoord(int64_t(lPosY) + rRect.bottom - rRect.top);
        rRect.left = lPosX;
        rRect.top = lPosY;
        if (fUpdate)
            Notify(CReportDataItemBase::ceFramePos);
    } else {
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        SetFramePos(rDisp.FromDisplayX(lPosX), rDisp.FromDisplayY(lPosY), fUpdate);
    }
}

void CReportDataItemView::SetScreenSize(int32_t lSizeX, int32_t lSizeY, bool fUpdate) {
    if (m_fLocalRect) {
        SRect &rRect = m_sLocalScreenRect;
        if (lSizeX == int64_t(rRect.right) - rRect.left + 1 &&
            lSizeY == int64_t(rRect.bottom) - rRect.top + 1)
            return;
        // The size counts both edges: a left of 10 and a size of 50 give a right of 59.
        rRect.right = ClampCoord(int64_t(rRect.left) + lSizeX - 1);
        rRect.bottom = ClampCoord(int64_t(rRect.top) + lSizeY - 1);
        if (fUpdate)
            Notify(CReportDataItemBase::ceFrameSize);
    } else {
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        SetFrameSize(rDisp.FromDisplayX(lSizeX), rDisp.FromDisplayY(lSizeY), fUpdate);
    }
}

void CReportDataItemView::SetPrintRect(CReportDisplay &rDisp, const SRect &sFrameRect) {
    if (!GetLinkToBase())
        return;
    auto lock = rDisp.LockContext();
    SetFrameRect(rDisp.FromDisplay(sFrameRect), true);
}

void CReportDataItemView::SetDisplayLength(int iDisplaySizeY) {
    CReportDataItemBase *pData = GetLinkToBase();
    if (!pData)
        return;
    // The width is worked out before the resize below, since csFrame may refer to the data item's
    // own rectangle.
    const SRect &csFrame = pData->GetFrameRect();
    const int32_t lWidth = ClampCoord(int64_t(csFrame.right) - csFrame.left + 1);
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    const int32_t lHeight = rDisp.FromDisplayY(iDisplaySizeY);
    pData->SetFrameSize(lWidth, lHeight, true);
    // The data item's resize does not reach the view's local copy, so that is resized separately.
    // SetFrameSize() calls LockContext() on the same display again while the lock above is still
    // held.
    if (m_fLocalRect)
        SetFrameSize(lWidth, lHeight, true);
}

// Starts again from the data item's frame at each call, so earlier local changes are dropped. The
// copy is not converted again when another display is pushed later.
void CReportDataItemView::SetLocalPos() {
    const CReportDataItemBase *pData = GetLinkToBase();
    const SRect csFrame = pData ? pData->GetFrameRect() : SRect();
    if (HasDisplay()) {
        CReportDisplay &rDisp = GetDisplay();
        auto lock = rDisp.LockContext();
        m_sLocalScreenRect = rDisp.ToDisplay(csFrame);
    } else {
        m_sLocalScreenRect = csFrame;
    }
    m_fLocalRect = true;
}

void CReportDataItemView::UnsetLocalPos() {
    m_sLocalScreenRect = SRect();
    m_fLocalRect = false;
}

void CReportDataItemView::Notify(CReportDataItemBase::EViewUpdateFlag eFlag) {
    if (CReportDataItemBase *pData = GetLinkToBase())
        pData->UpdateView(eFlag);
}

CPageInfoVec CReportDataItemView::CalculatePrintInfo(uint32_t uPageOffset, uint32_t &ruiStartPageIndex,
                                                     const SRect &csItemRect, const SRect &csPrintRect,
                                                     CLayoutSupport &rLayout) {
    // The item moves whole to the next page if it would reach the printable bottom. With a
    // printable area of 50 to 1000 and a height of 200, an offset of 800 already moves it, to
    // offset 50. The caller's page index is raised too. An item too long even for a fresh page is
    // cut at the printable bottom.
    if (UnsignedHeight(csItemRect) + uPageOffset >= static_cast<uint32_t>(csPrintRect.bottom)) {
        ++ruiStartPageIndex;
        uPageOffset = static_cast<uint32_t>(csPrintRect.top);
    }
    CPageInfoVec vInfo;
    vInfo.push_back(PageInfoAt(ruiStartPageIndex, uPageOffset, csItemRect, csPrintRect));
    // Recorded under the data item, where PrintEndAbove() finds it for the item below.
    rLayout.SetPageInfo(GetLinkToBase(), vInfo);
    return vInfo;
}

// Turns a position on the continuous report into a page and an offset from that page's top. Take a
// page from 0 to 1023, a printable top of 24 and an item top of 1274. Then flPages is 1250 / 1000
// = 1.25, so the page is 1 and one further printable top is added: uTop is 1298. That is
// 1.267578125 pages of the 2 counted, which leaves 750 units below the start and gives an offset
// of 1024 - 750 = 274, or 250 below the printable top.
CReportDataItemView::SPrintStart CReportDataItemView::PrintStartFromTop(const SRect &csItemRect,
                                                                        const SRect &csPageRect,
                                                                        const SRect &csPrintRect,
                                                                        bool fNoBump) const {
    const int64_t lPageHeight = int64_t(csPageRect.bottom) - csPageRect.top + 1;
    const int64_t lPrintTop = csPrintRect.top;
    // Without printable height, or without a page, the item is taken to start at the top.
    const float flPages = lPageHeight - lPrintTop > 0
                              ? float(int64_t(csItemRect.top) - lPrintTop) / float(lPageHeight - lPrintTop)
                              : 0.0f;
    uint32_t uStart = 0;
    double dPrintTops = 0; // the printable tops of the pages before, k
    float flPagesLeft = 1; // f
    if (fNoBump || flPages > 0) {
        uStart = NRSConvert::TruncUnsigned<uint32_t>(flPages);
        dPrintTops = double(lPrintTop) * uStart;
        flPagesLeft = float(uStart) + 1;
    }
    // A top above the page counts as 0.
    const uint32_t uTop = NRSConvert::TruncUnsigned<uint32_t>(std::max(csItemRect.top, 0) + dPrintTops);
    const float flTopPages = lPageHeight > 0 ? float(uTop) / float(lPageHeight) : 0.0f;
    if (fNoBump || flTopPages > 0)
        flPagesLeft = flPagesLeft - flTopPages;
    const float flRest = float(lPageHeight) * flPagesLeft;
    return {uStart, static_cast<uint32_t>(lPageHeight) - NRSConvert::TruncUnsigned<uint32_t>(flRest)};
}

// Gives the last page part of the longest item in the layout above, or null if this item is not
// linked below another. That item's page info must be recorded already. Callers copy what they
// need before they record their own.
const SPageInfo *CReportDataItemView::PrintEndAbove(const CLayoutSupport &rLayout) const {
    const CLayoutLink &rLink = rLayout.GetLink(this);
    if (!rLink.IsLayoutBottom() || !rLink.GetLayoutItemTop())
        return nullptr;
    const CReportDataItemView *pLongest =
        rLayout.GetLink(rLink.GetLayoutItemTop())
            .GetPrintLayoutLongestItem(rLayout, CLayoutLink::ceLayoutBottom);
    if (!pLongest)
        return nullptr;
    return rLayout.GetPageInfo(pLongest->GetLinkToBase()).GetLastPageInfo();
}

uint32_t CReportDataItemView::ComputeLastPageIndex(CReportDisplay &rDisp, const SRect &csPageRect,
                                                   const SRect &csPrintRect, CLayoutSupport &rLayout) {
    const SRect csItemRect = GetPrintRect(rDisp);
    SPrintStart sStart = PrintStartFromTop(csItemRect, csPageRect, csPrintRect, false);
    // The end of the item above outranks the start computed from the item's own top, because that
    // item may have been moved to another page. If it ends at 700 on page 2 and the spacing is 20,
    // this one starts at 720 on page 2.
    if (const SPageInfo *pAbove = PrintEndAbove(rLayout)) {
        const CReportDataItemBase *pData = GetLinkToBase();
        const int32_t lSpacing = pData ? rDisp.ToDisplayY(pData->GetTopItemSpacing()) : 0;
        sStart.uPageIndex = pAbove->uPageIndex;
        sStart.uPageOffset = static_cast<uint32_t>(int64_t(pAbove->sRect.bottom) + lSpacing);
        // The spacing alone can pass the printable bottom; the item then starts at the top of the
        // next page, without the spacing.
        if (sStart.uPageOffset >= static_cast<uint32_t>(csPrintRect.bottom)) {
            ++sStart.uPageIndex;
            sStart.uPageOffset = static_cast<uint32_t>(csPrintRect.top);
        }
    }
    const CPageInfoVec cvInfo =
        CalculatePrintInfo(sStart.uPageOffset, sStart.uPageIndex, csItemRect, csPrintRect, rLayout);
    // CalculatePrintInfo() may have raised uPageIndex through its reference, so the index is read
    // after that call.
    return sStart.uPageIndex + static_cast<uint32_t>(cvInfo.size()) - 1;
}

// Keeps the item on its starting page and shortens it where ComputeLastPageIndex() would move it
// on. This changes the item's stored rectangle, not just the page info.
uint32_t CReportDataItemView::ComputeLastPageIndexNoBump(CReportDisplay &rDisp, const SRect &csPageRect,
                                                         const SRect &csPrintRect, CLayoutSupport &rLayout) {
    SRect sItemRect = GetPrintRect(rDisp);
    SPrintStart sStart = PrintStartFromTop(sItemRect, csPageRect, csPrintRect, true);
    if (const SPageInfo *pAbove = PrintEndAbove(rLayout)) {
        const CReportDataItemBase *pData = GetLinkToBase();
        const int32_t lSpacing = pData ? rDisp.ToDisplayY(pData->GetTopItemSpacing()) : 0;
        sStart.uPageIndex = pAbove->uPageIndex;
        sStart.uPageOffset = static_cast<uint32_t>(int64_t(pAbove->sRect.bottom) + lSpacing);
    }
    if (UnsignedHeight(sItemRect) + sStart.uPageOffset >= static_cast<uint32_t>(csPrintRect.bottom)) {
        // Leaves a height of the printable bottom minus the offset. With a bottom of 1000, an
        // offset of 850 and an item from 300 to 499, the new bottom is 1000 + 300 - 1 - 850 = 449,
        // so 150 units remain.
        sItemRect.bottom =
            ClampCoord(int64_t(csPrintRect.bottom) + sItemRect.top - 1 - int64_t(sStart.uPageOffset));
        SetPrintRect(rDisp, sItemRect);
        // Read back because the conversion to frame coordinates and back may round; the page info
        // then matches the stored rectangle.
        sItemRect = GetPrintRect(rDisp);
    }
    CPageInfoVec vInfo;
    vInfo.push_back(PageInfoAt(sStart.uPageIndex, sStart.uPageOffset, sItemRect, csPrintRect));
    rLayout.SetPageInfo(GetLinkToBase(), vInfo);
    return sStart.uPageIndex;
}
