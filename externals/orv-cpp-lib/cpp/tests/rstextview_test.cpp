// The text view on the recording surface: bytes 10 pixels wide, lines 20 high, a 1-pixel edge.
#include "recordingdisplay.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rstextview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;

struct STextShown {
    explicit STextShown(int iPpi) {
        pDisp->m_Ppi = {iPpi, iPpi};
        pDisp->m_iByteWidth = 10;
        pDisp->m_iLineHeight = 20;
        pItem->SetFrameRect(SRect(50, 10, 249, 59), false);
        cView.LinkToBase(pItem);
        cView.PushDisplay(pDisp);
    }

    CReportPageData cPage{"Texts"};
    CReportTextData *pItem = cPage.AddTextData();
    std::shared_ptr<CRecordingDisplay> pDisp = std::make_shared<CRecordingDisplay>();
    CReportTextView cView;
};

SPageInfo Entry(uint32_t uPage, const SRect &csRect) {
    SPageInfo s;
    s.uPageIndex = uPage;
    s.sRect = csRect;
    s.bIsFirstPage = true;
    return s;
}

} // namespace

// The item's height becomes the text's, broken at the width it is drawn in (the frame on the
// display), with a frame edge; an empty text measures as the display measures it, edge included.
TEST(ReportTextView, AutoSizeMeasuresAtTheDrawnWidth) {
    struct SCase {
        int iPpi;
        const char *cszText;
        int iWidth;  // display units
        int iBottom; // report units
    } const acCases[] = {
        {100, "", 200, 10 + 21 - 1},
        {100, "Twenty-five bytes of text", 200, 10 + 41 - 1},
        // The frame 50 to 249 is 36 to 179 on the display: 14 bytes a line, two lines, 41 pixels,
        // (4100 + 36) / 72 report units (at the frame's 200 the text would take one line).
        {72, "Eighteen bytes txt", 144, 10 + 57 - 1},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::to_string(c.iPpi) + " \"" + c.cszText + "\"");
        STextShown s(c.iPpi);
        s.pItem->SetTextData(CStr(c.cszText));
        s.pItem->SetFontType(CReportDataItemBase::ceGraphTitle);
        s.pItem->AlignTextRight();
        s.pDisp->Clear();
        s.cView.AutoSize();
        EXPECT_EQ(s.pDisp->Drawing(),
                  (VLines{"AllocateDisplay", "PushFont 5 0x000000 0",
                          "CalcTextHeight \"" + std::string(c.cszText) + "\" 2 " + std::to_string(c.iWidth),
                          "PopFont", "FreeDisplay"}));
        EXPECT_EQ(s.pItem->GetFrameRect(), SRect(50, 10, 249, c.iBottom));
    }
}

// Alignments map one to one; a value outside the three draws left-aligned.
TEST(ReportTextView, AlignmentOnTheDisplay) {
    struct SCase {
        CReportTextData::EAlignment eAlignment;
        CReportDisplay::ETextAlign eExpected;
    } const acCases[] = {
        {CReportTextData::ceLeft, CReportDisplay::ceTextAlignLeft},
        {CReportTextData::ceCenter, CReportDisplay::ceTextAlignCenter},
        {CReportTextData::ceRight, CReportDisplay::ceTextAlignRight},
        {static_cast<CReportTextData::EAlignment>(3), CReportDisplay::ceTextAlignLeft},
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(NRSTextView::DisplayAlign(c.eAlignment), c.eExpected) << c.eAlignment;

    STextShown s(100);
    s.pItem->SetTextData(CStr("Right"));
    s.pItem->AlignTextRight();
    s.pDisp->Clear();
    s.cView.DrawItem(SRect(5, 6, 305, 106));
    EXPECT_EQ(s.pDisp->Calls(),
              (VLines{"AllocateDisplay", "PushFont 1 0x000000 0", "DrawTextWithBreak \"Right\" 2 5 6 305 106",
                      "PopFont", "FreeDisplay"}));
}

// A printed page draws the text in the item's rectangle on that page, and nothing on a page the
// item is not on.
TEST(ReportTextView, PrintingOnePage) {
    STextShown s(72);
    s.pItem->SetTextData(CStr("Notes"));
    const CPageInfoVec cvPages{Entry(1, SRect(36, 100, 179, 135)), Entry(2, SRect(36, 72, 179, 107))};
    s.pDisp->Clear();
    s.cView.PrintPartial(0, cvPages);
    s.cView.PrintPartial(3, CPageInfoVec());
    EXPECT_TRUE(s.pDisp->Calls().empty());
    s.cView.PrintPartial(2, cvPages);
    EXPECT_EQ(s.pDisp->Drawing(),
              (VLines{"AllocateDisplay", "PushFont 1 0x000000 0",
                      "DrawTextWithBreak \"Notes\" 0 36 72 179 107", "PopFont", "FreeDisplay"}));

    // Without an item, or with one of another class, nothing.
    for (CReportDataItemBase *pOther : std::vector<CReportDataItemBase *>{nullptr, s.cPage.AddTableData()}) {
        CReportTextView cView;
        cView.LinkToBase(pOther);
        cView.PushDisplay(s.pDisp);
        s.pDisp->Clear();
        cView.AutoSize();
        cView.DrawItem(SRect(0, 0, 9, 9));
        cView.PrintPartial(1, cvPages);
        EXPECT_TRUE(s.pDisp->Calls().empty());
    }
}
