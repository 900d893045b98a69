/*
 * Keeps a list of part views in step with a list of parts, reusing a view as long as it is still
 * linked to the part at its place. Update decides place by place, CreateView picks the view class
 * from the item's dynamic type, and every change of a place goes through Replace. The views and
 * their forwarding surfaces lie in two vectors of equal length, where index i means the same part
 * in both.
 */
#include "view/rspartviews.h"

#include "report/rsimagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rsdisplayfwd.h"
#include "view/rsimageview.h"
#include "view/rstableview.h"
#include "view/rstextview.h"

std::shared_ptr<CReportDataItemView> CReportPartViews::CreateView(CReportDataItemBase *pItem) {
    std::shared_ptr<CReportDataItemView> pView;
    if (dynamic_cast<CReportTableData *>(pItem))
        pView = std::make_shared<CReportTableView>();
    else if (dynamic_cast<CReportImageData *>(pItem))
        pView = std::make_shared<CReportImageView>();
    else if (dynamic_cast<CReportTextData *>(pItem))
        pView = std::make_shared<CReportTextView>();
    if (pView)
        pView->LinkToBase(pItem);
    return pView;
}

void CReportPartViews::Update(const std::vector<CReportDataItemBase *> &cvpParts) {
    // After this the list is either as long as cvpParts or empty, so the loop below either
    // replaces places or appends them all.
    if (m_vpViews.size() != cvpParts.size())
        Release();
    for (size_t i = 0; i < cvpParts.size(); ++i) {
        if (i < m_vpViews.size() && m_vpViews[i] && m_vpViews[i]->GetLinkToBase() == cvpParts[i])
            continue;
        std::shared_ptr<CReportDataItemView> pView = CreateView(cvpParts[i]);
        if (i < m_vpViews.size()) {
            Replace(i, std::move(pView));
            continue;
        }
        // Both vectors grow first, since Replace reads and writes place i of each.
        m_vpViews.emplace_back();
        m_vpForwards.emplace_back();
        Replace(i, std::move(pView));
    }
}

void CReportPartViews::Release() {
    // Clearing the vectors alone would drop the pointers without taking the surfaces off the
    // views.
    for (size_t i = 0; i < m_vpViews.size(); ++i)
        Replace(i, nullptr);
    m_vpViews.clear();
    m_vpForwards.clear();
}

void CReportPartViews::Replace(size_t i, std::shared_ptr<CReportDataItemView> pView) {
    if (m_vpViews[i])
        m_vpViews[i]->RemoveDisplay(m_vpForwards[i].get());
    m_vpForwards[i].reset();
    m_vpViews[i] = std::move(pView);
    if (!m_vpViews[i])
        return;
    m_vpForwards[i] = std::make_shared<CReportDisplayFwd>(m_rOwner);
    m_vpViews[i]->PushDisplay(m_vpForwards[i]);
}
