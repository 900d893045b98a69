/*
 * Turns the entries of a shared data column into what a table shows, and writes a column as JSON
 * or as an archive record. A text is expanded by the units context; a number passes the NaN test,
 * then the inverter, then the output formatter. Showing a value leaves the stored one alone, so
 * JSON carries stored numbers, while the archive carries the shown texts. Columns built on the
 * same data column see each other's SetItem.
 */
#include "report/rstablecolumn.h"

#include "base/dataarchive.h"
#include "base/jsonhelpers.h"
#include "base/numericformat.h"
#include "base/units.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "report/rsdefaults.h"
#include "report/rsstoredtext.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

CQuantityFormatter PlainFormat(const CNumericFormat &cFormat) {
    return CQuantityFormatter(CUnits(), cFormat, cFormat);
}

} // namespace

// pDataSetColumn must not be null, since the item methods dereference it without a test. Until a
// format is set, numbers show fixed with two decimals.
CTableColumnInfo::CTableColumnInfo(PCDataSetColumn pDataSetColumn)
    : m_OutputFormat(PlainFormat(CNumericFormat(5, 2, CNumericFormat::ceFixed))),
      m_pDataSetColumn(std::move(pDataSetColumn)) {}

// The default context is looked up at each call and not kept in the column.
const CUnitsContext &CTableColumnInfo::Context() const {
    return m_pUnitsContext ? *m_pUnitsContext : *CUnitsContext::GetDefault();
}

// Asked anew for each value, so a change of the selection changes what the column shows without
// touching its data.
bool CTableColumnInfo::Inverts() const {
    return m_pInvertUniSel && m_pInvertUniSel->GetCurrentChoice() == m_iSelForInvert;
}

CStr CTableColumnInfo::HeaderString(bool fAddUnits) const {
    CStr szHeader = Context().ConvertString(m_szHeaderString);
    const CStr cszUnits = ShortUnits();
    // With units "ft" the header "Depth" becomes "Depth \b(ft)"; empty units add nothing, not even
    // the brackets.
    if (fAddUnits && !cszUnits.IsEmpty())
        szHeader += " \b(" + cszUnits + ")";
    return szHeader;
}

CStr CTableColumnInfo::GetItemString(size_t uiRow) const {
    // The type test has to come first: asking for the non-const number list would make an untyped
    // column a number column.
    if (!m_pDataSetColumn->IsTypeNumber())
        return Context().ConvertString(m_pDataSetColumn->GetStringList()[uiRow]);
    double d = m_pDataSetColumn->GetFloatList()[uiRow];
    if (std::isnan(d))
        return CStr();
    // Inversion works on the stored value, before the formatter converts it: with an invert value
    // of 1000, a stored 250 reaches the formatter as 750.
    return m_OutputFormat.Value(Inverts() ? m_dInvertValue - d : d);
}

double CTableColumnInfo::GetItemValue(size_t uiRow) const {
    if (!m_pDataSetColumn->IsTypeNumber())
        return std::numeric_limits<double>::quiet_NaN();
    double d = m_pDataSetColumn->GetFloatList()[uiRow];
    if (std::isnan(d))
        return d;
    // Same steps as GetItemString, but the result is converted without being printed, so it is not
    // rounded to the print precision.
    return m_OutputFormat.ToOutput(Inverts() ? m_dInvertValue - d : d);
}

void CTableColumnInfo::SetItem(size_t uiRow, double dValue) {
    // Takes the stored value, not the shown one: while an inverter with 1000 is active, setting
    // 250 makes the column show 750. Writing back a result of GetItemValue would therefore change
    // the data.
    m_pDataSetColumn->GetFloatList()[uiRow] = dValue;
}

void CTableColumnInfo::SetItem(size_t uiRow, const CStr &szText) {
    m_pDataSetColumn->GetStringList()[uiRow] = CUnitsStr(szText);
}

void CTableColumnInfo::SetItem(size_t uiRow, const CUnitsStr &szText) {
    m_pDataSetColumn->GetStringList()[uiRow] = szText;
}

// Through the data column's own count: its non-const number list would make an empty column a
// number column.
size_t CTableColumnInfo::GetItemCount() const { return m_pDataSetColumn->GetItemCount(); }

void CTableColumnInfo::SetFixedFormat(size_t uiPrecision) {
    m_OutputFormat = PlainFormat(CNumericFormat(0, static_cast<int>(uiPrecision), CNumericFormat::ceFixed));
}

