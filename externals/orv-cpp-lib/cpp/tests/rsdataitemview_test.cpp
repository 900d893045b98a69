/*
 * Exercises the view half of a report item: its stack of display surfaces, its local rectangle,
 * the notices it gets from the item, and the placing of the item on printed pages. Real items are
 * linked to views that log their calls, and a recording surface logs what is asked of it, so a
 * test can check both the resulting rectangles and who was told. Item frames are in report units,
 * 100 to the inch, while screen rectangles are in the units of the surface on top of the stack;
 * right and bottom edges are inclusive. The pagination tests place an item, ask for its page, and
 * then compare the entry left in the CLayoutSupport object.
 */
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "report/rstextdata.h"
#include "testitemview.h"
#include "view/rsdisplaynull.h"
#include "view/rslayoutsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;
using CTextView = TTestItemView<CReportTextData>;

// The printed page of these tests: 1000 display units high, printable from 100 to 950.
const SRect csPage(0, 0, 799, 999);
// The printable bottom differs from the page's last row, 999, so a mix-up of the two limits shows
// in the results.
const SRect csPrint(0, 100, 799, 950);

// A text item and its view on a 96 pixels-per-inch print surface, in local mode as the print pass
// leaves it, at a display rectangle of the test's choice.
struct SPrintedItem {
    // The order matters: local mode takes its rectangle from the linked item and converts it with
    // the pushed surface, so both must be in place before SetLocalPos.
    explicit SPrintedItem(const std::string &szName = "C") : cView(szName, vLog) {
        cView.LinkToBase(&cItem);
        cView.PushDisplay(pDisp);
        cView.SetLocalPos();
    }
    // Sets the local rectangle without telling the views, then empties both logs, so that a later
    // check sees only the calls made by the pagination itself.
    void Place(const SRect &csDisplayRect) {
        cView.SetScreenRect(csDisplayRect, false);
        pDisp->Clear();
        vLog.clear();
    }

    // The members are built in this order and destroyed in reverse: the log exists before the view
    // receives it, and the view goes first, while its item, surface and log are still there.
    std::vector<std::string> vLog;
    CReportTextData cItem;
    std::shared_ptr<CRecordingDisplay> pDisp = std::make_shared<CRecordingDisplay>();
    CTextView cView;
};

// Builds an expected entry for an item printed as one part. The item index range is left alone
// here; ExpectEntries requires it to be 0 to 0 in what it gets.
SPageInfo Entry(uint32_t uPage, const SRect &csRect) {
    SPageInfo s;
    s.uPageIndex = uPage;
    s.sRect = csRect;
    s.bIsFirstPage = true;
    return s;
}

void ExpectEntries(const CPageInfoVec &cvGot, const std::vector<SPageInfo> &cvExpected,
                   const std::string &csz) {
    // A failed ASSERT leaves this helper only, not the calling test; it keeps the loop from
    // indexing past the end of the shorter vector.
    ASSERT_EQ(cvGot.size(), cvExpected.size()) << csz;
    for (size_t i = 0; i < cvGot.size(); ++i) {
        EXPECT_EQ(cvGot[i].uPageIndex, cvExpected[i].uPageIndex) << csz << " entry " << i;
        EXPECT_EQ(cvGot[i].sRect, cvExpected[i].sRect) << csz << " entry " << i;
        EXPECT_EQ(cvGot[i].uItemIndexMin, 0u) << csz;
        EXPECT_EQ(cvGot[i].uItemIndexMax, 0u) << csz;
        EXPECT_EQ(cvGot[i].bIsFirstPage, cvExpected[i].bIsFirstPage) << csz << " entry " << i;
    }
}

} // namespace

