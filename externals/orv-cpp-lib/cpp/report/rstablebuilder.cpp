/*
 * Makes one table item in the constructor and passes each later call on to it, so the builder
 * holds no table settings of its own.
 */
#include "report/rstablebuilder.h"

#include "report/rspagedata.h"
#include "report/rstabledata.h"

namespace {

CReportTableData *NewTable(CReportPageData *pReport) {
    return pReport ? pReport->AddTableData() : new CReportTableData();
}

} // namespace

CReportTableBuilder::CReportTableBuilder(CReportPageData *pReport, int iLeft, int iRight)
    : m_pTable(NewTable(pReport)) {
    m_pTable->SetFrameRect(SRect(iLeft, 0, iRight, 50), true);
    m_pTable->SetLayoutAbsolute();
}

// A null item leaves the layout as it was, absolute after construction, and the table is still
// returned, so a caller can place the next item below it.
CReportDataItemBase *CReportTableBuilder::SetLayoutBottom(CReportDataItemBase *pItem) {
    if (pItem)
        m_pTable->SetLayoutBottom(pItem, 12);
    return m_pTable;
}

void CReportTableBuilder::SetFrameRect(const SRect &rcRect) { m_pTable->SetFrameRect(rcRect, true); }

void CReportTableBuilder::AllowInteraction(bool f) { m_pTable->AllowInteraction(f); }

void CReportTableBuilder::SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) {
    m_pTable->SetUnitsContext(std::move(pContext));
}

void CReportTableBuilder::DeleteAllColumnData() { m_pTable->DeleteAllColumnData(); }

CReportDataItemBase *CReportTableBuilder::GetItem() const { return m_pTable; }