void CTableColumnInfo::SetExpFormat(size_t uiPrecision) {
    m_OutputFormat =
        PlainFormat(CNumericFormat(0, static_cast<int>(uiPrecision), CNumericFormat::ceScientific));
}

void CTableColumnInfo::SetFixedOrExpFormat(size_t uiPrecision, double dExpMin, double dExpMax,
                                           size_t uiExpPrecision) {
    // The format takes the exponent precision between the two limits, unlike this method's own
    // parameter order.
    m_OutputFormat =
        PlainFormat(CNumericFormat(0, static_cast<int>(uiPrecision), CNumericFormat::ceFixedOrScientific,
                                   dExpMin, static_cast<int>(uiExpPrecision), dExpMax));
}

void CTableColumnInfo::SetInverter(std::shared_ptr<CUnitSelection> pSel, int iSelForInvert,
                                   double dInvertValue) {
    // A null selection switches inversion off, whatever the other two values are.
    m_pInvertUniSel = std::move(pSel);
    m_iSelForInvert = iSelForInvert;
    m_dInvertValue = dInvertValue;
}

namespace NReport {

void FormatColumn(CTableColumnInfo &rColumn, const CNumericFormat &cFormat) {
    const size_t uiPrecision = static_cast<size_t>(cFormat.GetPrecision());
    // A style other than these three leaves the column's formatter as it was, units included.
    switch (cFormat.GetStyle()) {
    case CNumericFormat::ceFixed:
        rColumn.SetFixedFormat(uiPrecision);
        break;
    case CNumericFormat::ceScientific:
        rColumn.SetExpFormat(uiPrecision);
        break;
    case CNumericFormat::ceFixedOrScientific:
        rColumn.SetFixedOrExpFormat(uiPrecision, cFormat.GetExpMin(), cFormat.GetExpMax(),
                                    static_cast<size_t>(cFormat.GetExpPrecision()));
        break;
    }
}

} // namespace NReport

namespace {

const char *AlignName(CTableColumnInfo::EAlign eAlign) {
    switch (eAlign) {
    case CTableColumnInfo::ceAlignCenter:
        return "center";
    case CTableColumnInfo::ceAlignRight:
        return "right";
    // Left is also the fallback, so a value outside the enum still gives a name the schema
    // accepts.
    default:
        return "left";
    }
}

} // namespace

rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CTableColumnInfo &cColumn) {
    rapidjson::Value val(rapidjson::kObjectType);
    // StringRef keeps the pointer without copying the text, which works because AlignName returns
    // string literals.
    val.AddMember("align", rapidjson::StringRef(AlignName(cColumn.m_eAlign)), rAlloc);
    val.AddMember("is_visible", cColumn.m_fVisible, rAlloc);
    val.AddMember("is_sizeable", cColumn.m_fSizeable, rAlloc);
    val.AddMember("width", rapidjson::Value(cColumn.m_uColumnWidth), rAlloc);
    val.AddMember("header", ToJson(rAlloc, cColumn.m_szHeaderString), rAlloc);
    val.AddMember("units", ToJson(rAlloc, cColumn.m_OutputFormat.GetUnitsMask()), rAlloc);
    val.AddMember("format", ToJson(rAlloc, cColumn.m_OutputFormat.GetInternalPrintFormat()), rAlloc);
    // The choice and value mean nothing without a selection, so the three keys appear together or
    // not at all.
    if (cColumn.m_pInvertUniSel) {
        val.AddMember("invert_selection_name", ToJson(rAlloc, cColumn.m_pInvertUniSel->GetSelectionName()),
                      rAlloc);
        val.AddMember("invert_selection_choice", cColumn.m_iSelForInvert, rAlloc);
        val.AddMember("invert_value", cColumn.m_dInvertValue, rAlloc);
    }
    if (cColumn.m_pUnitsContext)
        val.AddMember("units_context", ToJson(rAlloc, cColumn.m_pUnitsContext->GetName()), rAlloc);
    // The const reference selects the const list accessors, so writing JSON cannot change the
    // column's type. A column that is neither text nor number gets no data key.
    const CDataSetColumn &cData = *cColumn.m_pDataSetColumn;
    if (cData.IsTypeString())
        val.AddMember("column_string", ToJson(rAlloc, cData.GetStringList()), rAlloc);
    else if (cData.IsTypeNumber())
        val.AddMember("column_number", ToJson(rAlloc, cData.GetFloatList()), rAlloc);
    return val;
}

