// The table view on the recording surface: bytes 10 pixels wide and lines 20 high, so every
// width, height and rectangle below is worked out by hand from the table's frame and columns.
#include "base/numericformat.h"
#include "base/quantityformatter.h"
#include "base/units.h"
#include "recordingdisplay.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rslayoutsupport.h"
#include "view/rstableview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

// The base string table (the no-data message, unit labels) for each test.
struct ReportTableView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }
};

// A page of tables and the view of one of them, shown on a recording surface.
struct STableShown {
    explicit STableShown(int iPpi = 100) {
        pDisp->m_Ppi = {iPpi, iPpi};
        pDisp->m_iByteWidth = 10;
        pDisp->m_iLineHeight = 20;
    }
    // A standard table from iLeft to iRight with the title szTitle (none: hidden) and iCols columns
    // of the given width, its view linked and on the surface.
    CReportStdTable &Table(const char *cszTitle, uint16_t uiCols, int iLeft, int iRight,
                           size_t uiWidth = 100) {
        pBuilder = std::make_unique<CReportStdTable>(&cPage, CUnitsStr(CStr(cszTitle ? cszTitle : "T")),
                                                     uiCols, iLeft, iRight);
        for (uint16_t i = 0; i < uiCols; ++i)
            pBuilder->SetColumnWidth(i, uiWidth);
        if (!cszTitle)
            pBuilder->GetTableItem()->ShowTitle(false);
        cView.LinkToBase(pBuilder->GetTableItem());
        cView.PushDisplay(pDisp);
        return *pBuilder;
    }
    CReportTableData &Item() { return *pBuilder->GetTableItem(); }
    // What was drawn since the last Clear, without measuring.
    VLines Painted() const {
        return pDisp->CallsWithout({"GetPixelsPerInch", "IsRaster", "PrintingResOrWndWidth", "IsPrintingBW",
                                    "GetPaperSize", "GetBackgroundColor", "CalcFrameHeight", "CalcCYEdge",
                                    "CalcTextNominalHeight", "CalcTextHeight", "CalcTextExtent"});
    }
    // The lines of one call name.
    VLines Only(const std::string &cszName) const {
        VLines v;
        for (const std::string &csz : pDisp->Calls())
            if (csz.compare(0, cszName.size() + 1, cszName + " ") == 0)
                v.push_back(csz);
        return v;
    }

    CReportPageData cPage{"Tables"};
    std::unique_ptr<CReportStdTable> pBuilder;
    std::shared_ptr<CRecordingDisplay> pDisp = std::make_shared<CRecordingDisplay>();
    CReportTableView cView;
};

SPageInfo Page(uint32_t uPage, uint32_t uMin, uint32_t uMax, const SRect &csRect, bool fFirst) {
    SPageInfo s;
    s.uPageIndex = uPage;
    s.uItemIndexMin = uMin;
    s.uItemIndexMax = uMax;
    s.sRect = csRect;
    s.bIsFirstPage = fFirst;
    return s;
}

void ExpectPages(const CPageInfoVec &cvGot, const std::vector<SPageInfo> &cvExpected) {
    ASSERT_EQ(cvGot.size(), cvExpected.size());
    for (size_t i = 0; i < cvGot.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(cvGot[i].uPageIndex, cvExpected[i].uPageIndex);
        EXPECT_EQ(cvGot[i].uItemIndexMin, cvExpected[i].uItemIndexMin);
        EXPECT_EQ(cvGot[i].uItemIndexMax, cvExpected[i].uItemIndexMax);
        EXPECT_EQ(cvGot[i].sRect, cvExpected[i].sRect);
        EXPECT_EQ(cvGot[i].bIsFirstPage, cvExpected[i].bIsFirstPage);
    }
}

std::vector<double> Values(size_t uiCount) {
    std::vector<double> v;
    for (size_t i = 0; i < uiCount; ++i)
        v.push_back(double(i));
    return v;
}

// The printable area of the pagination tests: from 100 to 1000.
const SRect csPrint(0, 100, 849, 1000);

} // namespace

