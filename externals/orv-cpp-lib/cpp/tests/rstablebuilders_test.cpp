// The table builders: the standard table (column widths, the value forms it appends, column
// settings), the options table (its two columns, every row form, numeric lines and their cached
// formatters, labels switched off) and the comment page rules.
#include "base/formatter.h"
#include "base/jsonhelpers.h"
#include "base/quantity.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "basestringtable.h"
#include "num/numvector.h"
#include "recordingview.h"
#include "report/rscommentdata.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "reportjson.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using C = CReportDataItemBase;
using VRows = std::vector<std::string>;
using VNumbers = std::vector<double>;

// The base string table for each test.
using ReportStdTable = BaseStringTableTest;
using ReportOptionsTable = ReportStdTable;
using ReportCommentData = ReportStdTable;

// The two formats differ in width on purpose: the JSON expected in ColumnSettings has width 0, so
// it is the second format that reaches the output, not the first with its width of 7.
const TFormatter<double> s_mass(0, 1000, 0, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                CNumericFormat(0, 2, CNumericFormat::ceFixed), fcn_UT_Mass());

// Every call makes a new page, so item counts start from nothing. The shared pointer must outlive
// the builders of a test, as some of them get only the raw pointer.
std::shared_ptr<CReportPageData> NewPage() { return std::make_shared<CReportPageData>("P"); }

// The page's last item, which a builder has just made.
CReportTableData *LastTable(CReportPageData &rPage) {
    // The page is walked to its end because only the last item matters. On an empty page the
    // pointer stays null, and the cast then gives null too, as it does when the last item is not a
    // table.
    CReportDataItemBase *pLast = nullptr;
    for (CReportDataItemBase *p : rPage)
        pLast = p;
    return dynamic_cast<CReportTableData *>(pLast);
}

size_t ItemCount(const CReportPageData &cPage) {
    return static_cast<size_t>(std::distance(cPage.begin(), cPage.end()));
}

// Numbers compared exactly, NaN equal to NaN.
bool SameNumbers(const VNumbers &a, const VNumbers &b) {
    // Checking the sizes first keeps b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    // NaN is unequal even to itself, so a plain vector comparison would fail on the blanks of a
    // number column. Two values match when they are equal or when both are NaN.
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}

// The value expected where AddBlank has put a row into a number column.
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// These checks run while compiling, so a wrong answer stops the build instead of failing a test.
// The trait must hold for vectors of numbers and of quantities alike, since AddItemForms passes
// all three kinds.
static_assert(NReportStdTable::TIsNumberList<CNumVector<double>>::value);
static_assert(NReportStdTable::TIsNumberList<std::vector<double>>::value);
static_assert(NReportStdTable::TIsNumberList<std::vector<NUnits::TQuantity<double, NUnits::cm3>>>::value);
// Text has to be turned down although it can be walked like a list: a literal is an array of char,
// and std::string is a container of char. Otherwise its characters could be taken for numbers.
static_assert(!NReportStdTable::TIsNumberList<char[4]>::value);
static_assert(!NReportStdTable::TIsNumberList<std::string>::value);
static_assert(!NReportStdTable::TIsNumberList<CStr>::value);
// A single number is not a list either; it is added as one row.
static_assert(!NReportStdTable::TIsNumberList<double>::value);

