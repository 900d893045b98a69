// The document frame with a subclass that records its calls and hands out recording surfaces at
// 100 pixels per inch, where a display unit is a report unit, on letter paper (850 x 1100): page
// stepping across page views, the tall header question and the print rectangles.
#include "recordingdisplay.h"
#include "report/rsheaderdata.h"
#include "report/rsimagedata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstextdata.h"
#include "view/rsheaderview.h"
#include "view/rspdfreports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<CRecordingDisplay> Surface100() {
    auto pDisp = std::make_shared<CRecordingDisplay>();
    pDisp->m_Ppi = {100, 100};
    pDisp->m_PaperSize = {850, 1100};
    pDisp->m_iPrintableWidth = 850;
    pDisp->m_iByteWidth = 6;
    pDisp->m_iLineHeight = 7;
    return pDisp;
}

class CRecordingReports : public CPDFReports {
public:
    using CPDFReports::CPDFReports;

    bool IsValid() override { return Log("IsValid"), m_fValid; }
    void SaveToFile(const CStr &szFileName) override { Log("SaveToFile " + std::string(szFileName)); }
    bool WarnHeaderCancel() override { return Log("WarnHeaderCancel"), m_fCancel; }
    std::shared_ptr<CReportDisplay> GetFirstPageDisplay() override {
        return Log("GetFirstPageDisplay"), New();
    }
    std::shared_ptr<CReportDisplay> GetNextPageDisplay() override { return Log("GetNextPageDisplay"), New(); }
    void LastPageComplete() override { Log("LastPageComplete"); }

    bool m_fValid = true;
    bool m_fCancel = false;
    std::vector<std::string> m_vLog;
    std::vector<std::shared_ptr<CRecordingDisplay>> m_vpSurfaces;

private:
    void Log(const std::string &csz) { m_vLog.push_back(csz); }
    std::shared_ptr<CReportDisplay> New() {
        m_vpSurfaces.push_back(Surface100());
        return m_vpSurfaces.back();
    }
};

// The texts a surface was given to draw (not those it measured).
std::string Texts(const CRecordingDisplay &cDisp) {
    std::string sz;
    for (const std::string &csz : cDisp.Calls())
        if (csz.rfind("TextOut ", 0) == 0 || csz.rfind("DrawText", 0) == 0)
            sz += csz.substr(csz.find('"')) + "\n";
    return sz;
}

struct PdfReports : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    // A full header whose frame, sized to its content on the surface, is iHeight report units
    // tall (the logo part keeps the height it is given).
    static CReportHeaderData *AddHeader(CReportPageData &rPage, int iHeight) {
        CReportHeaderData *pHeader = rPage.AddHeaderData();
        const auto Measure = [&](int iImage) {
            pHeader->GetBitmapItem()->SetFrameRect(SRect(375, 0, 475, iImage), false);
            CReportHeaderView cView;
            cView.LinkToBase(pHeader);
            auto display = cView.DisplayLock(Surface100());
            cView.AutoSize();
            return pHeader->Bottom() - pHeader->Top();
        };
        const int iBase = Measure(0);
        EXPECT_EQ(Measure(iHeight - iBase), iHeight);
        return pHeader;
    }
    static void AddText(CReportPageData &rPage, const char *cszText) {
        CReportTextData *pText = rPage.AddTextData();
        pText->SetTextData(CUnitsStr(CStr(cszText)));
        pText->SetFrameRect(SRect(75, 0, 775, 20), false);
    }

    CReportModel cModel{"Report"};
};

// Pages laid out as 2 and 1 printed pages: page index and document page number step across the
// views; every printed page but the first gets a new surface; the save comes last.
TEST_F(PdfReports, PrintedPagesStepAcrossThePageViews) {
    CReportPageData &rFirst = *cModel.AddPage("First");
    AddHeader(rFirst, 200);
    CReportStdTable cTable(&rFirst, CStr("Rows"), 1, 75, 775);
    for (int i = 1; i <= 200; ++i)
        cTable.AddItem(0, CStr("row" + std::to_string(i)));
    CReportPageData &rSecond = *cModel.AddPage("Second");
    AddHeader(rSecond, 200);
    AddText(rSecond, "second page");

    CRecordingReports cReports(cModel);
    cReports.GenerateFile(CStr("out.pdf"));
    EXPECT_EQ(cReports.m_vLog,
              (std::vector<std::string>{"IsValid", "GetFirstPageDisplay", "GetNextPageDisplay",
                                        "GetNextPageDisplay", "LastPageComplete", "SaveToFile out.pdf"}));
    ASSERT_EQ(cReports.m_vpSurfaces.size(), 3u);
    const std::string aszTexts[] = {Texts(*cReports.m_vpSurfaces[0]), Texts(*cReports.m_vpSurfaces[1]),
                                    Texts(*cReports.m_vpSurfaces[2])};
    // (page index, page number): (0, 0) and (1, 1) of the first view, (0, 2) of the second.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(aszTexts[i].find("\"Page " + std::to_string(i + 1) + " of 3\""), std::string::npos) << i;
    EXPECT_NE(aszTexts[0].find("\"row1\""), std::string::npos);
    EXPECT_EQ(aszTexts[0].find("\"row200\""), std::string::npos);
    EXPECT_NE(aszTexts[1].find("\"row200\""), std::string::npos);
    EXPECT_EQ(aszTexts[1].find("\"row1\""), std::string::npos);
    EXPECT_NE(aszTexts[2].find("\"second page\""), std::string::npos);
    EXPECT_EQ(aszTexts[2].find("\"row"), std::string::npos);
    // Nothing of the model was left linked or changed.
    EXPECT_EQ(rFirst.GetReportHeaderData()->GetPageNumberText(),
              rSecond.GetReportHeaderData()->GetPageNumberText());
}

