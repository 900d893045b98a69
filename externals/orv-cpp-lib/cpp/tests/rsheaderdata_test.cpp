// The page header: its two forms, the texts it fills in, its frames, its JSON and its archive
// record. Tests that depend on the report style defaults or the current folder run in a forked
// child working in a fresh temporary folder.
#include "base/dataarchive.h"
#include "base/formatter.h"
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"
#include "basestringtable.h"
#include "bytes.h"
#include "freshprocess.h"
#include "itemrecord.h"
#include "recordingview.h"
#include "report/rsdefaults.h"
#include "report/rsheaderdata.h"
#include "report/rsimagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "reportjson.h"
#include "testsupport.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using C = CReportDataItemBase;
using A = CTableColumnInfo::EAlign;
using VRows = std::vector<std::string>;
using VFlags = std::vector<unsigned int>;

// The base string table for each test.
using ReportHeader = BaseStringTableTest;
using ReportHeaderTexts = ReportHeader;
using ReportHeaderFrames = ReportHeader;
using ReportHeaderDefaults = ReportHeader;
using ReportHeaderJson = ReportHeader;
using ReportHeaderArchive = ReportHeader;

// Part positions in a full header.
enum EPart {
    // The values serve as indexes into the header, so their order must match the order in which a
    // full header stores its parts. FullFormParts ties four of them to the getters and the five
    // tables to their column layouts. A part moved in the header has to be moved here too.
    cePartLogo,
    cePartTitle,
    cePartTop,
    cePartDescription,
    cePartOption,
    cePartComment,
    cePartNote,
    cePartPrep
};

// The item base record of an item without layout links.
std::string BaseRecord(const SRect &r, bool fSizeable, bool fInteraction, bool fAutoSize) {
    // The record comes to 60 bytes: 2 for the opening bytes, 16 for the frame, 10 for the five
    // 16-bit values, then 16 and 16 from the two loops. The offsets 61 and cuiFont used by the
    // archive tests rest on that length.
    std::string sz = Bytes({1, 1}) + I32(r.left) + I32(r.top) + I32(r.right) + I32(r.bottom) + U16(4) +
                     U16(4) + U16(fSizeable) + U16(fInteraction) + U16(fAutoSize);
    for (int i = 0; i < 4; ++i)
        sz += I32(0);
    for (int i = 0; i < 4; ++i)
        sz += U32(0xFFFFFFFF);
    return sz;
}

// The cast is to a reference, so a position that holds no table (logo, title or comment) throws
// std::bad_cast and fails the test instead of giving a bad pointer.
CReportTableData &Table(CReportHeaderData &rHeader, size_t uiPart) {
    return dynamic_cast<CReportTableData &>(*rHeader[uiPart]);
}

// A full header with something in every part.
void Fill(CReportHeaderData &rHeader) {
    // The order matters at the end: the preparation table starts without columns, so
    // SetPrepTableColumns must come before AddPrepTableData, or the text would be dropped. Index 1
    // is the second column, which leaves the first one without rows for the JSON test.
    rHeader.SetReportingAppName("Reporter");
    rHeader.SetAnalysisAppInfo("Analyser", "42", 1, 2, "M1");
    rHeader.SetPageNumber(3);
    rHeader.SetSample("Sample:", "Quartz");
    rHeader.SetHeaderItem("Gas:", "He");
    rHeader.SetNote("dry");
    rHeader.SetComment("fine");
    rHeader.SetPrepTableColumns(2);
    rHeader.AddPrepTableData(1, "60 min");
}

// The JSON of a header table column: no units, the default format, rows as texts (none: no list).
std::string ColumnJson(const char *cszAlign, int iWidth, const std::string &cszHeader, const VRows &cvRows,
                       bool fEmpty = false) {
    // The texts go in unescaped, so headers and rows given here must hold no quotes or
    // backslashes. It is fEmpty that leaves out the "column_string" key; an empty cvRows alone
    // would still write an empty list, which is a different JSON.
    std::string sz =
        std::string("{\"align\":\"") + cszAlign +
        "\",\"is_visible\":true,\"is_sizeable\":true,\"width\":" + std::to_string(iWidth) +
        ",\"header\":{\"format\":\"" + cszHeader +
        "\",\"values\":[]},\"units\":[\"\"],\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"}";
    if (fEmpty)
        return sz + "}";
    sz += ",\"column_string\":[";
    for (size_t i = 0; i < cvRows.size(); ++i)
        sz += (i ? "," : "") + std::string("{\"format\":\"") + cvRows[i] + "\",\"values\":[]}";
    return sz + "]}";
}

// The columns are finished JSON objects, as ColumnJson returns them, and are joined with commas as
// they stand. In the tests below the tables with two columns expect is_key_value to be true,
// except for the preparation table.
std::string TableJson(bool fKeyValue, const std::vector<std::string> &cvColumns) {
    std::string sz = std::string("{\"item_type\":\"table\",\"is_key_value\":") +
                     (fKeyValue ? "true" : "false") +
                     ",\"show_title\":false,\"show_header\":false,\"title\":{\"format\":\"\",\"values\":[]},"
                     "\"columns\":[";
    for (size_t i = 0; i < cvColumns.size(); ++i)
        sz += (i ? "," : "") + cvColumns[i];
    return sz + "]}";
}

// Runs fnBody in a forked child whose current folder is a new temporary folder, with the built-in
// header defaults.
void InFreshFolder(const std::function<void(const NTest::CTempDir &)> &fnBody) {
    // The report style data is shared by the whole process, so a test that edits it must do so in
    // a child, where the change ends with the child. The defaults are reset before fnBody runs, so
    // that its own edits are not overwritten.
    InFreshProcess([&](const NTest::CTempDir &dir) {
        NRSDefaults::SReportStyleData::Get().sHeader.SetDefaults();
        fnBody(dir);
    });
}

} // namespace

// A column count given to the constructor makes a simple header, whose one part is the top table.
// The columns share the width of 700 by whole-number division: three columns get 700 / 3 = 233
// each and one unit stays unused.
TEST_F(ReportHeader, SimpleFormColumns) {
    struct SCase {
        size_t uiColumns;
        // The number of entries is also the expected column count.
        std::vector<A> veAlign;
        uint64_t uiWidth;
    };
    // The first column is aligned left, the last one right and those between are centred. A single
    // column counts as the first, so it is aligned left.
    const SCase acCases[] = {
        {0, {}, 0},
        {1, {A::ceAlignLeft}, 700},
        {2, {A::ceAlignLeft, A::ceAlignRight}, 350},
        {3, {A::ceAlignLeft, A::ceAlignCenter, A::ceAlignRight}, 233},
        {4, {A::ceAlignLeft, A::ceAlignCenter, A::ceAlignCenter, A::ceAlignRight}, 175},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.uiColumns);
        CReportHeaderData cHeader(c.uiColumns);
        EXPECT_TRUE(cHeader.IsSimple());
        // The frame of a simple header starts with no height (top and bottom are both 25), while
        // its table is already 25 high.
        EXPECT_EQ(cHeader.GetFrameRect(), SRect(75, 25, 775, 25));
        EXPECT_TRUE(cHeader.IsInteractionAllowed());
        ASSERT_EQ(cHeader.size(), 1u);
        CReportTableData *pTop = cHeader.GetTopTableItem();
        // The getter and the index give the same object, not two equal tables.
        ASSERT_EQ(cHeader[0], pTop);
        EXPECT_EQ(pTop->GetFrameRect(), SRect(75, 25, 775, 50));
        EXPECT_EQ(pTop->GetTableFont(), C::ceHeaderTable);
        EXPECT_FALSE(pTop->IsHeaderVisible());
        EXPECT_FALSE(pTop->IsTitleVisible());
        EXPECT_TRUE(pTop->IsLayoutAbsolute());
        EXPECT_FALSE(pTop->IsInteractionAllowed());
        EXPECT_TRUE(pTop->IsAutoSize());
        // This must stop the test on a mismatch, since the loop below indexes the columns by the
        // expected count.
        ASSERT_EQ(pTop->GetColumnCount(), c.veAlign.size());
        for (size_t i = 0; i < c.veAlign.size(); ++i) {
            auto pColumn = pTop->GetIndexedColumnInfo(i);
            EXPECT_EQ(pColumn->m_eAlign, c.veAlign[i]) << i;
            EXPECT_EQ(pColumn->GetColumnWidth(), c.uiWidth) << i;
            EXPECT_TRUE(pColumn->IsVisible());
            EXPECT_EQ(std::string(pColumn->HeaderString(false)), "");
            EXPECT_EQ(pColumn->GetItemCount(), 0u);
        }
        // A simple header has no title, logo or comment, so their getters return null and callers
        // have to check before use.
        EXPECT_EQ(cHeader.GetTitleItem(), nullptr);
        EXPECT_EQ(cHeader.GetBitmapItem(), nullptr);
        EXPECT_EQ(cHeader.GetCommentItem(), nullptr);
        EXPECT_FALSE(cHeader.GetShowTitle());
        EXPECT_FALSE(cHeader.GetShowBitmap());
    }
}