// Snakes take the frame's width over the visible columns' (at least two to snake), then as few as
// hold the rows; the gap shares the rest of the frame between the snakes of that first count, and
// the snakes are centred.
TEST_F(ReportTableView, SnakesAcrossTheFrame) {
    struct SCase {
        const char *cszWhat;
        int iRight;
        std::vector<size_t> vuiWidths; // 0: hidden
        size_t uiRows;
        bool fSnaking;
        int iSnakes, iSep, iOffset;
        uint32_t uRowsPerSnake;
    } const acCases[] = {
        {"ten rows, three 1-inch columns, 6.5 inches", 649, {100, 100, 100}, 10, true, 2, 50, 0, 5},
        {"three rows, room for five", 649, {120}, 3, true, 3, 12, 133, 1},
        {"snaking off", 649, {100, 100, 100}, 10, false, 1, 0, 175, 10},
        {"room for one", 449, {100, 100, 100}, 10, true, 1, 0, 75, 10},
        {"no rows: one snake, the gap kept", 649, {100, 100, 100}, 0, true, 1, 50, 175, 0},
        {"hidden columns take no room", 649, {100, 0, 100}, 10, true, 3, 25, 0, 4},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszWhat);
        STableShown s;
        CReportStdTable &rTable = s.Table("T", static_cast<uint16_t>(c.vuiWidths.size()), 0, c.iRight);
        rTable.SetSnaking(c.fSnaking);
        for (uint16_t i = 0; i < c.vuiWidths.size(); ++i) {
            rTable.SetColumnWidth(i, c.vuiWidths[i] ? c.vuiWidths[i] : 100);
            rTable.GetColInfo(i)->SetVisible(c.vuiWidths[i] != 0);
            rTable.AddItem(i, Values(c.uiRows));
        }
        s.cView.UpdateLayout();
        EXPECT_EQ(s.cView.GetNumSnake(), c.iSnakes);
        EXPECT_EQ(s.cView.IsVariableHeight(), c.iSnakes == 1);
        EXPECT_EQ(s.cView.GetSnakeSep(), c.iSep);
        EXPECT_EQ(s.cView.GetLeftOffset(), c.iOffset);
        EXPECT_EQ(s.cView.GetRowHeight(), c.iSnakes == 1 ? 0 : 20);
        CLayoutSupport cLayout;
        uint32_t uPage = 0;
        const CPageInfoVec cvPages =
            s.cView.CalculatePrintInfo(0, uPage, SRect(0, 0, 649, 99), SRect(0, 0, 849, 100000), cLayout);
        ASSERT_EQ(cvPages.size(), 1u);
        EXPECT_EQ(cvPages[0].uItemIndexMax, c.uRowsPerSnake);
    }
}

