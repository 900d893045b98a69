#pragma once
// CReportHeaderData: the item that heads a report page. It owns its parts, ordinary report items
// that views draw one below the other in the order of the parts list:
// - the simple form: one top table of N columns, filled row by row (SetSimpleItem);
// - the full form: logo, title, a four-column top table (reporting application, analysis
//   application and instrument line, page number), description table, option table (two label
//   and value pairs per row), comment text, note table and preparation table; title and logo
//   come from the report style defaults.
// A header read from a page archive keeps only its top table, whatever its form flag says; every
// operation then skips the parts that are gone. Also its JSON object, that object's schema and its
// record in a page archive.

#include "base/cstr.h"
#include "base/unitsstr.h"
#include "report/rsdataitembase.h"

#include <cstddef>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

class CReportImageData;
class CReportTableData;
class CReportTextData;

class CReportHeaderData : public CReportDataItemBase {
public:
    using VParts = std::vector<CReportDataItemBase *>;

    // The full form, with the report style defaults applied.
    CReportHeaderData();
    // The simple form: uiColumns columns, each 700 / uiColumns wide.
    explicit CReportHeaderData(size_t uiColumns);
    ~CReportHeaderData() override;

    // Version byte, item base record, the form flag and the top table's record. Writing leaves the
    // header as it is; reading reduces it to the stored frame, form flag and top table. A short or
    // faulty record marks the archive bad and leaves the header as it was.
    void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) override;
    // Moves the header and its parts (the preparation table stays where it is).
    void SetFramePos(int lPosX, int lPosY, bool fUpdate) override;
    // Resizes the header and gives its parts its width (logo and preparation table keep theirs);
    // the header's views are told of the new size whatever fUpdate says.
    void SetFrameSize(int lWidth, int lHeight, bool fUpdate) override;

    bool IsSimple() const { return m_fSimpleHeader; }
    bool GetShowTitle() const { return m_fShowTitle; }
    bool GetShowBitmap() const { return m_fShowBitmap; }
    // Null for a part the header does not have.
    CReportTextData *GetTitleItem() { return m_pTitleText.get(); }
    const CReportTextData *GetTitleItem() const { return m_pTitleText.get(); }
    CReportImageData *GetBitmapItem() { return m_pImage.get(); }
    const CReportImageData *GetBitmapItem() const { return m_pImage.get(); }
    CReportTableData *GetTopTableItem() { return m_pTopTable.get(); }
    const CReportTableData *GetTopTableItem() const { return m_pTopTable.get(); }
    CReportTextData *GetCommentItem() { return m_pCommentText.get(); }
    const CReportTextData *GetCommentItem() const { return m_pCommentText.get(); }

    // The parts in drawing order.
    size_t size() const { return m_DataItems.size(); }
    CReportDataItemBase *operator[](size_t uiPart) { return m_DataItems[uiPart]; }
    const CReportDataItemBase *operator[](size_t uiPart) const { return m_DataItems[uiPart]; }
    VParts::iterator begin() { return m_DataItems.begin(); }
    VParts::iterator end() { return m_DataItems.end(); }
    VParts::const_iterator begin() const { return m_DataItems.begin(); }
    VParts::const_iterator end() const { return m_DataItems.end(); }

    // Full form only (ignored on a simple header). Texts with placeholders come from the string
    // table at each call, so they follow the current translation.
    void UpdateDefaultTitle();
    // Shows the title exactly when szTitle is not empty, hides the logo, and stops
    // UpdateDefaultTitle for good.
    void OverrideTitle(const CStr &szTitle);
    // Top table column 0 row 0, then one more empty row in that column.
    void SetReportingAppName(const CStr &szAppName);
    // Top table column 1: the application's name in row 0 and the instrument line (model, serial
    // number, unit and port, two blanks apart) as a new row; without a name the instrument line
    // takes row 0.
    void SetAnalysisAppInfo(const CStr &cszAppName, const CStr &cszSerialNumber, const CStr &cszUnitNumber,
                            const CStr &cszPortNumber, const CStr &cszModelName);
    void SetAnalysisAppInfo(const CStr &cszAppName, const CStr &cszSerialNumber, const CStr &cszUnitNumber,
                            const CStr &cszPortNumber);
    // Unit and port numbers of 0 or less leave their texts out.
    void SetAnalysisAppInfo(const CStr &cszAppName, const CStr &cszSerialNumber, int iUnitNumber,
                            int iPortNumber, const CStr &cszModelName);
    // Top table column 2 row 0.
    void SetPageNumber(int iPage);
    // "Page n of m", or "Page n" when uiNumPages is 0.
    void SetPrintPageNumber(unsigned uiPageNumber, unsigned uiNumPages);
    void SetPageNumberText(const CStr &cszPageNumber);
    // Empty on a simple header.
    CStr GetPageNumberText() const;
    // Each appends a label and value row to the description table.
    void SetSample(const CStr &szPrompt, const CStr &szSample);
    void SetOperator(const CStr &szPrompt, const CStr &szOperator);
    void SetSubmitter(const CStr &szPrompt, const CStr &szSubmitter);
    void SetBarCode(const CStr &szPrompt, const CStr &szSubmitter);
    // Labelled "File:" when cszCaption is empty.
    void SetFile(const CStr &szFilename, const CStr &cszCaption);
    // A label and value pair of the option table: the left pair of columns, then the right pair,
    // row after row, for at most ciOptionRows rows; later pairs are ignored.
    void SetHeaderItem(const CUnitsStr &szPrompt, const CUnitsStr &szDesc);
    void SetHeaderItem(const CStr &szPrompt, const CStr &szDesc);
    // Integers are string-table ids.
    void SetHeaderItem(int iResID, const CStr &szDesc);
    void SetHeaderItem(int iResID1, int iResID2);
    // A new note row while fewer than ciNotes notes were appended; later notes are ignored.
    void SetNote(const CStr &szNote);
    // "Comments: " and szData, or an empty comment for an empty szData.
    void SetComment(const CStr &szData);
    // Appends iCols centred columns, each 700 / iCols wide; nothing for iCols of 0 or less.
    void SetPrepTableColumns(int iCols);
    // A new row of preparation column iCol; ignored for a column the table does not have.
    void AddPrepTableData(int iCol, const CStr &szValue);

    // Simple form only (ignored on a full header): appends a row to top-table column uiColumn;
    // ignored for a column the table does not have.
    void SetSimpleItem(size_t uiColumn, const CUnitsStr &cszText);
    void SetSimpleItem(size_t uiColumn, const CStr &cszText);

    static constexpr int ciOptionRows = 10;
    static constexpr int ciNotes = 7;

