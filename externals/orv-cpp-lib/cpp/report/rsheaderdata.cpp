/*
 * Builds and fills the block at the head of a report page as a set of tables, texts and a logo.
 * The parts are owned by separate pointers, while one list of plain pointers gives their order for
 * drawing and for JSON, so both must change together. Setters go through helpers that skip a
 * missing table or column, which lets the same calls run on a full header, a simple one and one
 * reduced by loading. Most rows are appended, so the order of calls decides the order of rows.
 * Loading holds back the header's own fields until the table has arrived.
 */
#include "report/rsheaderdata.h"

#include "base/dataarchive.h"
#include "base/fmt.h"
#include "base/regularfile.h"
#include "report/rsdefaults.h"
#include "report/rsimagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <initializer_list>

namespace {

// Texts of the base string table.
constexpr unsigned int cuiIdsUnit = 10341;
constexpr unsigned int cuiIdsPort = 10342;
constexpr unsigned int cuiIdsSerial = 10343;
constexpr unsigned int cuiIdsPage = 10344;
constexpr unsigned int cuiIdsFile = 10345;
constexpr unsigned int cuiIdsComments = 10346;
// Takes two values, the page and then the number of pages, where cuiIdsPage takes the page alone.
constexpr unsigned int cuiIdsPageOf = 10352;

// The width the header's tables share, in hundredths of an inch.
constexpr size_t cuiTableWidth = 700;
// Logos are centred on the middle of an 8.5-inch page.
constexpr int ciPageCentre = 425;
constexpr int ciHeaderTop = 25;

// Columns of the top table of the full form.
enum ETopColumn : size_t { ceReportingApp = 0, ceAnalysisApp = 1, cePageNumber = 2 };

// From 75 to 775 is 700 wide, the same as cuiTableWidth; the height of 25 is a starting value.
SRect PartFrame() { return SRect(75, ciHeaderTop, 775, 50); }

// One column as NewTable and AddColumn take it; the width is in hundredths of an inch.
struct SColumnLayout {
    CStr szHeader;
    CTableColumnInfo::EAlign eAlign;
    size_t uiWidth;
};

// Each column gets a data set of its own, so columns grow independently and a row exists only
// where every column was given an item.
void AddColumn(CReportTableData &rTable, const SColumnLayout &c) {
    const CReportTableData::PColumn pColumn = rTable.AddColumn(c.szHeader, CDataSetColumn::Create());
    pColumn->m_eAlign = c.eAlign;
    pColumn->SetColumnWidth(c.uiWidth);
}

std::unique_ptr<CReportTableData> NewTable(std::initializer_list<SColumnLayout> ilColumns) {
    auto pTable = std::make_unique<CReportTableData>();
    pTable->SetTableFont(CReportDataItemBase::ceHeaderTable);
    pTable->ShowHeader(false);
    pTable->ShowTitle(false);
    for (const SColumnLayout &c : ilColumns)
        AddColumn(*pTable, c);
    return pTable;
}

// Null for a missing table or column: a table read from an archive may have any columns.
CTableColumnInfo *Column(CReportTableData *pTable, size_t uiColumn) {
    return pTable && uiColumn < pTable->GetColumnCount() ? pTable->GetIndexedColumnInfo(uiColumn).get()
                                                         : nullptr;
}

void AppendRow(CReportTableData *pTable, size_t uiColumn, const CUnitsStr &cszText) {
    if (CTableColumnInfo *pColumn = Column(pTable, uiColumn))
        pColumn->GetDataSetPtr()->AppendItem(cszText);
}

// Row 0 of a column, appended when the column has none yet.
void SetFirstRow(CReportTableData *pTable, size_t uiColumn, const CUnitsStr &cszText) {
    CTableColumnInfo *pColumn = Column(pTable, uiColumn);
    if (!pColumn)
        return;
    // Index 0 is touched only in a string column that has a row; any other column gets the text
    // appended.
    CDataSetColumn &rData = *pColumn->GetDataSetPtr();
    if (rData.IsTypeString() && !rData.GetStringList().empty())
        rData.GetStringList()[0] = cszText;
    else
        rData.AppendItem(cszText);
}

// Makes the same checks as SetFirstRow, so a missing table or column, data that is not text and a
// column without rows all give an empty string.
CStr GetFirstRow(const CReportTableData *pTable, size_t uiColumn) {
    if (!pTable || uiColumn >= pTable->GetColumnCount())
        return CStr();
    const auto pColumn = pTable->GetIndexedColumnInfo(uiColumn);
    const CDataSetColumn &rData = *pColumn->GetDataSetPtr();
    return rData.IsTypeString() && !rData.GetStringList().empty() ? pColumn->GetItemString(0) : CStr();
}

// Both columns get an item even when the value is empty; otherwise later values would move up
// beside the wrong labels.
void AppendPair(CReportTableData *pTable, const CStr &cszLabel, const CStr &cszValue) {
    AppendRow(pTable, 0, cszLabel);
    AppendRow(pTable, 1, cszValue);
}

// The logo file is shown only when it can be read; a FIFO in its place would block the open.
bool IsReadableFile(const CStr &cszPath) {
    return OpenRegularFile(cszPath.GetStringPtr(), O_RDONLY).eResult == SRegularFile::ceOpened;
}

// Logo sizes come from the defaults file unchecked: a value that is not a number or is far beyond
// any page would overflow the frame, so it is cut to ±1,000,000 inches (NaN counts as 0).
int TruncatedHundredths(double dHundredths) {
    constexpr double cdLimit = 1e8;
    // NaN is tested first because clamp would pass it through and converting it to int is
    // undefined. The limit of 100,000,000 is far below the int maximum of about 2,147,000,000, so
    // SetImageFrame can still add the page centre or header top without overflow.
    return static_cast<int>(std::isnan(dHundredths) ? 0.0 : std::clamp(dHundredths, -cdLimit, cdLimit));
}

// Moves an item by a distance, wrapping like the frame edges; its views are told.
void MoveBy(CReportDataItemBase *pItem, const SSize &cDelta) {
    if (!pItem)
        return;
    SRect rcFrame = pItem->GetFrameRect();
    rcFrame.OffsetRect(cDelta.cx, cDelta.cy);
    pItem->SetFramePos(rcFrame.left, rcFrame.top, true);
}

} // namespace

