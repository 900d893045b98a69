/*
 * Turns the model's pages into page views, lays them out to learn the number of printed pages, and
 * then draws those pages one by one. GenerateFile drives the run: LayOutNumberedPages repeats
 * CalculateNumberOfPagesToPrint until the page count agrees with the header texts it was measured
 * with, and only then does drawing start. A count of 0 ends the run before anything is drawn. The
 * flags for the tall-header question and for a header without room below it are shared between
 * these steps.
 */
#include "view/rspdfreports.h"

#include "report/rsheaderdata.h"
#include "view/rspagenumberkeeper.h"

#include <cstdint>
#include <list>

namespace {

// Layouts with the headers' page numbers of a new page count, at most.
constexpr int ciMaxRenumberings = 3;

} // namespace

uint32_t CPDFReports::CalculateNumberOfPagesToPrint(CReportViewDeque &aReportView,
                                                    std::shared_ptr<CReportDisplay> pDisp) {
    auto lock = pDisp->LockContext();
    m_fHeaderLeavesNoRoom = false;
    const auto paperSize = pDisp->GetPaperSize();
    uint32_t uiPageCount = 0;
    for (const std::shared_ptr<CReportPageView> &pPageView : aReportView) {
        // The header is sized for this surface first, because the height test and the page layout
        // below both depend on its final height.
        if (const std::shared_ptr<CReportHeaderView> &pHeaderView = pPageView->GetHeaderView()) {
            auto display = pHeaderView->DisplayLock(pDisp);
            pHeaderView->AutoSize();
        }
        const CReportPageData *pPage = pPageView->GetLinkToBase();
        const CReportHeaderData *pHeader = pPage ? pPage->GetReportHeaderData() : nullptr;
        // The heights are subtracted in 64 bits, so extreme coordinates cannot overflow. A header
        // 676 high passes, one of 677 asks.
        if (pHeader && m_fAskTallHeader &&
            int64_t(pHeader->Bottom()) - pHeader->Top() > int64_t(ciMaxHeaderHeight)) {
            if (WarnHeaderCancel())
                return 0;
            // Cleared once the answer was to go on, so neither later pages nor repeated layouts
            // ask again.
            m_fAskTallHeader = false;
        }
        const int iTop = pHeader ? 0 : ciPageMargin;
        pPageView->SetPrintPageRect(*pDisp, SRect(0, iTop, paperSize.first, paperSize.second - ciPageMargin));
        // Read only after the print rectangle is set, since the room for the body is measured on
        // this surface's paper.
        const SRect &csWork = pPageView->GetWorkRect();
        if (pHeader && int64_t(csWork.bottom) - csWork.top < pDisp->ToDisplayY(ciMinBodyHeight)) {
            m_fHeaderLeavesNoRoom = true;
            return 0;
        }
        uiPageCount += pPageView->DoPrintLayout(pDisp);
    }
    return uiPageCount;
}

void CPDFReports::GenerateFile(const CStr &szFileName) {
    if (!IsValid()) {
        SaveToFile(szFileName);
        return;
    }
    CReportViewDeque aReportView;
    for (CReportPageData *pPage : m_rModel) {
        auto pPageView = std::make_shared<CReportPageView>(CReportPageView::ceFull);
        pPageView->LinkToBase(pPage);
        pPageView->OnBaseChanged(0);
        aReportView.push_back(std::move(pPageView));
    }
    std::shared_ptr<CReportDisplay> pDisplay = GetFirstPageDisplay();
    // Asks afresh for each document, even if an earlier one from this object was already
    // confirmed.
    m_fAskTallHeader = true;
    const uint32_t uiNumPages = LayOutNumberedPages(aReportView, pDisplay);
    if (uiNumPages == 0)
        return;
    uint32_t uReportPrintStartPage = 0;
    for (uint32_t uiPageNumber = 0; uiPageNumber < uiNumPages; ++uiPageNumber) {
        // The index within the front view's own printed pages. With views of 2 and 3 printed
        // pages, page number 2 gives index 2, so the first view is dropped, the start becomes 2
        // and the index 0.
        uint32_t uiPageIndex = uiPageNumber - uReportPrintStartPage;
        if (uiPageIndex >= aReportView.front()->GetPrintPageCount() && aReportView.size() > 1) {
            aReportView.pop_front();
            uReportPrintStartPage = uiPageNumber;
            uiPageIndex = 0;
        }
        // The first printed page is drawn on the surface that served for the layout; a new one is
        // fetched only from the second page on.
        if (uiPageNumber > 0)
            pDisplay = GetNextPageDisplay();
        auto lock = pDisplay->LockContext();
        aReportView.front()->PrintPage(pDisplay, uiPageIndex, uiPageNumber, uiNumPages);
    }
    LastPageComplete();
    SaveToFile(szFileName);
}

uint32_t CPDFReports::LayOutNumberedPages(CReportViewDeque &aReportView,
                                          const std::shared_ptr<CReportDisplay> &pDisp) {
    uint32_t uiNumPages = CalculateNumberOfPagesToPrint(aReportView, pDisp);
    // If 9 pages come out first, the headers are measured with "Page 9 of 9"; should that give 10,
    // another pass measures "Page 10 of 10". An equal count ends the loop, and so does a count of
    // 0.
    for (int i = 0; i < ciMaxRenumberings && uiNumPages > 0; ++i) {
        // Each full header says "Page N of N", the widest of its texts, while the pages are laid out
        // again; the stored texts come back after.
        std::list<CPageNumberTextKeeper> lKeepers;
        for (CReportPageData *pPage : m_rModel) {
            CReportHeaderData *pHeader = pPage ? pPage->GetReportHeaderData() : nullptr;
            if (!pHeader || pHeader->IsSimple())
                continue;
            lKeepers.emplace_back(*pHeader);
            pHeader->SetPrintPageNumber(uiNumPages, uiNumPages);
        }
        // Without a full header no page number can change the layout, so the count stands.
        if (lKeepers.empty())
            break;
        const uint32_t uiAgain = CalculateNumberOfPagesToPrint(aReportView, pDisp);
        if (uiAgain == uiNumPages)
            break;
        uiNumPages = uiAgain;
    }
    return uiNumPages;
}
