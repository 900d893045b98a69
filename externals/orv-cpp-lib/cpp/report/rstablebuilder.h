#pragma once
// CReportTableBuilder: what the short-lived table builders (CReportStdTable, CReportOptionsTable)
// share: the table item they build, made on a page or, without a page, free. A free table belongs
// to the caller, who takes it over through GetTableItem and must delete it; a page's table stays
// with the page when the builder is gone.

#include "report/rsgeometry.h"

#include <memory>

class CReportDataItemBase;
class CReportPageData;
class CReportTableData;
class CUnitsContext;

class CReportTableBuilder {
public:
    CReportTableBuilder(const CReportTableBuilder &) = delete;
    CReportTableBuilder &operator=(const CReportTableBuilder &) = delete;

    // Lays the table below pItem with spacing 12 when pItem is not null; the table in either case.
    CReportDataItemBase *SetLayoutBottom(CReportDataItemBase *pItem);
    // The views are told.
    void SetFrameRect(const SRect &rcRect);
    // The views are not told.
    void AllowInteraction(bool f);
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext);
    void DeleteAllColumnData();

    CReportDataItemBase *GetItem() const;
    CReportTableData *GetTableItem() const { return m_pTable; }

protected:
    // The table: the page's new table item, or a free one without a page; framed (iLeft, 0,
    // iRight, 50) with its views told, laid out absolutely.
    CReportTableBuilder(CReportPageData *pReport, int iLeft, int iRight);
    ~CReportTableBuilder() = default;

    CReportTableData *const m_pTable;
};
