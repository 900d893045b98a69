#include "base/dataarchive.h"
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "testitemview.h"
#include "view/rslayoutsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;

// Letter paper at 72 points an inch.
const SRect csLetter72(0, 0, 611, 791);

// A report page, test views of its items in the order the test adds them, and the surface the
// views are shown on.
struct SLayoutPage {
    explicit SLayoutPage(int iPpi) { pDisp->m_Ppi = {iPpi, iPpi}; }

    CReportTextData *AddText(const SRect &csFrame) { return Framed(cPage.AddTextData(), csFrame); }
    // A simple header of two columns.
    CReportHeaderData *AddHeader(const SRect &csFrame) { return Framed(cPage.AddHeaderData(2), csFrame); }
    // Framed (iLeft, 0, iRight, 650), below pPrevItem with spacing 6 when given.
    CReportGraphData *AddGraph(CReportDataItemBase *pPrevItem, int iLeft, int iRight) {
        return cPage.AddGraphData(pPrevItem, iLeft, iRight);
    }

    // A view named szName for pItem, appended to the page's views, with the page's surface pushed.
    template <typename T> TTestItemView<T> &View(T *pItem, const std::string &szName) {
        auto pView = std::make_shared<TTestItemView<T>>(szName, vLog);
        pView->LinkToBase(pItem);
        pView->PushDisplay(pDisp);
        vViews.push_back(pView);
        return *pView;
    }
    // The view's rectangle on the surface.
    SRect Screen(size_t uiView) const { return vViews.at(uiView)->GetScreenRect(); }

    CReportPageData cPage{"Layout"};
    std::shared_ptr<CRecordingDisplay> pDisp = std::make_shared<CRecordingDisplay>();
    std::vector<std::string> vLog;
    VPCReportDataItemView vViews;
    CLayoutSupport cLayout;

private:
    template <typename T> static T *Framed(T *pItem, const SRect &csFrame) {
        pItem->SetFrameRect(csFrame, false);
        return pItem;
    }
};

SPageInfo Entry(uint32_t uPage, const SRect &csRect) {
    SPageInfo s;
    s.uPageIndex = uPage;
    s.sRect = csRect;
    s.bIsFirstPage = true;
    return s;
}

void ExpectPages(const SLayoutPage &rPage, const CReportDataItemBase *pItem,
                 const std::vector<SPageInfo> &cvExpected, const std::string &csz) {
    const CPageInfoVec &rvGot = rPage.cLayout.GetPageInfo(pItem);
    ASSERT_EQ(rvGot.size(), cvExpected.size()) << csz;
    for (size_t i = 0; i < rvGot.size(); ++i) {
        EXPECT_EQ(rvGot[i].uPageIndex, cvExpected[i].uPageIndex) << csz << " entry " << i;
        EXPECT_EQ(rvGot[i].sRect, cvExpected[i].sRect) << csz << " entry " << i;
        EXPECT_TRUE(rvGot[i].bIsFirstPage) << csz;
    }
}

// Lays pItem below pAbove as a stored page may hold it, also where the report model refuses the
// relation (an item below one laid below it): the item's record is read back with its relative item
// moved to pAbove.
void LayBelowAsStored(CReportTextData &rItem, CReportTextData &rAbove, int iSpacing) {
    std::vector<std::unique_ptr<CReportDataItemBase>> vStored;
    vStored.push_back(std::make_unique<CReportTextData>());
    vStored.push_back(std::make_unique<CReportTextData>());
    vStored[1]->SetFrameRect(rItem.GetFrameRect(), false);
    vStored[1]->SetLayoutBottom(vStored[0].get(), iSpacing);
    std::stringstream ss;
    {
        CDataArchive ar(static_cast<std::ostream &>(ss));
        vStored[1]->SerializeData(ar, vStored);
    }
    // Index 0 of the record is now pAbove.
    std::vector<std::unique_ptr<CReportDataItemBase>> vRead;
    vRead.emplace_back(&rAbove);
    vRead.emplace_back(&rItem);
    CDataArchive ar(static_cast<std::istream &>(ss));
    rItem.SerializeData(ar, vRead);
    for (auto &p : vRead)
        p.release();
}

} // namespace