// Makes the parts in drawing order, since AppendPart adds each one at the end of the list. Views
// and ToJson follow that order, so moving a block here changes the page.
CReportHeaderData::CReportHeaderData() {
    using E = CTableColumnInfo::EAlign;
    m_pImage = std::make_unique<CReportImageData>();
    AppendPart(*m_pImage);

    m_pTitleText = std::make_unique<CReportTextData>();
    m_pTitleText->SetFontType(ceTableTitle);
    m_pTitleText->SetTextData(CStr("Orvane"));
    m_pTitleText->AlignTextCenter();
    AppendPart(*m_pTitleText);

    // The widths add up to 250 + 250 + 100 + 100 = 700, the shared table width.
    m_pTopTable = NewTable({{"", E::ceAlignLeft, 250},
                            {"", E::ceAlignLeft, 250},
                            {"", E::ceAlignRight, 100},
                            {"", E::ceAlignRight, 100}});
    // Gives every column a row 0, which SetFirstRow later replaces; the fourth column has no
    // setter here and keeps its empty row.
    for (size_t i = 0; i < m_pTopTable->GetColumnCount(); ++i)
        AppendRow(m_pTopTable.get(), i, CStr());
    AppendPart(*m_pTopTable);

    m_pDescriptionTable =
        NewTable({{"Table2Col1", E::ceAlignRight, 175}, {"Table2Col2", E::ceAlignLeft, 525}});
    AppendPart(*m_pDescriptionTable);
    m_pOptionTable = NewTable({{"Table3Col1", E::ceAlignRight, 135},
                               {"Table3Col2", E::ceAlignLeft, 200},
                               {"Table3Col3", E::ceAlignRight, 135},
                               {"Table3Col4", E::ceAlignLeft, 200}});
    AppendPart(*m_pOptionTable);

    m_pCommentText = std::make_unique<CReportTextData>();
    m_pCommentText->AlignTextLeft();
    AppendPart(*m_pCommentText);

    m_pNoteTable = NewTable({{"Table4Col1", E::ceAlignLeft, cuiTableWidth}});
    AppendPart(*m_pNoteTable);
    // Starts without columns; until SetPrepTableColumns adds some, AddPrepTableData has nowhere to
    // put a value and drops it.
    m_pPrepTable = NewTable({});
    AppendPart(*m_pPrepTable);

    // A 200-wide frame centred on 425, used until SetImageFrame sets one from the configured logo
    // size.
    m_pImage->SetFrameRect(SRect(325, ciHeaderTop, 525, 50), true);
    for (CReportDataItemBase *pPart : std::initializer_list<CReportDataItemBase *>{
             m_pTitleText.get(), m_pTopTable.get(), m_pDescriptionTable.get(), m_pOptionTable.get(),
             m_pNoteTable.get(), m_pCommentText.get(), m_pPrepTable.get()})
        pPart->SetFrameRect(PartFrame(), true);
    CReportDataItemBase::SetFrameRect(PartFrame(), true);
    AllowInteraction(true);
    // Must come after the parts are made and framed: it does nothing without them, and the logo
    // frame it sets would be overwritten by the one above.
    UpdateDefaultTitle();
}