// The default constructor gives the full form: eight parts in a fixed order, each with an absolute
// layout. The test checks that order, the starting frames and the columns each table is built
// with.
TEST_F(ReportHeader, FullFormParts) {
    CReportHeaderData cHeader;
    EXPECT_FALSE(cHeader.IsSimple());
    EXPECT_EQ(cHeader.GetFrameRect(), SRect(75, 25, 775, 50));
    EXPECT_TRUE(cHeader.IsInteractionAllowed());
    ASSERT_EQ(cHeader.size(), 8u);
    EXPECT_EQ(cHeader[cePartLogo], cHeader.GetBitmapItem());
    EXPECT_EQ(cHeader[cePartTitle], cHeader.GetTitleItem());
    EXPECT_EQ(cHeader[cePartTop], cHeader.GetTopTableItem());
    EXPECT_EQ(cHeader[cePartComment], cHeader.GetCommentItem());
    // Iterating must give the parts in the same order as indexing; the loop below compares the two
    // one by one.
    std::vector<const CReportDataItemBase *> vpParts(cHeader.begin(), cHeader.end());
    ASSERT_EQ(vpParts.size(), 8u);
    for (size_t i = 0; i < vpParts.size(); ++i) {
        SCOPED_TRACE(i);
        const CReportDataItemBase *p = vpParts[i];
        EXPECT_EQ(p, cHeader[i]);
        EXPECT_TRUE(p->IsLayoutAbsolute());
        EXPECT_EQ(p->GetHorzLayoutType(), C::ceLayoutAbsolute);
        EXPECT_FALSE(p->IsInteractionAllowed());
        EXPECT_TRUE(p->IsAutoSize());
        // The logo is 200 wide and centred in the header: the middle of 75 and 775 is 425, so it
        // runs from 325 to 525. The other parts take the full width.
        EXPECT_EQ(p->GetFrameRect(), i == cePartLogo ? SRect(325, 25, 525, 50) : SRect(75, 25, 775, 50));
    }

    const CReportTextData *pTitle = cHeader.GetTitleItem();
    EXPECT_EQ(pTitle->GetFontType(), C::ceTableTitle);
    EXPECT_TRUE(pTitle->IsAlignCenter());
    const CReportTextData *pComment = cHeader.GetCommentItem();
    EXPECT_EQ(pComment->GetFontType(), C::ceText);
    EXPECT_TRUE(pComment->IsAlignLeft());
    EXPECT_EQ(std::string(pComment->GetTextData()), "");

    struct SColumn {
        const char *cszHeader;
        A eAlign;
        uint64_t uiWidth;
        // The number of empty rows the column holds before any text is set.
        size_t uiRows;
    };
    struct SCase {
        EPart ePart;
        std::vector<SColumn> vColumns;
    };
    // The top table starts with one empty row per column, which later calls fill in place; the
    // other tables start without rows. Its widths add up to 700, as do those of the description,
    // but the option columns take just 670. The preparation table has no columns until
    // SetPrepTableColumns is called.
    const SCase acCases[] = {
        {cePartTop,
         {{"", A::ceAlignLeft, 250, 1},
          {"", A::ceAlignLeft, 250, 1},
          {"", A::ceAlignRight, 100, 1},
          {"", A::ceAlignRight, 100, 1}}},
        {cePartDescription,
         {{"Table2Col1", A::ceAlignRight, 175, 0}, {"Table2Col2", A::ceAlignLeft, 525, 0}}},
        {cePartOption,
         {{"Table3Col1", A::ceAlignRight, 135, 0},
          {"Table3Col2", A::ceAlignLeft, 200, 0},
          {"Table3Col3", A::ceAlignRight, 135, 0},
          {"Table3Col4", A::ceAlignLeft, 200, 0}}},
        {cePartNote, {{"Table4Col1", A::ceAlignLeft, 700, 0}}},
        {cePartPrep, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.ePart);
        const CReportTableData &rTable = Table(cHeader, c.ePart);
        EXPECT_EQ(rTable.GetTableFont(), C::ceHeaderTable);
        EXPECT_FALSE(rTable.IsHeaderVisible());
        EXPECT_FALSE(rTable.IsTitleVisible());
        ASSERT_EQ(rTable.GetColumnCount(), c.vColumns.size());
        for (size_t i = 0; i < c.vColumns.size(); ++i) {
            auto pColumn = rTable.GetIndexedColumnInfo(i);
            EXPECT_EQ(std::string(pColumn->HeaderString(false)), c.vColumns[i].cszHeader);
            EXPECT_EQ(pColumn->m_eAlign, c.vColumns[i].eAlign);
            EXPECT_EQ(pColumn->GetColumnWidth(), c.vColumns[i].uiWidth);
            EXPECT_TRUE(pColumn->IsVisible());
            // VRows(n, "") is a list of n empty texts, so a column expected to have no rows
            // compares with an empty list.
            EXPECT_EQ(Rows(rTable, i), VRows(c.vColumns[i].uiRows, ""));
        }
    }
}

// Calls for the other form change nothing.
TEST_F(ReportHeader, EachFormIgnoresTheOthersCalls) {
    // The JSON is taken once a row is in place and compared after the calls, so a call that
    // overwrote that row would show up as well as one that added something.
    CReportHeaderData cSimple(2);
    cSimple.SetSimpleItem(0, "a");
    const std::string cszSimple = Json(cSimple);
    cSimple.SetPageNumber(4);
    cSimple.SetPrintPageNumber(1, 2);
    cSimple.SetPageNumberText("p");
    cSimple.SetReportingAppName("r");
    cSimple.SetAnalysisAppInfo("a", "1", 1, 1, "m");
    cSimple.SetSample("s", "t");
    cSimple.SetFile("f", "");
    cSimple.SetHeaderItem("k", "v");
    cSimple.SetNote("n");
    cSimple.SetComment("c");
    cSimple.SetPrepTableColumns(2);
    cSimple.AddPrepTableData(0, "x");
    cSimple.OverrideTitle("T");
    cSimple.UpdateDefaultTitle();
    EXPECT_EQ(Json(cSimple), cszSimple);
    // The page number text is empty here although SetPageNumberText was called: a simple header
    // has no place for it.
    EXPECT_EQ(std::string(cSimple.GetPageNumberText()), "");
    EXPECT_EQ(cSimple.size(), 1u);
    // The title flag is not part of the JSON, so it needs a check of its own.
    EXPECT_FALSE(cSimple.GetShowTitle());

    CReportHeaderData cFull;
    const std::string cszFull = Json(cFull);
    // The top table of a full header does have columns 0 and 1, so it is the form that stops these
    // calls, not the index.
    cFull.SetSimpleItem(0, "a");
    cFull.SetSimpleItem(1, CUnitsStr("b"));
    EXPECT_EQ(Json(cFull), cszFull);
}