TEST(ReportItemView, DisplayStackAndTheOneNullSurface) {
    CTextView cFirst, cSecond;
    CReportDisplay &rNull = cFirst.GetDisplay();
    // Without a surface of its own a view still returns a usable reference, and both views return
    // the same null object, so callers need no null check.
    EXPECT_NE(dynamic_cast<CReportDisplayNull *>(&rNull), nullptr);
    EXPECT_EQ(&cSecond.GetDisplay(), &rNull);
    EXPECT_FALSE(cFirst.HasDisplay());

    auto pDisp = std::make_shared<CRecordingDisplay>();
    cFirst.PushDisplay(pDisp);
    cFirst.PushDisplay(pDisp);
    EXPECT_EQ(&cFirst.GetDisplay(), pDisp.get());
    // Three owners: the local pointer and two stack entries. Pushing the same surface twice makes
    // two entries, and each needs its own pop.
    EXPECT_EQ(pDisp.use_count(), 3);
    cFirst.PopDisplay();
    EXPECT_EQ(&cFirst.GetDisplay(), pDisp.get());
    cFirst.PopDisplay();
    EXPECT_EQ(&cFirst.GetDisplay(), &rNull);
    cFirst.PopDisplay(); // nothing to pop
    EXPECT_FALSE(cFirst.HasDisplay());

    // A display context pops once, at the end of its last owner.
    {
        // The lock pushes the surface and hands back its owner. Moving that owner must not pop, so
        // the surface is still on top inside the block and gone after it.
        auto context = cFirst.DisplayLock(pDisp);
        auto moved = std::move(context);
        EXPECT_EQ(&cFirst.GetDisplay(), pDisp.get());
    }
    EXPECT_FALSE(cFirst.HasDisplay());

    // A view destroyed with surfaces on its stack releases them.
    {
        CTextView cGone;
        cGone.PushDisplay(pDisp);
        cGone.PushDisplay(pDisp);
    }
    EXPECT_EQ(pDisp.use_count(), 1);
    // Pushing, popping and destroying views only manage ownership; none of it makes a recorded
    // call on the surface.
    EXPECT_TRUE(pDisp->Calls().empty());
}

TEST(ReportItemView, LocalModeWithoutASurfaceKeepsReportUnits) {
    CReportTextData cItem;
    cItem.SetFrameRect(SRect(10, 20, 110, 70), false);
    CTextView cView;
    EXPECT_EQ(cView.GetFrameRect(), SRect()); // no item
    // Local mode may be entered before there is an item: the rectangle is then empty. Linking is
    // followed by a second SetLocalPos to take over the item's frame.
    cView.SetLocalPos();
    EXPECT_EQ(cView.GetScreenRect(), SRect());
    cView.LinkToBase(&cItem);
    cView.SetLocalPos();
    EXPECT_EQ(cView.GetScreenRect(), SRect(10, 20, 110, 70));

    // With no surface pushed, the frame rectangle is stored as given, the item stays untouched,
    // and nobody is told although the update flag is set.
    cView.SetFrameRect(SRect(1, 2, 300, 400), true);
    EXPECT_EQ(cView.GetFrameRect(), SRect(1, 2, 300, 400));
    EXPECT_EQ(cView.GetScreenRect(), SRect(1, 2, 300, 400));
    EXPECT_EQ(cItem.GetFrameRect(), SRect(10, 20, 110, 70));
    EXPECT_EQ(cView.Calls(), VLines{});

    // Positions and sizes still pass through the null surface's 96 pixels per inch.
    cView.SetFramePos(100, 200, true);
    // The position is converted, 100 to 96 and 200 to 192, but the size is kept as it was: 300
    // wide and 399 high, hence 395 and 590.
    EXPECT_EQ(cView.GetScreenRect(), SRect(96, 192, 395, 590));
    EXPECT_EQ(cView.Calls(), VLines{"OnBaseChanged 1"});

    cView.UnsetLocalPos();
    EXPECT_FALSE(cView.IsLocalPos());
    EXPECT_EQ(cView.GetFrameRect(), SRect(10, 20, 110, 70));
    // Out of local mode the rectangle comes from the item's frame again, now through the null
    // surface: 10, 20, 110 and 70 times 0.96 round to 10, 19, 106 and 67.
    EXPECT_EQ(cView.GetScreenRect(), SRect(10, 19, 106, 67));
}