TEST(ReportLayout, AnEmptyPageIsOnePrintedPage) {
    SLayoutPage sPage(96);
    sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);
    EXPECT_EQ(sPage.cLayout.GetPrintPageCount(), 0u);
    sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, nullptr);
    EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 1u);
    EXPECT_EQ(sPage.cLayout.GetPrintPageCount(), 1u);
    EXPECT_EQ(sPage.cLayout.GetWorkRect(), csLetter72);
    EXPECT_TRUE(sPage.pDisp->Calls().empty());
}

// Absolutely placed items move below the header: one below its bottom, or 25 units down when the
// page has no header or more than one.
TEST(ReportLayout, AbsoluteItemsMoveBelowTheOneHeader) {
    struct SCase {
        const char *cszWhat;
        int iHeaders;
        int iTop;      // report units
        SRect sScreen; // display units at 96 pixels per inch
        SRect sBelow;  // the item laid below it
    } const acCases[] = {
        {"one header", 1, 200, SRect(10, 192, 201, 239), SRect(0, 245, 95, 292)},
        {"two headers", 2, 125, SRect(10, 120, 201, 167), SRect(0, 173, 95, 220)},
        {"no header", 0, 125, SRect(10, 120, 201, 167), SRect(0, 173, 95, 220)},
    };
    for (const SCase &c : acCases) {
        SLayoutPage sPage(96);
        std::vector<CReportHeaderData *> vpHeaders;
        for (int i = 0; i < c.iHeaders; ++i)
            vpHeaders.push_back(sPage.AddHeader(SRect(0, 0, 699, 99 - 50 * i)));
        CReportTextData *pItem = sPage.AddText(SRect(10, 100, 209, 149));
        CReportTextData *pBelow = sPage.AddText(SRect(0, 0, 99, 49));
        pBelow->SetLayoutBottom(pItem, 5);
        for (CReportHeaderData *pHeader : vpHeaders)
            sPage.View(pHeader, "H");
        auto &rItem = sPage.View(pItem, "X");
        auto &rBelow = sPage.View(pBelow, "Y");

        sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);
        EXPECT_EQ(rItem.GetFrameRect().top, c.iTop) << c.cszWhat;
        EXPECT_EQ(rItem.GetScreenRect(), c.sScreen) << c.cszWhat;
        EXPECT_EQ(rBelow.GetScreenRect(), c.sBelow) << c.cszWhat;
        // The first header keeps its frame; the data items keep theirs.
        if (c.iHeaders > 0) {
            EXPECT_EQ(sPage.Screen(0), SRect(0, 0, 671, 95)) << c.cszWhat;
        }
        EXPECT_EQ(pItem->GetFrameRect(), SRect(10, 100, 209, 149)) << c.cszWhat;
        EXPECT_EQ(rItem.Calls(), (VLines{"AutoSize", "OnBaseChanged 0", "AutoSize", "OnBaseChanged 1"}))
            << c.cszWhat;
    }
}

