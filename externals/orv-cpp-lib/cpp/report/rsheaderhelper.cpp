/*
 * Passes column texts on to a header that the page creates during construction; without a page the
 * header pointer stays null and both setters do nothing.
 */
#include "report/rsheaderhelper.h"

#include "report/rsheaderdata.h"
#include "report/rspagedata.h"

CReportHeaderHelper::CReportHeaderHelper(std::shared_ptr<CReportPageData> pReport, size_t uiColumns)
    : m_pHeader(pReport ? pReport->AddHeaderData(uiColumns) : nullptr) {}

void CReportHeaderHelper::SetSimpleItem(size_t uiColumn, const CUnitsStr &cszText) {
    if (m_pHeader)
        m_pHeader->SetSimpleItem(uiColumn, cszText);
}

void CReportHeaderHelper::SetSimpleItem(size_t uiColumn, const CStr &cszText) {
    if (m_pHeader)
        m_pHeader->SetSimpleItem(uiColumn, cszText);
}