TEST(ReportItemView, LocalModeWithASurfaceConvertsUnderALockAndTellsTheViews) {
    std::vector<std::string> vLog;
    CReportTextData cItem;
    cItem.SetFrameRect(SRect(10, 20, 110, 70), false);
    CTextView cView("V", vLog), cOther("W", vLog);
    cView.LinkToBase(&cItem);
    cOther.LinkToBase(&cItem);
    auto pDisp = std::make_shared<CRecordingDisplay>();
    cView.PushDisplay(pDisp);

    cView.SetLocalPos();
    EXPECT_TRUE(cView.IsLocalPos());
    EXPECT_EQ(cView.GetScreenRect(), SRect(10, 19, 106, 67));
    EXPECT_EQ(cView.GetFrameRect(), SRect(10, 20, 110, 70));
    // One pair is SetLocalPos converting to pixels, the other GetFrameRect converting back.
    // Reading the stored screen rectangle takes no lock.
    EXPECT_EQ(pDisp->Drawing(), (VLines{"AllocateDisplay", "FreeDisplay", "AllocateDisplay", "FreeDisplay"}));

    // Each setter changes the local rectangle only and tells every view of the item once.
    cView.SetFrameRect(SRect(0, 0, 99, 49), true);
    EXPECT_EQ(cView.GetScreenRect(), SRect(0, 0, 95, 47));
    // A move keeps the 96 by 48 pixels of the line before: 192 + 95 = 287 and 96 + 47 = 143. The
    // resize after it gives 288 by 96 pixels at the same corner.
    cView.SetFramePos(200, 100, true);
    EXPECT_EQ(cView.GetScreenRect(), SRect(192, 96, 287, 143));
    cView.SetFrameSize(300, 100, true);
    EXPECT_EQ(cView.GetScreenRect(), SRect(192, 96, 479, 191));
    cView.SetScreenPos(192, 96, true); // unchanged: nothing told
    cView.SetScreenRect(SRect(192, 96, 479, 191), true);
    cView.SetScreenPos(-5, 7, false); // changed, not told
    EXPECT_EQ(cView.GetScreenRect(), SRect(-5, 7, 282, 102));
    EXPECT_EQ(cItem.GetFrameRect(), SRect(10, 20, 110, 70));
    for (const CTextView *pView : {&cView, &cOther})
        EXPECT_EQ(pView->Calls(), (VLines{"OnBaseChanged 3", "OnBaseChanged 1", "OnBaseChanged 2"}));

    // The print rectangle converts the frame with the surface given.
    CRecordingDisplay cPrinter;
    cPrinter.m_Ppi = {72, 72};
    // Conversion adds a half and truncates, which pulls negative values towards zero: -5 / 0.96 is
    // -5.2 and becomes -4, where 282 / 0.96 = 293.75 becomes 294.
    EXPECT_EQ(cView.GetFrameRect(), SRect(-4, 7, 294, 106));
    // The print rectangle starts from the converted frame, not from the pixels: -4 * 0.72 = -2.88
    // becomes -2, and 294 * 0.72 = 211.68 becomes 212.
    EXPECT_EQ(cView.GetPrintRect(cPrinter), SRect(-2, 5, 212, 76));
    EXPECT_EQ(cPrinter.Drawing(), (VLines{"AllocateDisplay", "FreeDisplay"}));
}

TEST(ReportItemView, ScreenSizeTellsOnceOnChangeAndNeverWithout) {
    struct SCase {
        const char *cszWhat;
        bool fLocal;
        int iWidth, iHeight;
        bool fUpdate;
        VLines vTold;
        SRect sScreen;
    } const acCases[] = {
        {"local, same size", true, 97, 49, true, {}, SRect(10, 19, 106, 67)},
        {"local, new width", true, 98, 49, true, {"OnBaseChanged 2"}, SRect(10, 19, 107, 67)},
        {"local, new height", true, 97, 50, true, {"OnBaseChanged 2"}, SRect(10, 19, 106, 68)},
        {"local, new size untold", true, 10, 10, false, {}, SRect(10, 19, 19, 28)},
        {"frame, same size", false, 97, 49, true, {}, SRect(10, 19, 106, 67)},
        {"frame, new width", false, 194, 49, true, {"OnBaseChanged 2"}, SRect(10, 19, 203, 67)},
    };
    // The starting rectangle is 97 by 49 pixels. In local mode a new size applies in pixels
    // directly; otherwise it passes through the item's frame: 194 pixels are 202 report units, so
    // the right edge is 211, which converts back to 203.
    for (const SCase &c : acCases) {
        CReportTextData cItem;
        cItem.SetFrameRect(SRect(10, 20, 110, 70), false);
        CTextView cView;
        cView.LinkToBase(&cItem);
        auto pDisp = std::make_shared<CRecordingDisplay>();
        cView.PushDisplay(pDisp);
        if (c.fLocal)
            cView.SetLocalPos();
        cView.SetScreenSize(c.iWidth, c.iHeight, c.fUpdate);
        EXPECT_EQ(cView.Calls(), c.vTold) << c.cszWhat;
        EXPECT_EQ(cView.GetScreenRect(), c.sScreen) << c.cszWhat;
    }
}

