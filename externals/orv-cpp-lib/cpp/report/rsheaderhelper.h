#pragma once
// CReportHeaderHelper: adds a simple page header to a page and fills it column by column. It does
// not keep the page: the page must outlive the helper's use.

#include "base/cstr.h"
#include "base/unitsstr.h"

#include <cstddef>
#include <memory>

class CReportHeaderData;
class CReportPageData;

class CReportHeaderHelper {
public:
    // A simple header of uiColumns columns, which becomes the page's header link; nothing without
    // a page.
    CReportHeaderHelper(std::shared_ptr<CReportPageData> pReport, size_t uiColumns);

    // Appends the text as the next row of that column (ignored for a column the header lacks).
    void SetSimpleItem(size_t uiColumn, const CUnitsStr &cszText);
    void SetSimpleItem(size_t uiColumn, const CStr &cszText);

private:
    CReportHeaderData *m_pHeader = nullptr;
};
