#pragma once
// CReportStdTable: builds a table of N columns with a header row, one data column per table
// column, filled column by column (run data, calibration data, distributions). Column numbers of
// N or more are ignored by every operation that takes one.

#include "base/cstr.h"
#include "base/unitsstr.h"
#include "report/rsdataset.h"
#include "report/rstablebuilder.h"
#include "report/rstablecolumn.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class CQuantityFormatter;
class CUnitSelection;

namespace NReportStdTable {
// A list of numbers that AddItem appends: anything iterable over floating-point values or over
// quantities (classes that convert to double), such as a CNumVector<double>, a std::vector<double>
// or a vector of quantities. Texts, whose characters are integers, are not.
template <typename V, typename = void> struct TIsNumberList : std::false_type {};
template <typename V>
struct TIsNumberList<V, std::void_t<decltype(std::begin(std::declval<const V &>())),
                                    decltype(std::end(std::declval<const V &>()))>> {
    using E = std::decay_t<decltype(*std::begin(std::declval<const V &>()))>;
    static constexpr bool value =
        std::is_floating_point_v<E> || (std::is_class_v<E> && std::is_convertible_v<const E &, double>);
};
} // namespace NReportStdTable

class CReportStdTable : public CReportTableBuilder {
public:
    // Frame (iLeft, 0, iRight, 50), header shown, snaking page width iRight - iLeft, uiCols columns
    // with empty headers, each 100 wide but at most (iRight - iLeft + 1) / uiCols.
    CReportStdTable(CReportPageData *pReport, const CUnitsStr &szTitle, uint16_t uiCols, int iLeft,
                    int iRight);
    // Between 75 and 775.
    CReportStdTable(std::shared_ptr<CReportPageData> pReport, const CUnitsStr &szTitle, uint16_t uiCols);
    CReportStdTable(std::shared_ptr<CReportPageData> pReport, const CStr &szTitle, uint16_t uiCols);
    // Without fShowHeader the header is hidden and the title is a single space.
    CReportStdTable(bool fShowHeader, CReportPageData *pReport, const CUnitsStr &szTitle, uint16_t uiCols,
                    int iLeft, int iRight);
    CReportStdTable(bool fShowHeader, std::shared_ptr<CReportPageData> pReport, const CUnitsStr &szTitle,
                    uint16_t uiCols);
    CReportStdTable(bool fShowHeader, std::shared_ptr<CReportPageData> pReport, const CStr &szTitle,
                    uint16_t uiCols);

    // Settings of one column; the views are not told.
    void SetTitle(uint16_t uiCol, const CUnitsStr &szTitle);
    void SetTitle(uint16_t uiCol, const CStr &szTitle);
    void SetFormat(uint16_t uiCol, const CQuantityFormatter &cFormat);
    void SetColumnWidth(uint16_t uiCol, size_t uiWidth);
    void AlignLeft(uint16_t uiCol);
    void AlignRight(uint16_t uiCol);
    void AlignCenter(uint16_t uiCol);
    void SetInverter(uint16_t uiCol, std::shared_ptr<CUnitSelection> pSel, int iSelForInvert,
                     double dInvertValue);
    // Empty for a column the table does not have.
    std::shared_ptr<CTableColumnInfo> GetColInfo(uint16_t uiCol) const;
    uint16_t GetNumCol() const { return m_uiCols; }

    // Each appends to the data column of uiCol. A number makes it a number column.
    void AddItem(uint16_t uiCol, const CStr &szText);
    void AddItem(uint16_t uiCol, const CUnitsStr &szText);
    void AddItem(uint16_t uiCol, double dValue);
    // Every number of the list in order, the column made a number column; an empty list changes
    // nothing.
    template <typename V, std::enable_if_t<NReportStdTable::TIsNumberList<V>::value, int> = 0>
    void AddItem(uint16_t uiCol, const V &cvValues) {
        if (uiCol >= m_uiCols || std::begin(cvValues) == std::end(cvValues))
            return;
        CDataSetColumn::CFloatList &rvdList = m_apDataSet[uiCol]->GetFloatList();
        for (const auto &v : cvValues)
            rvdList.push_back(static_cast<double>(v));
    }
    // A blank in every data column: NaN in a number column, " " otherwise.
    void AddBlank();
    void ClearData(uint16_t uiCol);
    void ClearData();

    void SetSnaking(bool f);
    // The table's Reset: the settings of a new table and no columns. The data columns stay with
    // the builder; the column settings then find no column.
    void Reset();

    CReportPageData *GetReportTypeData() const { return m_pReport; }

private:
    CTableColumnInfo *Column(uint16_t uiCol) const;

    CReportPageData *m_pReport;
    uint16_t m_uiCols;
    std::vector<PCDataSetColumn> m_apDataSet;
};
