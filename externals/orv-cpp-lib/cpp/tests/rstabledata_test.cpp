/*
 * Checks how a report table is built, shown, written as JSON and stored in an archive record. Most
 * table tests start from FillResults, which gives one text column and one number column with a
 * NaN, and compare the result with exact strings or bytes. Column tests cover header and item
 * texts, inversion, units and formats; table tests cover defaults, column indexes and the flags
 * sent to linked views. The archive tests build the expected record by hand in ResultsRecord, then
 * patch or cut it to see how reading reacts. A change to FillResults therefore has to be carried
 * into the JSON literals and ResultsRecord.
 */
#include "base/dataarchive.h"
#include "base/formatter.h"
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "basestringtable.h"
#include "bytes.h"
#include "itemrecord.h"
#include "recordingview.h"
#include "report/rstabledata.h"
#include "reportjson.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

using C = CReportDataItemBase;
using VFlags = std::vector<unsigned int>;
// NaN marks a number with nothing to show. It compares unequal even to itself, so checks on it go
// through std::isnan.
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

// The base string table (unit labels) for each test.
using ReportTable = BaseStringTableTest;
using ReportTableColumn = ReportTable;
using ReportTableArchive = ReportTable;

// A display unit of a thousandth of the internal one, switched by its own selection.
PCUnitSelection KiloSelection() {
    // Being a local static, the selection is created on the first call and the same one comes back
    // on later calls.
    static PCUnitSelection s_p = CUnitSelection::Create("TestTableKilo", {{0, 0}, {1, 0}});
    return s_p;
}
const CUnits &MilliUnits() {
    // The factor 0.001 turns a stored 4 into a displayed 0.004. The initializer calls
    // KiloSelection, so the selection exists before the units that refer to it.
    static const CUnits s_c("UT_TestTableMilli", KiloSelection(), {{0, 10056, 0.001, 0}}, false);
    return s_c;
}

// The two formats differ just in width, 7 and 0, with two decimals each. The JSON expected for
// this formatter shows width 0, so the padded format must not turn up there.
const TFormatter<double> s_mass(0, 1000, 0, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                CNumericFormat(0, 2, CNumericFormat::ceFixed), fcn_UT_Mass());

// An empty list gives a column with no rows, which is enough for the header tests.
PCDataSetColumn Numbers(const std::vector<double> &cvd) {
    PCDataSetColumn p = CDataSetColumn::Create();
    p->FillData(cvd);
    return p;
}

// The texts go in as a pointer and a count, so an empty vector passes a count of 0 and nothing is
// read through the pointer.
PCDataSetColumn Texts(const std::vector<CStr> &cvsz) {
    PCDataSetColumn p = CDataSetColumn::Create();
    p->FillData(cvsz.data(), cvsz.size());
    return p;
}

// A table of two columns: names (texts) and masses in g with a NaN, under a title with a value.
void FillResults(CReportTableData &rTable) {
    // The title keeps its value apart from its text: {%0%} is filled from 2.5 with s_mass and
    // reads "Results 2.50 g". The JSON test relies on this split, while the archive record holds
    // the finished text.
    rTable.SetTitle(CUnitsStr("Results {%0%}", {TFormattedNumeric<double>(s_mass, 2.5)}));
    rTable.AddColumn("Name", Texts({"a", "b"}))->AlignCenter();
    // AddColumn hands back the column, so it can be set up after it has joined the table. Mass is
    // column 1, the index used by the tests that hide or invert it.
    auto pMass = rTable.AddColumn("Mass", Numbers({1.5, cdNaN}));
    pMass->SetFormat(s_mass);
    pMass->AlignRight();
    pMass->SetColumnWidth(120);
}

} // namespace