private:
    // Whether the parts of the full form are there: they are made and dropped together.
    bool HasFullParts() const { return m_pImage != nullptr; }
    // The top table, when it is the full form's (not a simple header's).
    CReportTableData *FullTopTable() const { return m_fSimpleHeader ? nullptr : m_pTopTable.get(); }
    void AppendPart(CReportDataItemBase &rPart);
    // Keeps the stored frame, form flag and top table only.
    void ReduceToTopTable();

    void SetTitle(const CStr &szTitle);
    void SetShowTitle(bool f);
    void SetShowBitmap(bool f);
    void SetHeaderImageFile(const CStr &cszFile);
    // Centres a logo of the given size in inches on the middle of an 8.5-inch page.
    void SetImageFrame(double dHeight, double dWidth);

    bool m_fSimpleHeader = false;
    std::unique_ptr<CReportTableData> m_pTopTable;
    bool m_fOverrideDefaultTitle = false;
    bool m_fShowBitmap = false;
    std::unique_ptr<CReportImageData> m_pImage;
    bool m_fShowTitle = false;
    std::unique_ptr<CReportTextData> m_pTitleText;
    std::unique_ptr<CReportTableData> m_pDescriptionTable;
    std::unique_ptr<CReportTableData> m_pOptionTable;
    int m_iCurrRow = 0;
    int m_iCurrCol = 0;
    std::unique_ptr<CReportTableData> m_pNoteTable;
    int m_iNoteTblRow = 0;
    std::unique_ptr<CReportTextData> m_pCommentText;
    std::unique_ptr<CReportTableData> m_pPrepTable;
    VParts m_DataItems;
};

// {"item_type": "header", "items": [...]}: one element per part, in the parts' order: a table
// part gives its table object, every other part an empty object.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportHeaderData &cData);

namespace NReportHeaderData {
std::string JsonSchema();
} // namespace NReportHeaderData
