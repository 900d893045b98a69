#pragma once
// CReportTableData: a table item of a report page: an ordered list of columns with a title, header
// and title visibility, a font slot, column snaking for print (stored here, laid out by the table
// view) and a units context handed to every column. Also its JSON object, that object's schema and
// its record in a page archive.

#include "base/cstr.h"
#include "base/unitsstr.h"
#include "report/rsdataitembase.h"
#include "report/rstablecolumn.h"

#include <cstddef>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

class CUnitsContext;

class CReportTableData : public CReportDataItemBase {
public:
    using PColumn = std::shared_ptr<CTableColumnInfo>;

    CReportTableData();
    ~CReportTableData() override = default;

    // A page archive record: version byte, item base record, the table's settings and its columns.
    // Reading gives text columns holding what the columns showed; a short or faulty record marks
    // the archive bad and leaves the table as it was. The views are not told.
    void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) override;

    // The settings of a new table, no columns; the item becomes auto-sized and not sizeable. The
    // title and the units context stay. The views are not told.
    void Reset();
    // Releases every column.
    void Clear();
    // Clears every column's data; the columns and their settings stay. The views are not told.
    void DeleteAllColumnData();

    // A new last column over pData with the column defaults and the table's units context; change
    // its settings through the pointer returned.
    PColumn AddColumn(const CUnitsStr &szHeader, PCDataSetColumn pData);
    PColumn AddColumn(const CStr &szHeader, PCDataSetColumn pData);
    // Ignored for an index past the last column.
    void SetColumnHeader(size_t uiColumn, const CStr &szHeader);

    size_t GetColumnCount() const { return m_Column.size(); }
    // The index is below GetColumnCount() (the caller's limit).
    const PColumn &GetIndexedColumnInfo(size_t uiColumn) { return m_Column[uiColumn]; }
    std::shared_ptr<const CTableColumnInfo> GetIndexedColumnInfo(size_t uiColumn) const {
        return m_Column[uiColumn];
    }
    // The iVisible-th visible column (from 0); empty when there are not that many.
    PColumn GetVisibleIndexedColumnInfo(int iVisible) const;

    // The views are not told of a new title or context.
    void SetTitle(const CUnitsStr &szTitle) { m_szTitle = szTitle; }
    void SetTitle(const CStr &szTitle) { m_szTitle = CUnitsStr(szTitle); }
    // The title expanded by the table's context, or by the default one when the table has none.
    CStr GetTitle() const;
    const CUnitsStr &GetTitleUnitsStr() const { return m_szTitle; }
    // Also given to every column the table has now.
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext);
    const std::shared_ptr<CUnitsContext> &GetUnitsContext() const { return m_pUnitsContext; }

    // These tell the views only when the value changes.
    void ShowHeader(bool f);
    bool IsHeaderVisible() const { return m_fHdrVisible; }
    void ShowTitle(bool f);
    bool IsTitleVisible() const { return m_fShowTitle; }
    // Switching snaking on also makes the item auto-sized.
    void EnableColumnSnaking(bool f);
    bool IsColumnSnaking() const { return m_fColumnSnaking; }
    // Tells the views on every call.
    void SetColumnSnakingPageWidth(int lWidth);
    int GetColumnSnakingPageWidth() const { return m_lSnakingPageWidth; }

    void SetTableFont(EFontType eType) { m_eTableFontType = eType; }
    EFontType GetTableFont() const { return m_eTableFontType; }

    // A hidden header over exactly two columns, both visible text columns.
    bool IsKeyValueTable() const;
    // Cells of NaN stay empty.
    static bool DontShowNum(double d);

private:
    bool m_fHdrVisible = true;
    bool m_fShowTitle = true;
    bool m_fColumnSnaking = false;
    EFontType m_eTableFontType = ceTableColumn;
    CUnitsStr m_szTitle;
    int m_lSnakingPageWidth = 700;
    std::vector<PColumn> m_Column;
    std::shared_ptr<CUnitsContext> m_pUnitsContext;
};

// {"item_type": "table", "is_key_value", "show_title", "show_header", "title", "columns"}, then
// "units_context" when the table has a context.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportTableData &cTable);

namespace NReportTableData {
std::string JsonSchema();
} // namespace NReportTableData