CReportHeaderData::CReportHeaderData(size_t uiColumns) {
    using E = CTableColumnInfo::EAlign;
    m_fSimpleHeader = true;
    m_pTopTable = NewTable({});
    for (size_t i = 0; i < uiColumns; ++i) {
        // The first column is tested before the last, so a single column is aligned left. With
        // three columns the result is left, centre, right.
        const E eAlign = i == 0 ? E::ceAlignLeft : i + 1 == uiColumns ? E::ceAlignRight : E::ceAlignCenter;
        // Whole-number division drops the remainder: three columns get 233 each, 699 in all. With
        // uiColumns 0 the loop body never runs, so there is no division by zero.
        AddColumn(*m_pTopTable, {"", eAlign, cuiTableWidth / uiColumns});
    }
    AppendPart(*m_pTopTable);
    m_pTopTable->SetFrameRect(PartFrame(), true);
    // The header's own frame starts with no height, from 25 to 25, while its table has the usual
    // part frame.
    CReportDataItemBase::SetFrameRect(SRect(75, ciHeaderTop, 775, ciHeaderTop), true);
    AllowInteraction(true);
}

// Defined here because the header only forward-declares the part types, and unique_ptr needs the
// complete type to delete them.
CReportHeaderData::~CReportHeaderData() = default;

// The list does not own the part: the caller keeps it in a unique_ptr member, which must live as
// long as the entry. Interaction is switched off for the part because the header as a whole takes
// it.
void CReportHeaderData::AppendPart(CReportDataItemBase &rPart) {
    rPart.SetLayoutAbsolute();
    rPart.AllowInteraction(false);
    rPart.SetAutoSize(true);
    m_DataItems.push_back(&rPart);
}

// The list points at freed parts between the resets and the assign, so nothing may walk it in
// between. With m_pImage null, HasFullParts is false and the title and logo setters do nothing
// from then on. The top table exists in both forms, so the list is never left with a null entry.
void CReportHeaderData::ReduceToTopTable() {
    m_pImage.reset();
    m_pTitleText.reset();
    m_pDescriptionTable.reset();
    m_pOptionTable.reset();
    m_pCommentText.reset();
    m_pNoteTable.reset();
    m_pPrepTable.reset();
    m_DataItems.assign(1, m_pTopTable.get());
    // Nothing is left to show: views that test these flags must not reach for the parts.
    m_fShowTitle = false;
    m_fShowBitmap = false;
}