TEST(ReportLayout, AnItemBelowARowStartsBelowItsLowestItem) {
    SLayoutPage sPage(96);
    CReportTextData *pA = sPage.AddText(SRect(0, 0, 199, 99));
    CReportTextData *pB = sPage.AddText(SRect(0, 0, 99, 149));
    CReportTextData *pC = sPage.AddText(SRect(0, 0, 299, 49));
    pB->SetLayoutRight(pA, 10);
    pC->SetLayoutBottom(pA, 12);
    auto &rA = sPage.View(pA, "A");
    auto &rB = sPage.View(pB, "B");
    auto &rC = sPage.View(pC, "C");
    sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);

    // A at 25 below the page top, bottom 124; B right of A, bottom 149: C's top is
    // max(124, 149 + 1) + 1 + 12.
    EXPECT_EQ(rA.GetFrameRect(), SRect(0, 25, 199, 124));
    EXPECT_EQ(rB.GetFrameRect(), SRect(209, 0, 308, 149));
    EXPECT_EQ(rC.GetFrameRect().top, 163);
    EXPECT_EQ(rA.GetScreenRect(), SRect(0, 24, 191, 119));
    EXPECT_EQ(rB.GetScreenRect(), SRect(201, 0, 296, 143));
    EXPECT_EQ(rC.GetScreenRect(), SRect(0, 156, 287, 203));
    const CLayoutLink &rLink = sPage.cLayout.GetLink(&rB);
    EXPECT_TRUE(rLink.IsValid());
    EXPECT_TRUE(rLink.IsLayoutRight());
    EXPECT_EQ(rLink.GetLayoutItemLeft(), &rA);
    EXPECT_EQ(sPage.cLayout.GetLink(&rA).GetLayoutItemRight(), &rB);
    EXPECT_EQ(sPage.cLayout.GetLink(&rA).GetLayoutItemBottom(), &rC);
    EXPECT_EQ(sPage.cLayout.GetLink(&rA).GetLayoutPosMostBottom(sPage.cLayout, CLayoutLink::ceLayoutLeft),
              125);
    EXPECT_EQ(sPage.cLayout.GetLink(&rC).GetLayoutPosMostTop(sPage.cLayout, CLayoutLink::ceLayoutBottom),
              125);
}

TEST(ReportLayout, ItemsBelowEachOtherAreLaidOutOnceInBothPasses) {
    for (bool fPrint : {false, true}) {
        SLayoutPage sPage(fPrint ? 72 : 96);
        CReportTextData *pX = sPage.AddText(SRect(0, 0, 99, 49));
        CReportTextData *pY = sPage.AddText(SRect(0, 0, 99, 49));
        LayBelowAsStored(*pX, *pY, 10);
        LayBelowAsStored(*pY, *pX, 10);
        ASSERT_EQ(pX->GetTopItem(), pY);
        ASSERT_EQ(pY->GetTopItem(), pX);
        auto &rX = sPage.View(pX, "X");
        auto &rY = sPage.View(pY, "Y");
        if (fPrint) {
            sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, nullptr);
            EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 1u);
        } else {
            sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);
            // Y below X as X was; then X below Y.
            EXPECT_EQ(rY.GetScreenRect(), SRect(0, 58, 95, 105));
            EXPECT_EQ(rX.GetScreenRect(), SRect(0, 115, 95, 162));
        }
        for (const auto *pView : {&rX, &rY})
            EXPECT_EQ(pView->Calls(), (VLines{"AutoSize", "OnBaseChanged 0", "AutoSize", "OnBaseChanged 1"}))
                << fPrint;
    }
}