TEST(ReportItemView, LinkToBaseMovesTheViewToTheSecondItem) {
    CReportTextData cFirst, cSecond;
    CTextView cView;
    cView.LinkToBase(&cFirst);
    cView.LinkToBase(&cSecond);
    EXPECT_EQ(cView.GetLinkToBase(), &cSecond);
    // Linking to the second item must have ended the first link, or this update would add an entry
    // to the log. Only the layout change, flag 4, arrives.
    cFirst.UpdateView(CReportDataItemBase::ceDataChanged);
    cSecond.UpdateView(CReportDataItemBase::ceLayoutChanged);
    EXPECT_EQ(cView.Calls(), VLines{"OnBaseChanged 4"});
    cView.RemoveLinkToBase();
    cSecond.UpdateView(CReportDataItemBase::ceDataChanged);
    EXPECT_EQ(cView.GetLinkToBase(), nullptr);
    EXPECT_EQ(cView.Calls(), VLines{"OnBaseChanged 4"});
}

TEST(ReportItemView, AutoSizeSetsTheItemHeightFromADisplayLength) {
    CReportGraphData cItem;
    cItem.SetFrameRect(SRect(0, 0, 699, 649), false);
    TTestItemView<CReportGraphData> cView;
    cView.LinkToBase(&cItem);
    auto pDisp = std::make_shared<CRecordingDisplay>();
    pDisp->m_Ppi = {72, 72};
    cView.PushDisplay(pDisp);
    cView.SetLocalPos();
    // The height that the test view's AutoSize is to work with, in units of the surface: at 72 to
    // the inch, 144 is two inches.
    cView.m_oiAutoHeight = 144;
    cView.AutoSize();
    // 144 points are 200 report units; the local rectangle follows at 72 points an inch.
    EXPECT_EQ(cItem.GetFrameRect(), SRect(0, 0, 699, 199));
    EXPECT_EQ(cView.GetScreenRect(), SRect(0, 0, 503, 143));
    // Two rectangles change their height, the item's frame and the view's local one, which
    // accounts for two size notices after the logged AutoSize call.
    EXPECT_EQ(cView.Calls(), (VLines{"AutoSize", "OnBaseChanged 2", "OnBaseChanged 2"}));
}

TEST(ReportItemView, CalculatePrintInfoPutsTheItemOnOnePage) {
    struct SCase {
        const char *cszWhat;
        uint32_t uOffset;
        SRect sItem;
        uint32_t uStartPage;
        SPageInfo sExpected;
    } const acCases[] = {
        {"300 high at 800 ends beyond 1000: next page", 800, SRect(5, 0, 99, 299), 2,
         Entry(3, SRect(5, 100, 99, 399))},
        {"fits", 800, SRect(5, 0, 99, 99), 2, Entry(2, SRect(5, 800, 99, 899))},
        {"ends at the printable bottom: next page", 800, SRect(5, 0, 99, 199), 0,
         Entry(1, SRect(5, 100, 99, 299))},
        {"ends one above", 800, SRect(5, 0, 99, 198), 0, Entry(0, SRect(5, 800, 99, 998))},
        {"taller than a page: cut at the printable bottom", 100, SRect(5, 0, 99, 1999), 0,
         Entry(1, SRect(5, 100, 99, 1000))},
    };
    const SRect csPrintTo1000(0, 100, 799, 1000);
    // The fit test compares offset plus height with the printable bottom, and reaching it is
    // already too much: 800 + 200 = 1000 moves on, 800 + 199 = 999 stays. An item taller than a
    // page moves on even from the printable top, and is cut there.
    for (const SCase &c : acCases) {
        CReportTextData cItem;
        CTextView cView;
        cView.LinkToBase(&cItem);
        CLayoutSupport cLayout;
        uint32_t uStart = c.uStartPage;
        const CPageInfoVec cvInfo =
            cView.CalculatePrintInfo(c.uOffset, uStart, c.sItem, csPrintTo1000, cLayout);
        // The start page is passed by reference and comes back as the page the item landed on; the
        // same entry is both returned and stored in the layout.
        EXPECT_EQ(uStart, c.sExpected.uPageIndex) << c.cszWhat;
        ExpectEntries(cvInfo, {c.sExpected}, c.cszWhat);
        ExpectEntries(cLayout.GetPageInfo(&cItem), {c.sExpected}, c.cszWhat);
    }
}