TEST_F(ReportHeader, SimpleItemsAppendRowsToTheirColumn) {
    // The placeholder {%0%} is replaced by the first value of the list together with its unit, so
    // 2.5 in the template "m = {%0%}" gives "m = 2.5 g".
    const TFormatter<double> cMass(0, 1000, 0, CNumericFormat(7, 1, CNumericFormat::ceFixed),
                                   CNumericFormat(0, 1, CNumericFormat::ceFixed), fcn_UT_Mass());
    CReportHeaderData cHeader(2);
    cHeader.SetSimpleItem(0, "a");
    cHeader.SetSimpleItem(1, "b");
    cHeader.SetSimpleItem(0, CUnitsStr("m = {%0%}", {TFormattedNumeric<double>(cMass, 2.5)}));
    // Index 2 is the first one past the two columns. SIZE_MAX then catches a bounds test that adds
    // one to the index, which would wrap to 0. Both texts are dropped without adding a column.
    cHeader.SetSimpleItem(2, "beyond");
    cHeader.SetSimpleItem(SIZE_MAX, "far beyond");
    const CReportTableData &rTop = *cHeader.GetTopTableItem();
    ASSERT_EQ(rTop.GetColumnCount(), 2u);
    EXPECT_EQ(Rows(rTop, 0), (VRows{"a", "m = 2.5 g"}));
    EXPECT_EQ(Rows(rTop, 1), (VRows{"b"}));

    // With no columns even index 0 is out of range, and the call must not create one.
    CReportHeaderData cNone(0);
    cNone.SetSimpleItem(0, "a");
    EXPECT_EQ(cNone.GetTopTableItem()->GetColumnCount(), 0u);
}

// Both lines go into column 1 of the top table. The name replaces the first row and the instrument
// line is appended below it; without a name the instrument line takes the first row itself. Its
// pieces come in the order model, serial number, unit, port, joined by two spaces, and empty
// pieces leave no gap.
TEST_F(ReportHeaderTexts, ApplicationAndInstrumentLines) {
    struct SCase {
        const char *cszName;
        std::function<void(CReportHeaderData &)> fnCall;
        VRows vExpected;
    };
    // Unit and port numbers of zero or less are left out, while the overload with two texts takes
    // them as given. A name with no instrument data still adds an empty second row.
    const SCase acCases[] = {
        {"serial number alone",
         [](CReportHeaderData &r) { r.SetAnalysisAppInfo("", "123", 0, 0, ""); },
         {"Serial # 123"}},
        {"every piece",
         [](CReportHeaderData &r) { r.SetAnalysisAppInfo("A", "123", 2, 1, "M1"); },
         {"A", "M1  Serial # 123  Unit 2  Port 1"}},
        {"name without instrument",
         [](CReportHeaderData &r) { r.SetAnalysisAppInfo("A", "", 0, 0, ""); },
         {"A", ""}},
        {"negative numbers left out",
         [](CReportHeaderData &r) { r.SetAnalysisAppInfo("A", "7", -1, -2, ""); },
         {"A", "Serial # 7"}},
        {"model and unit",
         [](CReportHeaderData &r) { r.SetAnalysisAppInfo("", "", 3, 0, "M1"); },
         {"M1  Unit 3"}},
        {"texts without model",
         [](CReportHeaderData &r) { r.SetAnalysisAppInfo("A", "9", CStr("U"), CStr("P")); },
         {"A", "Serial # 9  U  P"}},
        {"nothing at all", [](CReportHeaderData &r) { r.SetAnalysisAppInfo("", "", CStr(), CStr()); }, {""}},
        {"called twice",
         [](CReportHeaderData &r) {
             // The two calls treat the rows differently: the name "B" replaces "A", but the second
             // instrument line is added under the first, which gives three rows.
             r.SetAnalysisAppInfo("A", "1", 0, 0, "");
             r.SetAnalysisAppInfo("B", "2", 0, 0, "");
         },
         {"B", "Serial # 1", "Serial # 2"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportHeaderData cHeader;
        c.fnCall(cHeader);
        const CReportTableData &rTop = *cHeader.GetTopTableItem();
        EXPECT_EQ(Rows(rTop, 1), c.vExpected);
        // The instrument call must leave the other three columns with the single empty row they
        // started with.
        for (size_t i : {0, 2, 3})
            EXPECT_EQ(Rows(rTop, i), VRows{""}) << i;
    }

    // Each call writes the name into row 0 of column 0 and then appends an empty row. Two calls
    // therefore leave "Second" followed by two empty rows.
    CReportHeaderData cHeader;
    cHeader.SetReportingAppName("First");
    cHeader.SetReportingAppName("Second");
    EXPECT_EQ(Rows(*cHeader.GetTopTableItem(), 0), (VRows{"Second", "", ""}));
}

// The page text sits in the first row of column 2, and each setter replaces it. GetPageNumberText
// reads the same row, which is why both are compared.
TEST_F(ReportHeaderTexts, PageNumbers) {
    struct SCase {
        const char *cszName;
        std::function<void(CReportHeaderData &)> fnCall;
        std::string szExpected;
    };
    // A page count of 0 leaves out the "of" part. The number 4294967295 is the largest 32-bit
    // unsigned value; formatted as signed it would come out as -1.
    const SCase acCases[] = {
        {"page", [](CReportHeaderData &r) { r.SetPageNumber(4); }, "Page 4"},
        {"page of pages", [](CReportHeaderData &r) { r.SetPrintPageNumber(3, 5); }, "Page 3 of 5"},
        {"no page count", [](CReportHeaderData &r) { r.SetPrintPageNumber(3, 0); }, "Page 3"},
        {"unsigned numbers", [](CReportHeaderData &r) { r.SetPrintPageNumber(4294967295u, 1); },
         "Page 4294967295 of 1"},
        {"own text", [](CReportHeaderData &r) { r.SetPageNumberText("iii"); }, "iii"},
        {"last call wins",
         [](CReportHeaderData &r) {
             // Three calls in a row must leave one row with the last text, not three rows.
             r.SetPageNumber(1);
             r.SetPageNumberText("x");
             r.SetPageNumber(2);
         },
         "Page 2"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportHeaderData cHeader;
        EXPECT_EQ(std::string(cHeader.GetPageNumberText()), "");
        c.fnCall(cHeader);
        EXPECT_EQ(std::string(cHeader.GetPageNumberText()), c.szExpected);
        EXPECT_EQ(Rows(*cHeader.GetTopTableItem(), 2), VRows{c.szExpected});
    }

    // The print path: save the text, number the printed page, restore.
    CReportHeaderData cHeader;
    cHeader.SetPageNumber(7);
    // The text is kept in a CStr of its own, because the next call overwrites the row it was read
    // from.
    const CStr cszSaved = cHeader.GetPageNumberText();
    cHeader.SetPrintPageNumber(2, 9);
    EXPECT_EQ(std::string(cHeader.GetPageNumberText()), "Page 2 of 9");
    cHeader.SetPageNumberText(cszSaved);
    // Restoring replaces the printed number and adds no row, so the table on display is as it was
    // before printing.
    EXPECT_EQ(Rows(*cHeader.GetTopTableItem(), 2), VRows{"Page 7"});
}

// A translated template with too few, too many or ill-formed placeholders still gives a text.
TEST_F(ReportHeaderTexts, FaultyTranslatedTemplatesGiveTexts) {
    // The lookup is static, as the string table is given its address. The entries cover a missing
    // placeholder ("Unit"), a surplus one ("Port %d %d"), a lone percent sign at the end, and
    // placeholders in texts that are plain labels.
    static const CStr::TIDStrLookup s_faulty = {
        {10341, "Unit"},  {10342, "Port %d %d"}, {10343, "Serial %s 100%"},
        {10344, "%d/%d"}, {10352, "Seite %d"},   {10345, "%s"},
        {10346, "%d%%"}};
    // The faulty texts are listed ahead of the base texts, and the results below need them to win
    // for an id found in both.
    CStr::InitStringTable({&s_faulty, &g_baselib_id_lookup});
    CReportHeaderData cHeader;
    cHeader.SetAnalysisAppInfo("", "7", 2, 3, "");
    cHeader.SetPrintPageNumber(3, 5);
    cHeader.SetFile("run.dat", "");
    cHeader.SetComment("ok");
    // "Unit" has no placeholder, so its number 2 is dropped. The second %d of the port text has no
    // value and becomes empty, which leaves the blank after "Port 3". The lone percent sign after
    // 100 stays as it is.
    EXPECT_EQ(Rows(*cHeader.GetTopTableItem(), 1), VRows{"Serial 7 100%  Unit  Port 3 "});
    // The template has one placeholder for two numbers, so the page is used and the count 5 is
    // dropped. In the next check one number meets "%d/%d", and the text ends after the slash.
    EXPECT_EQ(std::string(cHeader.GetPageNumberText()), "Seite 3");
    cHeader.SetPageNumber(4);
    EXPECT_EQ(std::string(cHeader.GetPageNumberText()), "4/");
    // The labels for file and comment are used as plain text and not as templates, so their
    // percent signs come through unchanged.
    EXPECT_EQ(Rows(Table(cHeader, cePartDescription), 0), VRows{"%s"});
    EXPECT_EQ(std::string(cHeader.GetCommentItem()->GetTextData()), "%d%% ok");
}

// Each setter appends one row to both columns, label on the left and value on the right, so the
// two columns stay the same length and the rows keep the order of the calls.
TEST_F(ReportHeaderTexts, DescriptionRows) {
    CReportHeaderData cHeader;
    cHeader.SetSample("Sample:", "Quartz");
    cHeader.SetOperator("Operator:", "Kim");
    cHeader.SetSubmitter("Submitter:", "Lab 2");
    cHeader.SetBarCode("Bar code:", "0815");
    // SetFile takes the name first and the label second, the reverse of the setters above. An
    // empty label gives the standard "File:".
    cHeader.SetFile("run.dat", "");
    cHeader.SetFile("b.dat", "Data:");
    const CReportTableData &rTable = Table(cHeader, cePartDescription);
    EXPECT_EQ(Rows(rTable, 0), (VRows{"Sample:", "Operator:", "Submitter:", "Bar code:", "File:", "Data:"}));
    EXPECT_EQ(Rows(rTable, 1), (VRows{"Quartz", "Kim", "Lab 2", "0815", "run.dat", "b.dat"}));
    EXPECT_TRUE(rTable.IsKeyValueTable());
}

// Pairs fill the left pair of columns, then the right pair, for ten rows; later pairs are dropped.
TEST_F(ReportHeaderTexts, OptionPairsFillInOrder) {
    const TFormatter<double> cMass(0, 1000, 0, CNumericFormat(7, 1, CNumericFormat::ceFixed),
                                   CNumericFormat(0, 1, CNumericFormat::ceFixed), fcn_UT_Mass());
    CReportHeaderData cHeader;
    // This overload looks up both texts by id, here "Yes" and "No"; the next one looks up the
    // label alone and takes the value as text.
    cHeader.SetHeaderItem(10348, 10349);
    cHeader.SetHeaderItem(10340, "c");
    cHeader.SetHeaderItem(CUnitsStr("Mass:"), CUnitsStr("{%0%}", {TFormattedNumeric<double>(cMass, 1.5)}));
    // With the three pairs above, the pairs numbered 0 to 19 fill the table. Number 20 is the
    // first one too many and would have gone to the left side, k21 to the right side, so both
    // sides are tested for the limit.
    for (int i = 3; i < 21; ++i)
        cHeader.SetHeaderItem("k" + std::to_string(i), "v" + std::to_string(i));
    cHeader.SetHeaderItem("k21", "v21");
    const CReportTableData &rTable = Table(cHeader, cePartOption);
    VRows avExpected[4] = {{"Yes", "Mass:"}, {"No", "1.5 g"}, {"Comment"}, {"c"}};
    for (int i = 3; i < 20; ++i) {
        // Even pairs go to columns 0 and 1, odd pairs to 2 and 3. For i = 3 the index is 2 * 1 =
        // 2, so k3 goes to column 2 and v3 to column 3; for i = 4 it is 0, so k4 goes to column 0
        // and v4 to column 1.
        avExpected[2 * (i % 2)].push_back("k" + std::to_string(i));
        avExpected[2 * (i % 2) + 1].push_back("v" + std::to_string(i));
    }
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(rTable, i), avExpected[i]);
        EXPECT_EQ(Rows(rTable, i).size(), 10u);
    }
}

TEST_F(ReportHeaderTexts, NotesAndComment) {
    CReportHeaderData cHeader;
    // The note table holds seven rows; the eighth note is dropped and does not push out an earlier
    // one.
    for (int i = 1; i <= 8; ++i)
        cHeader.SetNote("n" + std::to_string(i));
    EXPECT_EQ(Rows(Table(cHeader, cePartNote), 0), (VRows{"n1", "n2", "n3", "n4", "n5", "n6", "n7"}));

    struct SCase {
        const char *cszData;
        const char *cszExpected;
    };
    // The cases run in order on one header, so the second empty text shows that a comment can be
    // cleared, its "Comments: " prefix included. A single blank is not empty and keeps the prefix.
    const SCase acCases[] = {{"", ""}, {"dried 2 h", "Comments: dried 2 h"}, {"", ""}, {" ", "Comments:  "}};
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszData);
        cHeader.SetComment(c.cszData);
        EXPECT_EQ(std::string(cHeader.GetCommentItem()->GetTextData()), c.cszExpected);
    }
}

