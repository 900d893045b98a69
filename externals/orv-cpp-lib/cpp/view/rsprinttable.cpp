/*
 * A thin wrapper that creates an options table with fixed side positions and a title given by id,
 * and forwards layout and rows to it. Rows go straight into the held table, so they appear in the
 * order of the calls.
 */
#include "view/rsprinttable.h"

#include "base/cstr.h"
#include "base/unitsstr.h"

namespace {

constexpr int ciLeft = 75;
constexpr int ciRight = 775;
// No string table holds id 0, so a sub-heading's value is empty.
constexpr int ciNoText = 0;

} // namespace

CReportPrintTable::CReportPrintTable(const CSubsetOptions *pSSOpt, CReportPageData *pReport,
                                     unsigned short uiTitleID, bool fShowLabels)
    : m_Table(fShowLabels, pReport, CUnitsStr(CStr(static_cast<unsigned int>(uiTitleID))), ciLeft, ciRight),
      m_pSSOpt(pSSOpt) {}

// Same table, with null for the subset options.
CReportPrintTable::CReportPrintTable(CReportPageData *pReport, unsigned short uiTitleID, bool fShowLabels)
    : CReportPrintTable(nullptr, pReport, uiTitleID, fShowLabels) {}

CReportDataItemBase *CReportPrintTable::SetLayoutBottom(CReportDataItemBase *pPrevItem) {
    return m_Table.SetLayoutBottom(pPrevItem);
}

void CReportPrintTable::AddSubHeading(unsigned short uiIDS) { m_Table.AddItem(uiIDS, ciNoText); }

void CReportPrintTable::AddBlank() { m_Table.AddBlank(); }
