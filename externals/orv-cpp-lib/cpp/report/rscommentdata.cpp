/*
 * Measures a header comment in bytes, not in drawn width, to tell whether it needs its own page,
 * and fills that page with a one-row table.
 */
#include "report/rscommentdata.h"

#include "report/rspagedata.h"
#include "report/rstabledata.h"

#include <string>

namespace {

// Texts of the base string table.
constexpr unsigned int cuiIdsComment = 10340;

constexpr size_t cuiBytesPerLine = 80;
constexpr size_t cuiHeaderLines = 5;

} // namespace

bool CCommentData::NeedsCommentReport() const {
    const std::string &cszText = m_cszComment;
    const std::string cszBreak = "\r\n";
    size_t uiLines = 0;
    size_t uiStart = 0;
    // A break at uiPos closes a line of uiPos - uiStart bytes: an empty line counts 1, 79 bytes
    // count 1, and 80 bytes already count 2.
    for (size_t uiPos; (uiPos = cszText.find(cszBreak, uiStart)) != std::string::npos;
         uiStart = uiPos + cszBreak.size())
        uiLines += 1 + (uiPos - uiStart) / cuiBytesPerLine;
    // Text without a closing break still counts; a comment that ends in CR LF adds nothing here.
    if (uiStart < cszText.size())
        uiLines += 1 + (cszText.size() - uiStart) / cuiBytesPerLine;
    return uiLines > cuiHeaderLines;
}

void CCommentData::AddCommentReport(CReportPageData *pReport) const {
    if (!pReport)
        return;
    CReportTableData *pTable = pReport->AddTableData();
    pTable->SetTitle(CStr(cuiIdsComment));
    pTable->SetFrameRect(SRect(75, 0, 775, 50), true);
    pTable->SetLayoutAbsolute();
    pTable->ShowHeader(false);
    PCDataSetColumn pData = CDataSetColumn::Create();
    pData->AppendItem(m_cszComment);
    const CReportTableData::PColumn pColumn = pTable->AddColumn(CStr(), pData);
    pColumn->AlignLeft();
    pColumn->SetColumnWidth(500);
}