// A right of B, B right of C, C right of A (the report model refuses only two-item loops), and D
// below A: the walks along the row end where they began.
TEST(ReportLayout, AnItemBelowARowThatLoopsEndsInBothPasses) {
    struct SCase {
        int iPpi;
        bool fPrint;
        SRect asScreen[4];
    } const acCases[] = {
        {96,
         false,
         {SRect(300, 0, 395, 47), SRect(200, 0, 295, 57), SRect(100, 0, 195, 66), SRect(0, 77, 95, 105)}},
        {72,
         true,
         {SRect(225, 0, 296, 35), SRect(150, 0, 221, 42), SRect(75, 0, 146, 50), SRect(0, 58, 71, 79)}},
    };
    for (const SCase &c : acCases) {
        SLayoutPage sPage(c.iPpi);
        CReportTextData *pA = sPage.AddText(SRect(0, 0, 99, 49));
        CReportTextData *pB = sPage.AddText(SRect(0, 0, 99, 59));
        CReportTextData *pC = sPage.AddText(SRect(0, 0, 99, 69));
        CReportTextData *pD = sPage.AddText(SRect(0, 0, 99, 29));
        pA->SetLayoutRight(pB, 5);
        pB->SetLayoutRight(pC, 5);
        pC->SetLayoutRight(pA, 5);
        pD->SetLayoutBottom(pA, 8);
        ASSERT_EQ(pC->GetLeftItem(), pA);
        sPage.View(pA, "A");
        sPage.View(pB, "B");
        sPage.View(pC, "C");
        auto &rD = sPage.View(pD, "D");
        if (c.fPrint) {
            sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, nullptr);
            EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 1u);
            // D starts below C, whose print ends lowest in the row, at a spacing of 6 points.
            ExpectPages(sPage, pD, {Entry(0, SRect(0, 56, 71, 77))}, "D");
            ExpectPages(sPage, pC, {Entry(0, SRect(75, 0, 146, 50))}, "C");
            const CLayoutLink &rLinkA = sPage.cLayout.GetLink(sPage.vViews[0].get());
            EXPECT_EQ(rLinkA.GetPrintLayoutLongestItem(sPage.cLayout, CLayoutLink::ceLayoutBottom),
                      sPage.vViews[2].get());
        } else {
            sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);
            // D's top: the row's lowest bottom 69 (C), plus 1 for each of the two steps to it, + 8.
            EXPECT_EQ(rD.GetFrameRect().top, 80);
        }
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(sPage.Screen(i), c.asScreen[i]) << c.iPpi << " view " << i;
    }
}

// A graph laid below the header in a page view that holds no view of the header: the relation is
// left out and the graph is placed by its own frame.
TEST(ReportLayout, AnItemBelowAnItemWithoutAViewStandsOnItsOwn) {
    SLayoutPage sPage(96);
    CReportHeaderData *pHeader = sPage.AddHeader(SRect(0, 0, 699, 99));
    CReportGraphData *pGraph = sPage.AddGraph(pHeader, 0, 699);
    CReportTextData *pText = sPage.AddText(SRect(0, 0, 299, 49));
    pText->SetLayoutBottom(pGraph, 12);
    auto &rGraph = sPage.View(pGraph, "G");
    auto &rText = sPage.View(pText, "T");
    sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), false);
    EXPECT_TRUE(sPage.cLayout.GetLink(&rGraph).IsLayoutAbsolute());
    EXPECT_EQ(rGraph.GetScreenRect(), SRect(0, 24, 671, 648));
    EXPECT_EQ(rText.GetScreenRect(), SRect(0, 660, 287, 707));

    sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, nullptr);
    EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 1u);
}

TEST(ReportLayout, ExpandableItemsStretchToTheWindow) {
    struct SCase {
        bool fStretch;
        SSize sWindow;
        SRect sGraph;
    } const acCases[] = {
        {true, SSize(800, 250), SRect(192, 72, 863, 359)}, // 700 by 300 at least
        {true, SSize(1000, 400), SRect(192, 72, 959, 455)},
        {false, SSize(800, 250), SRect(192, 72, 863, 696)},
    };
    for (const SCase &c : acCases) {
        SLayoutPage sPage(96);
        CReportTextData *pText = sPage.AddText(SRect(0, 0, 99, 49));
        CReportGraphData *pGraph = sPage.AddGraph(nullptr, 200, 899);
        sPage.View(pText, "T");
        auto &rGraph = sPage.View(pGraph, "G");
        sPage.cLayout.LayoutReportItems(sPage.vViews, c.sWindow, c.fStretch);
        EXPECT_EQ(rGraph.GetScreenRect(), c.sGraph) << c.sWindow.cx << " " << c.fStretch;
        EXPECT_EQ(pGraph->GetFrameRect(), SRect(200, 0, 899, 650));
    }
    // The stretched graph is 700 by 300 report units.
    SLayoutPage sPage(96);
    sPage.View(sPage.AddText(SRect(0, 0, 99, 49)), "T");
    auto &rGraph = sPage.View(sPage.AddGraph(nullptr, 200, 899), "G");
    sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 250), true);
    EXPECT_EQ(rGraph.GetFrameRect(), SRect(200, 75, 899, 374));
}

