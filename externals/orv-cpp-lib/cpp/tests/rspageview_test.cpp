// The page view on the recording surface at 72 pixels per inch (bytes 6 pixels wide, lines 7
// high): which item views it keeps, the print rectangles, and the header printed with the
// document's page number.
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rsgraphview.h"
#include "view/rsheaderview.h"
#include "view/rspageview.h"
#include "view/rstableview.h"
#include "view/rstextview.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::shared_ptr<CRecordingDisplay> Surface72() {
    auto pDisp = std::make_shared<CRecordingDisplay>();
    pDisp->m_Ppi = {72, 72};
    pDisp->m_PaperSize = {612, 792};
    pDisp->m_iPrintableWidth = 612;
    pDisp->m_iByteWidth = 6;
    pDisp->m_iLineHeight = 7;
    return pDisp;
}

CReportTextData *AddText(CReportPageData &rPage, const char *cszText) {
    CReportTextData *pText = rPage.AddTextData();
    pText->SetTextData(CUnitsStr(CStr(cszText)));
    pText->SetFrameRect(SRect(75, 0, 775, 20), false);
    return pText;
}

// The texts a surface was given to draw, in order.
std::vector<std::string> Texts(const CRecordingDisplay &cDisp) {
    std::vector<std::string> v;
    for (const std::string &csz : cDisp.Calls()) {
        const size_t uiStart = csz.find('"');
        if (uiStart != std::string::npos)
            v.push_back(csz.substr(uiStart + 1, csz.rfind('"') - uiStart - 1));
    }
    return v;
}

bool Contains(const std::vector<std::string> &v, const std::string &csz) {
    return std::find(v.begin(), v.end(), csz) != v.end();
}

struct ReportPageView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    CReportPageData cPage{"Page"};
};