// A header is put together from its own text, expanded through the values or the context, and a
// unit suffix. The suffix " \b(g)" appears when the column's format has units and the caller asks
// for it; either condition alone leaves the header bare.
TEST_F(ReportTableColumn, HeaderTexts) {
    // The context maps the name Mass to the mass units, which lets {%UT:Mass%} turn into "g".
    // Without a context the placeholder stays in the text as it is.
    auto pContext = CUnitsContext::Create("table", {}, {{"Mass", fcn_UT_Mass()}});
    struct SCase {
        const char *cszName;
        CUnitsStr szHeader;
        bool fUnits;
        bool fContext;
        bool fAddUnits;
        std::string szExpected;
    };
    const SCase acCases[] = {
        {"no units", CStr("Mass"), false, false, true, "Mass"},
        {"units added", CStr("Mass"), true, false, true, "Mass \b(g)"},
        {"units not asked for", CStr("Mass"), true, false, false, "Mass"},
        {"value expanded", CUnitsStr("Mass {%0-v%}", {TFormattedNumeric<double>(s_mass, 3)}), false, false,
         false, "Mass 3.00"},
        {"units placeholder without context", CStr("in {%UT:Mass%}"), false, false, false, "in {%UT:Mass%}"},
        {"units placeholder with context", CStr("in {%UT:Mass%}"), true, true, true, "in g \b(g)"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // A new column for each case keeps a format or context set by one case from reaching the
        // next.
        CTableColumnInfo cColumn(Numbers({}));
        cColumn.SetHeaderString(c.szHeader);
        if (c.fUnits)
            cColumn.SetFormat(s_mass);
        if (c.fContext)
            cColumn.SetUnitsContext(pContext);
        EXPECT_EQ(std::string(cColumn.HeaderString(c.fAddUnits)), c.szExpected);
    }
    // With no format set, the column has no units, and the short unit text is empty rather than a
    // default label.
    EXPECT_EQ(std::string(CTableColumnInfo(Numbers({})).ShortUnits()), "");
}

// Inversion comes before the conversion to display units; NaN shows as an empty cell.
TEST_F(ReportTableColumn, ItemTextsAndValues) {
    // The selection is shared by the cases below, so its choice is set again in each pass instead
    // of being carried over.
    PCUnitSelection pInvert = CUnitSelection::Create("TestTableInvert", {{0, 0}, {1, 0}});
    // dStored goes into the column; szText and dValue are what must come out as text and as
    // number. Both go through the same inversion and unit conversion.
    struct SCase {
        const char *cszName;
        double dStored;
        bool fInverter;
        int iChoice; // of the inverter selection; the column inverts on choice 1
        bool fMilli;
        std::string szText;
        double dValue;
    };
    // An inverted item is the inverter's value minus the stored one: 10 - 4 = 6. With display
    // units this becomes 6 * 0.001 = 0.006; converting first would give 10 - 0.004 = 9.996. The
    // two decimals of the format grow to five with the factor of a thousandth, hence "0.00400".
    const SCase acCases[] = {
        {"plain", 4, false, 0, false, "4.00", 4},
        {"inverted", 4, true, 1, false, "6.00", 6},
        {"inverter on another choice", 4, true, 0, false, "4.00", 4},
        {"display units", 4, false, 0, true, "0.00400", 0.004},
        {"inverted, then display units", 4, true, 1, true, "0.00600", 0.006},
        {"NaN", cdNaN, true, 1, false, "", cdNaN},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CTableColumnInfo cColumn(Numbers({c.dStored}));
        cColumn.SetFixedFormat(2);
        if (c.fMilli)
            cColumn.SetFormat(CQuantityFormatter(MilliUnits(), CNumericFormat(0, 2, CNumericFormat::ceFixed),
                                                 CNumericFormat(0, 2, CNumericFormat::ceFixed)));
        // The column inverts against 10 while the selection stands on choice 1.
        if (c.fInverter)
            cColumn.SetInverter(pInvert, 1, 10);
        // The choice is set after the inverter is attached, so the column has to look at the
        // current choice when an item is asked for, not remember the one it met in SetInverter.
        pInvert->SetCurrentChoice(c.iChoice);
        EXPECT_EQ(std::string(cColumn.GetItemString(0)), c.szText);
        // An equality check fails for two NaN values, so this case is tested apart.
        if (std::isnan(c.dValue))
            EXPECT_TRUE(std::isnan(cColumn.GetItemValue(0)));
        else
            EXPECT_DOUBLE_EQ(cColumn.GetItemValue(0), c.dValue);
        // DontShowNum has to agree with the empty cell text: it is true for the NaN case and false
        // for the ordinary numbers.
        EXPECT_EQ(CReportTableData::DontShowNum(cColumn.GetItemValue(0)), std::isnan(c.dValue));
    }

    // A text column: texts expanded by the column's context, no values.
    CTableColumnInfo cText(Texts({"{%UT:Mass%}", "b"}));
    // The same item is read before and after the context is set, which shows that the text is
    // expanded on reading and not when the column is filled.
    EXPECT_EQ(std::string(cText.GetItemString(0)), "{%UT:Mass%}");
    cText.SetUnitsContext(CUnitsContext::Create("table", {}, {{"Mass", fcn_UT_Mass()}}));
    EXPECT_EQ(std::string(cText.GetItemString(0)), "g");
    // A text item has no number, and asking for one gives NaN rather than 0 or an error.
    EXPECT_TRUE(std::isnan(cText.GetItemValue(1)));
    EXPECT_EQ(cText.GetItemCount(), 2u);
    // Items are replaced singly. The checks that follow read both rows, so a write that touched
    // its neighbour would show. Item 0 takes a text with a value and comes out with units, "1.00
    // g".
    cText.SetItem(1, CStr("c"));
    cText.SetItem(0, CUnitsStr("{%0%}", {TFormattedNumeric<double>(s_mass, 1)}));
    EXPECT_EQ(std::string(cText.GetItemString(0)), "1.00 g");
    EXPECT_EQ(std::string(cText.GetItemString(1)), "c");

    CTableColumnInfo cNumber(Numbers({1, 2, 3}));
    // Index 2 is the last of three rows; setting it overwrites the row and the count stays 3.
    cNumber.SetItem(2, 7.25);
    EXPECT_EQ(cNumber.GetItemCount(), 3u);
    EXPECT_EQ(cNumber.GetItemValue(2), 7.25);
}

// The formats keep width 0 and drop the units; FormatColumn ignores the width it is given.
TEST_F(ReportTableColumn, Formats) {
    // A new column starts with width 5, two decimals and no units. The width is a minimum:
    // 12345.678 needs eight characters and is shown whole as "12345.68".
    const CTableColumnInfo cNew(Numbers({12345.678}));
    EXPECT_EQ(cNew.m_OutputFormat.JsonFormat(), "{\"width\":5,\"precision\":2,\"style\":\"fixed\"}");
    EXPECT_EQ(cNew.m_OutputFormat.GetUnitsMask(), CUnits());
    EXPECT_EQ(std::string(cNew.GetItemString(0)), "12345.68");

    struct SCase {
        const char *cszName;
        std::function<void(CTableColumnInfo &)> fnSet;
        std::string szFormat;
        std::string szText; // of 12345.678
    };
    // For the mixed style the size of the number picks the form. With an upper limit of 1000,
    // 12345.678 turns scientific with three decimals, "1.235e+04"; with a limit of 1e6 it stays
    // fixed, "12345.68". In the JSON the upper limit stands under expmin and the lower one under
    // expmax.
    const SCase acCases[] = {
        {"fixed", [](CTableColumnInfo &r) { r.SetFixedFormat(1); },
         "{\"width\":0,\"precision\":1,\"style\":\"fixed\"}", "12345.7"},
        {"scientific", [](CTableColumnInfo &r) { r.SetExpFormat(2); },
         "{\"width\":0,\"precision\":2,\"style\":\"scientific\"}", "1.23e+04"},
        {"fixed or scientific", [](CTableColumnInfo &r) { r.SetFixedOrExpFormat(1, 1000, 0.01, 3); },
         "{\"width\":0,\"precision\":1,\"style\":\"fixedorscientific\",\"expmin\":1000.0,\"expmax\":0.01,"
         "\"expprecision\":3}",
         "1.235e+04"},
        {"FormatColumn fixed",
         [](CTableColumnInfo &r) { NReport::FormatColumn(r, CNumericFormat(9, 3, CNumericFormat::ceFixed)); },
         "{\"width\":0,\"precision\":3,\"style\":\"fixed\"}", "12345.678"},
        {"FormatColumn scientific",
         [](CTableColumnInfo &r) {
             // The width of 9 passed here must not survive; the expected JSON has width 0.
             NReport::FormatColumn(r, CNumericFormat(9, 1, CNumericFormat::ceScientific));
         },
         "{\"width\":0,\"precision\":1,\"style\":\"scientific\"}", "1.2e+04"},
        {"FormatColumn fixed or scientific",
         [](CTableColumnInfo &r) {
             // CNumericFormat takes upper limit, exponent precision, lower limit, while
             // SetFixedOrExpFormat takes upper limit, lower limit, precision. Mixing up the two
             // orders would swap 4 and 1e-3.
             NReport::FormatColumn(r,
                                   CNumericFormat(9, 2, CNumericFormat::ceFixedOrScientific, 1e6, 4, 1e-3));
         },
         "{\"width\":0,\"precision\":2,\"style\":\"fixedorscientific\",\"expmin\":1000000.0,\"expmax\":0.001,"
         "\"expprecision\":4}",
         "12345.68"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CTableColumnInfo cColumn(Numbers({12345.678}));
        // The column first gets a format with units, so the empty ShortUnits below proves that the
        // setter dropped them and not that there were none.
        cColumn.SetFormat(s_mass);
        c.fnSet(cColumn);
        // The document lends its allocator to the JSON values made below, so it has to live as
        // long as they are used.
        rapidjson::Document doc;
        EXPECT_EQ(ToStdString(ToJson(doc.GetAllocator(), cColumn.m_OutputFormat.GetInternalPrintFormat())),
                  c.szFormat);
        // The print and the edit format are checked against the same text because a setter has to
        // change both together.
        EXPECT_EQ(ToStdString(ToJson(doc.GetAllocator(), cColumn.m_OutputFormat.GetInternalEditFormat())),
                  c.szFormat);
        EXPECT_EQ(std::string(cColumn.ShortUnits()), "");
        EXPECT_EQ(std::string(cColumn.GetItemString(0)), c.szText);
    }
}

// The defaults are checked on a new table, then each setting is moved away from its default so
// that Reset has something to undo.
TEST_F(ReportTable, NewAndResetTable) {
    CReportTableData cTable;
    EXPECT_TRUE(cTable.IsHeaderVisible());
    EXPECT_TRUE(cTable.IsTitleVisible());
    EXPECT_FALSE(cTable.IsColumnSnaking());
    EXPECT_EQ(cTable.GetTableFont(), C::ceTableColumn);
    EXPECT_EQ(cTable.GetColumnSnakingPageWidth(), 700);
    EXPECT_FALSE(cTable.IsSizeable());
    EXPECT_TRUE(cTable.IsAutoSize());
    EXPECT_EQ(std::string(cTable.GetTitle()), "");
    EXPECT_EQ(cTable.GetColumnCount(), 0u);

    auto pContext = CUnitsContext::Create("table", {}, {{"Mass", fcn_UT_Mass()}});
    FillResults(cTable);
    cTable.SetUnitsContext(pContext);
    cTable.ShowHeader(false);
    cTable.ShowTitle(false);
    // Snaking is switched on before SetAutoSize(false) further down, because switching it on sets
    // auto size again. In the other order auto size would already be true before Reset and the
    // check after it would prove nothing.
    cTable.EnableColumnSnaking(true);
    cTable.SetColumnSnakingPageWidth(500);
    cTable.SetTableFont(C::ceHeaderTable);
    cTable.Sizeable(true);
    cTable.SetAutoSize(false);
    // Reset removes the columns and restores the display settings, yet keeps the title and the
    // units context.
    cTable.Reset();
    EXPECT_TRUE(cTable.IsHeaderVisible());
    EXPECT_TRUE(cTable.IsTitleVisible());
    EXPECT_FALSE(cTable.IsColumnSnaking());
    EXPECT_EQ(cTable.GetTableFont(), C::ceTableColumn);
    EXPECT_EQ(cTable.GetColumnSnakingPageWidth(), 700);
    EXPECT_FALSE(cTable.IsSizeable());
    EXPECT_TRUE(cTable.IsAutoSize());
    EXPECT_EQ(cTable.GetColumnCount(), 0u);
    EXPECT_EQ(std::string(cTable.GetTitle()), "Results 2.50 g"); // the title and context stay
    EXPECT_EQ(cTable.GetUnitsContext(), pContext);

    // Switching snaking on makes the item auto-sized again.
    cTable.SetAutoSize(false);
    // Snaking is off after Reset, so this call is a real change and brings auto size back.
    cTable.EnableColumnSnaking(true);
    EXPECT_TRUE(cTable.IsAutoSize());
}

// Follows one table through renaming, context, visibility, emptying and clearing. The steps build
// on each other, so their order matters.
TEST_F(ReportTable, ColumnsTheirDataAndContext) {
    CReportTableData cTable;
    FillResults(cTable);
    // The data set is held here so that it can be checked, after the data are deleted, that this
    // same object was emptied and not swapped for a new one.
    PCDataSetColumn pNames = cTable.GetIndexedColumnInfo(0)->GetDataSetPtr();
    EXPECT_EQ(std::string(cTable.GetIndexedColumnInfo(0)->HeaderString(true)), "Name");
    cTable.SetColumnHeader(0, "Sample");
    // The table has columns 0 and 1. Index 2 is past the last, and the call changes nothing
    // instead of adding a column.
    cTable.SetColumnHeader(2, "ignored");
    EXPECT_EQ(std::string(cTable.GetIndexedColumnInfo(0)->HeaderString(false)), "Sample");

    // The context reaches the columns there are and those added later.
    auto pContext = CUnitsContext::Create("table", {}, {{"Mass", fcn_UT_Mass()}});
    // The table passes its context on to the two columns it holds and gives it to a column added
    // later, so callers need not set it on each one.
    cTable.SetUnitsContext(pContext);
    auto pLater = cTable.AddColumn(CUnitsStr("in {%UT:Mass%}"), Texts({"x"}));
    EXPECT_EQ(cTable.GetIndexedColumnInfo(1)->m_pUnitsContext, pContext);
    EXPECT_EQ(pLater->m_pUnitsContext, pContext);
    EXPECT_EQ(std::string(pLater->HeaderString(false)), "in g");

    // Visible columns count from 0 among the visible ones only.
    cTable.GetIndexedColumnInfo(1)->SetVisible(false);
    EXPECT_EQ(cTable.GetVisibleIndexedColumnInfo(0), cTable.GetIndexedColumnInfo(0));
    EXPECT_EQ(cTable.GetVisibleIndexedColumnInfo(1), pLater);
    EXPECT_EQ(cTable.GetVisibleIndexedColumnInfo(2), nullptr);
    EXPECT_EQ(cTable.GetVisibleIndexedColumnInfo(-1), nullptr);

    // Clearing the data keeps the columns and their settings.
    cTable.DeleteAllColumnData();
    EXPECT_EQ(cTable.GetColumnCount(), 3u);
    EXPECT_TRUE(pNames->IsEmpty());
    EXPECT_EQ(cTable.GetIndexedColumnInfo(1)->GetColumnWidth(), 120u);
    cTable.Clear();
    EXPECT_EQ(cTable.GetColumnCount(), 0u);
}

// Each case makes one change on a filled table and compares the flags a linked view received, in
// number and kind. An empty list means that the views hear nothing.
TEST_F(ReportTable, ChangesThatTellTheViews) {
    struct SCase {
        const char *cszName;
        std::function<void(CReportTableData &)> fnChange;
        VFlags vExpected;
    };
    // Most switches stay quiet when the value does not change, so hiding the title twice tells the
    // views once. SetColumnSnakingPageWidth does not compare and tells them even for the 700 it
    // already has. Clear sends one flag although it drops two columns.
    const SCase acCases[] = {
        {"Clear", [](CReportTableData &r) { r.Clear(); }, {C::ceGeneric}},
        {"AddColumn", [](CReportTableData &r) { r.AddColumn("x", Texts({})); }, {C::ceGeneric}},
        {"SetColumnHeader", [](CReportTableData &r) { r.SetColumnHeader(1, "x"); }, {C::ceGeneric}},
        {"SetColumnHeader past the last", [](CReportTableData &r) { r.SetColumnHeader(2, "x"); }, {}},
        {"ShowHeader unchanged", [](CReportTableData &r) { r.ShowHeader(true); }, {}},
        {"ShowHeader changed", [](CReportTableData &r) { r.ShowHeader(false); }, {C::ceGeneric}},
        {"ShowTitle unchanged", [](CReportTableData &r) { r.ShowTitle(true); }, {}},
        {"ShowTitle changed twice",
         [](CReportTableData &r) {
             r.ShowTitle(false);
             r.ShowTitle(false);
         },
         {C::ceGeneric}},
        {"EnableColumnSnaking unchanged", [](CReportTableData &r) { r.EnableColumnSnaking(false); }, {}},
        {"EnableColumnSnaking changed",
         [](CReportTableData &r) { r.EnableColumnSnaking(true); },
         {C::ceGeneric}},
        {"SetColumnSnakingPageWidth unchanged",
         [](CReportTableData &r) { r.SetColumnSnakingPageWidth(700); },
         {C::ceGeneric}},
        {"quiet setters",
         [](CReportTableData &r) {
             // These calls change the table without telling the views, so a caller who needs a
             // redraw has to ask for it. Reset stands last because it removes the column that the
             // first call uses.
             r.GetIndexedColumnInfo(0)->AlignRight();
             r.DeleteAllColumnData();
             r.SetTitle(CStr("t"));
             r.SetUnitsContext(CUnitsContext::GetDefault());
             r.SetTableFont(C::ceText);
             r.Reset();
         },
         {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportTableData cTable;
        FillResults(cTable);
        // The view is linked after FillResults, so the flags from adding those columns are not
        // recorded. It is also declared after the table and is therefore destroyed before it.
        CRecordingView cView;
        cView.LinkToBase(&cTable);
        c.fnChange(cTable);
        EXPECT_EQ(cView.Flags(), c.vExpected);
    }
}

// A table counts as key and value when its header is hidden and it has exactly two columns, both
// visible and both holding texts. Apart from the first, each case breaks one of these conditions.
TEST_F(ReportTable, KeyValueRule) {
    struct SCase {
        const char *cszName;
        bool fHeader;
        std::vector<PCDataSetColumn> vpData;
        bool fHideSecond;
        bool fExpected;
    };
    // A column that was never filled has no text type yet, so it fails the rule just as a number
    // column does.
    const SCase acCases[] = {
        {"two text columns, hidden header", false, {Texts({"k"}), Texts({"v"})}, false, true},
        {"visible header", true, {Texts({"k"}), Texts({"v"})}, false, false},
        {"a third column", false, {Texts({"k"}), Texts({"v"}), Texts({"w"})}, false, false},
        {"one column", false, {Texts({"k"})}, false, false},
        {"a number column", false, {Texts({"k"}), Numbers({1})}, false, false},
        {"an empty column", false, {Texts({"k"}), CDataSetColumn::Create()}, false, false},
        {"a hidden column", false, {Texts({"k"}), Texts({"v"})}, true, false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CReportTableData cTable;
        cTable.ShowHeader(c.fHeader);
        for (const PCDataSetColumn &p : c.vpData)
            cTable.AddColumn("h", p);
        if (c.fHideSecond)
            cTable.GetIndexedColumnInfo(1)->SetVisible(false);
        EXPECT_EQ(cTable.IsKeyValueTable(), c.fExpected);
    }
}

// The JSON is compared as a whole string, so the order of the keys is part of what is checked,
// along with their values.
TEST_F(ReportTable, JsonOfTableAndColumns) {
    CReportTableData cTable;
    FillResults(cTable);
    // The title is written as its format with the values beside it, not as "Results 2.50 g", so a
    // reader can format it again in other units.
    const std::string cszTitle =
        "{\"format\":\"Results {%0%}\",\"values\":[{\"units\":[\"UT_Mass\"],\"format\":{"
        "\"width\":0,\"precision\":2,\"style\":\"fixed\"},\"value\":2.5}]}";
    const std::string cszNames =
        "{\"align\":\"center\",\"is_visible\":true,\"is_sizeable\":true,\"width\":100,"
        "\"header\":{\"format\":\"Name\",\"values\":[]},\"units\":[\"\"],"
        "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
        "\"column_string\":[{\"format\":\"a\",\"values\":[]},{\"format\":\"b\",\"values\":[]}]}";
    // Numbers are written as stored and not as shown: 1.5 rather than "1.50". JSON has no NaN, so
    // the blank mass becomes null and keeps its place in the list.
    const std::string cszMasses =
        "{\"align\":\"right\",\"is_visible\":true,\"is_sizeable\":true,\"width\":120,"
        "\"header\":{\"format\":\"Mass\",\"values\":[]},\"units\":[\"UT_Mass\"],"
        "\"format\":{\"width\":0,\"precision\":2,\"style\":\"fixed\"},"
        "\"column_number\":[1.5,null]}";
    // is_key_value is false here because the header is visible and the second column holds
    // numbers.
    const std::string cszTable = "{\"item_type\":\"table\",\"is_key_value\":false,\"show_title\":true,"
                                 "\"show_header\":true,\"title\":" +
                                 cszTitle + ",\"columns\":[" + cszNames + "," + cszMasses + "]}";
    EXPECT_EQ(Json(cTable), cszTable);
    EXPECT_TRUE(IsJsonValid(ParseJson(Json(cTable)), NReportTableData::JsonSchema()));

    // An inverter adds its three keys, a context its name; the numbers stay as stored.
    PCUnitSelection pInvert = CUnitSelection::Create("TestTableJsonInvert", {{0, 0}, {3, 0}});
    // The choice matches the one given to the inverter below, so the cell shows 100 - 1.5 = 98.50
    // while the JSON still carries 1.5. A reader of the JSON has to apply the inversion from the
    // three extra keys.
    pInvert->SetCurrentChoice(3);
    auto pMass = cTable.GetIndexedColumnInfo(1);
    pMass->SetInverter(pInvert, 3, 100);
    // Setting the context on the table makes its name appear in both columns as well as at the end
    // of the table.
    cTable.SetUnitsContext(CUnitsContext::Create("weighing", {}, {}));
    cTable.ShowHeader(false);
    const std::string cszInverted =
        "{\"align\":\"right\",\"is_visible\":true,\"is_sizeable\":true,\"width\":120,"
        "\"header\":{\"format\":\"Mass\",\"values\":[]},\"units\":[\"UT_Mass\"],"
        "\"format\":{\"width\":0,\"precision\":2,\"style\":\"fixed\"},"
        "\"invert_selection_name\":\"TestTableJsonInvert\",\"invert_selection_choice\":3,"
        "\"invert_value\":100.0,\"units_context\":\"weighing\",\"column_number\":[1.5,null]}";
    EXPECT_EQ(Json(*pMass), cszInverted);
    const std::string cszNamesInContext =
        "{\"align\":\"center\",\"is_visible\":true,\"is_sizeable\":true,"
        "\"width\":100,\"header\":{\"format\":\"Name\",\"values\":[]},"
        "\"units\":[\"\"],\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
        "\"units_context\":\"weighing\",\"column_string\":[{\"format\":\"a\","
        "\"values\":[]},{\"format\":\"b\",\"values\":[]}]}";
    EXPECT_EQ(std::string(pMass->GetItemString(0)), "98.50");
    const std::string cszJson = Json(cTable);
    EXPECT_EQ(cszJson, "{\"item_type\":\"table\",\"is_key_value\":false,\"show_title\":true,"
                       "\"show_header\":false,\"title\":" +
                           cszTitle + ",\"columns\":[" + cszNamesInContext + "," + cszInverted +
                           "],\"units_context\":\"weighing\"}");
    EXPECT_TRUE(IsJsonValid(ParseJson(cszJson), NReportTableData::JsonSchema()));

    // A column that holds neither texts nor numbers writes neither list.
    CTableColumnInfo cEmpty(CDataSetColumn::Create());
    EXPECT_EQ(Json(cEmpty), "{\"align\":\"left\",\"is_visible\":true,\"is_sizeable\":true,\"width\":100,"
                            "\"header\":{\"format\":\"\",\"values\":[]},\"units\":[\"\"],"
                            "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"}}");
}

// Starts from the JSON the table really writes and changes one piece per case, so a refusal comes
// from that change. Unknown keys are refused in the table and in its columns.
TEST_F(ReportTable, SchemasAcceptTablesAndRefuseOthers) {
    CReportTableData cTable;
    FillResults(cTable);
    const std::string cszGood = Json(cTable);
    const std::string cszTableSchema = NReportTableData::JsonSchema();
    const std::string cszColumnSchema = NTableColumnInfo::JsonSchema();
    // The schemas must be well formed before a refusal below can mean anything, so the test stops
    // here if they are not.
    ASSERT_TRUE(IsJsonValid(cszTableSchema));
    ASSERT_TRUE(IsJsonValid(cszColumnSchema));
    EXPECT_TRUE(IsJsonValid(ParseJson(Json(*cTable.GetIndexedColumnInfo(0))), cszColumnSchema));

    struct SCase {
        const char *cszName;
        std::string szFrom, szTo;
        bool fValid;
    };
    // Each case replaces the first match of szFrom with szTo. The replacements keep the text
    // well-formed JSON, for example by taking the comma along with a removed header, so the schema
    // and not the parser has to decide.
    const SCase acCases[] = {
        {"as written", "", "", true},
        {"numbers and blanks", "[1.5,null]", "[-2,null,0.0,1e300]", true},
        {"no numbers", "[1.5,null]", "[\"x\",true]", false},
        {"another item type", "\"item_type\":\"table\"", "\"item_type\":\"tables\"", false},
        {"unknown table key", "\"item_type\"", "\"extra\":1,\"item_type\"", false},
        {"unknown column key", "\"align\":\"right\"", "\"align\":\"right\",\"extra\":1", false},
        {"unknown alignment", "\"align\":\"right\"", "\"align\":\"middle\"", false},
        {"width not an integer", "\"width\":120", "\"width\":1.5", false},
        {"columns missing", ",\"columns\":[", ",\"rows\":[", false},
        {"column header missing", "\"header\":{\"format\":\"Mass\",\"values\":[]},", "", false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        std::string sz = cszGood;
        // An empty szFrom stands for the untouched text.
        if (!c.szFrom.empty()) {
            const size_t uiPos = sz.find(c.szFrom);
            // If the writer changes its output and the piece is no longer found, the test stops
            // here; otherwise the case would check the unchanged JSON.
            ASSERT_NE(uiPos, std::string::npos);
            sz.replace(uiPos, c.szFrom.size(), c.szTo);
        }
        EXPECT_EQ(IsJsonValid(ParseJson(sz), cszTableSchema), c.fValid) << sz;
    }
}

namespace {

// The item base record of a new table: frame 0, no links, not sizeable, interaction, auto size.
std::string NewTableBaseRecord() {
    // The parts add up to 60 bytes: 2 leading, 16 for the frame, 4 for the two layouts, 6 for
    // three flags and two blocks of 16. The last block holds four indexes of related items, with
    // all bits set for no item. Offsets in the later tests count on C::cuiBaseRecordSize being
    // this length.
    return Bytes({1, 1}) + std::string(16, '\0') + U16(C::ceLayoutAbsolute) + U16(C::ceLayoutAbsolute) +
           U16(0) + U16(1) + U16(1) + std::string(16, '\0') + std::string(16, '\xFF');
}

// The record of FillResults' table, field by field.
std::string ResultsRecord() {
    // After the base record come 8 bytes: the header flag, two more flags and the font slot. Then
    // follow the title as shown, the page width of 700, the header flag again and the number of
    // columns. A change to this order also moves cuiFirst, cuiSecond, cuiColumns, cuiFont and
    // cuiLastItems in the tests below.
    return Bytes({1}) + NewTableBaseRecord() + U16(1) + U16(1) + U16(0) + U16(C::ceTableColumn) +
           StoredText("Results 2.50 g") + U32(700) + U16(1) + U32(2) +
           // names: centred, visible, sizeable, width 100, two texts
           Bytes({1}) + U16(1) + U16(1) + U16(1) + U64(100) + StoredText("Name") + U32(2) + StoredText("a") +
           StoredText("b") +
           // masses: right, width 120, the numbers as shown, "" for NaN
           Bytes({1}) + U16(2) + U16(1) + U16(1) + U64(120) + StoredText("Mass") + U32(2) +
           StoredText("1.50") + StoredText("");
}

} // namespace

// Compares the written bytes with the record built by hand, then checks how a link between two
// items is stored and found again.
TEST_F(ReportTableArchive, RecordFieldByField) {
    CReportTableData cTable;
    FillResults(cTable);
    EXPECT_EQ(ItemRecord(cTable), ResultsRecord());

    // Related items travel as indexes into the page's items.
    VDataItem vItems;
    vItems.push_back(std::make_unique<CReportTableData>());
    vItems.push_back(std::make_unique<CReportTableData>());
    auto &rSecond = static_cast<CReportTableData &>(*vItems[1]);
    // The link is a plain pointer to the first item. The record stores its position in vItems, 0,
    // instead.
    rSecond.SetLayoutBottom(vItems[0].get(), 5);
    const std::string cszRecord = ItemRecord(rSecond, vItems);
    // Offset 19 is the leading byte, 2 bytes of the base record and the 16-byte frame; the two
    // layouts start there. Offset 45 is the leading byte plus 44 bytes of the base record, where
    // the indexes start.
    EXPECT_EQ(cszRecord.substr(1 + 1 + 17, 4), U16(C::ceLayoutAbsolute) + U16(C::ceLayoutBottom));
    EXPECT_EQ(cszRecord.substr(1 + 44, 4), U32(0));
    CReportTableData cBack;
    // Reading needs the same item list as writing, since it turns index 0 back into a pointer
    // through it.
    ASSERT_TRUE(ReadItemRecord(cBack, cszRecord, vItems));
    EXPECT_EQ(cBack.GetTopItem(), vItems[0].get());
    EXPECT_EQ(cBack.GetTopItemSpacing(), 5);
}

// A table read back holds text columns of what the columns showed; formats, inverters and units
// contexts keep their defaults. The views are not told.
TEST_F(ReportTableArchive, ReadBackGivesTextColumns) {
    CReportTableData cTable;
    FillResults(cTable);
    cTable.GetIndexedColumnInfo(1)->SetVisible(false);
    cTable.GetIndexedColumnInfo(1)->Sizeable(false);
    // The selection stands on the choice given to the inverter, so the stored text is the inverted
    // number, 10 - 1.5 = "8.50". The inverter itself is not stored.
    cTable.GetIndexedColumnInfo(1)->SetInverter(CUnitSelection::Create("TestTableArchive", {{0, 0}}), 0, 10);
    cTable.SetUnitsContext(CUnitsContext::Create("weighing", {}, {}));
    cTable.EnableColumnSnaking(true);
    // A negative width checks that the sign survives the 32-bit field.
    cTable.SetColumnSnakingPageWidth(-3);
    cTable.SetTableFont(C::ceHeaderTable);
    cTable.ShowTitle(false);
    cTable.SetFrameRect(SRect(75, 100, 774, 199), false);

    CReportTableData cBack;
    CRecordingView cView;
    // The view is linked before reading, so the empty flag list below covers the whole read.
    cView.LinkToBase(&cBack);
    ASSERT_TRUE(ReadItemRecord(cBack, ItemRecord(cTable)));
    EXPECT_TRUE(cView.Flags().empty());
    EXPECT_EQ(cBack.GetFrameRect(), SRect(75, 100, 774, 199));
    EXPECT_TRUE(cBack.IsColumnSnaking());
    EXPECT_EQ(cBack.GetColumnSnakingPageWidth(), -3);
    EXPECT_EQ(cBack.GetTableFont(), C::ceHeaderTable);
    EXPECT_FALSE(cBack.IsTitleVisible());
    // The written table had a context; the one read back has none. Its title is finished text,
    // with no values left to format again.
    EXPECT_EQ(cBack.GetUnitsContext(), nullptr);
    EXPECT_EQ(std::string(cBack.GetTitle()), "Results 2.50 g");
    EXPECT_TRUE(cBack.GetTitleUnitsStr().GetValues().empty());
    ASSERT_EQ(cBack.GetColumnCount(), 2u);
    const auto pMass = cBack.GetIndexedColumnInfo(1);
    // The masses come back as texts, and the NaN as an empty text rather than a number. Hidden
    // columns are stored too, with their visible and sizeable flags.
    EXPECT_TRUE(pMass->GetDataSetPtr()->IsTypeString());
    EXPECT_EQ(std::string(pMass->GetItemString(0)), "8.50");
    EXPECT_EQ(std::string(pMass->GetItemString(1)), "");
    EXPECT_TRUE(pMass->IsAlignRight());
    EXPECT_FALSE(pMass->IsVisible());
    EXPECT_FALSE(pMass->IsSizeable());
    EXPECT_EQ(pMass->GetColumnWidth(), 120u);
    EXPECT_EQ(std::string(pMass->HeaderString(true)), "Mass");
    // The JSON shows what the record did not carry: default format, no units, no inverter keys and
    // no context name.
    EXPECT_EQ(Json(*pMass),
              "{\"align\":\"right\",\"is_visible\":false,\"is_sizeable\":false,\"width\":120,"
              "\"header\":{\"format\":\"Mass\",\"values\":[]},\"units\":[\"\"],"
              "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
              "\"column_string\":[{\"format\":\"8.50\",\"values\":[]},{\"format\":\"\",\"values\":[]}]}");
    EXPECT_EQ(std::string(cBack.GetIndexedColumnInfo(0)->GetItemString(1)), "b");
}

// The header flag is stored twice; the second copy is the one that counts.
TEST_F(ReportTableArchive, HeaderFlagFromItsSecondCopy) {
    // cuiFirst is the header flag right after the base record. cuiSecond skips the 8 bytes of
    // flags and font, the title and the 4-byte page width.
    const size_t cuiFirst = 1 + C::cuiBaseRecordSize;
    const size_t cuiSecond = cuiFirst + 8 + StoredText("Results 2.50 g").size() + 4;
    struct SCase {
        int iFirst, iSecond;
        bool fExpected;
    };
    // The two copies disagree in each case and the result follows the second. A value such as 7
    // counts as true, so the flag is tested for being non-zero.
    for (const SCase &c : {SCase{0, 1, true}, SCase{1, 0, false}, SCase{0, 7, true}}) {
        SCOPED_TRACE(std::to_string(c.iFirst) + "," + std::to_string(c.iSecond));
        std::string sz = ResultsRecord();
        // Makes sure the offset lands on a flag of 1 before it is overwritten, in case the layout
        // has moved.
        ASSERT_EQ(sz.substr(cuiSecond, 2), U16(1));
        sz.replace(cuiFirst, 2, U16(static_cast<uint16_t>(c.iFirst)));
        sz.replace(cuiSecond, 2, U16(static_cast<uint16_t>(c.iSecond)));
        CReportTableData cBack;
        ASSERT_TRUE(ReadItemRecord(cBack, sz));
        EXPECT_EQ(cBack.IsHeaderVisible(), c.fExpected);
    }
}

// A record that is cut short or faulty anywhere marks the archive bad and leaves the table, its
// columns and their data as they were.
TEST_F(ReportTableArchive, FaultyRecordLeavesTheTable) {
    const std::string cszGood = ResultsRecord();
    // Points to the column count, behind the 4-byte page width and the 2-byte second header flag.
    // cuiLastItems is reckoned from the end: the last two texts and the 4 bytes of their count.
    const size_t cuiColumns = 1 + C::cuiBaseRecordSize + 8 + StoredText("Results 2.50 g").size() + 4 + 2;
    const size_t cuiFont = 1 + C::cuiBaseRecordSize + 6;
    const size_t cuiLastItems = cszGood.size() - StoredText("1.50").size() - StoredText("").size() - 4;
    // Both offsets must land on a count of 2, or the patches below would hit other fields.
    ASSERT_EQ(cszGood.substr(cuiColumns, 4), U32(2));
    ASSERT_EQ(cszGood.substr(cuiLastItems, 4), U32(2));
    // Overwrites as many bytes as the patch is long, so the fields behind it stay in place. Where
    // a patch reaches past the end, replace stops at the end and the record grows.
    auto fnPatched = [&](size_t uiPos, const std::string &csz) {
        std::string sz = cszGood;
        sz.replace(uiPos, csz.size(), csz);
        return sz;
    };
    // Alignments run from 0 for left to 2 for right, so 3 is refused. Its offset skips the 4-byte
    // column count and the column's leading byte. The huge counts ask for far more entries than
    // the record holds and must fail without touching the table.
    std::vector<std::pair<std::string, std::string>> vCases = {
        {"font slot past the last", fnPatched(cuiFont, U16(C::ceFontTypes))},
        {"alignment past the last", fnPatched(cuiColumns + 4 + 1, U16(3))},
        {"huge column count", fnPatched(cuiColumns, U32(0xFFFFFFFF))},
        {"one column more than stored", fnPatched(cuiColumns, U32(3))},
        {"huge item count", fnPatched(cuiLastItems, U32(0x7FFFFFFF))},
        {"an item that is no text",
         fnPatched(cuiLastItems, U32(3) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")},
    };
    // Adds a cut at each length from 0 up to one byte short. The full length is left out because
    // that record is valid.
    for (size_t uiLen = 0; uiLen < cszGood.size(); ++uiLen)
        vCases.emplace_back("cut at " + std::to_string(uiLen), cszGood.substr(0, uiLen));

    // The table differs from the defaults in title, frame, header flag and column format, so a
    // partly applied record would be noticed.
    CReportTableData cTable;
    cTable.SetTitle(CStr("Kept"));
    cTable.AddColumn("Kept", Numbers({2, 3}))->SetFixedFormat(1);
    cTable.SetFrameRect(SRect(1, 2, 3, 4), false);
    cTable.ShowHeader(false);
    // The record holds texts as shown and would not reveal a lost number or format, so the JSON is
    // kept as well. The data pointer shows whether the column still has the same data set.
    const std::string cszKept = ItemRecord(cTable);
    const std::string cszKeptJson = Json(cTable);
    const PCDataSetColumn pKeptData = cTable.GetIndexedColumnInfo(0)->GetDataSetPtr();
    // The same table takes the faulty records one after another, so damage left by one case would
    // show up in the next as well.
    for (const auto &[szName, szRecord] : vCases) {
        SCOPED_TRACE(szName);
        EXPECT_FALSE(ReadItemRecord(cTable, szRecord));
        EXPECT_EQ(ItemRecord(cTable), cszKept);
        EXPECT_EQ(Json(cTable), cszKeptJson);
        EXPECT_EQ(cTable.GetIndexedColumnInfo(0)->GetDataSetPtr(), pKeptData);
    }
    // The untouched record reads.
    EXPECT_TRUE(ReadItemRecord(cTable, cszGood));
    EXPECT_EQ(ItemRecord(cTable), cszGood);
}

// A column record on its own: a short one leaves the column and its data as they were.
TEST_F(ReportTableArchive, ColumnRecord) {
    // Three decimals are needed to store 0.125 exactly, since the record holds the text as shown.
    CTableColumnInfo cColumn(Numbers({0.125}));
    cColumn.SetFixedFormat(3);
    cColumn.AlignCenter();
    std::ostringstream os;
    CDataArchive arWrite(os);
    // The same Serialize call writes and reads; the stream given to the archive decides which.
    Serialize(arWrite, cColumn);
    const std::string cszRecord = os.str();
    EXPECT_EQ(cszRecord, Bytes({1}) + U16(1) + U16(1) + U16(1) + U64(100) + StoredText("") + U32(1) +
                             StoredText("0.125"));

    CTableColumnInfo cOther(Texts({"x"}));
    // Five bytes end after the leading byte, the alignment and the visible flag. The centred
    // alignment has been read by then, yet the column must stay left-aligned, so values may be
    // applied only once the whole record has been read.
    for (size_t uiLen : {size_t(0), size_t(5), cszRecord.size() - 1}) {
        std::istringstream is(cszRecord.substr(0, uiLen));
        CDataArchive ar(is);
        Serialize(ar, cOther);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_TRUE(cOther.IsAlignLeft());
        EXPECT_EQ(std::string(cOther.GetItemString(0)), "x");
    }
    // The column that refused the short records takes the full one, with its alignment and its
    // text replacing "x".
    std::istringstream is(cszRecord);
    CDataArchive ar(is);
    Serialize(ar, cOther);
    ASSERT_TRUE(ar.IsValid());
    EXPECT_TRUE(cOther.IsAlignCenter());
    EXPECT_EQ(std::string(cOther.GetItemString(0)), "0.125");
}
