// The header view with its part views, and the image view, on the recording surface at 72 pixels
// per inch: bytes 6 pixels wide, lines 7 high and a 1-pixel edge, which is 1 report unit. A table
// of five one-line rows is then 36 pixels, 50 report units, high; one of three rows 30.
#include "base/dataarchive.h"
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsimagedata.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "testitemview.h"
#include "view/rsheaderview.h"
#include "view/rsimageview.h"
#include "view/rslayoutsupport.h"
#include "view/rspartviews.h"
#include "view/rstableview.h"
#include "view/rstextview.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;

std::shared_ptr<CRecordingDisplay> Surface72() {
    auto pDisp = std::make_shared<CRecordingDisplay>();
    pDisp->m_Ppi = {72, 72};
    pDisp->m_iByteWidth = 6;
    pDisp->m_iLineHeight = 7;
    pDisp->m_iCYEdge = 1;
    return pDisp;
}

// The base string table for each test.
struct ReportHeaderView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    // A header view linked to pHeader and shown on pDisp.
    void Show(CReportDataItemBase *pHeader) {
        cView.LinkToBase(pHeader);
        cView.PushDisplay(pDisp);
    }
    // The texts drawn, as the surface recorded them.
    static VLines DrawnTexts(const CRecordingDisplay &cDisp) {
        VLines v;
        for (const std::string &csz : cDisp.Calls())
            if (csz.rfind("DrawText ", 0) == 0)
                v.push_back(csz);
        return v;
    }

    CReportPageData cPage{"Header"};
    std::shared_ptr<CRecordingDisplay> pDisp = Surface72();
    CReportHeaderView cView;
};
using ReportPartViews = ReportHeaderView;
using ReportImageView = ReportHeaderView;

// A simple header of two columns, five rows in the first and one in the second.
CReportHeaderData *SimpleHeader(CReportPageData &rPage) {
    CReportHeaderData *pHeader = rPage.AddHeaderData(2);
    for (int i = 0; i < 5; ++i)
        pHeader->SetSimpleItem(0, CStr("r" + std::to_string(i)));
    pHeader->SetSimpleItem(1, CStr("s0"));
    return pHeader;
}

} // namespace

// Each part is sized and set 7 units below the bottom of the one above, the first one edge below
// the top; a simple header adds half the vertical resolution (36 units at 72 ppi) below it.
TEST_F(ReportHeaderView, ASimpleHeaderStacksItsTable) {
    CReportHeaderData *pHeader = SimpleHeader(cPage);
    Show(pHeader);
    ASSERT_EQ(cView.GetItemViews().size(), 1u);
    // The table at 1, 50 high: 1 + 49 + 7 + 36 = 93.
    EXPECT_EQ(cView.PositionViews(*pDisp), 1 + pDisp->ToDisplayY(93));
    EXPECT_EQ(cView.PositionViews(*pDisp), 68);
    EXPECT_EQ((*pHeader)[0]->GetFrameRect(), SRect(75, 1, 775, 50));
    cView.AutoSize();
    // 68 pixels: (6800 + 36) / 72 report units.
    EXPECT_EQ(pHeader->GetFrameRect(), SRect(75, 25, 775, 25 + 94 - 1));
}