// Which view each item gets, and that each view is linked to its own item.
TEST_F(ReportPageView, ViewsFollowTheTypeAndTheItems) {
    CReportHeaderData *pHeader = cPage.AddHeaderData();
    CReportTableData *pTable = cPage.AddTableData();
    CReportGraphData *pGraph = cPage.AddGraphData(pTable, 75, 775);
    CReportTextData *pText = AddText(cPage, "text");
    struct SCase {
        CReportPageView::EType eType;
        std::vector<CReportDataItemBase *> vpItems;
        bool fHeaderView;
    };
    const SCase acCases[] = {
        {CReportPageView::ceFull, {pHeader, pTable, pGraph, pText}, true},
        {CReportPageView::ceBody, {pTable, pGraph, pText}, false},
        {CReportPageView::ceHeader, {pHeader}, true},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.eType);
        CReportPageView cView(c.eType);
        cView.OnBaseChanged(0); // unlinked: nothing
        EXPECT_TRUE(cView.GetItemViews().empty());
        cView.LinkToBase(&cPage);
        cView.OnBaseChanged(0);
        ASSERT_EQ(cView.GetItemViews().size(), c.vpItems.size());
        for (size_t i = 0; i < c.vpItems.size(); ++i) {
            EXPECT_EQ(cView.GetItemViews()[i]->GetLinkToBase(), c.vpItems[i]) << i;
            EXPECT_EQ(cView.GetViewFromData(c.vpItems[i]), cView.GetItemViews()[i]);
        }
        EXPECT_EQ(cView.GetHeaderView() != nullptr, c.fHeaderView);
        if (c.fHeaderView) {
            EXPECT_EQ(cView.GetHeaderView(), cView.GetViewFromData(pHeader));
        }
        EXPECT_EQ(cView.IsBody(), c.eType == CReportPageView::ceBody);
        EXPECT_EQ(cView.IsHeader(), c.eType == CReportPageView::ceHeader);
    }
    CReportPageView cFull(CReportPageView::ceFull);
    cFull.LinkToBase(&cPage);
    cFull.OnBaseChanged(0);
    EXPECT_NE(std::dynamic_pointer_cast<CReportGraphView>(cFull.GetViewFromData(pGraph)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CReportTableView>(cFull.GetViewFromData(pTable)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CReportTextView>(cFull.GetViewFromData(pText)), nullptr);
    EXPECT_EQ(cFull.GetViewFromData(nullptr), nullptr);
}

// An item added to the page gets its view at the end, the others stay the same objects; a view
// whose item is gone is dropped alone. The page has no removal of one item, so the test unlinks
// the view as the item's destruction does.
TEST_F(ReportPageView, AddedItemsAppendAndGoneItemsDropTheirViewAlone) {
    CReportTextData *pFirst = AddText(cPage, "first");
    CReportTextData *pSecond = AddText(cPage, "second");
    CReportPageView cView(CReportPageView::ceFull);
    cView.LinkToBase(&cPage);
    cView.OnBaseChanged(0);
    const VPCReportDataItemView vBefore = cView.GetItemViews();

    // The page tells its views itself.
    CReportTextData *pThird = AddText(cPage, "third");
    ASSERT_EQ(cView.GetItemViews().size(), 3u);
    EXPECT_EQ(cView.GetItemViews()[0], vBefore[0]);
    EXPECT_EQ(cView.GetItemViews()[1], vBefore[1]);
    EXPECT_EQ(cView.GetItemViews()[2]->GetLinkToBase(), pThird);

    const PCReportDataItemView pGone = cView.GetViewFromData(pFirst);
    pGone->RemoveLinkToBase();
    cView.OnBaseChanged(0);
    ASSERT_EQ(cView.GetItemViews().size(), 3u);
    EXPECT_EQ(cView.GetItemViews()[0], vBefore[1]);
    EXPECT_EQ(cView.GetItemViews()[1]->GetLinkToBase(), pThird);
    // The item is still on the page, so it gets a new view, at the end.
    EXPECT_NE(cView.GetItemViews()[2], pGone);
    EXPECT_EQ(cView.GetItemViews()[2]->GetLinkToBase(), pFirst);
    EXPECT_EQ(cView.GetViewFromData(pSecond), vBefore[1]);

    // Unlinked from the page, it hears no more of it.
    cView.RemoveLinkToBase();
    AddText(cPage, "fourth");
    EXPECT_EQ(cView.GetItemViews().size(), 3u);
    EXPECT_EQ(cView.DoPrintLayout(Surface72()), 0u);
}

// Without a header view the work area is the page; with one it begins below the header.
TEST_F(ReportPageView, WorkRectangleWithAndWithoutHeaderView) {
    cPage.AddHeaderData();
    AddText(cPage, "body");
    const SRect csPage(0, 0, 612, 767);
    for (const CReportPageView::EType eType : {CReportPageView::ceBody, CReportPageView::ceFull}) {
        auto pDisp = Surface72();
        CReportPageView cView(eType);
        cView.LinkToBase(&cPage);
        cView.OnBaseChanged(0);
        {
            auto lock = pDisp->LockContext();
            cView.SetPrintPageRect(*pDisp, csPage);
        }
        EXPECT_EQ(cView.GetPageRect(), csPage);
        if (eType == CReportPageView::ceBody) {
            EXPECT_EQ(cView.GetWorkRect(), csPage);
        } else {
            EXPECT_GT(cView.GetWorkRect().top, 0);
            EXPECT_EQ(cView.GetWorkRect().bottom, 767);
        }
    }
}

// A header view of a page without a header has nothing to print.
TEST_F(ReportPageView, HeaderOnlyViewOfAPageWithoutHeaderPrintsNothing) {
    AddText(cPage, "body");
    auto pDisp = Surface72();
    CReportPageView cView(CReportPageView::ceHeader);
    cView.LinkToBase(&cPage);
    cView.OnBaseChanged(0);
    EXPECT_TRUE(cView.GetItemViews().empty());
    EXPECT_EQ(cView.GetHeaderView(), nullptr);
    EXPECT_EQ(cView.DoPrintLayout(pDisp), 1u);
    pDisp->Clear();
    EXPECT_EQ(cView.PrintPage(pDisp, 0, 0, 1), SRect(0, 0, 0, 0));
    EXPECT_TRUE(pDisp->Drawing().empty()) << ::testing::PrintToString(pDisp->Drawing());
}

// Printed page 2 of 5 shows "Page 3 of 5" in the header; the header keeps its own text afterwards,
// also when the surface fails in the middle of the drawing.
TEST_F(ReportPageView, TheHeaderShowsTheDocumentPageWhileItIsDrawn) {
    CReportHeaderData *pHeader = cPage.AddHeaderData();
    pHeader->SetPageNumberText(CStr("stored"));
    AddText(cPage, "body");
    for (const bool fThrow : {false, true}) {
        SCOPED_TRACE(fThrow);
        auto pDisp = Surface72();
        CReportPageView cView(CReportPageView::ceFull);
        cView.LinkToBase(&cPage);
        cView.OnBaseChanged(0);
        {
            auto lock = pDisp->LockContext();
            cView.SetPrintPageRect(*pDisp, SRect(0, 0, 612, 767));
        }
        ASSERT_EQ(cView.DoPrintLayout(pDisp), 1u);
        pDisp->Clear();
        if (!fThrow) {
            EXPECT_EQ(cView.PrintPage(pDisp, 0, 2, 5), SRect(0, 0, 0, 0));
            const std::vector<std::string> vTexts = Texts(*pDisp);
            EXPECT_TRUE(Contains(vTexts, "Page 3 of 5")) << ::testing::PrintToString(vTexts);
            EXPECT_FALSE(Contains(vTexts, "stored"));
            // The body after the header.
            EXPECT_EQ(vTexts.back(), "body");
        } else {
            // The cell after the page number's.
            pDisp->ThrowOnCall("DrawText", 4);
            EXPECT_THROW(cView.PrintPage(pDisp, 0, 2, 5), std::runtime_error);
            EXPECT_TRUE(Contains(Texts(*pDisp), "Page 3 of 5"));
        }
        EXPECT_EQ(pHeader->GetPageNumberText(), CStr("stored"));
    }
}

} // namespace
