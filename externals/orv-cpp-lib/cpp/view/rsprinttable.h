#pragma once
// CReportPrintTable: the titled two-column options table of printed reports, always between 75
// and 775 on the page, its title taken from the string table. Rows other than sub-headings and
// blanks are added through the options table it holds.

#include "report/rsoptionstable.h"

class CReportDataItemBase;
class CReportPageData;
class CSubsetOptions;

class CReportPrintTable {
public:
    // The subset options are kept for the caller's sake; the table reads nothing of them.
    CReportPrintTable(const CSubsetOptions *pSSOpt, CReportPageData *pReport, unsigned short uiTitleID,
                      bool fShowLabels);
    CReportPrintTable(CReportPageData *pReport, unsigned short uiTitleID, bool fShowLabels);

    // Lays the table 12 below pPrevItem when there is one; the table item in either case.
    CReportDataItemBase *SetLayoutBottom(CReportDataItemBase *pPrevItem);
    // A row labelled with the text of uiIDS and an empty value.
    void AddSubHeading(unsigned short uiIDS);
    // Two spaces in both columns.
    void AddBlank();
    CReportOptionsTable &GetOptionsTable() { return m_Table; }

private:
    CReportOptionsTable m_Table;
    [[maybe_unused]] const CSubsetOptions *m_pSSOpt;
};