// The title band is a quarter higher than the title; the header band is the tallest header,
// the units on a line of their own, and ppiY / 8 + 2 more. Both measure at widths in report units.
TEST_F(ReportTableView, TitleAndHeaderBands) {
    struct SCase {
        int iPpi;
        int iHeaderBand;
        VLines vLayout;
    } const acCases[] = {
        // The title at the frame's 650 pixels, headers and cells at their cells' 95 and 55; a cell
        // text wider than its cell measured as it is drawn, broken.
        {100,
         54,
         {"AllocateDisplay",
          "PushFont 2 0x000000 0",
          "CalcTextHeight \"Pressures\" 1 650",
          "PopFont",
          "PushFont 3 0x000000 0",
          "CalcTextHeight \"Pressure \n(kPa)\" 1 95",
          "CalcTextHeight \"Run\" 1 55",
          "PopFont",
          "PushFont 4 0x000000 0",
          "CalcTextExtent \"101.3\"",
          "CalcTextHeight \"101.3\" 0 95",
          "CalcTextExtent \"99.8\"",
          "CalcTextHeight \"99.8\" 0 95",
          "CalcTextExtent \"first\"",
          "CalcTextHeight \"first\" 0 55",
          "CalcTextExtent \"second\"",
          "CalcTextExtent \"second\"",
          "CalcTextHeight \"sec ond \" 0 55",
          "PopFont",
          "FreeDisplay"}},
        // At 72 pixels per inch the frame is 468 pixels wide, the cells 68 and 39: the header takes
        // three lines, "Pressure " two of 6 bytes and "(kPa)" one (20 x 3 + 9 + 2).
        {72,
         71,
         {"AllocateDisplay",
          "PushFont 2 0x000000 0",
          "CalcTextHeight \"Pressures\" 1 468",
          "PopFont",
          "PushFont 3 0x000000 0",
          "CalcTextHeight \"Pressure \n(kPa)\" 1 68",
          "CalcTextHeight \"Run\" 1 39",
          "PopFont",
          "PushFont 4 0x000000 0",
          "CalcTextExtent \"101.3\"",
          "CalcTextHeight \"101.3\" 0 68",
          "CalcTextExtent \"99.8\"",
          "CalcTextHeight \"99.8\" 0 68",
          "CalcTextExtent \"first\"",
          "CalcTextExtent \"first\"",
          "CalcTextHeight \"fi rst \" 0 39",
          "CalcTextExtent \"second\"",
          "CalcTextExtent \"second\"",
          "CalcTextHeight \"sec ond \" 0 39",
          "PopFont",
          "FreeDisplay"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.iPpi);
        STableShown s(c.iPpi);
        CReportStdTable &rTable = s.Table("Pressures", 2, 0, 649);
        rTable.SetTitle(0, CStr("Pressure"));
        rTable.SetFormat(0, CQuantityFormatter(CUnits("UT_TestViewKPa", 10075),
                                               CNumericFormat(0, 1, CNumericFormat::ceFixed),
                                               CNumericFormat(0, 1, CNumericFormat::ceFixed)));
        rTable.AddItem(0, std::vector<double>{101.3, 99.8});
        rTable.SetTitle(1, CStr("Run"));
        rTable.SetColumnWidth(1, 60);
        rTable.AddItem(1, CStr("first"));
        rTable.AddItem(1, CStr("second"));
        EXPECT_EQ(std::string(rTable.GetColInfo(0)->HeaderString(true)), "Pressure \b(kPa)");
        s.cView.UpdateLayout();
        EXPECT_EQ(s.pDisp->Drawing(), c.vLayout);
        EXPECT_EQ(s.cView.GetTitleHeight(), 25);
        EXPECT_EQ(s.cView.GetHeaderHeight(), c.iHeaderBand);
    }
}

// With one snake each row is as high as its tallest cell (a NaN adds nothing) and the tops run on;
// with several, every row is as high as the tallest text, at least a line. The item becomes as
// high as title, header and rows with a frame edge.
TEST_F(ReportTableView, RowHeightsAndTheFullHeight) {
    struct SCase {
        int iPpi;
        bool fSnaking;
        std::vector<int> viStarts;
        int iRowHeight;
        int iItemHeight; // report units
    } const acCases[] = {
        // 13 bytes at 9 bytes a line take two lines; the header band is 20 + 12 + 2.
        {100, false, {0, 20, 60, 80, 100}, 0, 25 + 34 + 100 + 1},
        // 6 bytes a line: three lines; the header band 20 + 9 + 2; (25 + 31 + 120 + 1) pixels.
        {72, false, {0, 20, 80, 100, 120}, 0, 246},
        // Two snakes of two rows, each row 40 high.
        {100, true, {}, 40, 25 + 34 + 80 + 1},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::to_string(c.iPpi) + (c.fSnaking ? " snaking" : ""));
        STableShown s(c.iPpi);
        CReportStdTable &rTable = s.Table("T", 2, 0, 649);
        rTable.SetSnaking(c.fSnaking);
        for (const char *csz : {"short", "a longer text", "x"})
            rTable.AddItem(0, CStr(csz));
        rTable.AddItem(1, std::vector<double>{1, cdNaN, 3, 4});
        s.cView.AutoSize();
        EXPECT_EQ(s.cView.GetStartHeights(), c.viStarts);
        EXPECT_EQ(s.cView.GetRowHeight(), c.iRowHeight);
        EXPECT_EQ(s.Item().Height(), c.iItemHeight);
    }
}

// Numbers of a centred column: the integer part right-aligned against the middle of the cell,
// the rest from the middle on; a number without a decimal point ends at the middle.
TEST_F(ReportTableView, CentredNumbersLineUpOnTheDecimalPoint) {
    struct SCase {
        double dValue;
        size_t uiDecimals;
        VLines vDrawn;
    } const acCases[] = {
        {12.5, 1, {"DrawText \"12\" 2 10 100 57 120", "DrawText \".5\" 0 57 100 104 120"}},
        {7, 0, {"DrawText \"7\" 2 10 100 57 120", "DrawText \"\" 0 57 100 104 120"}},
        {-0.25, 2, {"DrawText \"-0\" 2 10 100 57 120", "DrawText \".25\" 0 57 100 104 120"}},
        {cdNaN, 1, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.dValue);
        STableShown s;
        CReportStdTable &rTable = s.Table("T", 1, 0, 649);
        rTable.AlignCenter(0);
        rTable.GetColInfo(0)->SetFixedFormat(c.uiDecimals);
        rTable.AddItem(0, c.dValue);
        s.cView.DrawTable(*s.pDisp, 10, 100, 0, 1, false);
        EXPECT_EQ(s.Only("DrawText"), c.vDrawn);
        EXPECT_TRUE(s.Only("CalcTextHeight").size() == 2) << "title and header only: one line a cell";
    }
}