TEST(ReportLayout, ASingleScreenItemTakesTheWindowOrKeepsItsSize) {
    SLayoutPage sGraphPage(96);
    auto &rGraph = sGraphPage.View(sGraphPage.AddGraph(nullptr, 200, 899), "G");
    sGraphPage.cLayout.LayoutReportItems(sGraphPage.vViews, SSize(800, 250), false);
    EXPECT_EQ(rGraph.GetScreenRect(), SRect(0, 0, 800, 250));
    EXPECT_EQ(rGraph.Calls(), (VLines{"AutoSize", "AutoSize", "OnBaseChanged 3"}));

    SLayoutPage sTextPage(96);
    auto &rText = sTextPage.View(sTextPage.AddText(SRect(10, 20, 209, 69)), "T");
    sTextPage.cLayout.LayoutReportItems(sTextPage.vViews, SSize(800, 250), true);
    EXPECT_EQ(rText.GetScreenRect(), SRect(0, 0, 191, 47));
}

// A header of 100 report units (72 points) and three standard tables, each laid below the item
// before it, that their views size to 400 units (288 points), on letter paper at 72 points an inch:
// the printable area starts at 71.
TEST(ReportLayout, PrintedItemsFlowOverPagesBelowTheHeader) {
    SLayoutPage sPage(72);
    CReportHeaderData *pHeader = sPage.AddHeader(SRect(0, 0, 699, 99));
    auto &rHeader = sPage.View(pHeader, "H");
    rHeader.m_oiAutoHeight = 72;
    CReportDataItemBase *pPrevious = pHeader;
    std::vector<CReportTableData *> vpTables;
    for (int i = 0; i < 3; ++i) {
        CReportStdTable cTable(&sPage.cPage, CUnitsStr("Runs"), 3, 0, 699);
        pPrevious = cTable.SetLayoutBottom(pPrevious);
        vpTables.push_back(cTable.GetTableItem());
        sPage.View(vpTables.back(), "T").m_oiAutoHeight = 288;
    }
    sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, &rHeader);
    EXPECT_EQ(sPage.cLayout.GetWorkRect(), SRect(0, 71, 611, 791));

    EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 2u);
    EXPECT_EQ(sPage.cLayout.GetPrintPageCount(), 2u);
    ExpectPages(sPage, pHeader, {Entry(0, SRect(0, 0, 503, 71))}, "header");
    // Each below the one before at the tables' gap of 12 units (9 points); the third does not fit
    // and starts the next page at the printable top.
    ExpectPages(sPage, vpTables[0], {Entry(0, SRect(0, 80, 503, 367))}, "first");
    ExpectPages(sPage, vpTables[1], {Entry(0, SRect(0, 376, 503, 663))}, "second");
    ExpectPages(sPage, vpTables[2], {Entry(1, SRect(0, 71, 503, 358))}, "third");
    EXPECT_EQ(vpTables[2]->GetFrameRect(), SRect(0, 0, 699, 399));
    // The views keep the print surface and their local positions for printing.
    for (const auto &pView : sPage.vViews) {
        EXPECT_EQ(&pView->GetDisplay(), sPage.pDisp.get());
        EXPECT_TRUE(pView->IsLocalPos());
    }
    EXPECT_EQ(sPage.Screen(3), SRect(0, 673, 503, 960));
    EXPECT_EQ(sPage.pDisp->GetContextCount(), 0);
}