void CReportHeaderData::SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) {
    if (!rAr.IsValid())
        return;
    uint8_t ubVersion = 1;
    if (!rAr.IsLoading()) {
        // The order of these records is the archive format; the loading branch below reads them in
        // the same order, and a change to one must be made in the other.
        Serialize(rAr, ubVersion);
        SerializeBaseData(rAr, cvDataItems);
        Serialize(rAr, m_fSimpleHeader);
        m_pTopTable->SerializeData(rAr, cvDataItems);
        return;
    }

    // The top table takes its record only when all of it arrived, and the header's own fields
    // wait for it.
    bool fSimpleHeader = m_fSimpleHeader;
    Serialize(rAr, ubVersion);
    // The base record is held as bytes and not applied yet, so that a failure further on leaves
    // the frame untouched.
    const std::string cszBaseRecord = ReadBaseRecord(rAr);
    Serialize(rAr, fSimpleHeader);
    m_pTopTable->SerializeData(rAr, cvDataItems);
    // Everything above changed only local variables, apart from the top table, which looks after
    // itself; from here on the header may be changed.
    if (!rAr.IsLoadingValid())
        return;
    ApplyBaseRecord(cszBaseRecord, cvDataItems);
    // With a stored flag of false, FullTopTable still returns the loaded table, so the page number
    // and application setters keep working after the other parts are dropped.
    m_fSimpleHeader = fSimpleHeader;
    ReduceToTopTable();
}

void CReportHeaderData::SetFramePos(int lPosX, int lPosY, bool fUpdate) {
    // Must be taken before the base call, which overwrites Left and Top. A move from (75, 25) to
    // (75, 125) gives a distance of (0, 100), and adding it to each part keeps the parts' places
    // relative to one another.
    const SSize cDelta = SRect(Left(), Top(), lPosX, lPosY).Size();
    CReportDataItemBase::SetFramePos(lPosX, lPosY, fUpdate);
    for (CReportDataItemBase *pPart : std::initializer_list<CReportDataItemBase *>{
             m_pTopTable.get(), m_pImage.get(), m_pTitleText.get(), m_pDescriptionTable.get(),
             m_pOptionTable.get(), m_pNoteTable.get(), m_pCommentText.get()})
        MoveBy(pPart, cDelta);
}

void CReportHeaderData::SetFrameSize(int lWidth, int lHeight, bool fUpdate) {
    CReportDataItemBase::SetFrameSize(lWidth, lHeight, fUpdate);
    // Each part keeps its own height, so lHeight applies to the header alone. The pointers are
    // tested because a simple or loaded header has only the top table.
    for (CReportDataItemBase *pPart : std::initializer_list<CReportDataItemBase *>{
             m_pTopTable.get(), m_pTitleText.get(), m_pDescriptionTable.get(), m_pOptionTable.get(),
             m_pNoteTable.get(), m_pCommentText.get()})
        if (pPart)
            pPart->SetFrameSize(lWidth, pPart->Height(), true);
    UpdateView(ceFrameSize);
}

void CReportHeaderData::UpdateDefaultTitle() {
    if (!HasFullParts() || m_fOverrideDefaultTitle)
        return;
    const NRSDefaults::SRSCommonHeader &cDefaults = NRSDefaults::GetHeaderDefaults();
    SetShowTitle(cDefaults.fShowTitle);
    SetTitle(cDefaults.szReportTitle);
    // The configured choice is only provisional: the else branch below hides the logo again when
    // its file cannot be read, and the image then keeps its earlier file and frame.
    SetShowBitmap(cDefaults.fShowBitmap);
    if (IsReadableFile(cDefaults.szBitmapFile)) {
        SetHeaderImageFile(cDefaults.szBitmapFile);
        SetImageFrame(cDefaults.xdBitmapHeight.InternalValue(), cDefaults.xdBitmapWidth.InternalValue());
    } else {
        SetShowBitmap(false);
    }
}