// A full header stacks all its parts in their order: the logo keeps its frame's height, texts and
// tables take their content's (a table of five rows 50 units, one of three 31), a table that shows
// nothing no room.
TEST_F(ReportHeaderView, AFullHeaderStacksEveryPart) {
    CReportHeaderData *pHeader = cPage.AddHeaderData();
    pHeader->OverrideTitle(CStr("Density report"));
    pHeader->SetSample(CStr("Sample:"), CStr("S1"));
    pHeader->SetOperator(CStr("Operator:"), CStr("Op"));
    pHeader->SetSubmitter(CStr("By:"), CStr("X"));
    pHeader->SetBarCode(CStr("Code:"), CStr("C"));
    pHeader->SetFile(CStr("f.dat"), CStr("File:"));
    for (const char *csz : {"A:", "B:", "C:", "D:", "E:"})
        pHeader->SetHeaderItem(CStr(csz), CStr("1"));
    Show(pHeader);
    const VPCReportDataItemView &rvViews = cView.GetItemViews();
    ASSERT_EQ(rvViews.size(), 8u);
    EXPECT_NE(dynamic_cast<CReportImageView *>(rvViews[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CReportTextView *>(rvViews[1].get()), nullptr);
    for (size_t i : {2, 3, 4, 6, 7})
        EXPECT_NE(dynamic_cast<CReportTableView *>(rvViews[i].get()), nullptr) << i;
    EXPECT_NE(dynamic_cast<CReportTextView *>(rvViews[5].get()), nullptr);

    const int iLogo = (*pHeader)[0]->Height() - 1; // bottom - top
    const int iTitle = 1 + iLogo + 7;
    struct SPart {
        int iTop, iHeight;
    } const acParts[] = {{1, iLogo + 1},    {iTitle, 11},       {iTitle + 17, 11}, {iTitle + 34, 50},
                         {iTitle + 90, 31}, {iTitle + 127, 11}, {iTitle + 144, 1}, {iTitle + 144, 1}};
    const int iHeight = cView.PositionViews(*pDisp);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ((*pHeader)[i]->Top(), acParts[i].iTop) << i;
        EXPECT_EQ((*pHeader)[i]->Height(), acParts[i].iHeight) << i;
    }
    // The empty note and preparation tables take no room.
    EXPECT_EQ(iHeight, 1 + pDisp->ToDisplayY(iTitle + 144));
}

// Printing draws the parts, stacked again, at the header's place on the page, through the
// forwarding surfaces on whatever display the header view has on top: a display pushed on the
// header takes the drawing, and the one below gets it back when it is popped.
TEST_F(ReportHeaderView, PartsDrawOnTheHeadersDisplay) {
    CReportHeaderData *pHeader = SimpleHeader(cPage);
    Show(pHeader);
    SPageInfo sPage;
    sPage.sRect = SRect(54, 18, 558, 85);
    const CPageInfoVec cvPages{sPage};
    // The table at (75, 1 + 25) to (775, 50 + 25) on the page: (54, 19) to (558, 54) in pixels; cells
    // 247 pixels wide, the second column 252 pixels on, right-aligned, each row 7 high.
    VLines vExpected;
    for (int i = 0; i < 5; ++i) {
        const std::string cszTop = std::to_string(19 + 7 * i), cszBottom = std::to_string(26 + 7 * i);
        vExpected.push_back("DrawText \"r" + std::to_string(i) + "\" 0 54 " + cszTop + " 301 " + cszBottom);
        if (i == 0)
            vExpected.push_back("DrawText \"s0\" 2 306 19 553 26");
    }
    cView.PrintPartial(0, cvPages);
    EXPECT_EQ(DrawnTexts(*pDisp), vExpected);
    cView.PrintPartial(1, cvPages);
    EXPECT_EQ(DrawnTexts(*pDisp), vExpected) << "not on page 1";

    std::shared_ptr<CRecordingDisplay> pOther = Surface72();
    pDisp->Clear();
    {
        auto context = cView.DisplayLock(pOther);
        cView.PrintPartial(0, cvPages);
    }
    EXPECT_EQ(DrawnTexts(*pOther), vExpected);
    EXPECT_TRUE(pDisp->Calls().empty());
    cView.PrintPartial(0, cvPages);
    EXPECT_EQ(DrawnTexts(*pDisp), vExpected);

    // On the screen the parts stand at the location, their frames converted.
    pDisp->Clear();
    cView.DrawItem(SRect(10, 20, 514, 90));
    VLines vScreen;
    for (const std::string &csz : DrawnTexts(*pDisp))
        vScreen.push_back(csz);
    ASSERT_EQ(vScreen.size(), 6u);
    EXPECT_EQ(vScreen[0], "DrawText \"r0\" 0 10 21 257 28");
    EXPECT_EQ(vScreen[1], "DrawText \"s0\" 2 262 21 509 28");
}

// A header read back from an archive keeps only its top table: every part view is rebuilt, and
// the views let go of keep no forwarding surface.
TEST_F(ReportHeaderView, FewerPartsRebuildEveryView) {
    CReportHeaderData *pHeader = cPage.AddHeaderData();
    Show(pHeader);
    const VPCReportDataItemView vOld = cView.GetItemViews();
    ASSERT_EQ(vOld.size(), 8u);
    std::stringstream ss;
    {
        CReportHeaderData cStored(2);
        CDataArchive ar(static_cast<std::ostream &>(ss));
        cStored.SerializeData(ar, VDataItem());
    }
    CDataArchive ar(static_cast<std::istream &>(ss));
    pHeader->SerializeData(ar, VDataItem());
    ASSERT_TRUE(ar.IsLoadingValid());
    pHeader->UpdateView(CReportDataItemBase::ceGeneric);
    const VPCReportDataItemView &rvNew = cView.GetItemViews();
    ASSERT_EQ(rvNew.size(), 1u);
    EXPECT_EQ(rvNew[0]->GetLinkToBase(), pHeader->GetTopTableItem());
    for (const auto &pOld : vOld) {
        EXPECT_NE(pOld, rvNew[0]);
        EXPECT_FALSE(pOld->HasDisplay());
    }
    EXPECT_TRUE(rvNew[0]->HasDisplay());
}

// A part view someone else still holds outlives the header view: it keeps no surface naming the
// destroyed view (AddressSanitizer would report the use), and a display pushed on it later stays.
TEST_F(ReportHeaderView, APartViewOutlivesItsHeaderView) {
    CReportHeaderData *pHeader = SimpleHeader(cPage);
    std::shared_ptr<CReportDataItemView> pHeld, pHeldWithDisplay;
    std::shared_ptr<CRecordingDisplay> pOwn = Surface72();
    {
        CReportHeaderView cHeader;
        cHeader.LinkToBase(pHeader);
        cHeader.PushDisplay(pDisp);
        pHeld = cHeader.GetItemViews().at(0);
        pHeld->AutoSize();
        EXPECT_FALSE(pDisp->Calls().empty()) << "measured on the header's display";

        CReportHeaderView cOther;
        cOther.LinkToBase(pHeader);
        pHeldWithDisplay = cOther.GetItemViews().at(0);
        pHeldWithDisplay->PushDisplay(pOwn);
    }
    pDisp->Clear();
    EXPECT_FALSE(pHeld->HasDisplay());
    pHeld->AutoSize();
    pHeld->DrawItem(SRect(0, 0, 99, 99));
    EXPECT_TRUE(pDisp->Calls().empty());

    EXPECT_EQ(&pHeldWithDisplay->GetDisplay(), pOwn.get());
    pHeldWithDisplay->DrawItem(SRect(0, 0, 99, 99));
    EXPECT_EQ(DrawnTexts(*pOwn).size(), 6u);
    pHeldWithDisplay->PopDisplay();
    EXPECT_FALSE(pHeldWithDisplay->HasDisplay());
}

// Without a header item the header view does nothing.
TEST_F(ReportHeaderView, WithoutAHeaderNothingHappens) {
    for (CReportDataItemBase *pItem : std::vector<CReportDataItemBase *>{nullptr, cPage.AddTextData()}) {
        CReportHeaderView cHeader;
        cHeader.LinkToBase(pItem);
        cHeader.PushDisplay(pDisp);
        cHeader.AutoSize();
        EXPECT_EQ(cHeader.PositionViews(*pDisp), 0);
        cHeader.DrawItem(SRect(0, 0, 9, 9));
        cHeader.PrintPartial(0, CPageInfoVec{SPageInfo()});
        EXPECT_TRUE(cHeader.GetItemViews().empty());
        EXPECT_TRUE(pDisp->Calls().empty());
    }
}

// One place per part: a part replaced by another gets a new view in its place only, the other
// views stay the same objects; a part of another class leaves its place empty; a list of another
// length rebuilds every view. Part views draw on the owner's current display.
TEST_F(ReportPartViews, ViewsFollowTheParts) {
    CReportTableData cTableA, cTableD;
    CReportTextData cTextB, cTextE;
    CReportTableData cTableC;
    CReportGraphData cGraph;
    TTestItemView<CReportTextData> cOwner("owner");
    CReportPartViews cViews(cOwner);

    cViews.Update({&cTableA, &cTextB, &cTableC});
    const VPCReportDataItemView vFirst = cViews.Views();
    ASSERT_EQ(vFirst.size(), 3u);
    EXPECT_NE(dynamic_cast<CReportTableView *>(vFirst[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CReportTextView *>(vFirst[1].get()), nullptr);
    EXPECT_EQ(vFirst[2]->GetLinkToBase(), &cTableC);

    cViews.Update({&cTableA, &cTableD, &cTableC});
    VPCReportDataItemView vNow = cViews.Views();
    EXPECT_EQ(vNow[0], vFirst[0]);
    EXPECT_EQ(vNow[2], vFirst[2]);
    EXPECT_NE(vNow[1], vFirst[1]);
    EXPECT_NE(dynamic_cast<CReportTableView *>(vNow[1].get()), nullptr);
    EXPECT_EQ(vNow[1]->GetLinkToBase(), &cTableD);
    EXPECT_FALSE(vFirst[1]->HasDisplay()) << "let go of";

    cViews.Update({&cTableA, &cTableD, &cGraph});
    EXPECT_EQ(cViews.Views()[0], vFirst[0]);
    EXPECT_EQ(cViews.Views()[1], vNow[1]);
    EXPECT_EQ(cViews.Views()[2], nullptr);
    cViews.Update({&cTableA, &cTableD, &cTextE});
    EXPECT_EQ(cViews.Views()[2]->GetLinkToBase(), &cTextE);

    vNow = cViews.Views();
    cViews.Update({&cTableA, &cTableD});
    ASSERT_EQ(cViews.Views().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(cViews.Views()[i], vNow[i]) << i;
        EXPECT_FALSE(vNow[i]->HasDisplay()) << i;
    }
    EXPECT_EQ(cViews.Views()[0]->GetLinkToBase(), &cTableA);

    cTableA.AddColumn(CStr("H"), CDataSetColumn::Create())->GetDataSetPtr()->AppendItem(CStr("x"));
    cOwner.PushDisplay(pDisp);
    cViews.Views()[0]->AutoSize();
    EXPECT_FALSE(pDisp->Calls().empty());
    std::shared_ptr<CRecordingDisplay> pOther = Surface72();
    cOwner.PushDisplay(pOther);
    pDisp->Clear();
    cViews.Views()[0]->AutoSize();
    EXPECT_TRUE(pDisp->Calls().empty());
    EXPECT_FALSE(pOther->Calls().empty());
}

// The image view keeps its place in the layout and on the printed pages and paints nothing: it
// only locks the display.
TEST_F(ReportImageView, LaidOutAndPaginatedButPaintsNothing) {
    CReportImageData *pImage = cPage.AddImageData();
    pImage->SetFile(CStr("logo.emf"));
    pImage->SetFrameRect(SRect(100, 50, 299, 149), false);
    auto pView = std::make_shared<CReportImageView>();
    pView->LinkToBase(pImage);
    CLayoutSupport cLayout;
    cLayout.SetPrintPageRect(*pDisp, SRect(0, 0, 611, 791), nullptr);
    EXPECT_EQ(cLayout.LayoutPrintItems({pView}, pDisp), 1u);
    const CPageInfoVec &rvPages = cLayout.GetPageInfo(pImage);
    ASSERT_EQ(rvPages.size(), 1u);
    EXPECT_EQ(rvPages[0].uPageIndex, 0u);
    pDisp->Clear();
    pView->PrintPartial(0, rvPages);
    pView->PrintPartial(1, rvPages);
    pView->DrawItem(SRect(0, 0, 99, 99));
    pView->OnBaseChanged(CReportDataItemBase::ceGeneric);
    EXPECT_EQ(pDisp->Calls(), (VLines{"AllocateDisplay", "FreeDisplay", "AllocateDisplay", "FreeDisplay"}));
    pView->PopDisplay();
    pView->LinkToBase(nullptr);
    pDisp->Clear();
    pView->PushDisplay(pDisp);
    pView->DrawItem(SRect(0, 0, 99, 99));
    EXPECT_TRUE(pDisp->Calls().empty());
}