TEST_F(ReportHeaderTexts, PreparationTable) {
    CReportHeaderData cHeader;
    const CReportTableData &rTable = Table(cHeader, cePartPrep);
    // Counts of zero or less add no columns.
    cHeader.SetPrepTableColumns(0);
    cHeader.SetPrepTableColumns(-3);
    EXPECT_EQ(rTable.GetColumnCount(), 0u);

    cHeader.SetPrepTableColumns(3);
    // The columns of the first call stay, so the table ends up with five. Each call divides the
    // width by its own count: 700 / 3 = 233 and 700 / 2 = 350.
    cHeader.SetPrepTableColumns(2); // a second set, counted from 0 again
    struct SColumn {
        const char *cszHeader;
        uint64_t uiWidth;
    };
    const SColumn acColumns[] = {{"TablePrepCol0", 233},
                                 {"TablePrepCol1", 233},
                                 {"TablePrepCol2", 233},
                                 {"TablePrepCol0", 350},
                                 {"TablePrepCol1", 350}};
    ASSERT_EQ(rTable.GetColumnCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto pColumn = rTable.GetIndexedColumnInfo(i);
        EXPECT_EQ(std::string(pColumn->HeaderString(false)), acColumns[i].cszHeader);
        EXPECT_EQ(pColumn->GetColumnWidth(), acColumns[i].uiWidth);
        EXPECT_TRUE(pColumn->IsAlignCenter());
        EXPECT_TRUE(pColumn->IsVisible());
        EXPECT_EQ(pColumn->GetItemCount(), 0u);
    }

    cHeader.AddPrepTableData(1, "x");
    cHeader.AddPrepTableData(1, "y");
    // The index runs over the columns of both sets, so 4 is the second column of the second set.
    // Index 5 is one past the end and -1 lies before the start; both texts are dropped.
    cHeader.AddPrepTableData(4, "z");
    cHeader.AddPrepTableData(5, "beyond");
    cHeader.AddPrepTableData(-1, "before");
    EXPECT_EQ(Rows(rTable, 1), (VRows{"x", "y"}));
    EXPECT_EQ(Rows(rTable, 4), VRows{"z"});
    for (size_t i : {0, 2, 3})
        EXPECT_EQ(rTable.GetIndexedColumnInfo(i)->GetItemCount(), 0u);
}