// On a header without the full parts this returns before the flag is set, so nothing at all
// changes.
void CReportHeaderData::OverrideTitle(const CStr &szTitle) {
    if (!HasFullParts())
        return;
    SetShowTitle(!szTitle.IsEmpty());
    SetShowBitmap(false);
    SetTitle(szTitle);
    m_fOverrideDefaultTitle = true;
}

// Row 0 is replaced but the empty row is added at every call: the column has one row after
// construction, two after the first call and three after the second.
void CReportHeaderData::SetReportingAppName(const CStr &szAppName) {
    SetFirstRow(FullTopTable(), ceReportingApp, szAppName);
    AppendRow(FullTopTable(), ceReportingApp, CStr());
}

void CReportHeaderData::SetAnalysisAppInfo(const CStr &cszAppName, const CStr &cszSerialNumber,
                                           const CStr &cszUnitNumber, const CStr &cszPortNumber,
                                           const CStr &cszModelName) {
    CReportTableData *pTable = FullTopTable();
    if (!pTable)
        return;
    // An empty name leaves row 0 free for the instrument line, which is placed there at the end of
    // this method.
    if (!cszAppName.IsEmpty())
        SetFirstRow(pTable, ceAnalysisApp, cszAppName);
    const CStr cszGap("  ");
    CStr szLine;
    szLine.AppendDelimited(cszModelName, cszGap);
    // Tested before formatting, because the formatted text could carry its label even with no
    // number in it. The other pieces are passed on as they come.
    if (!cszSerialNumber.IsEmpty())
        szLine.AppendDelimited(CStr(Fmt(cuiIdsSerial) % cszSerialNumber), cszGap);
    szLine.AppendDelimited(cszUnitNumber, cszGap);
    szLine.AppendDelimited(cszPortNumber, cszGap);
    if (cszAppName.IsEmpty())
        SetFirstRow(pTable, ceAnalysisApp, szLine);
    else
        AppendRow(pTable, ceAnalysisApp, szLine);
}

void CReportHeaderData::SetAnalysisAppInfo(const CStr &cszAppName, const CStr &cszSerialNumber,
                                           const CStr &cszUnitNumber, const CStr &cszPortNumber) {
    SetAnalysisAppInfo(cszAppName, cszSerialNumber, cszUnitNumber, cszPortNumber, CStr());
}

// Only turns the numbers into texts; the overload with string arguments does the work on the
// table.
void CReportHeaderData::SetAnalysisAppInfo(const CStr &cszAppName, const CStr &cszSerialNumber,
                                           int iUnitNumber, int iPortNumber, const CStr &cszModelName) {
    const CStr cszUnit = iUnitNumber > 0 ? CStr(Fmt(cuiIdsUnit) % iUnitNumber) : CStr();
    const CStr cszPort = iPortNumber > 0 ? CStr(Fmt(cuiIdsPort) % iPortNumber) : CStr();
    SetAnalysisAppInfo(cszAppName, cszSerialNumber, cszUnit, cszPort, cszModelName);
}

// Replaces row 0 instead of appending, so the number can be set again for each page without the
// column growing.
void CReportHeaderData::SetPageNumber(int iPage) {
    SetFirstRow(FullTopTable(), cePageNumber, CStr(Fmt(cuiIdsPage) % iPage));
}

void CReportHeaderData::SetPrintPageNumber(unsigned uiPageNumber, unsigned uiNumPages) {
    SetPageNumberText(uiNumPages != 0 ? CStr(Fmt(cuiIdsPageOf) % uiPageNumber % uiNumPages)
                                      : CStr(Fmt(cuiIdsPage) % uiPageNumber));
}