// A text too wide for its cell is rebuilt word by word, a blank after each; a word at least as
// wide as the cell is cut into (e + e / 5) / W + 1 pieces of equal byte counts, the last taking
// the rest, each cut moved forward to a character boundary. The rebuilt text is broken into lines
// of the cell's width, as it was measured for the row's height; a text that fits is drawn as it is.
TEST_F(ReportTableView, WideTextsAreBrokenAndLongWordsCut) {
    struct SCase {
        size_t uiWidth; // report units; the cell is 6 less
        const char *cszText;
        const char *cszDrawn; // the rebuilt text; null: the text fits
        int iBottom;          // the row's: 20 a line of the rebuilt text, 10 bytes a line
    } const acCases[] = {
        {105, "abcdefghi", nullptr, 120},
        {105, "short words", "short words ", 140},
        {105, "abcdefghijklmnopqrstuvwxy", "abcdef ghijkl mnopqr stuvwxy ", 160},
        {105, "abcdefghij", "abcde fghij ", 140},
        {105, "abcdefghijklmnopqrstuvwxy end", "abcdef ghijkl mnopqr stuvwxy end ", 180},
        // Cuts at 3 and 6 bytes, the second inside a character: moved to 7.
        {55, "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "a\xC3\xA9 \xC3\xA9\xC3\xA9 \xC3\xA9 ", 160},
        // A cell 0 pixels wide measures 1 wide: one piece a byte.
        {3, "abc", "a b c ", 220},
        // Bytes that are no UTF-8 count as characters of their own.
        {105, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "\xFF\xFF\xFF\xFF\xFF \xFF\xFF\xFF\xFF\xFF ", 140},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszText);
        STableShown s;
        CReportStdTable &rTable = s.Table("T", 1, 0, 649, c.uiWidth);
        rTable.AddItem(0, CStr(c.cszText));
        s.cView.DrawTable(*s.pDisp, 10, 100, 0, 1, false);
        const std::string szRect = " 0 10 100 " +
                                   std::to_string(10 + int(c.uiWidth > 6 ? c.uiWidth - 6 : 0)) + " " +
                                   std::to_string(c.iBottom);
        EXPECT_EQ(s.Only(c.cszDrawn ? "DrawTextWithBreak" : "DrawText"),
                  VLines{c.cszDrawn ? "DrawTextWithBreak \"" + std::string(c.cszDrawn) + "\"" + szRect
                                    : "DrawText \"" + std::string(c.cszText) + "\"" + szRect});
    }
}

// Columns narrower than the 6 report units a cell leaves free get cells 0 pixels wide: header and
// cells measure at width 1, a byte a line, and the next column starts the column's width on.
TEST_F(ReportTableView, ColumnsUpToSixUnitsWide) {
    for (size_t uiWidth = 0; uiWidth <= 7; ++uiWidth) {
        SCOPED_TRACE(uiWidth);
        STableShown s;
        CReportStdTable &rTable = s.Table("T", 2, 0, 649);
        rTable.SetColumnWidth(0, uiWidth);
        rTable.SetTitle(0, CStr("H"));
        rTable.AddItem(0, CStr("abc"));
        rTable.AddItem(1, CStr("x"));
        s.cView.AutoSize();
        const int iCell = uiWidth > 6 ? int(uiWidth) - 6 : 0;
        EXPECT_EQ(s.Only("CalcTextHeight")[1], "CalcTextHeight \"H\" 1 " + std::to_string(iCell + 1));
        s.pDisp->Clear();
        s.cView.DrawTable(*s.pDisp, 10, 100, 0, 1, false);
        const int iNext = 10 + int(uiWidth);
        // "a b c " takes six lines of a byte.
        EXPECT_EQ(s.Only("DrawTextWithBreak"),
                  VLines{"DrawTextWithBreak \"a b c \" 0 10 100 " + std::to_string(10 + iCell) + " 220"});
        EXPECT_EQ(s.Only("DrawText"), VLines{"DrawText \"x\" 0 " + std::to_string(iNext) + " 100 " +
                                             std::to_string(iNext + 94) + " 220"});
    }
}