// The views record the notifications sent to them, which shows who is told about a move or a new
// size as well as where each frame ends up.
TEST_F(ReportHeaderFrames, MovesAndSizes) {
    CReportHeaderData cHeader;
    // The views share this one log, so clearing it resets what each of them reports.
    std::vector<CRecordingView::SEntry> vLog;
    CRecordingView cHeaderView(vLog);
    cHeaderView.LinkToBase(&cHeader);
    // The views are held by pointer, so growth of the vector does not move objects that are
    // already linked to their items.
    std::vector<std::unique_ptr<CRecordingView>> vpViews;
    for (CReportDataItemBase *p : cHeader) {
        vpViews.push_back(std::make_unique<CRecordingView>(vLog));
        vpViews.back()->LinkToBase(p);
    }
    std::vector<SRect> vBefore;
    for (const CReportDataItemBase *p : cHeader)
        vBefore.push_back(p->GetFrameRect());

    // Moved by (+10, +20): everything but the preparation table, told with notification.
    cHeader.SetFramePos(85, 45, false);
    EXPECT_EQ(cHeader.GetFrameRect(), SRect(85, 45, 785, 70));
    // With fUpdate false the header's own views hear nothing, although the views of the moved
    // parts are told.
    EXPECT_EQ(cHeaderView.Flags(), VFlags{});
    for (size_t i = 0; i < cHeader.size(); ++i) {
        SCOPED_TRACE(i);
        SRect rcExpected = vBefore[i];
        if (i != cePartPrep)
            rcExpected.OffsetRect(10, 20);
        EXPECT_EQ(cHeader[i]->GetFrameRect(), rcExpected);
        EXPECT_EQ(vpViews[i]->Flags(), i == cePartPrep ? VFlags{} : VFlags{C::ceFramePos});
    }
    vLog.clear();
    // Moving back by (-10, -20) must give the starting frames exactly. The preparation table
    // matches as well because it stayed where it was.
    cHeader.SetFramePos(75, 25, true);
    EXPECT_EQ(cHeaderView.Flags(), VFlags{C::ceFramePos});
    for (size_t i = 0; i < cHeader.size(); ++i)
        EXPECT_EQ(cHeader[i]->GetFrameRect(), vBefore[i]) << i;

    // Sized: the tables, title and comment take the width and keep their heights.
    vLog.clear();
    // A size counts both edges, so the right edge is left + width - 1. A width of 701 therefore
    // keeps the right edge at 775, and a height of 40 puts the bottom at 25 + 40 - 1 = 64. The
    // table now has a height of its own that the header must not overwrite.
    cHeader.GetTopTableItem()->SetFrameSize(701, 40, false);
    cHeader.SetFrameSize(500, 80, false);
    EXPECT_EQ(cHeader.GetFrameRect(), SRect(75, 25, 574, 104));
    // Unlike SetFramePos, SetFrameSize tells the header's views even when fUpdate is false.
    EXPECT_EQ(cHeaderView.Flags(), VFlags{C::ceFrameSize});
    for (size_t i = 0; i < cHeader.size(); ++i) {
        SCOPED_TRACE(i);
        // The logo and the preparation table take no part in sizing: their frames stay and their
        // views are not told.
        const bool fKeeps = i == cePartLogo || i == cePartPrep;
        const SRect rcExpected = fKeeps ? vBefore[i] : SRect(75, 25, 574, i == cePartTop ? 64 : 50);
        EXPECT_EQ(cHeader[i]->GetFrameRect(), rcExpected);
        EXPECT_EQ(vpViews[i]->Flags(), fKeeps ? VFlags{} : VFlags{C::ceFrameSize});
    }
    // With fUpdate the header's views hear of the new size from both steps; an unchanged size
    // still reaches them once.
    vLog.clear();
    cHeader.SetFrameSize(600, 80, true);
    EXPECT_EQ(cHeaderView.Flags(), (VFlags{C::ceFrameSize, C::ceFrameSize}));
    vLog.clear();
    cHeader.SetFrameSize(600, 80, true);
    EXPECT_EQ(cHeaderView.Flags(), VFlags{C::ceFrameSize});
    // For an unchanged size the parts' views get nothing; the repeat is seen by the header's view
    // alone.
    for (const auto &p : vpViews)
        EXPECT_EQ(p->Flags(), VFlags{});

    // A simple header has only its top table to move and size.
    CReportHeaderData cSimple(2);
    cSimple.SetFramePos(0, 0, true);
    EXPECT_EQ(cSimple.GetTopTableItem()->GetFrameRect(), SRect(0, 0, 700, 25));
    // The table takes the new width (0 + 300 - 1 = 299) but keeps its bottom at 25, although the
    // header itself is now only 10 high.
    cSimple.SetFrameSize(300, 10, true);
    EXPECT_EQ(cSimple.GetTopTableItem()->GetFrameRect(), SRect(0, 0, 299, 25));
}

// Frames near the ends of the range move by wrapping distances, as the frame arithmetic does.
TEST_F(ReportHeaderFrames, MovesAcrossTheWholeRange) {
    CReportHeaderData cHeader;
    cHeader.SetFramePos(INT_MIN, INT_MIN, true);
    // The distance from INT_MIN to INT_MAX does not fit an int and wraps to -1; adding -1 to
    // INT_MIN wraps again and lands on INT_MAX.
    cHeader.SetFramePos(INT_MAX, INT_MAX, true);
    EXPECT_EQ(cHeader.GetTopTableItem()->Left(), INT_MAX);
    // The logo lies 250 to the right of the header's left edge (325 - 75), so its own position
    // wraps past INT_MAX to a negative number. The expected value is computed as unsigned, where
    // overflow is defined, and then converted back.
    EXPECT_EQ(cHeader.GetBitmapItem()->Left(), static_cast<int>(static_cast<unsigned>(INT_MAX) + 250u));
    // Wrapping loses nothing, so moving back restores the original frames exactly.
    cHeader.SetFramePos(75, 25, true);
    EXPECT_EQ(cHeader.GetBitmapItem()->GetFrameRect(), SRect(325, 25, 525, 50));
    EXPECT_EQ(cHeader.GetTopTableItem()->GetFrameRect(), SRect(75, 25, 775, 50));
}

