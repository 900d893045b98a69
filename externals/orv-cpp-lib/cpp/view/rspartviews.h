#pragma once
// CReportPartViews: the views of the parts of a compound item (the tables, texts and image of a
// page header), one place per part in the parts' order. Each view draws on the owner view's
// current display through a forwarding surface pushed on it, so it follows the owner from one
// display to the next.
//
// Others may hold a part view too. Whenever the list lets go of a view (replaced, released, or
// the list destroyed) it takes its forwarding surface off that view first: a view that lives on
// never keeps a surface that names the owner.

#include "report/rsdataitembase.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"

#include <cstddef>
#include <memory>
#include <vector>

class CReportPartViews {
public:
    explicit CReportPartViews(CReportDataItemView &rOwner) : m_rOwner(rOwner) {}
    CReportPartViews(const CReportPartViews &) = delete;
    CReportPartViews &operator=(const CReportPartViews &) = delete;
    ~CReportPartViews() { Release(); }

    // A new view of a table, text or image item, linked to it; none for any other item or none.
    static std::shared_ptr<CReportDataItemView> CreateView(CReportDataItemBase *pItem);

    // The views matched to cvpParts: with a different number of parts all views are released
    // first; then each place whose view does not show its part gets a new one (an empty place for
    // a part of another class). Views that show their part already stay as they are.
    void Update(const std::vector<CReportDataItemBase *> &cvpParts);
    // Lets go of every view.
    void Release();

    // One place per part; empty for a part without a view.
    const VPCReportDataItemView &Views() const { return m_vpViews; }

private:
    // Place i gets pView (none for null), the view there before let go of.
    void Replace(size_t i, std::shared_ptr<CReportDataItemView> pView);

    CReportDataItemView &m_rOwner;
    VPCReportDataItemView m_vpViews;
    // The forwarding surface pushed on each view.
    std::vector<std::shared_ptr<CReportDisplay>> m_vpForwards;
};