void CReportHeaderData::SetPageNumberText(const CStr &cszPageNumber) {
    SetFirstRow(FullTopTable(), cePageNumber, cszPageNumber);
}

CStr CReportHeaderData::GetPageNumberText() const { return GetFirstRow(FullTopTable(), cePageNumber); }

// This and the next four setters add rows in the order they are called. The description table is
// null on a simple or loaded header, and AppendRow then drops the pair.
void CReportHeaderData::SetSample(const CStr &szPrompt, const CStr &szSample) {
    AppendPair(m_pDescriptionTable.get(), szPrompt, szSample);
}

void CReportHeaderData::SetOperator(const CStr &szPrompt, const CStr &szOperator) {
    AppendPair(m_pDescriptionTable.get(), szPrompt, szOperator);
}

void CReportHeaderData::SetSubmitter(const CStr &szPrompt, const CStr &szSubmitter) {
    AppendPair(m_pDescriptionTable.get(), szPrompt, szSubmitter);
}

void CReportHeaderData::SetBarCode(const CStr &szPrompt, const CStr &szSubmitter) {
    AppendPair(m_pDescriptionTable.get(), szPrompt, szSubmitter);
}

void CReportHeaderData::SetFile(const CStr &szFilename, const CStr &cszCaption) {
    AppendPair(m_pDescriptionTable.get(), cszCaption.IsEmpty() ? CStr(cuiIdsFile) : cszCaption, szFilename);
}

void CReportHeaderData::SetHeaderItem(const CUnitsStr &szPrompt, const CUnitsStr &szDesc) {
    if (!m_pOptionTable || m_iCurrRow >= ciOptionRows)
        return;
    // m_iCurrCol 0 gives columns 0 and 1, and 1 gives columns 2 and 3. The first pair goes left
    // and the second right; the third finds the column back at 0 and the row at 1. Ten rows thus
    // hold 20 pairs.
    const size_t uiFirst = 2 * static_cast<size_t>(m_iCurrCol);
    AppendRow(m_pOptionTable.get(), uiFirst, szPrompt);
    AppendRow(m_pOptionTable.get(), uiFirst + 1, szDesc);
    // The counters only track how full the table is; the real row comes from appending. Rows added
    // to the option table by another route would therefore put the pairs out of step with them.
    if (++m_iCurrCol > 1) {
        m_iCurrCol = 0;
        ++m_iCurrRow;
    }
}

void CReportHeaderData::SetHeaderItem(const CStr &szPrompt, const CStr &szDesc) {
    SetHeaderItem(CUnitsStr(szPrompt), CUnitsStr(szDesc));
}

// The cast to unsigned int selects the CStr constructor that loads a text by its id.
void CReportHeaderData::SetHeaderItem(int iResID, const CStr &szDesc) {
    SetHeaderItem(CStr(static_cast<unsigned int>(iResID)), szDesc);
}

void CReportHeaderData::SetHeaderItem(int iResID1, int iResID2) {
    SetHeaderItem(CStr(static_cast<unsigned int>(iResID1)), CStr(static_cast<unsigned int>(iResID2)));
}

void CReportHeaderData::SetNote(const CStr &szNote) {
    // The limit goes by the counter, not by the table's real row count, so notes must be added
    // through this method to be counted.
    if (!m_pNoteTable || m_iNoteTblRow >= ciNotes)
        return;
    AppendRow(m_pNoteTable.get(), 0, szNote);
    ++m_iNoteTblRow;
}

void CReportHeaderData::SetComment(const CStr &szData) {
    if (m_pCommentText)
        m_pCommentText->SetTextData(szData.IsEmpty() ? CStr() : CStr(cuiIdsComments) + " " + szData);
}