// Where an item's top falls on the pages: page height 1000, printable top 100. The pages and
// offsets were computed once in single precision with numpy (float32):
//   p = (top - 100) / 900; u = int(p) when p > 0, else 0; f = u + 1 - (max(top, 0) + 100 u) / 1000
//   offset = 1000 - int(1000 f).
// At a top of 1500 double arithmetic would give 600, float32 gives 601; at 1901 it gives 102.
TEST(ReportItemView, LastPageIndexFromTheItemTop) {
    struct SCase {
        int iTop;
        uint32_t uPage;
        uint32_t uOffset;
    } const acCases[] = {
        {1450, 1, 550},
        {1500, 1, 601},
        {50, 0, 50},
        {100, 0, 100},
        {0, 0, 0},
        {-50, 0, 0},
        {2800, 3, 100},
        {1000, 1, 100},
        {1901, 2, 102},
        // 900 + 51 reaches the printable bottom 950: the printable top of the next page.
        {900, 1, 100},
    };
    for (const SCase &c : acCases) {
        SPrintedItem s;
        s.Place(SRect(10, c.iTop, 60, c.iTop + 50));
        CLayoutSupport cLayout;
        // The expected height is taken from the print rectangle because the trip through report
        // units can change it: a top of -50 becomes -51 units and then -48, so that item is 48
        // high, not 50.
        const SRect csRect = s.cView.GetPrintRect(*s.pDisp);
        EXPECT_EQ(s.cView.ComputeLastPageIndex(*s.pDisp, csPage, csPrint, cLayout), c.uPage) << c.iTop;
        const SRect sExpected(csRect.left, int(c.uOffset), csRect.right,
                              int(c.uOffset) + csRect.bottom - csRect.top);
        ExpectEntries(cLayout.GetPageInfo(&s.cItem), {Entry(c.uPage, sExpected)}, std::to_string(c.iTop));
    }
}

// An item laid below another starts below the part of the row above that prints last, at its
// spacing (20 report units: 19 display units at 96 pixels per inch).
TEST(ReportItemView, LastPageIndexBelowTheRowAbove) {
    struct SCase {
        const char *cszWhat;
        std::optional<SPageInfo> osAbove;
        std::optional<SPageInfo> osRight; // the view right of the one above
        bool fRightBelowAnother;
        uint32_t uPage;
        int iOffset;
    } const acCases[] = {
        {"below the item above", Entry(2, SRect(0, 600, 60, 700)), {}, false, 2, 719},
        {"no room left: next page", Entry(2, SRect(0, 600, 60, 940)), {}, false, 3, 100},
        {"a later page right of it", Entry(2, SRect(0, 600, 60, 700)), Entry(3, SRect(0, 100, 60, 200)),
         false, 3, 219},
        {"a lower bottom right of it", Entry(2, SRect(0, 600, 60, 700)), Entry(2, SRect(0, 600, 60, 800)),
         false, 2, 819},
        {"a higher bottom right of it", Entry(2, SRect(0, 600, 60, 700)), Entry(2, SRect(0, 600, 60, 650)),
         false, 2, 719},
        {"the right one is laid below another", Entry(2, SRect(0, 600, 60, 700)),
         Entry(3, SRect(0, 100, 60, 200)), true, 2, 719},
        {"nothing printed above: from its own top", {}, Entry(3, SRect(0, 100, 60, 200)), false, 1, 601},
    };
    // The own top of 1500 alone would give page 1 at 601, so every result on page 2 or 3 must come
    // from the row above. With a bottom of 700 the item starts at 700 + 19 = 719; with 940 it
    // would start at 959, past 950, and goes to the next page's top.
    for (const SCase &c : acCases) {
        SPrintedItem s;
        CReportTextData cAboveItem, cRightItem, cElsewhere;
        CTextView cAbove("A", s.vLog), cRight("B", s.vLog);
        cAbove.LinkToBase(&cAboveItem);
        cRight.LinkToBase(&cRightItem);
        s.cItem.SetLayoutBottom(&cAboveItem, 20);
        // An item with a layout link of its own upwards belongs to another row, so its later page
        // must not push this item down.
        if (c.fRightBelowAnother)
            cRightItem.SetLayoutBottom(&cElsewhere, 0);
        CLayoutSupport cLayout;
        // The layout links the views, while the spacing of 20 comes from the item's own link set
        // above; the test needs both.
        cLayout.SetLayoutBottom(&s.cView, &cAbove);
        cLayout.SetLayoutRight(&cRight, &cAbove);
        if (c.osAbove)
            cLayout.SetPageInfo(&cAboveItem, {*c.osAbove});
        if (c.osRight)
            cLayout.SetPageInfo(&cRightItem, {*c.osRight});
        s.Place(SRect(10, 1500, 60, 1550));
        EXPECT_EQ(s.cView.ComputeLastPageIndex(*s.pDisp, csPage, csPrint, cLayout), c.uPage) << c.cszWhat;
        ExpectEntries(cLayout.GetPageInfo(&s.cItem),
                      {Entry(c.uPage, SRect(10, c.iOffset, 60, c.iOffset + 50))}, c.cszWhat);
    }
}