// The logo shows only when its file is a regular file that can be read; a FIFO or a folder by
// that name hides it (opening a FIFO would block until a writer came).
TEST_F(ReportHeaderDefaults, LogoShownOnlyWhenItsFileIsThere) {
    const double cdNaN = std::numeric_limits<double>::quiet_NaN();
    const double cdInf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char *cszName;
        // Prepares the folder and edits the header defaults in the child, before the header is
        // built.
        std::function<void(const NTest::CTempDir &, NRSDefaults::SRSCommonHeader &)> fnSetUp;
        bool fShowBitmap;
        const char *cszFile; // the logo's file afterwards; "*" for the absolute path of "orvlogo.emf"
        SRect rcLogo;
    };
    // Four letters are enough as content, since these cases turn on the file being there and not
    // on what is in it.
    const auto fnLogo = [](const NTest::CTempDir &d) { NTest::WriteFile(d.File("orvlogo.emf"), "logo"); };
    const SRect rcDefault(325, 25, 525, 50);
    // A logo file that cannot be used leaves the stored file name empty, while a usable file keeps
    // its name even if the logo is switched off. The frame is worked out in every case, hidden or
    // not.
    const SCase acCases[] = {
        {"no file", [](auto &, auto &) {}, false, "", rcDefault},
        {"file present", [&](auto &d, auto &) { fnLogo(d); }, true, "orvlogo.emf", rcDefault},
        {"file present, logo switched off",
         [&](auto &d, auto &h) {
             fnLogo(d);
             h.fShowBitmap = false;
         },
         false, "orvlogo.emf", rcDefault},
        {"empty file name",
         [&](auto &d, auto &h) {
             fnLogo(d);
             h.szBitmapFile = "";
         },
         false, "", rcDefault},
        {"absolute path",
         [&](auto &d, auto &h) {
             fnLogo(d);
             h.szBitmapFile = CStr(d.File("orvlogo.emf"));
         },
         true, "*", rcDefault},
        {"a FIFO", [](auto &d, auto &) { ASSERT_EQ(mkfifo(d.File("orvlogo.emf").c_str(), 0600), 0); }, false,
         "", rcDefault},
        {"a folder", [](auto &d, auto &) { ASSERT_EQ(mkdir(d.File("orvlogo.emf").c_str(), 0700), 0); }, false,
         "", rcDefault},
        {"other size",
         [&](auto &d, auto &h) {
             // One unit of size is 100 frame units: a width of 3.0 gives 300, which is 150 on each
             // side of the centre 425, and a height of 1.0 gives a bottom of 25 + 100 = 125.
             fnLogo(d);
             h.xdBitmapHeight.InternalValueRef() = 1.0;
             h.xdBitmapWidth.InternalValueRef() = 3.0;
         },
         true, "orvlogo.emf", SRect(275, 25, 575, 125)},
        {"sizes cut to hundredths",
         [&](auto &d, auto &h) {
             // Both sizes are cut to 33, not rounded, so the bottom is 25 + 33 = 58. Half of 33 is
             // cut to 16 as well, which gives 425 - 16 = 409 and 425 + 16 = 441.
             fnLogo(d);
             h.xdBitmapHeight.InternalValueRef() = 0.339;
             h.xdBitmapWidth.InternalValueRef() = 0.333;
         },
         true, "orvlogo.emf", SRect(409, 25, 441, 58)},
        {"sizes that are no numbers or beyond any page",
         [&](auto &d, auto &h) {
             // A height that is not a number counts as 0, so top and bottom are both 25. An
             // infinite width is limited, with the edges 100000000 to either side of the centre,
             // because converting such a value to int would be undefined.
             fnLogo(d);
             h.xdBitmapHeight.InternalValueRef() = cdNaN;
             h.xdBitmapWidth.InternalValueRef() = cdInf;
         },
         true, "orvlogo.emf", SRect(425 - 100000000, 25, 425 + 100000000, 25)},
        {"negative sizes",
         [&](auto &d, auto &h) {
             // Negative sizes are kept and not turned round: a width of -200 puts the left edge at
             // 525 and the right one at 325. The huge negative height is limited to -100000000.
             fnLogo(d);
             h.xdBitmapHeight.InternalValueRef() = -1e300;
             h.xdBitmapWidth.InternalValueRef() = -2.0;
         },
         true, "orvlogo.emf", SRect(525, 25, 325, 25 - 100000000)},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // Each case gets its own child and folder, so neither a file nor an edited default reaches
        // the next case.
        InFreshFolder([&](const NTest::CTempDir &dir) {
            SCOPED_TRACE(c.cszName);
            // The set-up must come before the constructor, which reads the defaults and looks for
            // the logo file.
            c.fnSetUp(dir, NRSDefaults::SReportStyleData::Get().sHeader);
            CReportHeaderData cHeader;
            EXPECT_EQ(cHeader.GetShowBitmap(), c.fShowBitmap);
            EXPECT_TRUE(cHeader.GetShowTitle());
            EXPECT_EQ(std::string(cHeader.GetTitleItem()->GetTextData()), "");
            // The absolute path is known only once the folder exists, so the "*" in the table is
            // replaced here.
            const std::string szFile = std::string(c.cszFile) == "*" ? dir.File("orvlogo.emf") : c.cszFile;
            EXPECT_EQ(std::string(cHeader.GetBitmapItem()->GetFilename()), szFile);
            EXPECT_EQ(cHeader.GetBitmapItem()->GetFrameRect(), c.rcLogo);
        });
    }
}

TEST_F(ReportHeaderDefaults, TitleFollowsTheDefaultsUntilOverridden) {
    InFreshFolder([](const NTest::CTempDir &dir) {
        // This is a reference to the live defaults. A header picks up changes made through it when
        // it is built and when UpdateDefaultTitle is called.
        NRSDefaults::SRSCommonHeader &rDefaults = NRSDefaults::SReportStyleData::Get().sHeader;
        NTest::WriteFile(dir.File("orvlogo.emf"), "logo");
        rDefaults.szReportTitle = "Run 7";
        rDefaults.fShowTitle = false;
        CReportHeaderData cHeader;
        EXPECT_EQ(std::string(cHeader.GetTitleItem()->GetTextData()), "Run 7");
        EXPECT_FALSE(cHeader.GetShowTitle());
        EXPECT_TRUE(cHeader.GetShowBitmap());

        // Applied again: the new title; a logo file gone hides the logo, which keeps name and frame.
        rDefaults.szReportTitle = "Run 8";
        rDefaults.fShowTitle = true;
        rDefaults.xdBitmapWidth.InternalValueRef() = 1.0;
        ASSERT_EQ(unlink(dir.File("orvlogo.emf").c_str()), 0);
        cHeader.UpdateDefaultTitle();
        EXPECT_EQ(std::string(cHeader.GetTitleItem()->GetTextData()), "Run 8");
        EXPECT_TRUE(cHeader.GetShowTitle());
        EXPECT_FALSE(cHeader.GetShowBitmap());
        EXPECT_EQ(std::string(cHeader.GetBitmapItem()->GetFilename()), "orvlogo.emf");
        // The new default width of 1.0 would have given a frame from 375 to 475. With the file
        // gone the logo's settings are not applied again, so the old frame stays.
        EXPECT_EQ(cHeader.GetBitmapItem()->GetFrameRect(), SRect(325, 25, 525, 50));

        struct SCase {
            const char *cszTitle;
            bool fShowTitle;
        };
        // An empty override hides the title and any other text shows it. Each pass builds a new
        // header, so the last case also shows that an override does not carry over to later
        // headers.
        for (const SCase &c : {SCase{"", false}, SCase{"Own title", true}, SCase{"", false}}) {
            SCOPED_TRACE(c.cszTitle);
            // The file was removed above. It has to be back so that the logo is showing before the
            // override; otherwise the hidden logo checked later would prove nothing.
            NTest::WriteFile(dir.File("orvlogo.emf"), "logo");
            CReportHeaderData cOverridden;
            ASSERT_TRUE(cOverridden.GetShowBitmap());
            cOverridden.OverrideTitle(c.cszTitle);
            EXPECT_EQ(cOverridden.GetShowTitle(), c.fShowTitle);
            EXPECT_FALSE(cOverridden.GetShowBitmap());
            EXPECT_EQ(std::string(cOverridden.GetTitleItem()->GetTextData()), c.cszTitle);
            // The defaults still ask for "Run 8" and the logo file is there, yet applying them
            // again must leave an overridden title and the hidden logo alone.
            cOverridden.UpdateDefaultTitle();
            EXPECT_EQ(cOverridden.GetShowTitle(), c.fShowTitle);
            EXPECT_FALSE(cOverridden.GetShowBitmap());
            EXPECT_EQ(std::string(cOverridden.GetTitleItem()->GetTextData()), c.cszTitle);
        }
    });
}

TEST_F(ReportHeaderJson, SimpleHeader) {
    CReportHeaderData cHeader(2);
    cHeader.SetSimpleItem(0, "Sample:");
    cHeader.SetSimpleItem(1, "Quartz");
    cHeader.SetSimpleItem(0, "Operator:");
    // The rows are grouped by column, so "Operator:", although set last, follows "Sample:" in the
    // first column.
    const std::string cszTop = TableJson(true, {ColumnJson("left", 350, "", {"Sample:", "Operator:"}),
                                                ColumnJson("right", 350, "", {"Quartz"})});
    EXPECT_EQ(Json(cHeader), "{\"item_type\":\"header\",\"items\":[" + cszTop + "]}");

    // Columns without rows hold neither list.
    EXPECT_EQ(Json(CReportHeaderData(1)), "{\"item_type\":\"header\",\"items\":[" +
                                              TableJson(false, {ColumnJson("left", 700, "", {}, true)}) +
                                              "]}");
    EXPECT_EQ(Json(CReportHeaderData(0)),
              "{\"item_type\":\"header\",\"items\":[" + TableJson(false, {}) + "]}");
}

