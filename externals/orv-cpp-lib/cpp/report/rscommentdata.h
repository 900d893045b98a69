#pragma once
// CCommentData: decides whether a page header's comment is too long for the header and needs a
// page of its own, and builds that page's one-column comment table.

#include "base/cstr.h"

class CReportPageData;

class CCommentData {
public:
    explicit CCommentData(const CStr &szFullComment) : m_cszComment(szFullComment) {}

    // The comment's lines (split at each CR LF; a last line only when not empty), each counting
    // once more for every 80 bytes it holds, come to more than 5.
    bool NeedsCommentReport() const;
    // A table titled "Comment" framed (75, 0, 775, 50), header hidden, with one left-aligned column
    // 500 wide whose one row is the whole comment. Nothing without a page.
    void AddCommentReport(CReportPageData *pReport) const;

private:
    CStr m_cszComment;
};