// A header and one graph print on one page, the graph shrunk to end one point above the printable
// bottom, however tall it is.
TEST(ReportLayout, AHeaderAndOneGraphPrintOnOnePage) {
    SLayoutPage sPage(72);
    CReportHeaderData *pHeader = sPage.AddHeader(SRect(0, 0, 699, 99));
    CReportGraphData *pGraph = sPage.AddGraph(pHeader, 0, 699);
    pGraph->SetFrameRect(SRect(0, 0, 699, 1099), false);
    auto &rHeader = sPage.View(pHeader, "H");
    rHeader.m_oiAutoHeight = 72;
    auto &rGraph = sPage.View(pGraph, "G");
    sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, &rHeader);

    EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 1u);
    ExpectPages(sPage, pGraph, {Entry(0, SRect(0, 75, 503, 790))}, "graph");
    EXPECT_EQ(rGraph.GetScreenRect(), SRect(0, 76, 503, 791));
    EXPECT_EQ(rGraph.Calls().back(), "OnBaseChanged 3");
    EXPECT_EQ(pGraph->GetFrameRect(), SRect(0, 0, 699, 1099));
}

// Every print pass starts from no page lists, so a pass gives the same pages whatever ran before:
// here C, laid below A, is paginated before B, which stands right of A and ends lower.
TEST(ReportLayout, PrintPassesDoNotDependOnEarlierOnes) {
    SLayoutPage sPage(72);
    CReportTextData *pA = sPage.AddText(SRect(0, 0, 199, 99));
    CReportTextData *pB = sPage.AddText(SRect(0, 0, 199, 999));
    CReportTextData *pC = sPage.AddText(SRect(0, 0, 199, 49));
    pB->SetLayoutRight(pA, 0);
    pC->SetLayoutBottom(pA, 0);
    sPage.View(pA, "A");
    sPage.View(pC, "C");
    sPage.View(pB, "B");
    sPage.cLayout.SetPrintPageRect(*sPage.pDisp, csLetter72, nullptr);
    for (int iPass = 0; iPass < 2; ++iPass) {
        EXPECT_EQ(sPage.cLayout.LayoutPrintItems(sPage.vViews, sPage.pDisp), 1u) << iPass;
        ExpectPages(sPage, pA, {Entry(0, SRect(0, 18, 143, 89))}, "A");
        ExpectPages(sPage, pC, {Entry(0, SRect(0, 89, 143, 124))}, "C " + std::to_string(iPass));
        ExpectPages(sPage, pB, {Entry(0, SRect(143, 0, 286, 719))}, "B");
    }
}

// Views dropped from the page's vector leave no relation behind that a later pass would follow.
TEST(ReportLayout, LinksToViewsNoLongerOnThePageAreDropped) {
    SLayoutPage sPage(96);
    CReportTextData *pA = sPage.AddText(SRect(0, 0, 199, 99));
    CReportTextData *pB = sPage.AddText(SRect(0, 0, 99, 149));
    CReportTextData *pC = sPage.AddText(SRect(0, 0, 299, 49));
    pB->SetLayoutRight(pA, 10);
    pC->SetLayoutRight(pB, 10);
    auto &rA = sPage.View(pA, "A");
    sPage.View(pB, "B");
    auto &rC = sPage.View(pC, "C");
    sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);

    // B's item leaves the page: C now stands on its own, and A's row ends at A.
    pC->SetLayoutAbsolute();
    sPage.vViews.erase(sPage.vViews.begin() + 1);
    sPage.cLayout.LayoutReportItems(sPage.vViews, SSize(800, 600), true);
    EXPECT_EQ(sPage.cLayout.GetLink(&rA).GetLayoutItemRight(), nullptr);
    EXPECT_EQ(sPage.cLayout.GetLink(&rC).GetLayoutItemTop(), &rA);
    EXPECT_EQ(sPage.cLayout.GetLink(&rA).GetLayoutPosMostBottom(sPage.cLayout, CLayoutLink::ceLayoutBottom),
              125);
}
