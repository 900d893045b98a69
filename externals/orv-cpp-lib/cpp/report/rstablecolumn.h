#pragma once
// CTableColumnInfo: one column of a report table. It owns no values: it shows those of a shared
// data column (texts or numbers) with a header, alignment, width, visibility, a formatter for
// numbers, an optional inverter and an optional units context. Also its JSON object, that
// object's schema and its record in a table archive.

#include "base/cstr.h"
#include "base/quantityformatter.h"
#include "base/unitsstr.h"
#include "report/rsdataset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <rapidjson/document.h>
#include <string>

class CDataArchive;
class CNumericFormat;
class CUnitSelection;
class CUnitsContext;

struct CTableColumnInfo {
    enum EAlign : uint16_t { ceAlignLeft = 0, ceAlignCenter = 1, ceAlignRight = 2 };
    // The fewest bytes of a column record (empty texts, no items), which bounds a count of them.
    static constexpr uint64_t cuiMinSerializedSize = 19;

    explicit CTableColumnInfo(PCDataSetColumn pDataSetColumn);

    void SetHeaderString(const CUnitsStr &szHeader) { m_szHeaderString = szHeader; }
    // The header expanded; with fAddUnits and units, followed by " \b(units)" (the backspace
    // marks where the units begin).
    CStr HeaderString(bool fAddUnits) const;
    CStr ShortUnits() const { return m_OutputFormat.ShortUnits(); }

    // Rows are below the length of the matching list of the data column (the caller's limit).
    // A number shows in display units under the print format, "" for NaN; a text is expanded.
    CStr GetItemString(size_t uiRow) const;
    // The number in display units; NaN for a row of a column that holds no numbers.
    double GetItemValue(size_t uiRow) const;
    void SetItem(size_t uiRow, double dValue);
    void SetItem(size_t uiRow, const CStr &szText);
    void SetItem(size_t uiRow, const CUnitsStr &szText);
    size_t GetItemCount() const;

    const PCDataSetColumn &GetDataSetPtr() { return m_pDataSetColumn; }
    std::shared_ptr<const CDataSetColumn> GetDataSetPtr() const { return m_pDataSetColumn; }

    void SetColumnWidth(size_t uiWidth) { m_uColumnWidth = uiWidth; }
    uint64_t GetColumnWidth() const { return m_uColumnWidth; }
    void SetVisible(bool f) { m_fVisible = f; }
    bool IsVisible() const { return m_fVisible; }
    void Sizeable(bool f) { m_fSizeable = f; }
    bool IsSizeable() const { return m_fSizeable; }
    void AlignLeft() { m_eAlign = ceAlignLeft; }
    void AlignCenter() { m_eAlign = ceAlignCenter; }
    void AlignRight() { m_eAlign = ceAlignRight; }
    bool IsAlignLeft() const { return m_eAlign == ceAlignLeft; }
    bool IsAlignCenter() const { return m_eAlign == ceAlignCenter; }
    bool IsAlignRight() const { return m_eAlign == ceAlignRight; }

    void SetFormat(const CQuantityFormatter &cFormat) { m_OutputFormat = cFormat; }
    // Each drops the units: width 0 and the given precision for edit and print format.
    void SetFixedFormat(size_t uiPrecision);
    void SetExpFormat(size_t uiPrecision);
    void SetFixedOrExpFormat(size_t uiPrecision, double dExpMin, double dExpMax, size_t uiExpPrecision);
    // Numbers show as dInvertValue minus the stored value while pSel's choice is iSelForInvert.
    void SetInverter(std::shared_ptr<CUnitSelection> pSel, int iSelForInvert, double dInvertValue);
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) { m_pUnitsContext = std::move(pContext); }

    EAlign m_eAlign = ceAlignLeft;
    bool m_fVisible = true;
    bool m_fSizeable = true;
    uint64_t m_uColumnWidth = 100;
    CUnitsStr m_szHeaderString;
    CQuantityFormatter m_OutputFormat;
    std::shared_ptr<CUnitSelection> m_pInvertUniSel;
    int m_iSelForInvert = 0;
    double m_dInvertValue = 0;
    std::shared_ptr<CUnitsContext> m_pUnitsContext;
    PCDataSetColumn m_pDataSetColumn;

private:
    bool Inverts() const;
    // The context that expands this column's texts.
    const CUnitsContext &Context() const;
};

namespace NReport {
// Applies the style and precision (and exponent settings) of cFormat; its width is not used and
// the column's units are dropped.
void FormatColumn(CTableColumnInfo &rColumn, const CNumericFormat &cFormat);
} // namespace NReport

// {"align", "is_visible", "is_sizeable", "width", "header", "units", "format"}, the three inverter
// keys with an inverter, "units_context" with a context, then "column_string" for a text column or
// "column_number" (stored values, NaN as null) for a number column.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CTableColumnInfo &cColumn);

namespace NTableColumnInfo {
std::string JsonSchema();
} // namespace NTableColumnInfo

// The column record of a table archive. Its items are written as the texts the column shows and
// read back as texts. A short or faulty record marks the archive bad and leaves the column as it was.
void Serialize(CDataArchive &rAr, CTableColumnInfo &rColumn);