// Title, logo and comment give empty objects: their texts and flags are not part of the JSON.
TEST_F(ReportHeaderJson, FullHeader) {
    CReportHeaderData cHeader;
    Fill(cHeader);
    // The name call and the instrument call each added a row, which explains the empty text under
    // "Reporter" and the second line under "Analyser".
    const std::string cszTop =
        TableJson(false, {ColumnJson("left", 250, "", {"Reporter", ""}),
                          ColumnJson("left", 250, "", {"Analyser", "M1  Serial # 42  Unit 1  Port 2"}),
                          ColumnJson("right", 100, "", {"Page 3"}), ColumnJson("right", 100, "", {""})});
    const std::string cszDescription = TableJson(true, {ColumnJson("right", 175, "Table2Col1", {"Sample:"}),
                                                        ColumnJson("left", 525, "Table2Col2", {"Quartz"})});
    // One pair fills the left two columns; the right two have had no rows and so carry no list.
    const std::string cszOption = TableJson(false, {ColumnJson("right", 135, "Table3Col1", {"Gas:"}),
                                                    ColumnJson("left", 200, "Table3Col2", {"He"}),
                                                    ColumnJson("right", 135, "Table3Col3", {}, true),
                                                    ColumnJson("left", 200, "Table3Col4", {}, true)});
    const std::string cszNote = TableJson(false, {ColumnJson("left", 700, "Table4Col1", {"dry"})});
    const std::string cszPrep = TableJson(false, {ColumnJson("center", 350, "TablePrepCol0", {}, true),
                                                  ColumnJson("center", 350, "TablePrepCol1", {"60 min"})});
    // The two leading empty objects are the logo and the title; the one between the option and
    // note tables is the comment. They keep the positions of the parts in the array.
    EXPECT_EQ(Json(cHeader), "{\"item_type\":\"header\",\"items\":[{},{}," + cszTop + "," + cszDescription +
                                 "," + cszOption + ",{}," + cszNote + "," + cszPrep + "]}");
}

TEST_F(ReportHeaderJson, Schema) {
    const std::string cszSchema = NReportHeaderData::JsonSchema();
    // An item may match either the table schema, which is embedded as it stands, or an object
    // without properties.
    EXPECT_EQ(cszSchema,
              "{\"type\":\"object\",\"additionalProperties\":false,\"properties\":{"
              "\"item_type\":{\"const\":\"header\"},\"items\":{\"type\":\"array\",\"items\":"
              "{\"anyOf\":[" +
                  NReportTableData::JsonSchema() +
                  ",{\"type\": \"object\", \"maxProperties\": 0}]}}},\"additionalProperties\":false,"
                  "\"required\":[\"item_type\"]}");
    // The schema itself has to parse before any document can be checked against it.
    ASSERT_TRUE(IsJsonValid(cszSchema));

    CReportHeaderData cSimple(2);
    cSimple.SetSimpleItem(0, "a");
    const std::string cszSimple = Json(cSimple);
    CReportHeaderData cFull;
    struct SCase {
        const char *cszName;
        std::string szJson;
        bool fValid;
    };
    // "items" may be missing but "item_type" may not. The text item is refused because it is
    // neither a table nor an empty object.
    const SCase acCases[] = {
        {"simple header", cszSimple, true},
        {"no items", "{\"item_type\":\"header\"}", true},
        {"unknown key", "{\"item_type\":\"header\",\"items\":[],\"extra\":1}", false},
        {"item_type missing", "{\"items\":[]}", false},
        {"an item that is no table", "{\"item_type\":\"header\",\"items\":[{\"item_type\":\"text\"}]}",
         false},
        {"another item type", "{\"item_type\":\"graph\",\"items\":[]}", false},
        // The logo, title and comment are written as empty objects.
        {"full header", Json(cFull), true},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(IsJsonValid(ParseJson(c.szJson), cszSchema), c.fValid) << c.szJson;
    }
}

TEST_F(ReportHeaderArchive, RecordBytes) {
    // A simple header without columns, field by field.
    CReportHeaderData cEmpty(0);
    // The top table's record has the same outline as the header's: a version byte, then the item
    // base record with the table's own frame and flags, then the table's fields. Its frame is 25
    // high while the header's has no height.
    const std::string cszTopRecord = Bytes({1}) + BaseRecord(SRect(75, 25, 775, 50), false, false, true) +
                                     U16(0) + U16(0) + U16(0) + U16(C::ceHeaderTable) +
                                     Bytes({0xE0, 1, 0, 0, 0, 0, 0}) + I32(700) + U16(0) + U32(0);
    EXPECT_EQ(ItemRecord(cEmpty),
              Bytes({1}) + BaseRecord(SRect(75, 25, 775, 25), true, true, false) + U16(1) + cszTopRecord);

    // A full header: its own frame, the form flag 0 and the top table's record.
    CReportHeaderData cFull;
    Fill(cFull);
    // The move comes after the filling, so the record must show the current frame: 700 wide and 25
    // high, starting at (100, 200).
    cFull.SetFramePos(100, 200, false);
    std::ostringstream os;
    CDataArchive ar(os);
    // The table writes its own record here, so this check covers what the header puts around it,
    // and that the other seven parts add no bytes.
    cFull.GetTopTableItem()->SerializeData(ar, {});
    EXPECT_EQ(ItemRecord(cFull),
              Bytes({1}) + BaseRecord(SRect(100, 200, 800, 225), true, true, false) + U16(0) + os.str());
}

// Saving a page must not take the header from the page being shown or printed.
TEST_F(ReportHeaderArchive, WritingLeavesTheHeader) {
    CReportHeaderData cHeader;
    Fill(cHeader);
    cHeader.OverrideTitle("Title");
    // The JSON leaves out title and comment texts, so these are compared separately after writing.
    const std::string cszJson = Json(cHeader);
    const std::string cszRecord = ItemRecord(cHeader);
    EXPECT_EQ(Json(cHeader), cszJson);
    EXPECT_EQ(cHeader.size(), 8u);
    EXPECT_EQ(std::string(cHeader.GetTitleItem()->GetTextData()), "Title");
    EXPECT_TRUE(cHeader.GetShowTitle());
    EXPECT_EQ(std::string(cHeader.GetCommentItem()->GetTextData()), "Comments: fine");
    // A second write must give the same bytes, which would fail if the first had taken or changed
    // anything.
    EXPECT_EQ(ItemRecord(cHeader), cszRecord);

    // Columns without rows stay without a list: counting their rows for the record changes nothing.
    CReportHeaderData cSimple(2);
    const std::string cszSimple = Json(cSimple);
    // The result is not needed; the call is made for the side effects it must not have.
    ItemRecord(cSimple);
    EXPECT_EQ(Json(cSimple), cszSimple);
}