// Pagination from an offset on the first page; every row of the snaked layout on exactly one
// page: the table moves to the next page when title (25), header (34) and two rows do not fit.
TEST_F(ReportTableView, RowsSplitOverPages) {
    const std::string cszTall(99, '\n'); // 100 lines: 2000 pixels
    struct SCase {
        const char *cszWhat;
        bool fSnaking;
        std::vector<std::string> vszRows;
        uint32_t uOffset;
        std::vector<SPageInfo> vExpected;
        uint32_t uStartPage; // after the call
    } const acCases[] = {
        {"fits below the offset",
         false,
         {"a", "b", "c"},
         900,
         {Page(0, 0, 2, SRect(50, 900, 699, 999), true), Page(1, 2, 3, SRect(50, 100, 699, 179), false)},
         0},
        {"moved to the next page",
         false,
         {"a", "b", "c"},
         901,
         {Page(1, 0, 3, SRect(50, 100, 699, 219), true)},
         1},
        {"over three pages",
         false,
         std::vector<std::string>(100, "r"),
         100,
         {Page(0, 0, 42, SRect(50, 100, 699, 999), true), Page(1, 42, 84, SRect(50, 100, 699, 999), false),
          Page(2, 84, 100, SRect(50, 100, 699, 479), false)},
         0},
        // The first two rows do not fit on the first page either: it starts on the next one.
        {"a row taller than a page alone on its page",
         false,
         {"a", cszTall, "c"},
         100,
         {Page(1, 0, 1, SRect(50, 100, 699, 179), true), Page(2, 1, 2, SRect(50, 100, 699, 2159), false),
          Page(3, 2, 3, SRect(50, 100, 699, 179), false)},
         1},
        {"no rows", false, {}, 100, {Page(0, 0, 0, SRect(50, 100, 699, 159), true)}, 0},
        {"snaked: two snakes of five rows",
         true,
         std::vector<std::string>(10, "r"),
         900,
         {Page(0, 0, 2, SRect(50, 900, 699, 999), true), Page(1, 2, 5, SRect(50, 100, 699, 219), false)},
         0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszWhat);
        STableShown s;
        CReportStdTable &rTable = s.Table("T", 1, 0, 649, 300);
        rTable.SetSnaking(c.fSnaking);
        for (const std::string &csz : c.vszRows)
            rTable.AddItem(0, CStr(csz));
        CLayoutSupport cLayout;
        uint32_t uPage = 0;
        const CPageInfoVec cvPages =
            s.cView.CalculatePrintInfo(c.uOffset, uPage, SRect(50, 7, 699, 9), csPrint, cLayout);
        ExpectPages(cvPages, c.vExpected);
        ExpectPages(cLayout.GetPageInfo(&s.Item()), c.vExpected);
        EXPECT_EQ(uPage, c.uStartPage);
    }
}

// A printed page: the title on every page, the header over each snake that has items, then the
// page's rows, snake after snake, row by row; every item on exactly one page.
TEST_F(ReportTableView, PrintingTheSnakedPages) {
    STableShown s;
    CReportStdTable &rTable = s.Table("T", 1, 0, 649, 300);
    rTable.SetSnaking(true);
    for (int i = 0; i < 10; ++i)
        rTable.AddItem(0, CStr("r" + std::to_string(i)));
    CLayoutSupport cLayout;
    uint32_t uPage = 0;
    const CPageInfoVec cvPages =
        s.cView.CalculatePrintInfo(900, uPage, SRect(0, 7, 649, 9), csPrint, cLayout);
    ASSERT_EQ(cvPages.size(), 2u);
    s.pDisp->Clear();

    s.cView.PrintPartial(0, cvPages);
    // The layout's measuring runs again before the rows.
    VLines vLayout{"PushFont 2 0x000000 0", "CalcTextHeight \"T\" 1 650", "PopFont",
                   "PushFont 3 0x000000 0", "CalcTextHeight \"\" 1 295",  "PopFont",
                   "PushFont 4 0x000000 0"};
    for (int i = 0; i < 10; ++i) {
        vLayout.push_back("CalcTextExtent \"r" + std::to_string(i) + "\"");
        vLayout.push_back("CalcTextHeight \"r" + std::to_string(i) + "\" 0 295");
    }
    vLayout.push_back("PopFont");
    VLines vExpected{"AllocateDisplay",
                     "PushFont 2 0x000000 0",
                     "SetBkModeTransparent",
                     "CalcTextHeight \"T\" 1 650",
                     "DrawTextWithBreak \"T\" 1 0 900 649 920",
                     "SetBkModeTransparent",
                     "PushFont 3 0x000000 0",
                     "SetBkColor 0xFFFFFF",
                     "DrawTextWithBreak \"\" 1 0 925 294 959",
                     "FillRect 0x000000 1 951 293 952",
                     "PopFont",
                     "PushFont 3 0x000000 0",
                     "SetBkColor 0xFFFFFF",
                     "DrawTextWithBreak \"\" 1 350 925 644 959",
                     "FillRect 0x000000 351 951 643 952",
                     "PopFont"};
    vExpected.insert(vExpected.end(), vLayout.begin(), vLayout.end());
    for (const char *csz :
         {"PushFont 4 0x000000 0", "CalcTextExtent \"r0\"", "DrawText \"r0\" 0 0 959 294 979",
          "CalcTextExtent \"r2\"", "DrawText \"r2\" 0 350 959 644 979", "CalcTextExtent \"r1\"",
          "DrawText \"r1\" 0 0 979 294 999", "CalcTextExtent \"r3\"", "DrawText \"r3\" 0 350 979 644 999",
          "PopFont", "PopFont", "FreeDisplay"})
        vExpected.push_back(csz);
    EXPECT_EQ(s.pDisp->Drawing(), vExpected);

    s.pDisp->Clear();
    s.cView.PrintPartial(1, cvPages);
    EXPECT_EQ(s.Only("DrawText"),
              (VLines{"DrawText \"r4\" 0 0 159 294 179", "DrawText \"r7\" 0 350 159 644 179",
                      "DrawText \"r5\" 0 0 179 294 199", "DrawText \"r8\" 0 350 179 644 199",
                      "DrawText \"r6\" 0 0 199 294 219", "DrawText \"r9\" 0 350 199 644 219"}));
    s.pDisp->Clear();
    s.cView.PrintPartial(2, cvPages);
    EXPECT_TRUE(s.pDisp->Calls().empty());
}

