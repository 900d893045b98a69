#pragma once
// CPageNumberTextKeeper: puts a page header's stored page-number text back when it ends, also when
// drawing or laying out with another text throws.

#include "base/cstr.h"
#include "report/rsheaderdata.h"

class CPageNumberTextKeeper {
public:
    explicit CPageNumberTextKeeper(CReportHeaderData &rHeader)
        : m_rHeader(rHeader), m_szText(rHeader.GetPageNumberText()) {}
    ~CPageNumberTextKeeper() { m_rHeader.SetPageNumberText(m_szText); }
    CPageNumberTextKeeper(const CPageNumberTextKeeper &) = delete;
    CPageNumberTextKeeper &operator=(const CPageNumberTextKeeper &) = delete;

private:
    CReportHeaderData &m_rHeader;
    const CStr m_szText;
};
