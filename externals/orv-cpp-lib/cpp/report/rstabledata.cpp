/*
 * Keeps the title, display switches and ordered columns of a report table, and writes them as JSON
 * or as an archive record. Columns are shared pointers, so a caller can go on changing one that
 * AddColumn returned, but such a change does not pass through the table and its views are not
 * told. The table's units context goes to the columns present when it is set and to those added
 * later. An archive is read into local copies first and replaces the table's state at the end.
 */
#include "report/rstabledata.h"

#include "base/dataarchive.h"
#include "base/jsonhelpers.h"
#include "base/unitscontext.h"
#include "report/rsdefaults.h"

#include <cmath>

CReportTableData::CReportTableData() { Reset(); }

// The constructor relies on this for its defaults. Title and units context are not among the
// settings restored here.
void CReportTableData::Reset() {
    m_fHdrVisible = true;
    m_fShowTitle = true;
    m_fColumnSnaking = false;
    m_eTableFontType = ceTableColumn;
    m_lSnakingPageWidth = 700;
    m_Column.clear();
    Sizeable(false);
    SetAutoSize(true);
}

void CReportTableData::Clear() {
    // Drops the columns but keeps the table's settings; a data column lives on while someone else
    // holds it.
    m_Column.clear();
    UpdateView(ceGeneric);
}

void CReportTableData::DeleteAllColumnData() {
    // The columns stay with their headers and formats, and only their data goes. A data column
    // used elsewhere is emptied there too.
    for (const PColumn &p : m_Column)
        p->m_pDataSetColumn->Clear();
}

CReportTableData::PColumn CReportTableData::AddColumn(const CUnitsStr &szHeader, PCDataSetColumn pData) {
    auto pColumn = std::make_shared<CTableColumnInfo>(std::move(pData));
    pColumn->SetHeaderString(szHeader);
    m_Column.push_back(pColumn);
    // Set before the views are told, so that they find the column complete.
    pColumn->SetUnitsContext(m_pUnitsContext);
    UpdateView(ceGeneric);
    return pColumn;
}

CReportTableData::PColumn CReportTableData::AddColumn(const CStr &szHeader, PCDataSetColumn pData) {
    return AddColumn(CUnitsStr(szHeader), std::move(pData));
}

void CReportTableData::SetColumnHeader(size_t uiColumn, const CStr &szHeader) {
    if (uiColumn >= m_Column.size())
        return;
    m_Column[uiColumn]->SetHeaderString(CUnitsStr(szHeader));
    UpdateView(ceGeneric);
}

CReportTableData::PColumn CReportTableData::GetVisibleIndexedColumnInfo(int iVisible) const {
    // Hidden columns do not count down the index: with columns visible, hidden, visible, index 1
    // gives the third. An index past the last visible column gives null.
    for (const PColumn &p : m_Column)
        if (p->IsVisible() && iVisible-- == 0)
            return p;
    return nullptr;
}

CStr CReportTableData::GetTitle() const {
    return (m_pUnitsContext ? m_pUnitsContext : CUnitsContext::GetDefault())->ConvertString(m_szTitle);
}

void CReportTableData::SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) {
    m_pUnitsContext = std::move(pContext);
    // Overwrites a context that a column was given on its own; a null context sends the columns
    // back to the default one.
    for (const PColumn &p : m_Column)
        p->SetUnitsContext(m_pUnitsContext);
}

void CReportTableData::ShowHeader(bool f) {
    // An unchanged flag returns early, which spares the views an update.
    if (f == m_fHdrVisible)
        return;
    m_fHdrVisible = f;
    UpdateView(ceGeneric);
}

void CReportTableData::ShowTitle(bool f) {
    if (f == m_fShowTitle)
        return;
    m_fShowTitle = f;
    UpdateView(ceGeneric);
}

void CReportTableData::EnableColumnSnaking(bool f) {
    if (f == m_fColumnSnaking)
        return;
    m_fColumnSnaking = f;
    // Snaking needs auto size, so switching it on forces that; switching it off leaves auto size
    // on.
    if (f)
        SetAutoSize(true);
    UpdateView(ceGeneric);
}

void CReportTableData::SetColumnSnakingPageWidth(int lWidth) {
    m_lSnakingPageWidth = lWidth;
    UpdateView(ceGeneric);
}

bool CReportTableData::IsKeyValueTable() const {
    // Two visible text columns under a hidden header count as keys and values; a number column in
    // either place, or a third column even if hidden, makes this false.
    if (m_fHdrVisible || m_Column.size() != 2)
        return false;
    for (const PColumn &p : m_Column)
        if (!p->IsVisible() || !p->m_pDataSetColumn->IsTypeString())
            return false;
    return true;
}

bool CReportTableData::DontShowNum(double d) { return std::isnan(d); }