// Printed page by page, every row's text is drawn exactly once: in order with one snake.
TEST_F(ReportTableView, TwoHundredRowsPrintedPageByPage) {
    struct SCase {
        int iPpi;
        bool fSnaking;
        size_t uiPages;
    } const acCases[] = {{100, false, 5}, {72, false, 5}, {100, true, 2}, {72, true, 2}};
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::to_string(c.iPpi) + (c.fSnaking ? " snaking" : ""));
        STableShown s(c.iPpi);
        CReportStdTable &rTable = s.Table("Runs", 1, 0, 649, 200);
        rTable.SetSnaking(c.fSnaking);
        VLines vExpected;
        for (int i = 0; i < 200; ++i) {
            rTable.AddItem(0, CStr("row " + std::to_string(i)));
            vExpected.push_back("row " + std::to_string(i));
        }
        CLayoutSupport cLayout;
        uint32_t uPage = 0;
        const CPageInfoVec cvPages =
            s.cView.CalculatePrintInfo(300, uPage, SRect(0, 0, 467, 9), csPrint, cLayout);
        EXPECT_EQ(cvPages.size(), c.uiPages);
        for (const SPageInfo &cPage : cvPages)
            s.cView.PrintPartial(cPage.uPageIndex, cvPages);
        VLines vDrawn;
        for (const std::string &csz : s.Only("DrawText"))
            vDrawn.push_back(csz.substr(10, csz.find('"', 10) - 10));
        if (c.fSnaking)
            std::sort(vDrawn.begin(), vDrawn.end(), [](const std::string &a, const std::string &b) {
                return std::stoi(a.substr(4)) < std::stoi(b.substr(4));
            });
        EXPECT_EQ(vDrawn, vExpected);
    }
}

// The message that there is no data stands at half of (frame height - title band) below the
// frame's top with a title band, at the top without; it is not drawn when it does not fit or when
// the table has rows that are not drawn.
TEST_F(ReportTableView, TheNoDataMessage) {
    const std::string cszMessage = "DrawTextWithBreak \"2520-  No data points available for reporting.\" 0 ";
    struct SCase {
        const char *cszWhat;
        bool fTitle;
        int iFrameBottom;
        std::vector<std::string> vszRows;
        bool fScreen;
        const char *cszRect;
    } const acCases[] = {
        {"printed, with a title band", true, 299, {}, false, "20 237 670 257"},
        {"printed, without", false, 299, {}, false, "20 100 670 120"},
        // Where it does not fit, and for a table that has rows, nothing: a display need not stop
        // at a rectangle's bottom.
        {"printed, no room below the title", true, 29, {}, false, nullptr},
        {"printed, a page without the rows of a table that has some",
         true,
         299,
         {std::string(99, '\n')},
         false,
         nullptr},
        {"on the screen, with a title band", true, 299, {}, true, "5 177 655 197"},
        {"on the screen, rows above the band", true, 299, {"a", "b", "c"}, true, nullptr},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszWhat);
        STableShown s;
        CReportStdTable &rTable = s.Table(c.fTitle ? "T" : nullptr, 1, 20, 669);
        rTable.SetFrameRect(SRect(20, 0, 669, c.iFrameBottom));
        for (const std::string &csz : c.vszRows)
            rTable.AddItem(0, CStr(csz));
        if (c.fScreen) {
            // A band below every row: no row is drawn.
            s.cView.Draw(c.vszRows.empty() ? 0 : 500, c.vszRows.empty() ? 0 : 50, 5, 40);
        } else {
            CLayoutSupport cLayout;
            uint32_t uPage = 0;
            const CPageInfoVec cvPages =
                s.cView.CalculatePrintInfo(100, uPage, SRect(20, 0, 669, 299), csPrint, cLayout);
            s.pDisp->Clear();
            s.cView.PrintPartial(cvPages.front().uPageIndex, cvPages);
        }
        const VLines cvDrawn = s.Only("DrawTextWithBreak \"2520-");
        EXPECT_EQ(cvDrawn, c.cszRect ? VLines{cszMessage + c.cszRect} : VLines{});
    }
}

