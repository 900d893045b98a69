/*
 * Builds a table with a number of columns fixed at construction and fills it cell by cell. Each
 * column has its own data set, held here and also handed to the table, so values appended through
 * AddItem reach the table without a further step. Columns grow independently: a row is complete
 * only when each column has received one item. Headers, formats, widths and alignment go to the
 * table's column objects instead. A column index out of range is ignored throughout.
 */
#include "report/rsstdtable.h"

#include "report/rspagedata.h"
#include "report/rstabledata.h"

#include <algorithm>

namespace {

constexpr int ciDefaultLeft = 75;
constexpr int ciDefaultRight = 775;

} // namespace

// The page width for snaking is taken from the frame. The width cap is a whole-number division: a
// table 700 wide with 3 columns caps each at 233, leaving 1 unused. With no columns the division
// is skipped.
CReportStdTable::CReportStdTable(CReportPageData *pReport, const CUnitsStr &szTitle, uint16_t uiCols,
                                 int iLeft, int iRight)
    : CReportTableBuilder(pReport, iLeft, iRight), m_pReport(pReport), m_uiCols(uiCols) {
    m_pTable->ShowHeader(true);
    m_pTable->SetTitle(szTitle);
    m_apDataSet.reserve(uiCols);
    for (uint16_t i = 0; i < uiCols; ++i)
        m_apDataSet.push_back(CDataSetColumn::Create());
    m_pTable->SetColumnSnakingPageWidth(m_pTable->GetFrameRect().Size().cx);
    // The columns share the frame's width; a frame narrower than nothing gives them none.
    const int iWidthCap = uiCols ? m_pTable->Width() / uiCols : 0;
    for (const PCDataSetColumn &pData : m_apDataSet) {
        const CReportTableData::PColumn pColumn = m_pTable->AddColumn(CStr(), pData);
        // Widths are only ever lowered, so a column already narrower than the cap keeps its own.
        // The clamp to 0 comes before the cast because a negative cap would turn into a huge
        // unsigned number and never apply.
        if (pColumn->GetColumnWidth() > static_cast<uint64_t>(std::max(iWidthCap, 0)))
            pColumn->SetColumnWidth(static_cast<size_t>(std::max(iWidthCap, 0)));
    }
}

// Only the raw pointer is passed on to the main constructor, together with the default left and
// right edges.
CReportStdTable::CReportStdTable(std::shared_ptr<CReportPageData> pReport, const CUnitsStr &szTitle,
                                 uint16_t uiCols)
    : CReportStdTable(pReport.get(), szTitle, uiCols, ciDefaultLeft, ciDefaultRight) {}

CReportStdTable::CReportStdTable(std::shared_ptr<CReportPageData> pReport, const CStr &szTitle,
                                 uint16_t uiCols)
    : CReportStdTable(std::move(pReport), CUnitsStr(szTitle), uiCols) {}

CReportStdTable::CReportStdTable(bool fShowHeader, CReportPageData *pReport, const CUnitsStr &szTitle,
                                 uint16_t uiCols, int iLeft, int iRight)
    : CReportStdTable(pReport, szTitle, uiCols, iLeft, iRight) {
    // The delegated constructor has already set the title and shown the header, so this body has
    // to run after it to override both. Without a header, the title becomes a single space.
    m_pTable->SetTitle(fShowHeader ? szTitle : CUnitsStr(CStr(" ")));
    m_pTable->ShowHeader(fShowHeader);
}

CReportStdTable::CReportStdTable(bool fShowHeader, std::shared_ptr<CReportPageData> pReport,
                                 const CUnitsStr &szTitle, uint16_t uiCols)
    : CReportStdTable(fShowHeader, pReport.get(), szTitle, uiCols, ciDefaultLeft, ciDefaultRight) {}

CReportStdTable::CReportStdTable(bool fShowHeader, std::shared_ptr<CReportPageData> pReport,
                                 const CStr &szTitle, uint16_t uiCols)
    : CReportStdTable(fShowHeader, std::move(pReport), CUnitsStr(szTitle), uiCols) {}

// Checked against the table's present column count, whereas the data methods check against
// m_uiCols, the count given at construction.
std::shared_ptr<CTableColumnInfo> CReportStdTable::GetColInfo(uint16_t uiCol) const {
    return uiCol < m_pTable->GetColumnCount() ? m_pTable->GetIndexedColumnInfo(uiCol) : nullptr;
}

// The table keeps the column alive.
CTableColumnInfo *CReportStdTable::Column(uint16_t uiCol) const { return GetColInfo(uiCol).get(); }

// Sets the header text of one column; the title of the whole table is set in the constructors.
void CReportStdTable::SetTitle(uint16_t uiCol, const CUnitsStr &szTitle) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->SetHeaderString(szTitle);
}

void CReportStdTable::SetTitle(uint16_t uiCol, const CStr &szTitle) { SetTitle(uiCol, CUnitsStr(szTitle)); }

void CReportStdTable::SetFormat(uint16_t uiCol, const CQuantityFormatter &cFormat) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->SetFormat(cFormat);
}

void CReportStdTable::SetColumnWidth(uint16_t uiCol, size_t uiWidth) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->SetColumnWidth(uiWidth);
}

void CReportStdTable::AlignLeft(uint16_t uiCol) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->AlignLeft();
}

void CReportStdTable::AlignRight(uint16_t uiCol) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->AlignRight();
}

void CReportStdTable::AlignCenter(uint16_t uiCol) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->AlignCenter();
}

// The unit selection is moved into the column only if that column exists; otherwise it is released
// on return.
void CReportStdTable::SetInverter(uint16_t uiCol, std::shared_ptr<CUnitSelection> pSel, int iSelForInvert,
                                  double dInvertValue) {
    if (CTableColumnInfo *p = Column(uiCol))
        p->SetInverter(std::move(pSel), iSelForInvert, dInvertValue);
}

void CReportStdTable::AddItem(uint16_t uiCol, const CStr &szText) {
    if (uiCol < m_uiCols)
        m_apDataSet[uiCol]->AppendItem(szText);
}

void CReportStdTable::AddItem(uint16_t uiCol, const CUnitsStr &szText) {
    if (uiCol < m_uiCols)
        m_apDataSet[uiCol]->AppendItem(szText);
}

// Numbers go straight into the column's float list, while the text overloads go through
// AppendItem.
void CReportStdTable::AddItem(uint16_t uiCol, double dValue) {
    if (uiCol < m_uiCols)
        m_apDataSet[uiCol]->GetFloatList().push_back(dValue);
}

// Adds one blank to every column, so columns of equal length stay level.
void CReportStdTable::AddBlank() {
    for (const PCDataSetColumn &p : m_apDataSet)
        p->AppendBlank();
}

// Empties one column and leaves the others as they are, so its next item lands in the first row
// again, beside their old values.
void CReportStdTable::ClearData(uint16_t uiCol) {
    if (uiCol < m_uiCols)
        m_apDataSet[uiCol]->Clear();
}

// Only the data sets are emptied; the table's columns and their settings are not touched, and the
// table can be filled anew.
void CReportStdTable::ClearData() {
    for (const PCDataSetColumn &p : m_apDataSet)
        p->Clear();
}

void CReportStdTable::SetSnaking(bool f) { m_pTable->EnableColumnSnaking(f); }

// Passes to the table alone: m_apDataSet and m_uiCols stay as they are, so AddItem goes on
// appending to the same data sets afterwards.
void CReportStdTable::Reset() { m_pTable->Reset(); }