void CReportTableData::SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) {
    if (!rAr.IsValid())
        return;
    if (!rAr.IsLoading()) {
        uint8_t ubVersion = 1;
        Serialize(rAr, ubVersion);
        SerializeBaseData(rAr, cvDataItems);
        Serialize(rAr, m_fHdrVisible);
        Serialize(rAr, m_fShowTitle);
        Serialize(rAr, m_fColumnSnaking);
        Serialize(rAr, m_eTableFontType);
        NRSDefaults::Serialize(rAr, m_szTitle, m_pUnitsContext.get());
        Serialize(rAr, m_lSnakingPageWidth);
        // The header flag goes out a second time. The reader expects both copies at these places,
        // so neither can be dropped without shifting the fields that follow.
        Serialize(rAr, m_fHdrVisible);
        uint32_t uiCount = static_cast<uint32_t>(m_Column.size());
        Serialize(rAr, uiCount);
        for (const PColumn &p : m_Column)
            Serialize(rAr, *p);
        return;
    }

    // Read into copies, taken over only when the whole record arrived; the item base record is
    // held as its bytes until then.
    uint8_t ubVersion = 0;
    bool fHdrVisible = m_fHdrVisible;
    bool fShowTitle = m_fShowTitle;
    bool fColumnSnaking = m_fColumnSnaking;
    // Read as a plain number, since the range test has to come before the cast to the enum.
    uint16_t uiFont = m_eTableFontType;
    CUnitsStr szTitle = m_szTitle;
    int32_t lSnakingPageWidth = m_lSnakingPageWidth;
    uint32_t uiCount = 0;
    Serialize(rAr, ubVersion);
    const std::string cszBaseRecord = ReadBaseRecord(rAr);
    Serialize(rAr, fHdrVisible);
    Serialize(rAr, fShowTitle);
    Serialize(rAr, fColumnSnaking);
    Serialize(rAr, uiFont);
    NRSDefaults::Serialize(rAr, szTitle, m_pUnitsContext.get());
    Serialize(rAr, lSnakingPageWidth);
    Serialize(rAr, fHdrVisible); // the second copy is the one that counts
    // Each column takes at least 19 bytes, so a count of 10 calls for 190. A refused count ends
    // the load with the table unchanged.
    if (!rAr.ReadCount(uiCount, CTableColumnInfo::cuiMinSerializedSize))
        return;
    std::vector<PColumn> vColumns;
    for (uint32_t i = 0; i < uiCount && rAr.IsLoadingValid(); ++i) {
        // Each column read gets a fresh data column of its own, so columns that shared one when
        // written no longer do.
        vColumns.push_back(std::make_shared<CTableColumnInfo>(CDataSetColumn::Create()));
        Serialize(rAr, *vColumns.back());
    }
    // A column that failed ends the loop above, and the columns read so far are discarded here.
    if (!rAr.IsLoadingValid())
        return;
    if (uiFont >= ceFontTypes) {
        rAr.SetBad();
        return;
    }

    // Comes after the last test that can refuse the record, so a bad font type leaves the item
    // base unchanged as well.
    ApplyBaseRecord(cszBaseRecord, cvDataItems);
    m_fHdrVisible = fHdrVisible;
    m_fShowTitle = fShowTitle;
    m_fColumnSnaking = fColumnSnaking;
    m_eTableFontType = static_cast<EFontType>(uiFont);
    m_szTitle = szTitle;
    m_lSnakingPageWidth = lSnakingPageWidth;
    // Replaces the old columns; pointers that callers still hold to them no longer reach this
    // table.
    m_Column = std::move(vColumns);
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportTableData &cTable) {
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("item_type", "table", rAlloc);
    val.AddMember("is_key_value", cTable.IsKeyValueTable(), rAlloc);
    val.AddMember("show_title", cTable.IsTitleVisible(), rAlloc);
    val.AddMember("show_header", cTable.IsHeaderVisible(), rAlloc);
    // The title goes out unexpanded, unlike the result of GetTitle; the name of the units context
    // follows below when there is one.
    val.AddMember("title", ToJson(rAlloc, cTable.GetTitleUnitsStr()), rAlloc);
    rapidjson::Value aColumns(rapidjson::kArrayType);
    for (size_t i = 0; i < cTable.GetColumnCount(); ++i)
        aColumns.PushBack(ToJson(rAlloc, *cTable.GetIndexedColumnInfo(i)), rAlloc);
    val.AddMember("columns", aColumns, rAlloc);
    if (cTable.GetUnitsContext())
        val.AddMember("units_context", ToJson(rAlloc, cTable.GetUnitsContext()->GetName()), rAlloc);
    return val;
}

namespace NReportTableData {

std::string JsonSchema() {
    // Must stay in step with ToJson, key for key. Only units_context is not required, because a
    // table without a context omits it.
    return "{\"type\":\"object\",\"additionalProperties\":false,\"properties\":{"
           "\"item_type\":{\"const\":\"table\"},"
           "\"is_key_value\":{\"type\":\"boolean\"},"
           "\"show_title\":{\"type\":\"boolean\"},"
           "\"show_header\":{\"type\":\"boolean\"},"
           "\"title\":" +
           NUnitsStr::JsonSchema() +
           ",\"columns\":{\"type\":\"array\",\"items\":" + NTableColumnInfo::JsonSchema() +
           "},\"units_context\":{\"type\":\"string\"}},"
           "\"additionalProperties\":false,"
           "\"required\":[\"item_type\",\"is_key_value\",\"show_title\",\"show_header\",\"title\","
           "\"columns\"]}";
}

} // namespace NReportTableData