// The whole table on the screen: title, header over the first snake only, every row in the first
// snake, each cell filled with the background first.
TEST_F(ReportTableView, TheWholeTableOnTheScreen) {
    STableShown s;
    CReportStdTable &rTable = s.Table("T", 1, 0, 649, 300);
    rTable.SetSnaking(true);
    rTable.SetTitle(0, CStr("H"));
    for (const char *csz : {"a", "b", "c", "d"})
        rTable.AddItem(0, CStr(csz));
    s.cView.UpdateLayout();
    ASSERT_EQ(s.cView.GetNumSnake(), 2);
    s.pDisp->Clear();
    s.cView.DrawItem(SRect(5, 40, 900, 900));
    const VLines cvLayout{"PushFont 2 0x000000 0", "PopFont", "PushFont 3 0x000000 0", "PopFont",
                          "PushFont 4 0x000000 0", "PopFont"};
    VLines vExpected{"AllocateDisplay"};
    vExpected.insert(vExpected.end(), cvLayout.begin(), cvLayout.end());
    for (const char *csz :
         {"SetBkModeTransparent", "PushFont 2 0x000000 0", "DrawTextWithBreak \"T\" 1 5 40 655 60", "PopFont",
          "SetBkModeTransparent", "PushFont 3 0x000000 0", "SetBkColor 0xFFFFFF",
          "FillRect 0xFFFFFF 5 65 299 99", "DrawTextWithBreak \"H\" 1 5 65 299 99",
          "FillRect 0x000000 6 91 298 92", "PopFont"})
        vExpected.push_back(csz);
    vExpected.insert(vExpected.end(), cvLayout.begin(), cvLayout.end());
    for (const char *csz :
         {"SetBkColor 0xFFFFFF", "SetBkModeTransparent", "PushFont 4 0x000000 0",
          "FillRect 0xFFFFFF 5 99 299 119", "DrawText \"a\" 0 5 99 299 119",
          "FillRect 0xFFFFFF 5 119 299 139", "DrawText \"b\" 0 5 119 299 139",
          "FillRect 0xFFFFFF 5 139 299 159", "DrawText \"c\" 0 5 139 299 159",
          "FillRect 0xFFFFFF 5 159 299 179", "DrawText \"d\" 0 5 159 299 179", "PopFont", "FreeDisplay"})
        vExpected.push_back(csz);
    EXPECT_EQ(s.Painted(), vExpected);
}

// Nothing without a table item; a view of another item's class does nothing either.
TEST_F(ReportTableView, WithoutATableNothingHappens) {
    STableShown s;
    CReportTextData *pText = s.cPage.AddTextData();
    for (CReportDataItemBase *pItem : std::vector<CReportDataItemBase *>{nullptr, pText}) {
        CReportTableView cView;
        cView.LinkToBase(pItem);
        cView.PushDisplay(s.pDisp);
        cView.AutoSize();
        cView.DrawItem(SRect(0, 0, 99, 99));
        CPageInfoVec cvPages{Page(0, 0, 1, SRect(0, 0, 99, 99), true)};
        cView.PrintPartial(0, cvPages);
        CLayoutSupport cLayout;
        uint32_t uPage = 3;
        EXPECT_TRUE(cView.CalculatePrintInfo(0, uPage, SRect(), csPrint, cLayout).empty());
        EXPECT_EQ(uPage, 3u);
        EXPECT_TRUE(s.pDisp->Calls().empty());
    }
}