void CReportHeaderData::SetPrepTableColumns(int iCols) {
    if (!m_pPrepTable || iCols <= 0)
        return;
    // Converted only after the check above, which keeps a negative count from becoming a huge one
    // and zero from reaching the division. Four columns get 175 each. A second call adds its
    // columns behind the existing ones, with names counted from 0 again.
    const size_t uiCols = static_cast<size_t>(iCols);
    for (size_t i = 0; i < uiCols; ++i)
        AddColumn(*m_pPrepTable,
                  {CStr(Fmt("TablePrepCol%d") % i), CTableColumnInfo::ceAlignCenter, cuiTableWidth / uiCols});
}

// Fills one column at a time, so the caller must give every column a value per row to keep the
// rows level. An index past the last column is caught in Column.
void CReportHeaderData::AddPrepTableData(int iCol, const CStr &szValue) {
    if (iCol >= 0)
        AppendRow(m_pPrepTable.get(), static_cast<size_t>(iCol), szValue);
}

// The form flag may come from an archive together with a table of any width, so the column is
// still checked in AppendRow.
void CReportHeaderData::SetSimpleItem(size_t uiColumn, const CUnitsStr &cszText) {
    if (m_fSimpleHeader)
        AppendRow(m_pTopTable.get(), uiColumn, cszText);
}

void CReportHeaderData::SetSimpleItem(size_t uiColumn, const CStr &cszText) {
    SetSimpleItem(uiColumn, CUnitsStr(cszText));
}

void CReportHeaderData::SetTitle(const CStr &szTitle) {
    if (m_pTitleText)
        m_pTitleText->SetTextData(szTitle);
}

// The guard here and in SetShowBitmap keeps a rule: a show flag is true only while the part it
// speaks of exists.
void CReportHeaderData::SetShowTitle(bool f) {
    if (HasFullParts())
        m_fShowTitle = f;
}

void CReportHeaderData::SetShowBitmap(bool f) {
    if (HasFullParts())
        m_fShowBitmap = f;
}

void CReportHeaderData::SetHeaderImageFile(const CStr &cszFile) {
    if (m_pImage)
        m_pImage->SetFile(cszFile);
}

void CReportHeaderData::SetImageFrame(double dHeight, double dWidth) {
    if (!m_pImage)
        return;
    // Half the width goes to each side of the centre. A logo 2 inches wide gives 2 * 100 * 0.5 =
    // 100 and so a frame from 325 to 525; a height of 1.5 inches gives a bottom edge of 150 + 25 =
    // 175.
    const int iHalfWidth = TruncatedHundredths(dWidth * 100 * 0.5);
    m_pImage->SetFrameRect(SRect(ciPageCentre - iHalfWidth, ciHeaderTop, ciPageCentre + iHalfWidth,
                                 TruncatedHundredths(dHeight * 100) + ciHeaderTop),
                           true);
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportHeaderData &cData) {
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("item_type", "header", rAlloc);
    rapidjson::Value aItems(rapidjson::kArrayType);
    // Parts that are not tables still add an empty object, so an element's index in the array
    // equals the part's index in the header. The show flags are not consulted here.
    for (const CReportDataItemBase *pPart : cData) {
        if (const auto *pTable = dynamic_cast<const CReportTableData *>(pPart))
            aItems.PushBack(ToJson(rAlloc, *pTable), rAlloc);
        else
            aItems.PushBack(rapidjson::Value(rapidjson::kObjectType), rAlloc);
    }
    val.AddMember("items", aItems, rAlloc);
    return val;
}

namespace NReportHeaderData {

// Allows the two kinds of element that ToJson writes, a table object or an empty one; a new kind
// there needs an entry in this anyOf.
std::string JsonSchema() {
    return "{\"type\":\"object\",\"additionalProperties\":false,\"properties\":{"
           "\"item_type\":{\"const\":\"header\"},"
           "\"items\":{\"type\":\"array\",\"items\":"
           "{\"anyOf\":[" +
           NReportTableData::JsonSchema() + "," + NReportDataItem::EmptyJsonSchema() +
           "]}"
           "}},\"additionalProperties\":false,\"required\":[\"item_type\"]}";
}

} // namespace NReportHeaderData
