#include "view/rspdfreports.h"

#include "report/rsheaderdata.h"

#include <cstdint>

uint32_t CPDFReports::CalculateNumberOfPagesToPrint(CReportViewDeque &aReportView,
                                                    std::shared_ptr<CReportDisplay> pDisp) {
    auto lock = pDisp->LockContext();
    const auto paperSize = pDisp->GetPaperSize();
    bool fDisplayWarningOnce = true;
    uint32_t uiPageCount = 0;
    for (const std::shared_ptr<CReportPageView> &pPageView : aReportView) {
        if (const std::shared_ptr<CReportHeaderView> &pHeaderView = pPageView->GetHeaderView()) {
            auto display = pHeaderView->DisplayLock(pDisp);
            pHeaderView->AutoSize();
        }
        const CReportPageData *pPage = pPageView->GetLinkToBase();
        const CReportHeaderData *pHeader = pPage ? pPage->GetReportHeaderData() : nullptr;
        if (pHeader && fDisplayWarningOnce &&
            int64_t(pHeader->Bottom()) - pHeader->Top() > int64_t(ciMaxHeaderHeight)) {
            if (WarnHeaderCancel())
                return 0;
            fDisplayWarningOnce = false;
        }
        const int iTop = pHeader ? 0 : ciPageMargin;
        pPageView->SetPrintPageRect(*pDisp, SRect(0, iTop, paperSize.first, paperSize.second - ciPageMargin));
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
    const uint32_t uiNumPages = CalculateNumberOfPagesToPrint(aReportView, pDisplay);
    if (uiNumPages == 0)
        return;
    uint32_t uReportPrintStartPage = 0;
    for (uint32_t uiPageNumber = 0; uiPageNumber < uiNumPages; ++uiPageNumber) {
        uint32_t uiPageIndex = uiPageNumber - uReportPrintStartPage;
        if (uiPageIndex >= aReportView.front()->GetPrintPageCount() && aReportView.size() > 1) {
            aReportView.pop_front();
            uReportPrintStartPage = uiPageNumber;
            uiPageIndex = 0;
        }
        if (uiPageNumber > 0)
            pDisplay = GetNextPageDisplay();
        auto lock = pDisplay->LockContext();
        aReportView.front()->PrintPage(pDisplay, uiPageIndex, uiPageNumber, uiNumPages);
    }
    LastPageComplete();
    SaveToFile(szFileName);
}