// Frames at the ends of the coordinate range, column widths up to the largest stored value and
// odd resolutions: every step finishes, with defined arithmetic (the sanitizers watch).
TEST_F(ReportTableView, ExtremeFramesWidthsAndResolutions) {
    const int iMin = std::numeric_limits<int>::min(), iMax = std::numeric_limits<int>::max();
    struct SCase {
        int iPpi;
        SRect sFrame;
        uint64_t uWidth;
    } const acCases[] = {
        {100, SRect(iMin, iMin, iMax, iMax), 100},
        {100, SRect(0, 0, 649, 99), std::numeric_limits<uint64_t>::max()},
        {72, SRect(iMax, iMax, iMin, iMin), uint64_t(1) << 40},
        {0, SRect(0, 0, 649, 99), 100},
        {-72, SRect(0, 0, 649, 99), 100},
        {iMax, SRect(-5, -5, 649, 99), 1},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.iPpi);
        for (bool fSnaking : {false, true}) {
            STableShown s(c.iPpi);
            CReportStdTable &rTable = s.Table("Title", 2, 0, 649);
            rTable.SetSnaking(fSnaking);
            rTable.SetColumnWidth(0, c.uWidth);
            rTable.SetTitle(1, CStr("Header"));
            rTable.AlignCenter(1);
            for (int i = 0; i < 5; ++i) {
                rTable.AddItem(0, CStr("a long cell text " + std::to_string(i)));
                rTable.AddItem(1, 1.5 * i);
            }
            rTable.SetFrameRect(c.sFrame);
            s.cView.AutoSize();
            rTable.SetFrameRect(c.sFrame);
            CLayoutSupport cLayout;
            uint32_t uPage = 0;
            const CPageInfoVec cvPages = s.cView.CalculatePrintInfo(0, uPage, c.sFrame, csPrint, cLayout);
            EXPECT_LE(cvPages.size(), 6u);
            for (const SPageInfo &cPage : cvPages)
                s.cView.PrintPartial(cPage.uPageIndex, cvPages);
            s.cView.DrawItem(c.sFrame);
            s.cView.Draw(iMax, iMax, iMin, iMin);
            EXPECT_FALSE(s.Only("DrawText").empty());
        }
    }
}

// An options table on the screen: its rows below the title band although it has no header band.
TEST_F(ReportTableView, RowsStandBelowTheTitleWithoutAHeader) {
    STableShown s;
    CReportOptionsTable cOptions(&s.cPage, CUnitsStr(CStr("Options")), 0, 699);
    cOptions.AddItem(CStr("Gas:"), CStr("He"));
    cOptions.AddItem(CStr("Runs:"), CStr("5"));
    s.cView.LinkToBase(cOptions.GetTableItem());
    s.cView.PushDisplay(s.pDisp);
    s.cView.DrawItem(SRect(5, 40, 900, 900));
    // Columns of 349 and 350 pixels, cells 6 less; the labels right-aligned.
    EXPECT_EQ(s.Only("DrawTextWithBreak"), VLines{"DrawTextWithBreak \"Options\" 1 5 40 705 60"});
    EXPECT_EQ(s.Only("DrawText"),
              (VLines{"DrawText \"Gas:\" 2 5 65 348 85", "DrawText \"He\" 0 354 65 698 85",
                      "DrawText \"Runs:\" 2 5 85 348 105", "DrawText \"5\" 0 354 85 698 105"}));
}

// A column without a data column counts as hidden; an alignment outside the three draws
// left-aligned.
TEST_F(ReportTableView, ColumnsWithoutDataAndOddAlignments) {
    STableShown s;
    CReportStdTable &rTable = s.Table(nullptr, 1, 0, 649);
    rTable.AddItem(0, CStr("x"));
    rTable.GetColInfo(0)->m_eAlign = static_cast<CTableColumnInfo::EAlign>(7);
    s.Item().AddColumn(CStr("no data"), nullptr);
    s.Item().ShowHeader(false);
    s.cView.AutoSize();
    EXPECT_EQ(s.cView.GetLeftOffset(), 275);
    s.pDisp->Clear();
    s.cView.DrawTable(*s.pDisp, 10, 100, 0, 1, false);
    EXPECT_EQ(s.Only("DrawText"), VLines{"DrawText \"x\" 0 10 100 104 120"});
    EXPECT_EQ(s.Only("CalcTextHeight"), VLines{"CalcTextHeight \"x\" 0 95"});
}