TEST(ReportItemView, NoBumpShrinksATooTallItemToItsPage) {
    struct SCase {
        const char *cszWhat;
        SRect sItem;
        uint32_t uPage;
        SRect sPrinted;
        VLines vTold;
    } const acCases[] = {
        {"too tall: ends one above the printable bottom",
         SRect(10, 50, 60, 1049),
         0,
         SRect(10, 50, 60, 949),
         {"OnBaseChanged 3"}},
        {"fits: as the item flows", SRect(10, 1500, 60, 1550), 1, SRect(10, 601, 60, 651), {}},
        {"a negative top: page 0, offset 0", SRect(10, -50, 60, 0), 0, SRect(10, 0, 60, 48), {}},
    };
    // Here the item keeps its page and loses height instead. From offset 50 a height of 1000 would
    // pass the printable bottom 950, so the part ends at 949, and the change is told as position
    // and size, flag 3. The negative top gives 48 rows, as rounding turns -50 into -48.
    for (const SCase &c : acCases) {
        SPrintedItem s;
        s.Place(c.sItem);
        CLayoutSupport cLayout;
        EXPECT_EQ(s.cView.ComputeLastPageIndexNoBump(*s.pDisp, csPage, csPrint, cLayout), c.uPage)
            << c.cszWhat;
        ExpectEntries(cLayout.GetPageInfo(&s.cItem), {Entry(c.uPage, c.sPrinted)}, c.cszWhat);
        EXPECT_EQ(s.cView.Calls(), c.vTold) << c.cszWhat;
    }
    // The shrunk item's own rectangle ends where its part ends.
    SPrintedItem s;
    s.Place(SRect(10, 50, 60, 1049));
    CLayoutSupport cLayout;
    s.cView.ComputeLastPageIndexNoBump(*s.pDisp, csPage, csPrint, cLayout);
    EXPECT_EQ(s.cView.GetScreenRect(), SRect(10, 50, 60, 949));
}

TEST(ReportItemView, PaginationWithoutPrintableHeightStaysDefined) {
    // A header as tall as the page: the printable area starts at the page's end.
    const SRect csNoRoom(0, 1000, 799, 999);
    SPrintedItem s;
    s.Place(SRect(0, 1200, 99, 1250));
    CLayoutSupport cLayout;
    // Page height less printable top, the divisor in the page formula, is 1000 - 1000 = 0 here.
    // Both results are parts without rows: the flowing one ends at the printable bottom 999, the
    // kept one at 998, each above its start at 1000.
    EXPECT_EQ(s.cView.ComputeLastPageIndex(*s.pDisp, csPage, csNoRoom, cLayout), 1u);
    ExpectEntries(cLayout.GetPageInfo(&s.cItem), {Entry(1, SRect(0, 1000, 99, 999))}, "flowing");
    EXPECT_EQ(s.cView.ComputeLastPageIndexNoBump(*s.pDisp, csPage, csNoRoom, cLayout), 0u);
    ExpectEntries(cLayout.GetPageInfo(&s.cItem), {Entry(0, SRect(0, 1000, 99, 998))}, "kept on its page");

    // No page at all, and frames at the ends of the coordinate range.
    const SRect csNoPage(0, 0, 0, -1);
    SPrintedItem t;
    // The width and height of this rectangle do not fit into 32 bits. Only the page numbers are
    // checked: first with a page of height 0, then with the normal page, where the extreme top
    // still means page 0.
    t.Place(SRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    EXPECT_EQ(t.cView.ComputeLastPageIndex(*t.pDisp, csNoPage, csNoPage, cLayout), 0u);
    EXPECT_EQ(t.cView.ComputeLastPageIndexNoBump(*t.pDisp, csPage, csPrint, cLayout), 0u);
}
