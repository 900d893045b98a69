#pragma once
// CReportDataItemView: the base of the view of one report item (header, table, text, graph,
// image). It is linked to its item through the update link, keeps a stack of drawing surfaces
// (the top one is current; the shared null surface when the stack is empty), converts the item's
// frame (report units) to screen and print rectangles (display units) and back, and splits the
// item over printed pages for the page layout.
//
// In local mode (during a layout pass) the view keeps its own screen rectangle instead of deriving
// it from the item's frame: positions and sizes set then change only that rectangle and tell the
// item's views. Without a pushed surface the local rectangle holds the frame unconverted.
//
// A view does not own its item; it shares ownership of each surface while the surface is on its
// stack. TReportDataItemView gives the concrete views their item already cast.

#include "report/rsdataitembase.h"
#include "report/rsgeometry.h"
#include "report/rsupdatelink.h"
#include "view/rsdisplay.h"
#include "view/rspageinfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLayoutSupport;
class CReportDataItemView;

// The item views of one page.
using VPCReportDataItemView = std::vector<std::shared_ptr<CReportDataItemView>>;

class CReportDataItemView : public TUpdateViewBase<CReportDataItemBase> {
public:
    // Pushes a surface on a view for its life and pops it at the end; one moved from pops nothing.
    class [[nodiscard]] CDisplayContext {
    public:
        CDisplayContext(CReportDataItemView &rView, std::shared_ptr<CReportDisplay> pDisplay);
        CDisplayContext(CDisplayContext &&rOther) noexcept;
        CDisplayContext(const CDisplayContext &) = delete;
        CDisplayContext &operator=(const CDisplayContext &) = delete;
        CDisplayContext &operator=(CDisplayContext &&) = delete;
        ~CDisplayContext();

    private:
        CReportDataItemView *m_pView;
    };

    CReportDataItemView() = default;
    // Releases the surfaces left on the stack, then leaves the item.
    ~CReportDataItemView() override = default;

    // Paints the part of the item that falls on printed page uPageIndex, by the item's page list.
    virtual void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) = 0;
    // Paints the item on the screen.
    virtual void DrawItem(const SRect &cLocation) = 0;
    // Resizes the item to its content before layout; the base leaves it as it is.
    virtual void AutoSize() {}
    // The item's parts on the printed pages, stored in rLayout too. The base puts the whole item
    // on one page: at uPageOffset on page ruiStartPageIndex when it ends above the printable
    // bottom, else at the printable top of the next page (ruiStartPageIndex is advanced). All
    // comparisons are unsigned; the part's bottom is at most the printable bottom.
    virtual CPageInfoVec CalculatePrintInfo(uint32_t uPageOffset, uint32_t &ruiStartPageIndex,
                                            const SRect &csItemRect, const SRect &csPrintRect,
                                            CLayoutSupport &rLayout);

    // Display stack.
    void PushDisplay(std::shared_ptr<CReportDisplay> pDisplay);
    // Nothing on an empty stack.
    void PopDisplay();
    // Takes pDisplay out of the stack wherever it stands; the other surfaces keep their order.
    void RemoveDisplay(const CReportDisplay *pDisplay);
    bool HasDisplay() const { return !m_displayStack.empty(); }
    // The top surface, or the null surface (one for all views) when the stack is empty.
    CReportDisplay &GetDisplay() const;
    // pDisplay pushed while the context lives; take a lock on the surface inside it to measure or
    // paint.
    CDisplayContext DisplayLock(std::shared_ptr<CReportDisplay> pDisplay) {
        return CDisplayContext(*this, std::move(pDisplay));
    }

    // Rectangles; each is (0, 0, 0, 0) without an item. Conversions use the current surface (the
    // null one at 96 pixels per inch when none is pushed) under a lock.
    // Report units: in local mode the local rectangle converted back (unconverted without a
    // surface), else the item's frame.
    SRect GetFrameRect() const;
    // Display units: in local mode the local rectangle, else the frame converted.
    SRect GetScreenRect() const;
    // The frame converted with rDisp.
    SRect GetPrintRect(CReportDisplay &rDisp) const;

    // Setters: in local mode they change the local rectangle, and with fUpdate tell the item's
    // views (ceFramePosSize, ceFramePos, ceFrameSize) when it changed; otherwise they set the
    // item's frame, which tells the views itself.
    // In local mode without a surface the rectangle is stored unconverted.
    void SetFrameRect(const SRect &csRect, bool fUpdate);
    void SetFramePos(int32_t lPosX, int32_t lPosY, bool fUpdate);
    void SetFrameSize(int32_t lSizeX, int32_t lSizeY, bool fUpdate);
    void SetScreenRect(const SRect &csRect, bool fUpdate);
    // Keeps the width and the height.
    void SetScreenPos(int32_t lPosX, int32_t lPosY, bool fUpdate);
    // Keeps the top left corner; right = left + lSizeX - 1, bottom = top + lSizeY - 1.
    void SetScreenSize(int32_t lSizeX, int32_t lSizeY, bool fUpdate);
    // The frame from a rectangle in rDisp's units, the views told.
    void SetPrintRect(CReportDisplay &rDisp, const SRect &sFrameRect);

    // Local mode: SetLocalPos starts it from the item's frame (converted to the current surface
    // when one is pushed); UnsetLocalPos ends it.
    void SetLocalPos();
    void UnsetLocalPos();
    bool IsLocalPos() const { return m_fLocalRect; }

    // Pagination, with the print surface pushed on the view. The index of the last printed page
    // the item reaches; its page list is stored in rLayout. csPageRect is the printed page,
    // csPrintRect the printable area below the header. The item starts where its top falls on the
    // pages, or below the item above it (the part of that item's row that prints last) when it is
    // laid below one.
    uint32_t ComputeLastPageIndex(CReportDisplay &rDisp, const SRect &csPageRect, const SRect &csPrintRect,
                                  CLayoutSupport &rLayout);
    // For an item that must stay on one page: it is shrunk to end one unit above the printable
    // bottom instead of flowing on. Returns the page it is on.
    uint32_t ComputeLastPageIndexNoBump(CReportDisplay &rDisp, const SRect &csPageRect,
                                        const SRect &csPrintRect, CLayoutSupport &rLayout);

protected:
    // For the views' AutoSize: the item's height from a display length, its width kept (the local
    // rectangle follows in local mode).
    void SetDisplayLength(int iDisplaySizeY);

private:
    struct SPrintStart {
        uint32_t uPageIndex;
        uint32_t uPageOffset;
    };
    // Where the item's top falls on the printed pages (single-precision arithmetic).
    SPrintStart PrintStartFromTop(const SRect &csItemRect, const SRect &csPageRect, const SRect &csPrintRect,
                                  bool fNoBump) const;
    // The last page entry of the part of the row above that prints last, when this view is laid
    // below another one.
    const SPageInfo *PrintEndAbove(const CLayoutSupport &rLayout) const;
    // Tells the item's views.
    void Notify(CReportDataItemBase::EViewUpdateFlag eFlag);

    // The top is the back.
    std::vector<std::shared_ptr<CReportDisplay>> m_displayStack;
    bool m_fLocalRect = false;
    SRect m_sLocalScreenRect;
};

// The base of the view of one item class T: its item, or null when it has none or one of another
// class.
template <typename T> class TReportDataItemView : public CReportDataItemView {
public:
    T *GetLinkToBase() const { return dynamic_cast<T *>(CReportDataItemView::GetLinkToBase()); }
};