// Columns of 100 at most, capped at the frame's share (32-bit integer division).
TEST_F(ReportStdTable, Construction) {
    struct SCase {
        const char *cszName;
        uint16_t uiCols;
        int iLeft;
        int iRight;
        uint64_t uiWidth;
    };
    // Both edges count towards the width shared out: 0 to 49 is 50 wide, so two columns get 25
    // each. From 75 to 775 there are 701, which gives 701 / 8 = 87 for eight columns, while 701 /
    // 7 = 100 just reaches the cap. Edges of 100 and 50 give a negative share, which must end up
    // as 0 and not wrap round in the unsigned width.
    const SCase acCases[] = {
        {"three between 75 and 775", 3, 75, 775, 100},
        {"seven", 7, 75, 775, 100},
        {"eight", 8, 75, 775, 87},
        {"one in 50", 1, 0, 49, 50},
        {"two in 50", 2, 0, 49, 25},
        {"none", 0, 75, 775, 0},
        {"edges the wrong way round", 2, 100, 50, 0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pPage = NewPage();
        // An item is placed on the page first, so that the checks below can tell that the table is
        // appended after it.
        pPage->AddTextData();
        CReportStdTable cBuilder(pPage.get(), CStr("Runs"), c.uiCols, c.iLeft, c.iRight);
        CReportTableData *pTable = cBuilder.GetTableItem();
        // The builder adds the table to the page in its constructor; no further call is needed.
        ASSERT_EQ(ItemCount(*pPage), 2u);
        EXPECT_EQ(LastTable(*pPage), pTable);
        EXPECT_EQ(cBuilder.GetItem(), pTable);
        EXPECT_EQ(cBuilder.GetReportTypeData(), pPage.get());
        // The top and bottom are fixed at 0 and 50, and edges in the wrong order are stored as
        // given, not swapped.
        EXPECT_EQ(pTable->GetFrameRect(), SRect(c.iLeft, 0, c.iRight, 50));
        EXPECT_TRUE(pTable->IsLayoutAbsolute());
        EXPECT_TRUE(pTable->IsHeaderVisible());
        EXPECT_TRUE(pTable->IsTitleVisible());
        EXPECT_EQ(std::string(pTable->GetTitle()), "Runs");
        // Unlike the column widths, this is the plain difference of the edges: 700 for 75 and 775,
        // and -50 for the reversed pair.
        EXPECT_EQ(pTable->GetColumnSnakingPageWidth(), c.iRight - c.iLeft);
        EXPECT_EQ(cBuilder.GetNumCol(), c.uiCols);
        ASSERT_EQ(pTable->GetColumnCount(), c.uiCols);
        // With no columns the loop does not run, and the case only checks that such a table can be
        // made.
        for (uint16_t i = 0; i < c.uiCols; ++i) {
            const auto pColumn = pTable->GetIndexedColumnInfo(i);
            EXPECT_EQ(pColumn->GetColumnWidth(), c.uiWidth) << i;
            EXPECT_TRUE(pColumn->HeaderString(false).IsEmpty());
            // The data column exists from the start but has no type yet; the first value added
            // decides whether it holds text or numbers.
            EXPECT_TRUE(pColumn->m_pDataSetColumn->IsEmpty());
            EXPECT_EQ(cBuilder.GetColInfo(i), pColumn);
        }
    }
}

TEST_F(ReportStdTable, HeaderFlagAndDefaultEdges) {
    const auto pPage = NewPage();
    CReportStdTable cHidden(false, pPage, CStr("Runs"), 2);
    EXPECT_FALSE(cHidden.GetTableItem()->IsHeaderVisible());
    // With the flag false the given title is dropped as well: a single space takes the place of
    // "Runs".
    EXPECT_EQ(std::string(cHidden.GetTableItem()->GetTitle()), " ");
    EXPECT_EQ(cHidden.GetTableItem()->GetFrameRect(), SRect(75, 0, 775, 50));

    // The same constructor with the flag true keeps the title, here given as a text with units.
    CReportStdTable cShown(true, pPage, CUnitsStr(CStr("Data")), 2);
    EXPECT_TRUE(cShown.GetTableItem()->IsHeaderVisible());
    EXPECT_EQ(std::string(cShown.GetTableItem()->GetTitle()), "Data");

    CReportStdTable cPlain(pPage, CStr("Plain"), 1);
    EXPECT_EQ(cPlain.GetTableItem()->GetFrameRect(), SRect(75, 0, 775, 50));
    EXPECT_EQ(std::string(cPlain.GetTableItem()->GetTitle()), "Plain");
    // The three builders share one page, and each has added a table of its own.
    EXPECT_EQ(ItemCount(*pPage), 3u);

    // Without a page the table is free, and the caller's.
    CReportStdTable cFree(nullptr, CStr("Free"), 2, 0, 100);
    // No page deletes this table, so the test takes it over. The pointer is declared after the
    // builder and is therefore destroyed first, which means the builder's destructor must leave
    // the table alone.
    const std::unique_ptr<CReportTableData> pFree(cFree.GetTableItem());
    EXPECT_EQ(cFree.GetReportTypeData(), nullptr);
    EXPECT_EQ(pFree->GetColumnCount(), 2u);
}

// Every value form lands in the data column of its column; a list makes it a number column only
// when it holds something; column numbers past the last are ignored.
TEST_F(ReportStdTable, AddItemForms) {
    const auto pPage = NewPage();
    CReportStdTable cBuilder(pPage, CStr("T"), 8);
    using TVolume = NUnits::TQuantity<double, NUnits::cm3>;
    cBuilder.AddItem(0, CStr("a"));
    cBuilder.AddItem(0, CUnitsStr(CStr("b")));
    cBuilder.AddItem(1, 1.5);
    cBuilder.AddItem(1, 2);
    // The three numbers become three rows, not one row with a vector in it.
    cBuilder.AddItem(2, CNumVector<double>(1.0, 2.0, 3.0));
    cBuilder.AddItem(3, 1.0);
    // A list goes on from the single values already there, so column 3 ends as 1 and 4.5.
    cBuilder.AddItem(3, std::vector<double>{4.5});
    // Quantities are stored as their bare numbers, 6.25 and -1.
    cBuilder.AddItem(4, std::vector<TVolume>{TVolume(6.25), TVolume(-1)});
    // An empty list must not fix the type of an unused column; AddBlank below relies on column 5
    // still being open to text.
    cBuilder.AddItem(5, std::vector<double>());
    cBuilder.AddItem(6, CStr("kept"));
    // An empty list added to a text column must leave both its type and its row as they are.
    cBuilder.AddItem(6, CNumVector<double>());
    cBuilder.AddItem(7, "literal");
    // With eight columns the last index is 7, so 8 is the first one out of range. Each value form
    // has its own path to check, and 65535 below is the largest number the 16-bit index can hold.
    cBuilder.AddItem(8, CStr("x"));
    cBuilder.AddItem(8, CUnitsStr(CStr("x")));
    cBuilder.AddItem(8, 1.0);
    cBuilder.AddItem(8, std::vector<double>{1.0});
    cBuilder.AddItem(65535, std::vector<double>{1.0});

    const CReportTableData &cTable = *cBuilder.GetTableItem();
    // The column is looked up again on each call, so the checks always see its current state, also
    // after blanks are added or data is cleared.
    const auto Data = [&](size_t i) -> const CDataSetColumn & {
        return *cTable.GetIndexedColumnInfo(i)->m_pDataSetColumn;
    };
    EXPECT_EQ(Rows(cTable, 0), (VRows{"a", "b"}));
    EXPECT_TRUE(Data(0).IsTypeString());
    // The first entry is a filler for the text column 0, so that the index in this array is the
    // column number.
    const VNumbers avdExpected[] = {{}, {1.5, 2}, {1, 2, 3}, {1, 4.5}, {6.25, -1}};
    for (size_t i = 1; i <= 4; ++i) {
        EXPECT_TRUE(Data(i).IsTypeNumber()) << i;
        EXPECT_EQ(Data(i).GetFloatList(), avdExpected[i]) << i;
    }
    EXPECT_TRUE(Data(5).IsEmpty());
    EXPECT_TRUE(Data(6).IsTypeString());
    EXPECT_EQ(Rows(cTable, 6), (VRows{"kept"}));
    EXPECT_EQ(Rows(cTable, 7), (VRows{"literal"}));

    // A blank: NaN in number columns, a space in the others, an empty column becoming a text one.
    cBuilder.AddBlank();
    // A blank adds one row to each column at once. The text column grows from two rows to three,
    // and the empty column 5 becomes text with a single space.
    EXPECT_EQ(Rows(cTable, 0), (VRows{"a", "b", " "}));
    EXPECT_TRUE(SameNumbers(Data(1).GetFloatList(), {1.5, 2, cdNaN}));
    EXPECT_EQ(Rows(cTable, 5), (VRows{" "}));

    // Clearing by index touches that column alone: column 2 keeps its three numbers and the blank,
    // hence the count of 4 below. Index 8 is out of range and does nothing.
    cBuilder.ClearData(1);
    cBuilder.ClearData(8);
    EXPECT_TRUE(Data(1).IsEmpty());
    EXPECT_EQ(Data(1).GetItemCount(), 0u);
    EXPECT_EQ(Data(2).GetItemCount(), 4u);
    // Without an index every column is emptied.
    cBuilder.ClearData();
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(Data(i).IsEmpty()) << i;
}

TEST_F(ReportStdTable, ColumnSettings) {
    const auto pPage = NewPage();
    CReportStdTable cBuilder(pPage, CStr("Results"), 3);
    // The inverter of column 2 refers to this selection; the JSON below carries its name, the
    // choice 1 and the value 10.0.
    const PCUnitSelection pSel = CUnitSelection::Create("TestStdTableInvert", {{0, 0}, {1, 0}});
    cBuilder.SetTitle(0, CStr("Run"));
    cBuilder.SetTitle(1, CUnitsStr(CStr("Mass")));
    // The formatter brings its units along: the JSON of column 1 shows UT_Mass, while columns
    // without a formatter have an empty unit and the default width of 5.
    cBuilder.SetFormat(1, s_mass);
    cBuilder.SetColumnWidth(0, 50);
    cBuilder.AlignCenter(0);
    cBuilder.AlignRight(1);
    // Column 2 is aligned twice to show that the last call wins; the JSON has it on the left.
    cBuilder.AlignRight(2);
    cBuilder.AlignLeft(2);
    cBuilder.SetInverter(2, pSel, 1, 10.0);
    // Past the last column: ignored.
    cBuilder.SetTitle(3, CStr("none"));
    cBuilder.SetFormat(3, s_mass);
    cBuilder.SetColumnWidth(3, 1);
    cBuilder.AlignLeft(3);
    cBuilder.AlignRight(3);
    cBuilder.AlignCenter(3);
    cBuilder.SetInverter(3, pSel, 1, 1.0);
    // Out of range there is no column to return, so callers have to expect null.
    EXPECT_EQ(cBuilder.GetColInfo(3), nullptr);
    cBuilder.AddItem(0, CStr("1"));
    cBuilder.AddItem(1, 2.5);

    // The whole table is compared as text, so the order of the keys counts too. Column 2 got no
    // values and therefore has neither a column_string nor a column_number entry, and the inverter
    // keys appear only there.
    EXPECT_EQ(Json(*cBuilder.GetTableItem()),
              "{\"item_type\":\"table\",\"is_key_value\":false,\"show_title\":true,\"show_header\":true,"
              "\"title\":{\"format\":\"Results\",\"values\":[]},\"columns\":["
              "{\"align\":\"center\",\"is_visible\":true,\"is_sizeable\":true,\"width\":50,"
              "\"header\":{\"format\":\"Run\",\"values\":[]},\"units\":[\"\"],"
              "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
              "\"column_string\":[{\"format\":\"1\",\"values\":[]}]},"
              "{\"align\":\"right\",\"is_visible\":true,\"is_sizeable\":true,\"width\":100,"
              "\"header\":{\"format\":\"Mass\",\"values\":[]},\"units\":[\"UT_Mass\"],"
              "\"format\":{\"width\":0,\"precision\":2,\"style\":\"fixed\"},\"column_number\":[2.5]},"
              "{\"align\":\"left\",\"is_visible\":true,\"is_sizeable\":true,\"width\":100,"
              "\"header\":{\"format\":\"\",\"values\":[]},\"units\":[\"\"],"
              "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
              "\"invert_selection_name\":\"TestStdTableInvert\",\"invert_selection_choice\":1,\"invert_"
              "value\":10.0}]}");

    // The table's own operations.
    CRecordingView cView;
    // The view is linked before the changes, because it records what it is told from then on.
    cView.LinkToBase(cBuilder.GetTableItem());
    cBuilder.SetFrameRect(SRect(0, 10, 700, 60));
    EXPECT_EQ(cBuilder.GetTableItem()->GetFrameRect(), SRect(0, 10, 700, 60));
    cBuilder.AllowInteraction(false);
    EXPECT_FALSE(cBuilder.GetTableItem()->IsInteractionAllowed());
    // Two calls were made but one flag is expected: moving the frame notifies the views, switching
    // interaction does not.
    EXPECT_EQ(cView.Flags(), (std::vector<unsigned int>{C::ceFramePosSize}));
    cBuilder.SetSnaking(true);
    EXPECT_TRUE(cBuilder.GetTableItem()->IsColumnSnaking());
    const auto pContext = CUnitsContext::GetDefault();
    cBuilder.SetUnitsContext(pContext);
    EXPECT_EQ(cBuilder.GetTableItem()->GetUnitsContext(), pContext);
    // Setting the context on the table must also hand it to the columns.
    EXPECT_EQ(cBuilder.GetColInfo(2)->m_pUnitsContext, pContext);
    cBuilder.DeleteAllColumnData();
    // The values are gone but the column is still there, otherwise GetColInfo would give null
    // here.
    EXPECT_EQ(cBuilder.GetColInfo(1)->GetItemCount(), 0u);

    // After Reset the table has no columns for the settings to reach.
    cBuilder.Reset();
    EXPECT_EQ(cBuilder.GetTableItem()->GetColumnCount(), 0u);
    EXPECT_EQ(cBuilder.GetColInfo(0), nullptr);
    // These calls go to indexes that were valid before Reset. They must be ignored, so the range
    // check has to use the table's present columns and not the number given to the constructor.
    cBuilder.SetTitle(0, CStr("gone"));
    cBuilder.AlignRight(1);
    cBuilder.AddItem(0, 1.0);
    // The builder still reports the 3 it was made with, although the table has no columns left;
    // GetNumCol is no guide to valid indexes after Reset.
    EXPECT_EQ(cBuilder.GetNumCol(), 3u);
}

TEST_F(ReportStdTable, SetLayoutBottom) {
    const auto pPage = NewPage();
    CReportTextData *pText = pPage->AddTextData();
    CReportStdTable cBuilder(pPage, CStr("T"), 1);
    // Without an item to go under, the layout stays absolute. The builder's own item is returned
    // in both cases.
    EXPECT_EQ(cBuilder.SetLayoutBottom(nullptr), cBuilder.GetItem());
    EXPECT_TRUE(cBuilder.GetItem()->IsLayoutAbsolute());
    EXPECT_EQ(cBuilder.SetLayoutBottom(pText), cBuilder.GetItem());
    EXPECT_EQ(cBuilder.GetItem()->GetTopItem(), pText);
    // No spacing was passed, so 12 is the default distance to the item above.
    EXPECT_EQ(cBuilder.GetItem()->GetTopItemSpacing(), 12);
}

// The columns are made with the first row; settings made after it change nothing.
TEST_F(ReportOptionsTable, ColumnsComeWithTheFirstRow) {
    struct SCase {
        const char *cszName;
        int iLeft;
        int iRight;
        std::function<void(CReportOptionsTable &)> fnSettings;
        uint64_t uiLabelWidth;
        uint64_t uiValueWidth;
        bool fCentred;
    };
    const auto fnNone = [](CReportOptionsTable &) {};
    // Here the width is the plain difference of the edges, 700 or 99. The label column takes its
    // fraction, cut to a whole number, and the value column the rest: 0.333 of 700 is 233, which
    // leaves 467, and half of 99 is 49, which leaves 50. Hidden labels keep a narrow column, with
    // widths that match 1/16 and 15/16, each cut separately: 43 and 656 of 700, or 6 and 92 of 99.
    const SCase acCases[] = {
        {"default", 75, 775, fnNone, 350, 350, false},
        {"label column hidden", 75, 775, [](CReportOptionsTable &r) { r.HideLeftColumn(); }, 43, 656, false},
        {"a quarter", 75, 775, [](CReportOptionsTable &r) { r.SetLeftColFrac(0.25); }, 175, 525, false},
        {"a third, truncated", 75, 775, [](CReportOptionsTable &r) { r.SetLeftColFrac(0.333); }, 233, 467,
         false},
        {"value centred", 75, 775, [](CReportOptionsTable &r) { r.CenterRightColumn(); }, 350, 350, true},
        {"odd width", 0, 99, fnNone, 49, 50, false},
        {"odd width, label hidden", 0, 99, [](CReportOptionsTable &r) { r.HideLeftColumn(); }, 6, 92, false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pPage = NewPage();
        CReportOptionsTable cBuilder(pPage.get(), CStr("Options"), c.iLeft, c.iRight);
        const CReportTableData &cTable = *cBuilder.GetTableItem();
        EXPECT_EQ(LastTable(*pPage), &cTable);
        EXPECT_EQ(cTable.GetFrameRect(), SRect(c.iLeft, 0, c.iRight, 50));
        EXPECT_TRUE(cTable.IsLayoutAbsolute());
        EXPECT_FALSE(cTable.IsHeaderVisible());
        EXPECT_TRUE(cTable.IsTitleVisible());
        EXPECT_EQ(std::string(cTable.GetTitle()), "Options");
        c.fnSettings(cBuilder);
        // The settings alone must not create the columns, as the widths and the alignment are
        // still open.
        EXPECT_EQ(cTable.GetColumnCount(), 0u);

        cBuilder.AddYesNoLine(CStr("Dry"), false);
        ASSERT_EQ(cTable.GetColumnCount(), 2u);
        // These column objects are held on to, so the checks after the late settings look at the
        // same ones.
        const auto pLabel = cTable.GetIndexedColumnInfo(0);
        const auto pValue = cTable.GetIndexedColumnInfo(1);
        EXPECT_EQ(pLabel->GetColumnWidth(), c.uiLabelWidth);
        EXPECT_EQ(pValue->GetColumnWidth(), c.uiValueWidth);
        EXPECT_TRUE(pLabel->IsAlignRight());
        EXPECT_EQ(pValue->IsAlignCenter(), c.fCentred);
        EXPECT_EQ(pValue->IsAlignLeft(), !c.fCentred);
        EXPECT_TRUE(pLabel->HeaderString(false).IsEmpty());
        EXPECT_TRUE(pValue->HeaderString(false).IsEmpty());
        EXPECT_EQ(Rows(cTable, 0), VRows{"Dry"});
        EXPECT_EQ(Rows(cTable, 1), VRows{"No"});
        EXPECT_TRUE(cTable.IsKeyValueTable());

        cBuilder.SetLeftColFrac(0.1);
        cBuilder.HideLeftColumn();
        cBuilder.CenterRightColumn();
        // Even a much smaller frame does not scale the columns again; the next row just goes into
        // the existing two.
        cBuilder.SetFrameRect(SRect(0, 0, 10, 10));
        cBuilder.AddBlank();
        ASSERT_EQ(cTable.GetColumnCount(), 2u);
        EXPECT_EQ(pLabel->GetColumnWidth(), c.uiLabelWidth);
        EXPECT_EQ(pValue->IsAlignCenter(), c.fCentred);
    }
}

// Every row form, with the label and the value as stored (the value's template and numbers) and
// as shown. "{%0%}" shows the value, a space and its units, which the cached formatters lack.
TEST_F(ReportOptionsTable, RowForms) {
    struct SRow {
        std::string szLabel;
        std::string szTemplate;
        VNumbers vdValues;
        std::string szShown;
    };
    const TFormattedNumeric<double> xdMass(s_mass, 1.5);
    // 0.125 lies exactly halfway between two results of two decimals and is shown as 0.12, the
    // even digit. The expected rows below depend on this rounding, as does 0.25 shown as 0.2.
    const TFormattedNumeric<double> xdSpread(s_mass, 0.125);
    struct SCase {
        const char *cszName;
        std::function<void(CReportOptionsTable &)> fnAdd;
        std::vector<SRow> vRows;
    };
    // Numbers used as labels or values are string table ids, such as 10340 for "Comment". One call
    // may add several rows: a validation gives the label with the first text, a space with the
    // second, and then a blank row.
    const SCase acCases[] = {
        {"unit texts",
         [](CReportOptionsTable &r) { r.AddItem(CUnitsStr(CStr("L")), CUnitsStr(CStr("V"))); },
         {{"L", "V", {}, "V"}}},
        {"texts", [](CReportOptionsTable &r) { r.AddItem(CStr("L"), CStr("V")); }, {{"L", "V", {}, "V"}}},
        {"label id",
         [](CReportOptionsTable &r) { r.AddItem(10345, CStr("a.dta")); },
         {{"File:", "a.dta", {}, "a.dta"}}},
        {"two ids",
         [](CReportOptionsTable &r) { r.AddItem(10340, 10346); },
         {{"Comment", "Comments:", {}, "Comments:"}}},
        {"blank", [](CReportOptionsTable &r) { r.AddBlank(); }, {{"  ", "  ", {}, "  "}}},
        {"validation",
         [](CReportOptionsTable &r) { r.AddValidation("Check", "first", "second"); },
         {{"Check", "first", {}, "first"}, {" ", "second", {}, "second"}, {"  ", "  ", {}, "  "}}},
        {"yes and no",
         [](CReportOptionsTable &r) {
             r.AddYesNoLine(10340, true);
             r.AddYesNoLine(CStr("Dry"), false);
             r.AddYesNoLine(CUnitsStr(CStr("Wet")), true);
         },
         {{"Comment", "Yes", {}, "Yes"}, {"Dry", "No", {}, "No"}, {"Wet", "Yes", {}, "Yes"}}},
        {"integers",
         [](CReportOptionsTable &r) {
             // Whole numbers are put into the text at once, so the stored row has no values. A
             // null unit and an empty one both leave out the trailing space.
             r.AddNumericLine(10340, 12, "mL");
             r.AddNumericLine(10340, -3, nullptr);
             r.AddNumericLine(10340, 7, "");
         },
         {{"Comment", "12 mL", {}, "12 mL"}, {"Comment", "-3", {}, "-3"}, {"Comment", "7", {}, "7"}}},
        {"decimals",
         [](CReportOptionsTable &r) {
             // A decimal number stays a value in the row, next to its template. Given a unit text,
             // the template takes the value alone and adds that text; without one it asks for the
             // value with its own units, which are empty here, so "3.14 " ends in a space.
             r.AddNumericLine(CStr("Mass"), 2, 3.14159, "g");
             r.AddNumericLine(CStr("Mass"), 2, 3.14159, nullptr);
             r.AddNumericLine(10340, 0, 2.75, "");
         },
         {{"Mass", "{%0-v%} g", {3.14159}, "3.14 g"},
          {"Mass", "{%0%}", {3.14159}, "3.14 "},
          {"Comment", "{%0%}", {2.75}, "3 "}}},
        {"uncertainty",
         [](CReportOptionsTable &r) {
             // The arguments are the decimals, the value and its uncertainty, and both numbers use
             // the same decimals. The sign between them is written as its two UTF-8 bytes. Without
             // a unit text the units come from the first number and stand once, at the end.
             r.AddNumericLine(10340, 1, 5.0, 0.25, nullptr);
             r.AddNumericLine(10340, 3, -5.0, 0.25, "kg");
         },
         {{"Comment", "{%0-v%} \xC2\xB1 {%1-v%} {%0-u%}", {5.0, 0.25}, "5.0 \xC2\xB1 0.2 "},
          {"Comment", "{%0-v%} \xC2\xB1 {%1-v%} kg", {-5.0, 0.25}, "-5.000 \xC2\xB1 0.250 kg"}}},
        {"own formatter",
         [&](CReportOptionsTable &r) {
             // The unit text replaces the formatter's units without converting anything: 1.5 is
             // shown as "1.50 kg" here and as "1.50 g" in the next row.
             r.AddNumericLine<double>(CStr("Mass"), xdMass, "kg");
             r.AddNumericLine<double>(CStr("Mass"), xdMass);
             r.AddNumericLine(10340, xdMass, nullptr);
             r.AddNumericLine<double>(CStr("Mass"), xdMass, xdSpread, nullptr);
             r.AddNumericLine(10340, xdMass, xdSpread, "kg");
         },
         {{"Mass", "{%0-v%} kg", {1.5}, "1.50 kg"},
          {"Mass", "{%0%}", {1.5}, "1.50 g"},
          {"Comment", "{%0%}", {1.5}, "1.50 g"},
          {"Mass", "{%0-v%} \xC2\xB1 {%1-v%} {%0-u%}", {1.5, 0.125}, "1.50 \xC2\xB1 0.12 g"},
          {"Comment", "{%0-v%} \xC2\xB1 {%1-v%} kg", {1.5, 0.125}, "1.50 \xC2\xB1 0.12 kg"}}},
        {"range",
         [&](CReportOptionsTable &r) {
             // The two limits are written in the order given and not sorted, so 1.5 to 0.125 stays
             // that way round. As before, null and an empty text both fall back on the first
             // number's units.
             r.AddAxisRange<double>(CStr("Range"), xdMass, xdSpread, nullptr);
             r.AddAxisRange(CStr("Range"), xdSpread, xdMass, "");
             r.AddAxisRange(CStr("Range"), xdMass, xdSpread, "kg");
         },
         {{"Range", "{%0-v%} to {%1-v%} {%0-u%}", {1.5, 0.125}, "1.50 to 0.12 g"},
          {"Range", "{%0-v%} to {%1-v%} {%0-u%}", {0.125, 1.5}, "0.12 to 1.50 g"},
          {"Range", "{%0-v%} to {%1-v%} kg", {1.5, 0.125}, "1.50 to 0.12 kg"}}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pPage = NewPage();
        CReportOptionsTable cBuilder(pPage, CStr("T"));
        c.fnAdd(cBuilder);
        const CReportTableData &cTable = *cBuilder.GetTableItem();
        const auto &cvLabels = cTable.GetIndexedColumnInfo(0)->m_pDataSetColumn->GetStringList();
        const auto &cvValues = cTable.GetIndexedColumnInfo(1)->m_pDataSetColumn->GetStringList();
        // The sizes have to match before the loop, which indexes the labels, the values and the
        // shown rows together.
        ASSERT_EQ(cvLabels.size(), c.vRows.size());
        ASSERT_EQ(cvValues.size(), c.vRows.size());
        const VRows cvShown = Rows(cTable, 1);
        for (size_t i = 0; i < c.vRows.size(); ++i) {
            SCOPED_TRACE(i);
            const SRow &r = c.vRows[i];
            EXPECT_EQ(Rows(cTable, 0)[i], r.szLabel);
            // A label is plain text and must not carry numbers, whichever form it came from.
            EXPECT_TRUE(cvLabels[i].GetValues().empty());
            EXPECT_EQ(std::string(cvValues[i].GetFormat()), r.szTemplate);
            // The stored numbers are read back before formatting, which shows that rounding
            // affects only the display: 3.14159 is kept in full behind "3.14".
            VNumbers vdValues;
            for (const TFormattedNumeric<double> &x : cvValues[i].GetValues())
                vdValues.push_back(x.InternalValue());
            EXPECT_EQ(vdValues, r.vdValues);
            EXPECT_EQ(cvShown[i], r.szShown);
        }
    }
}

// Numeric lines of d decimals carry the cached formatter of d decimals: fixed, no units, over
// every finite value; fewer than 0 decimals count as 0.
TEST_F(ReportOptionsTable, CachedFormatters) {
    const auto pPage = NewPage();
    CReportOptionsTable cBuilder(pPage, CStr("T"));
    // Gives the address of the formatter used by the first number in a row. The row must hold a
    // decimal line, since whole numbers leave no value to index.
    const auto Formatter = [&](size_t uiRow) {
        return cBuilder.GetTableItem()
            ->GetIndexedColumnInfo(1)
            ->m_pDataSetColumn->GetStringList()[uiRow]
            .GetValues()[0]
            .GetFormatter();
    };
    cBuilder.AddNumericLine(CStr("a"), 0, 2.5, nullptr);
    const TFormatter<double> *pZero = Formatter(0);
    const std::string cszShown = Rows(*cBuilder.GetTableItem(), 1)[0];
    // 2.5 with no decimals is a tie and goes to the even 2; the space is what the template puts
    // before the empty units.
    EXPECT_EQ(cszShown, "2 ");
    // The lower limit is lowest(), the most negative finite value; min() would be the smallest
    // positive one and shut out zero and negative numbers.
    EXPECT_EQ(pZero->GetMinimum(), std::numeric_limits<double>::lowest());
    EXPECT_EQ(pZero->GetMaximum(), std::numeric_limits<double>::max());
    EXPECT_EQ(pZero->GetDefault(), 0.0);
    EXPECT_EQ(pZero->GetUnitsMask(), CUnits());
    // Both formats have to agree, so that the same decimals apply to editing and printing.
    for (const CNumericFormat &cFormat : {pZero->GetInternalEditFormat(), pZero->GetInternalPrintFormat()}) {
        EXPECT_EQ(cFormat.GetWidth(), 0);
        EXPECT_EQ(cFormat.GetPrecision(), 0);
        EXPECT_EQ(cFormat.GetStyle(), CNumericFormat::ceFixed);
    }

    // Growing the cache moves no formatter that texts point at.
    for (int i = 1; i <= 100; ++i)
        cBuilder.AddNumericLine(CStr("x"), i, 1.0, nullptr);
    // Row 0 has no decimals and row i has i, so row 50 must still point at the formatter with 50
    // after the later ones were added.
    EXPECT_EQ(Formatter(50)->GetInternalPrintFormat().GetPrecision(), 50);
    cBuilder.AddNumericLine(CStr("b"), 0, 7.0, nullptr);
    cBuilder.AddNumericLine(CStr("c"), -4, 7.0, nullptr);
    cBuilder.AddNumericLine(CStr("d"), 3, 7.0, nullptr);
    // Rows 101 to 103 ask for 0, -4 and 3 decimals. Comparing addresses shows that a formatter is
    // reused and not made again: the first two share that of row 0, the third that of row 3.
    EXPECT_EQ(Formatter(101), pZero);
    EXPECT_EQ(Formatter(102), pZero);
    EXPECT_EQ(Formatter(103), Formatter(3));
    // The first row is shown once more, which would go wrong if its formatter had been moved or
    // changed meanwhile.
    EXPECT_EQ(Rows(*cBuilder.GetTableItem(), 1)[0], cszShown);
}

// With labels off every label is a single space, whatever form gave it, and the title is hidden.
TEST_F(ReportOptionsTable, LabelsOff) {
    for (bool fLabels : {false, true}) {
        SCOPED_TRACE(fLabels);
        const auto pPage = NewPage();
        CReportOptionsTable cBuilder(fLabels, pPage, CStr("T"));
        // The four rows take their labels from a text, an id, a text with units and an id on a
        // numeric line, so each way in has to respect the flag.
        cBuilder.AddItem(CStr("Text"), CStr("v1"));
        cBuilder.AddItem(10340, CStr("v2"));
        cBuilder.AddYesNoLine(CUnitsStr(CStr("Units")), true);
        cBuilder.AddNumericLine(10345, 4, nullptr);
        const CReportTableData &cTable = *cBuilder.GetTableItem();
        EXPECT_EQ(cTable.IsTitleVisible(), fLabels);
        // VRows(4, " ") means four rows of one space. The rows themselves must stay, as the values
        // still need a label row beside them.
        EXPECT_EQ(Rows(cTable, 0), fLabels ? (VRows{"Text", "Comment", "Units", "File:"}) : VRows(4, " "));
        EXPECT_EQ(Rows(cTable, 1), (VRows{"v1", "v2", "Yes", "4"}));
    }
    const auto pPage = NewPage();
    CReportOptionsTable cOther(false, pPage.get(), CUnitsStr(CStr("T")), 0, 100);
    // The flag only sets how the title starts out; it can be shown and hidden afterwards, and
    // hiding it keeps the text, as the check for "New" shows.
    cOther.ShowTitle();
    EXPECT_TRUE(cOther.GetTableItem()->IsTitleVisible());
    cOther.SetTitle("New");
    cOther.HideTitle();
    EXPECT_FALSE(cOther.GetTableItem()->IsTitleVisible());
    EXPECT_EQ(std::string(cOther.GetTableItem()->GetTitle()), "New");
}

TEST_F(ReportOptionsTable, ClearDataKeepsTheColumns) {
    const auto pPage = NewPage();
    CReportOptionsTable cBuilder(pPage, CStr("Summary"));
    cBuilder.AddYesNoLine(CStr("Dry"), true);
    // Compared with the standard table, is_key_value is true and the header is off; both columns
    // hold text, also for a yes or no.
    EXPECT_EQ(Json(*cBuilder.GetTableItem()),
              "{\"item_type\":\"table\",\"is_key_value\":true,\"show_title\":true,\"show_header\":false,"
              "\"title\":{\"format\":\"Summary\",\"values\":[]},\"columns\":["
              "{\"align\":\"right\",\"is_visible\":true,\"is_sizeable\":true,\"width\":350,"
              "\"header\":{\"format\":\"\",\"values\":[]},\"units\":[\"\"],"
              "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
              "\"column_string\":[{\"format\":\"Dry\",\"values\":[]}]},"
              "{\"align\":\"left\",\"is_visible\":true,\"is_sizeable\":true,\"width\":350,"
              "\"header\":{\"format\":\"\",\"values\":[]},\"units\":[\"\"],"
              "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
              "\"column_string\":[{\"format\":\"Yes\",\"values\":[]}]}]}");
    // Only the rows go. The next row must use the two existing columns and not add a second pair,
    // and "Dry" must not come back.
    cBuilder.ClearData();
    ASSERT_EQ(cBuilder.GetTableItem()->GetColumnCount(), 2u);
    EXPECT_EQ(cBuilder.GetTableItem()->GetIndexedColumnInfo(0)->GetItemCount(), 0u);
    cBuilder.AddItem(CStr("a"), CStr("b"));
    EXPECT_EQ(Rows(*cBuilder.GetTableItem(), 0), VRows{"a"});
    EXPECT_EQ(cBuilder.GetTableItem()->GetColumnCount(), 2u);
}

// Lines end at CR LF only; each line counts once more per 80 bytes; more than 5 needs a page.
TEST_F(ReportCommentData, NeedsCommentReport) {
    // Builds the long comments from a repeated piece, which may be longer than one character.
    const auto Repeat = [](const std::string &csz, size_t n) {
        std::string sz;
        for (size_t i = 0; i < n; ++i)
            sz += csz;
        return sz;
    };
    struct SCase {
        const char *cszName;
        std::string szComment;
        bool fNeeds;
    };
    // A line counts as 1 plus its bytes / 80. So 399 bytes give 1 + 4 = 5 and need no page, while
    // 400 give 1 + 5 = 6. Three lines of 80 count 2 each, 6 in all, but two of 159 only 4. A CR LF
    // at the very end starts no further line, and characters of two bytes count as two.
    const SCase acCases[] = {
        {"empty", "", false},
        {"five lines", "a\r\nb\r\nc\r\nd\r\ne", false},
        {"six lines", "a\r\nb\r\nc\r\nd\r\ne\r\nf", true},
        {"five lines, each ended", Repeat("a\r\n", 5), false},
        {"six lines, each ended", Repeat("a\r\n", 6), true},
        {"six empty lines", Repeat("\r\n", 6), true},
        {"399 bytes", std::string(399, 'x'), false},
        {"400 bytes", std::string(400, 'x'), true},
        {"200 two-byte characters", Repeat("\xC3\xA9", 200), true},
        {"bare line feeds", "a\nb\nc\nd\ne\nf\ng", false},
        {"bare carriage returns", "a\rb\rc\rd\re\rf\rg", false},
        {"three lines of 80 bytes", Repeat(std::string(80, 'x') + "\r\n", 3), true},
        {"two lines of 159 bytes", std::string(159, 'x') + "\r\n" + std::string(159, 'x'), false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(CCommentData(c.szComment).NeedsCommentReport(), c.fNeeds);
    }
}

TEST_F(ReportCommentData, AddCommentReport) {
    const auto pPage = NewPage();
    pPage->AddTextData();
    // The line break inside the comment must survive: the JSON shows both lines in a single row.
    const std::string cszComment = "first\r\nsecond";
    // The comment object is a temporary and is gone after this statement, so the checks below read
    // a table that has to stand on its own.
    CCommentData(cszComment).AddCommentReport(pPage.get());
    ASSERT_EQ(ItemCount(*pPage), 2u);
    const CReportTableData *pTable = LastTable(*pPage);
    // The cast in LastTable gives null for anything but a table, so this has to be settled before
    // the pointer is used.
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetFrameRect(), SRect(75, 0, 775, 50));
    EXPECT_TRUE(pTable->IsLayoutAbsolute());
    // The one column is 500 wide, beyond the 100 that a standard table gives by itself, so the
    // report sets the width explicitly. The header is hidden but the title "Comment" is shown.
    EXPECT_EQ(Json(*pTable),
              "{\"item_type\":\"table\",\"is_key_value\":false,\"show_title\":true,\"show_header\":false,"
              "\"title\":{\"format\":\"Comment\",\"values\":[]},\"columns\":["
              "{\"align\":\"left\",\"is_visible\":true,\"is_sizeable\":true,\"width\":500,"
              "\"header\":{\"format\":\"\",\"values\":[]},\"units\":[\"\"],"
              "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
              "\"column_string\":[{\"format\":\"first\\r\\nsecond\",\"values\":[]}]}]}");

    // With no page the call has to return quietly; there is nothing to compare, so coming back is
    // the whole check.
    CCommentData(cszComment).AddCommentReport(nullptr);
}
