#pragma once
// CReportHeaderView: the view of a page header item. It keeps one view per part of the header
// (tables, texts, the image), which draw on the header view's current display, and stacks them
// from the top of the header down: each part sized to its content, 7 report units from the bottom
// of the one above (a simple header adds room below its last part); a table that shows nothing
// takes no room. The header item's height
// becomes the stack's; the header prints whole on every page it has an entry for.
//
// Part frames keep the page's left edges; their tops count from the header's top.

#include "report/rsheaderdata.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"
#include "view/rspartviews.h"

class CReportHeaderView : public TReportDataItemView<CReportHeaderData> {
public:
    CReportHeaderView() : m_vpItemViews(*this) {}

    // The part views follow the header's list of parts.
    void OnBaseChanged(unsigned int uiUpdateFlag) override;
    // Links and builds the part views.
    void LinkToBase(CReportDataItemBase *pData) override;
    void AutoSize() override;
    // The parts stacked again, then drawn on the page at the header's place.
    void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) override;
    // The parts drawn with the header's top left at the location's.
    void DrawItem(const SRect &cLocation) override;

    // Sizes and stacks the parts on rDisp; returns the header's height in rDisp's units (0
    // without a header item).
    int PositionViews(CReportDisplay &rDisp);

    // One place per part; empty for a part of another class.
    const VPCReportDataItemView &GetItemViews() const { return m_vpItemViews.Views(); }

private:
    CReportPartViews m_vpItemViews;
};
