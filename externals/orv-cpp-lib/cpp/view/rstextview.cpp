/*
 * Draws a text item broken into lines and sets the item's height from its text. PrintPartial
 * passes the page's rectangle on to DrawItem, so screen and paper share one drawing path. AutoSize
 * measures with the same font and alignment as DrawItem; change one without the other and the
 * height no longer fits the lines drawn.
 */
#include "view/rstextview.h"

#include "view/rsconvert.h"

namespace NRSTextView {

CReportDisplay::ETextAlign DisplayAlign(CReportTextData::EAlignment eAlignment) {
    switch (eAlignment) {
    case CReportTextData::ceCenter:
        return CReportDisplay::ceTextAlignCenter;
    case CReportTextData::ceRight:
        return CReportDisplay::ceTextAlignRight;
    default:
        return CReportDisplay::ceTextAlignLeft;
    }
}

} // namespace NRSTextView

void CReportTextView::PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) {
    if (GetLinkToBase() && cPageInfo.IsVisibleOnPage(uPageIndex))
        DrawItem(cPageInfo.GetPageRect(uPageIndex));
}

void CReportTextView::DrawItem(const SRect &cLocation) {
    const CReportTextData *pText = GetLinkToBase();
    if (!pText)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    auto font = rDisp.FontContext(pText->GetFontType());
    rDisp.DrawTextWithBreak(pText->GetTextData(), NRSTextView::DisplayAlign(pText->GetAlignment()),
                            cLocation);
}

void CReportTextView::AutoSize() {
    const CReportTextData *pText = GetLinkToBase();
    if (!pText)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    // At the width the text is drawn in: the frame on the display.
    const SRect csFrame = rDisp.ToDisplay(pText->GetFrameRect());
    int iHeight;
    {
        auto font = rDisp.FontContext(pText->GetFontType());
        // Both edges belong to the frame: left 10 and right 109 give a width of 100. The
        // difference is taken in 64 bits so that extreme coordinates cannot overflow before the
        // clamp.
        iHeight = rDisp.CalcTextHeightWithFrame(
            pText->GetTextData(), NRSTextView::DisplayAlign(pText->GetAlignment()),
            NRSConvert::ClampCoord(int64_t(csFrame.right) - csFrame.left + 1));
    }
    SetDisplayLength(iHeight);
}
