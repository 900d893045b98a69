#pragma once
// CReportPageView: the view of one report page. It keeps one item view per item of the page (or
// only the header's, or all but the header's), lays them out for a window or for printed pages,
// and prints one printed page at a time, the page header repeated on each. The page tells it when
// its items change; the item views then follow the page's items.

#include "report/rsdataitembase.h"
#include "report/rsgeometry.h"
#include "report/rspagedata.h"
#include "report/rsupdatelink.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"
#include "view/rsheaderview.h"
#include "view/rslayoutsupport.h"

#include <cstdint>
#include <memory>

using PCReportDataItemView = std::shared_ptr<CReportDataItemView>;

class CReportPageView : public TUpdateViewBase<CReportPageData> {
public:
    enum EType : uint32_t {
        ceHeader = 0, // only the page's header item
        ceBody = 1,   // every item but the page's header item
        ceFull = 2    // every item
    };

    explicit CReportPageView(EType eType) : m_ceType(eType) {}

    // Drops the views whose item is gone and appends a view, linked, for each new item the type
    // admits, in page order; views that stay are not linked again or moved. The flag is not read.
    // Items of a kind without a view class get none.
    void OnBaseChanged(unsigned int uiUpdateFlag) override;

    // The first view shown the item, or none.
    PCReportDataItemView GetViewFromData(const CReportDataItemBase *pData) const;
    const std::shared_ptr<CReportHeaderView> &GetHeaderView() const { return m_pHeaderView; }
    const VPCReportDataItemView &GetItemViews() const { return m_cItemViews; }
    bool IsBody() const { return m_ceType == ceBody; }
    bool IsHeader() const { return m_ceType == ceHeader; }

    // Screen layout into a window of that size.
    void UpdateLayout(SSize sPageWndSize, bool fAllowStretch);
    // The printed page; the work area begins below the header view's print rectangle.
    void SetPrintPageRect(CReportDisplay &rDisp, const SRect &sPageRect);
    const SRect &GetPageRect() const { return m_layout.GetPageRect(); }
    const SRect &GetWorkRect() const { return m_layout.GetWorkRect(); }
    // A print pass; the number of printed pages, 0 while unlinked.
    uint32_t DoPrintLayout(std::shared_ptr<CReportDisplay> pDisplay);
    // The printed pages of the last print pass; 0 before any.
    uint32_t GetPrintPageCount() const { return m_layout.GetPrintPageCount(); }
    // Draws printed page uiPageIndex of this page: the header (numbered uiPageNumber + 1 of
    // uiNumPages, its stored page-number text kept whatever happens), then the other views by their
    // page lists. Always returns (0, 0, 0, 0).
    SRect PrintPage(std::shared_ptr<CReportDisplay> pDisplay, unsigned uiPageIndex, unsigned uiPageNumber,
                    unsigned uiNumPages);

private:
    bool Admits(const CReportDataItemBase *pItem, const CReportPageData &rPage) const;
    void PrintHeader(const std::shared_ptr<CReportDisplay> &pDisplay, unsigned uiPageNumber,
                     unsigned uiNumPages);

    const EType m_ceType;
    VPCReportDataItemView m_cItemViews;
    // Also in m_cItemViews.
    std::shared_ptr<CReportHeaderView> m_pHeaderView;
    CLayoutSupport m_layout;
};
