#pragma once
// The page layout of a report page's item views. Each data item says where it goes: at its own
// frame, to the right of another item, or below another item, with a spacing. CLayoutSupport keeps
// those relations between the views (CLayoutLink), the printed-page entries of every item, the
// printed page and its printable work area below the header, and the number of printed pages; a
// screen pass places the views in a window, a print pass also splits them over printed pages.
// Both passes leave every view in local mode (and the print surface pushed) for the painting
// that follows.

#include "report/rsdataitembase.h"
#include "report/rsgeometry.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"
#include "view/rspageinfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CLayoutSupport;

// The relations of one view. Walks along a row of side-by-side views visit each view at most once:
// a view met again ends the walk as if there were no neighbour.
class CLayoutLink {
public:
    // Not the report model's EItemLayout values.
    enum ELayoutDir {
        ceLayoutLeft = 0,
        ceLayoutRight = 1,
        ceLayoutTop = 2,
        ceLayoutBottom = 3,
        ceLayoutAbsolute = 4
    };

    // No neighbours, not valid, absolute both ways.
    explicit CLayoutLink(CReportDataItemView *pParent = nullptr) : m_pParent(pParent) {}

    CReportDataItemView *GetParent() const { return m_pParent; }
    bool IsValid() const { return m_bIsValid; }
    bool IsLayoutAbsolute() const {
        return m_eHorzLayoutType == ceLayoutAbsolute && m_eVertLayoutType == ceLayoutAbsolute;
    }
    bool IsLayoutRight() const { return m_eHorzLayoutType == ceLayoutRight; }
    bool IsLayoutBottom() const { return m_eVertLayoutType == ceLayoutBottom; }
    // The view this one stands right of; the view standing right of this one; the view this one
    // stands below; the view standing below this one.
    CReportDataItemView *GetLayoutItemLeft() const { return m_apItemPtr[ceLayoutLeft]; }
    CReportDataItemView *GetLayoutItemRight() const { return m_apItemPtr[ceLayoutRight]; }
    CReportDataItemView *GetLayoutItemTop() const { return m_apItemPtr[ceLayoutTop]; }
    CReportDataItemView *GetLayoutItemBottom() const { return m_apItemPtr[ceLayoutBottom]; }

    // One below the lowest frame bottom (report units) of the row reached from this view, leftwards
    // unless eDir is ceLayoutRight and rightwards unless it is ceLayoutLeft, each step of the row
    // adding 1; the walk stops before a view laid below another.
    int32_t GetLayoutPosMostBottom(const CLayoutSupport &rLayout, ELayoutDir eDir) const;
    // One below the bottom of the view above (-1 without one), the largest along the row in the
    // direction eDir (ceLayoutLeft or ceLayoutRight; any other direction looks at this view only).
    int32_t GetLayoutPosMostTop(const CLayoutSupport &rLayout, ELayoutDir eDir) const;
    // The view of this row whose printed part ends last (latest page, then lowest bottom; ties keep
    // this view, then the left side); null when this view has no page entry. The walk stops before
    // a view whose item is laid below another and skips a side whose nearest view has no entries.
    CReportDataItemView *GetPrintLayoutLongestItem(const CLayoutSupport &rLayout, ELayoutDir eDir) const;

private:
    friend class CLayoutSupport;

    std::array<CReportDataItemView *, 4> m_apItemPtr{};
    CReportDataItemView *m_pParent;
    bool m_bIsValid = false;
    ELayoutDir m_eHorzLayoutType = ceLayoutAbsolute;
    ELayoutDir m_eVertLayoutType = ceLayoutAbsolute;
};

class CLayoutSupport {
public:
    CLayoutSupport() = default;

    // The view's link, made when missing.
    CLayoutLink &GetLink(CReportDataItemView *pView);
    // A view without a link gets one shared default link (no neighbours, absolute, not valid).
    const CLayoutLink &GetLink(const CReportDataItemView *pView) const;
    // No neighbours; valid and absolute both ways.
    void SetLayoutAbsolute(CReportDataItemView *pView);
    // pView stands right of pRight (and below pBottom); nothing when either is null.
    void SetLayoutRight(CReportDataItemView *pView, CReportDataItemView *pRight);
    void SetLayoutBottom(CReportDataItemView *pView, CReportDataItemView *pBottom);
    // The first view of the vector linked to pData, or none.
    static std::shared_ptr<CReportDataItemView> GetReportViewItem(const CReportDataItemBase *pData,
                                                                  const VPCReportDataItemView &vItemViews);
    // The relations of the views from their items, in vector order: an item without any relative
    // item stands below the previous view that has an item (the first one absolute); an item laid
    // right of or below another stands right of or below that item's view. A relation to an item
    // without a view in the vector is left out; with none left the view is absolute. Links set
    // before stay where nothing is set again, except that links of views no longer in the vector
    // and relations to them are dropped.
    void UpdateLayoutLinks(const VPCReportDataItemView &vItemViews);

    // Stores a copy, replacing an earlier one.
    void SetPageInfo(const CReportDataItemBase *pItem, const CPageInfoVec &rPageInfo);
    // The stored list, or an empty one.
    const CPageInfoVec &GetPageInfo(const CReportDataItemBase *pItem) const;

    // The printed page and the work area (display units of rDisp): the page, its top moved to the
    // bottom of the header view's print rectangle when there is a header view.
    void SetPrintPageRect(CReportDisplay &rDisp, const SRect &csPageRect, CReportDataItemView *pHeaderView);
    const SRect &GetPageRect() const { return m_sPageRect; }
    const SRect &GetWorkRect() const { return m_sWorkRect; }
    // The pages of the last print pass; 0 before any.
    uint32_t GetPrintPageCount() const { return m_uPrintPageCount; }

    // A screen pass into a window of sPageWndSize: a page of one view puts it at (0, 0), as large
    // as the window when its item is expandable; otherwise, with fAllowStrech, expandable items not
    // laid right of another get the rest of the window's width and its height as their frame size,
    // never below 700 by 300.
    void LayoutReportItems(const VPCReportDataItemView &rvItemViews, SSize sPageWndSize, bool fAllowStrech);
    // A print pass on pDisplay (pushed on every view and left there); the page lists of earlier
    // passes are dropped first. Returns and keeps the number of printed pages (at least 1).
    uint32_t LayoutPrintItems(const VPCReportDataItemView &vItemViews,
                              std::shared_ptr<CReportDisplay> pDisplay);

private:
    // Drops the links of views not in vItemViews and every relation to them.
    void ForgetViewsNotIn(const VPCReportDataItemView &vItemViews);

    std::map<CReportDataItemView *, CLayoutLink, std::less<>> m_links;
    std::map<const CReportDataItemBase *, CPageInfoVec> m_pageInfo;
    SRect m_sPageRect;
    SRect m_sWorkRect;
    uint32_t m_uPrintPageCount = 0;
};