// A header read back keeps the stored frame, form flag and top table; its other parts are gone,
// and their views are unlinked.
TEST_F(ReportHeaderArchive, ReadingKeepsTheTopTable) {
    CReportHeaderData cSource;
    Fill(cSource);
    cSource.SetFramePos(100, 200, false);
    // The source is a full header, so this text is refused and must not turn up in the record.
    cSource.SetSimpleItem(0, "ignored");
    const std::string cszRecord = ItemRecord(cSource);

    CReportHeaderData cRead;
    // Reading fills the existing table in place, so a pointer or view obtained before it still
    // refers to the header's top table. Pointers to the other parts must not be used afterwards.
    CReportTableData *pTop = cRead.GetTopTableItem();
    CRecordingView cTitleView, cTopView;
    cTitleView.LinkToBase(cRead.GetTitleItem());
    cTopView.LinkToBase(pTop);
    ASSERT_TRUE(ReadItemRecord(cRead, cszRecord));
    EXPECT_FALSE(cRead.IsSimple());
    EXPECT_EQ(cRead.GetFrameRect(), SRect(100, 200, 800, 225));
    ASSERT_EQ(cRead.size(), 1u);
    EXPECT_EQ(cRead[0], pTop);
    EXPECT_EQ(cRead.GetTopTableItem(), pTop);
    EXPECT_EQ(cTopView.GetLinkToBase(), pTop);
    EXPECT_EQ(cTitleView.GetLinkToBase(), nullptr);
    EXPECT_EQ(cRead.GetTitleItem(), nullptr);
    EXPECT_EQ(cRead.GetBitmapItem(), nullptr);
    EXPECT_EQ(cRead.GetCommentItem(), nullptr);
    EXPECT_FALSE(cRead.GetShowTitle());
    EXPECT_FALSE(cRead.GetShowBitmap());
    EXPECT_EQ(Rows(*pTop, 0), (VRows{"Reporter", ""}));
    EXPECT_EQ(Rows(*pTop, 1), (VRows{"Analyser", "M1  Serial # 42  Unit 1  Port 2"}));
    EXPECT_EQ(std::string(cRead.GetPageNumberText()), "Page 3");
    // The JSON of the header now lists the top table alone, without the empty objects a full
    // header writes.
    EXPECT_EQ(Json(cRead), "{\"item_type\":\"header\",\"items\":[" + Json(*cSource.GetTopTableItem()) + "]}");
    // Writing the reduced header gives the same bytes as the full source, since the record held no
    // more than the top table.
    EXPECT_EQ(ItemRecord(cRead), cszRecord);

    // A simple header's record makes the header simple.
    CReportHeaderData cSimple(2);
    cSimple.SetSimpleItem(1, "b");
    // This header is built in the full form, so being simple afterwards can only come from the
    // record.
    CReportHeaderData cBecomesSimple;
    ASSERT_TRUE(ReadItemRecord(cBecomesSimple, ItemRecord(cSimple)));
    EXPECT_TRUE(cBecomesSimple.IsSimple());
    // The restored header must work as a simple one: the new text goes below the stored "b"
    // instead of being ignored.
    cBecomesSimple.SetSimpleItem(1, "c");
    EXPECT_EQ(Rows(*cBecomesSimple.GetTopTableItem(), 1), (VRows{"b", "c"}));
    cSimple.SetSimpleItem(1, "c");
    EXPECT_EQ(Json(cBecomesSimple), Json(cSimple));
}

TEST_F(ReportHeaderArchive, FaultyRecordLeavesTheHeader) {
    CReportHeaderData cSource;
    Fill(cSource);
    const std::string cszRecord = ItemRecord(cSource);

    std::vector<std::pair<std::string, std::string>> vCases;
    // Each length from 0 to one byte short of the whole record is tried, so the reader is stopped
    // inside every field once.
    for (size_t i = 0; i < cszRecord.size(); ++i)
        vCases.emplace_back("cut at " + std::to_string(i), cszRecord.substr(0, i));
    // The top table's font slot (after version, base record, flag, the table's version and base
    // record and three flags) past the last slot.
    std::string szBadFont = cszRecord;
    // The sum is 130: version 1, base record 60, form flag 2, table version 1, table base record
    // 60 and three flags of 2 bytes. The check below stops the test if the layout shifts, so that
    // the wrong bytes are not changed.
    const size_t cuiFont = 1 + 60 + 2 + 1 + 60 + 6;
    ASSERT_EQ(szBadFont.substr(cuiFont, 2), U16(C::ceHeaderTable));
    szBadFont.replace(cuiFont, 2, U16(C::ceFontTypes));
    vCases.emplace_back("font slot", szBadFont);

    for (const auto &c : vCases) {
        SCOPED_TRACE(c.first);
        CReportHeaderData cHeader;
        // Frame and page number differ from those in the record, so values taken over before the
        // fault was found would show.
        cHeader.SetFramePos(5, 6, false);
        cHeader.SetPageNumber(1);
        const std::string cszBefore = Json(cHeader);
        EXPECT_FALSE(ReadItemRecord(cHeader, c.second));
        EXPECT_EQ(cHeader.size(), 8u);
        EXPECT_FALSE(cHeader.IsSimple());
        // The JSON does not hold the frame, so it is compared separately.
        EXPECT_EQ(cHeader.GetFrameRect(), SRect(5, 6, 705, 31));
        EXPECT_EQ(Json(cHeader), cszBefore);
    }
}

// Full-form calls on a header read back find most parts gone; they skip them. A stored top table
// may have any columns, or rows in none of them.
TEST_F(ReportHeaderArchive, FullFormCallsOnAReadHeader) {
    struct SCase {
        const char *cszName;
        std::string szRecord;
        VRows vPageColumn;   // column 2 afterwards
        VRows vReportColumn; // column 0 afterwards
    };
    CReportHeaderData cFull;
    Fill(cFull);
    // A simple one-column header's record with the form flag cleared: a full header whose top
    // table has one column and no rows.
    CReportHeaderData cOneColumn(1);
    std::string szOneColumn = ItemRecord(cOneColumn);
    // Offset 61 is the version byte plus the 60-byte base record, where the form flag lies. The
    // check makes sure of that before the flag is overwritten.
    ASSERT_EQ(szOneColumn.substr(61, 2), U16(1));
    szOneColumn.replace(61, 2, U16(0));
    CReportHeaderData cNoColumns(0);
    std::string szNoColumns = ItemRecord(cNoColumns);
    szNoColumns.replace(61, 2, U16(0));
    // The stored "Page 3" and "Reporter" are replaced in place. Without a first row the
    // application name is added as one, followed by its usual empty row. A page number without a
    // column 2 is dropped.
    const SCase acCases[] = {
        {"full header", ItemRecord(cFull), {"Page 2"}, {"App", "", ""}},
        {"one column without rows", szOneColumn, {}, {"App", ""}},
        {"no columns", szNoColumns, {}, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportHeaderData cHeader;
        ASSERT_TRUE(ReadItemRecord(cHeader, c.szRecord));
        ASSERT_FALSE(cHeader.IsSimple());
        // From here to SetFrameSize the calls aim mostly at parts that reading has removed. They
        // must neither fail nor create those parts again, which the size check below confirms.
        cHeader.UpdateDefaultTitle();
        cHeader.OverrideTitle("T");
        cHeader.SetComment("c");
        cHeader.SetNote("n");
        cHeader.SetSample("s", "t");
        cHeader.SetFile("f", "");
        cHeader.SetHeaderItem("k", "v");
        cHeader.SetHeaderItem(10348, 10349);
        cHeader.SetPrepTableColumns(3);
        cHeader.AddPrepTableData(0, "x");
        cHeader.SetFramePos(10, 20, true);
        cHeader.SetFrameSize(300, 30, true);
        cHeader.SetReportingAppName("App");
        cHeader.SetAnalysisAppInfo("", "1", 0, 0, "");
        cHeader.SetPageNumber(2);
        // Without a column 2 the getter returns an empty text instead of reaching past the
        // columns.
        EXPECT_EQ(std::string(cHeader.GetPageNumberText()), c.vPageColumn.empty() ? "" : c.vPageColumn[0]);
        EXPECT_EQ(cHeader.size(), 1u);
        EXPECT_FALSE(cHeader.GetShowTitle());
        EXPECT_FALSE(cHeader.GetShowBitmap());
        const CReportTableData &rTop = *cHeader.GetTopTableItem();
        // Moving and sizing still reach the top table: the right edge is 10 + 300 - 1 = 309, and
        // its height of 25 is kept, so the bottom is 45 and does not follow the header's 30.
        EXPECT_EQ(rTop.GetFrameRect(), SRect(10, 20, 309, 45));
        // The guards keep the test itself from asking for rows of a column that the stored table
        // does not have.
        if (rTop.GetColumnCount() > 2) {
            EXPECT_EQ(Rows(rTop, 2), c.vPageColumn);
        }
        if (rTop.GetColumnCount() > 0) {
            EXPECT_EQ(Rows(rTop, 0), c.vReportColumn);
        }
    }
}
