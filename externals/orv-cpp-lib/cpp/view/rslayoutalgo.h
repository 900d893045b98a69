#pragma once
// One layout pass over a page's item views (CLayoutSupport runs them). Construction rebuilds the
// layout links; LayoutItems places every view once, each after the views it is laid below or
// right of, and returns the number of printed pages. A header view is sized first and pushes the
// absolutely placed items below it. The screen pass fits a window; the print pass paginates.

#include "report/rsgeometry.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"

#include <cstdint>
#include <memory>
#include <set>

class CLayoutSupport;

class CLayoutAlgo {
public:
    CLayoutAlgo(CLayoutSupport &rLayout, const VPCReportDataItemView &rvItemViews);
    CLayoutAlgo(const CLayoutAlgo &) = delete;
    CLayoutAlgo &operator=(const CLayoutAlgo &) = delete;
    virtual ~CLayoutAlgo() = default;

    uint32_t LayoutItems();

protected:
    // A page of one view: true when the pass handled it alone.
    virtual bool DoHandleSingleItem(CReportDataItemView *) { return false; }
    virtual void DoStretchToWindow(CReportDataItemView *) {}
    // A page of a header and one graph.
    virtual void DoSingleBody(CReportDataItemView *) {}
    // The last printed page the view reaches.
    virtual uint32_t DoComputeLastPage(CReportDataItemView *) { return 0; }

    CLayoutSupport &m_rLayout;
    const VPCReportDataItemView &m_rvItemViews;

private:
    // The last page index the view reaches; a view laid out already or under way gives 0, so a
    // loop of relations ends.
    uint32_t LayoutItem(CReportDataItemView *pItem);
    void StretchToWindow(CReportDataItemView *pItem);

    std::set<CReportDataItemView *> m_Completed;
    std::set<CReportDataItemView *> m_Pending;
    // Added to the top of absolutely placed items.
    uint32_t m_ulHeaderBottom = 0;
};

class CLayoutAlgoScreen : public CLayoutAlgo {
public:
    // Every view sized and put in local mode.
    CLayoutAlgoScreen(CLayoutSupport &rLayout, const VPCReportDataItemView &rvItemViews, SSize sPageWndSize,
                      bool fAllowStrech);

protected:
    // At (0, 0): the window's size for an expandable item, else its own.
    bool DoHandleSingleItem(CReportDataItemView *pItem) override;
    // With stretching allowed: the rest of the window's width and its height, at least 700 by 300.
    void DoStretchToWindow(CReportDataItemView *pItem) override;

private:
    bool m_fAllowStrech;
    SSize m_PageWndSize;
};

class CLayoutAlgoPrint : public CLayoutAlgo {
public:
    // The print surface pushed on every view, which is then sized and put in local mode.
    CLayoutAlgoPrint(CLayoutSupport &rLayout, const VPCReportDataItemView &rvItemViews,
                     std::shared_ptr<CReportDisplay> pDisplay);

protected:
    uint32_t DoComputeLastPage(CReportDataItemView *pItem) override;
    // The graph stays on one page, shrunk to fit.
    void DoSingleBody(CReportDataItemView *pItem) override;

private:
    std::shared_ptr<CReportDisplay> m_pDisplay;
};