// The tall-header question: asked once, for the first header above 676 report units; a cancel
// leaves nothing drawn or saved.
TEST_F(PdfReports, ATallHeaderIsAskedAboutOnce) {
    const std::vector<std::string> cvProduced = {"IsValid", "GetFirstPageDisplay", "GetNextPageDisplay",
                                                 "LastPageComplete", "SaveToFile f"};
    std::vector<std::string> vAskedAndProduced = cvProduced;
    vAskedAndProduced.insert(vAskedAndProduced.begin() + 2, "WarnHeaderCancel");
    struct SCase {
        int iFirstHeight;
        int iSecondHeight;
        bool fCancel;
        std::vector<std::string> vLog;
    };
    const SCase acCases[] = {
        {676, 676, true, cvProduced},
        // 676 leaves the question open for a later page.
        {676, 677, false, vAskedAndProduced},
        // The later tall header is not asked about again.
        {677, 700, false, vAskedAndProduced},
        {677, 700, true, {"IsValid", "GetFirstPageDisplay", "WarnHeaderCancel"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::to_string(c.iFirstHeight) + " " + std::to_string(c.iSecondHeight) +
                     (c.fCancel ? " cancel" : ""));
        CReportModel cTwoPages("Report");
        AddHeader(*cTwoPages.AddPage("First"), c.iFirstHeight);
        AddHeader(*cTwoPages.AddPage("Second"), c.iSecondHeight);
        CRecordingReports cReports(cTwoPages);
        cReports.m_fCancel = c.fCancel;
        cReports.GenerateFile(CStr("f"));
        EXPECT_EQ(cReports.m_vLog, c.vLog);
    }
}

// A cancelled document draws nothing: the first surface saw only the layout's measuring.
TEST_F(PdfReports, ACancelledDocumentDrawsNothing) {
    AddHeader(*cModel.AddPage("Page"), 677);
    AddText(**cModel.begin(), "body");
    CRecordingReports cReports(cModel);
    cReports.m_fCancel = true;
    cReports.GenerateFile(CStr("f"));
    ASSERT_EQ(cReports.m_vpSurfaces.size(), 1u);
    EXPECT_EQ(Texts(*cReports.m_vpSurfaces[0]).find("\"body\""), std::string::npos);
}

// Print rectangles: from the top with a header, 25 below it without; 25 above the paper's bottom.
TEST_F(PdfReports, PrintRectangles) {
    AddHeader(*cModel.AddPage("Header"), 200);
    AddText(*cModel.AddPage("Bare"), "bare");
    CReportViewDeque aViews;
    for (CReportPageData *pPage : cModel) {
        aViews.push_back(std::make_shared<CReportPageView>(CReportPageView::ceFull));
        aViews.back()->LinkToBase(pPage);
        aViews.back()->OnBaseChanged(0);
    }
    CRecordingReports cReports(cModel);
    EXPECT_EQ(cReports.CalculateNumberOfPagesToPrint(aViews, Surface100()), 2u);
    EXPECT_EQ(aViews[0]->GetPageRect(), SRect(0, 0, 850, 1075));
    EXPECT_EQ(aViews[1]->GetPageRect(), SRect(0, 25, 850, 1075));
    EXPECT_EQ(aViews[1]->GetWorkRect(), SRect(0, 25, 850, 1075));
}

// No pages: one first surface, nothing else; an invalid subclass only gets the save.
TEST_F(PdfReports, NoPagesAndInvalidSubclass) {
    CRecordingReports cEmpty(cModel);
    cEmpty.GenerateFile(CStr("f"));
    EXPECT_EQ(cEmpty.m_vLog, (std::vector<std::string>{"IsValid", "GetFirstPageDisplay"}));
    EXPECT_TRUE(cEmpty.m_vpSurfaces[0]->Drawing().size() <= 2); // the layout's lock only

    AddText(*cModel.AddPage("Page"), "text");
    CRecordingReports cInvalid(cModel);
    cInvalid.m_fValid = false;
    cInvalid.GenerateFile(CStr("f"));
    EXPECT_EQ(cInvalid.m_vLog, (std::vector<std::string>{"IsValid", "SaveToFile f"}));
}

} // namespace