namespace NTableColumnInfo {

std::string JsonSchema() {
    // Has to follow ToJson: additional properties are refused, so a key added there must be added
    // here too. Keys that ToJson writes only under a condition stay out of the required list.
    const std::string cszUnitsStr = NUnitsStr::JsonSchema();
    return "{\"type\":\"object\",\"properties\":{"
           "\"align\":{\"enum\":[\"left\",\"right\",\"center\"]},"
           "\"is_visible\":{\"type\":\"boolean\"},"
           "\"is_sizeable\":{\"type\":\"boolean\"},"
           "\"width\":{\"type\":\"integer\"},"
           "\"header\":" +
           cszUnitsStr + ",\"units\":" + NUnits::JsonSchema() +
           ",\"format\":" + NNumericFormat::JsonSchema() +
           ",\"invert_selection_name\":{\"type\":\"string\"},"
           "\"invert_selection_choice\":{\"type\":\"integer\"},"
           "\"invert_value\":{\"type\":\"number\"},"
           "\"units_context\":{\"type\":\"string\"},"
           "\"column_string\":{\"type\":\"array\",\"items\":" +
           cszUnitsStr +
           "},"
           "\"column_number\":{\"type\":\"array\",\"items\":{\"type\":[\"number\",\"null\"]}}},"
           "\"additionalProperties\":false,"
           "\"required\":[\"align\",\"is_visible\",\"is_sizeable\",\"width\",\"header\",\"units\",\"format\"]"
           "}";
}

} // namespace NTableColumnInfo

void Serialize(CDataArchive &rAr, CTableColumnInfo &rColumn) {
    if (!rAr.IsValid())
        return;
    // Read into copies, taken over only when the whole record arrived.
    uint8_t ubVersion = 1;
    // Held as a plain number so that a value outside the enum can be refused before the cast.
    uint16_t uiAlign = rColumn.m_eAlign;
    bool fVisible = rColumn.m_fVisible;
    bool fSizeable = rColumn.m_fSizeable;
    uint64_t uiWidth = rColumn.m_uColumnWidth;
    CUnitsStr szHeader = rColumn.m_szHeaderString;
    std::vector<CStr> vszItems;
    // The texts are taken as shown, so format, units and inversion are fixed in them: a stored 250
    // inverted at 1000 goes out as the text for 750.
    if (!rAr.IsLoading())
        for (size_t i = 0; i < rColumn.GetItemCount(); ++i)
            vszItems.push_back(rColumn.GetItemString(i));
    uint32_t uiCount = static_cast<uint32_t>(vszItems.size());

    Serialize(rAr, ubVersion);
    Serialize(rAr, uiAlign);
    Serialize(rAr, fVisible);
    Serialize(rAr, fSizeable);
    Serialize(rAr, uiWidth);
    NRSDefaults::Serialize(rAr, szHeader, rColumn.m_pUnitsContext.get());
    Serialize(rAr, uiCount);
    // The count is tested at 7 bytes a text before memory is taken for it, so 1000 texts call for
    // at least 7000 bytes. A refused count leaves the list empty and the loop below does nothing.
    if (rAr.IsLoadingValid() && rAr.CheckReadCount(uiCount, NReport::cuiMinStoredText))
        vszItems.resize(uiCount);
    for (CStr &rsz : vszItems)
        NReport::SerializeStoredText(rAr, rsz);
    // Writing ends here as well; what follows is for a completed read only.
    if (!rAr.IsLoadingValid())
        return;
    // Right is 2, the highest alignment, so a stored 3 marks the archive bad before the column is
    // touched.
    if (uiAlign > CTableColumnInfo::ceAlignRight) {
        rAr.SetBad();
        return;
    }

    rColumn.m_eAlign = static_cast<CTableColumnInfo::EAlign>(uiAlign);
    rColumn.m_fVisible = fVisible;
    rColumn.m_fSizeable = fSizeable;
    rColumn.m_uColumnWidth = uiWidth;
    rColumn.m_szHeaderString = szHeader;
    // This empties the shared data column itself, so other columns showing it change too.
    // Formatter, inverter and units context are not in the record and keep their values.
    rColumn.m_pDataSetColumn->Clear();
    for (const CStr &csz : vszItems)
        rColumn.m_pDataSetColumn->AppendItem(csz);
}
