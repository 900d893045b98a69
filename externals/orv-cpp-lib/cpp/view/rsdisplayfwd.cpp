/*
 * A surface that draws nothing itself but passes each operation to the current surface of a view.
 * The target is looked up anew on every call, so pushing or popping a surface on the view
 * redirects the calls that follow. Contexts and locks taken here must end before that happens, or
 * their pop or free would reach another surface than their push or lock did.
 */
#include "view/rsdisplayfwd.h"

#include "view/rsdataitemview.h"

// Gives the view's null surface when its stack is empty, so there is a target even then. This
// forwarder must not itself be the top of that view's stack: each call would then call itself
// without end.
CReportDisplay &CReportDisplayFwd::Target() const { return m_rView.GetDisplay(); }

// The base class converts units through this method, so coordinates converted here come out in the
// target's units, without forwarding the conversions themselves.
CReportDisplay::TIntPair CReportDisplayFwd::GetPixelsPerInch() const { return Target().GetPixelsPerInch(); }
bool CReportDisplayFwd::IsRaster() const { return Target().IsRaster(); }
int CReportDisplayFwd::PrintingResOrWndWidth() const { return Target().PrintingResOrWndWidth(); }
bool CReportDisplayFwd::IsPrintingBW() const { return Target().IsPrintingBW(); }
CReportDisplay::TIntPair CReportDisplayFwd::GetPaperSize() const { return Target().GetPaperSize(); }
COLORREF CReportDisplayFwd::GetBackgroundColor() const { return Target().GetBackgroundColor(); }
int CReportDisplayFwd::CalcFrameHeight() const { return Target().CalcFrameHeight(); }
int CReportDisplayFwd::CalcCYEdge() const { return Target().CalcCYEdge(); }

CReportDisplay::TIntPair CReportDisplayFwd::CalcTextExtent(const CStr &szText) const {
    return Target().CalcTextExtent(szText);
}

int CReportDisplayFwd::CalcTextHeight(const CStr &szText, ETextAlign eAlign, int iWidth) const {
    return Target().CalcTextHeight(szText, eAlign, iWidth);
}

int CReportDisplayFwd::CalcTextNominalHeight() const { return Target().CalcTextNominalHeight(); }
void CReportDisplayFwd::SetBkModeTransparent() { Target().SetBkModeTransparent(); }
void CReportDisplayFwd::SetBkModeOpaque() { Target().SetBkModeOpaque(); }
void CReportDisplayFwd::SetBkColor(COLORREF uiColor) { Target().SetBkColor(uiColor); }
void CReportDisplayFwd::TextOut(int x, int y, const CStr &szText) { Target().TextOut(x, y, szText); }

void CReportDisplayFwd::DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) {
    Target().DrawTextWithBreak(szText, eAlign, cRect);
}

void CReportDisplayFwd::DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) {
    Target().DrawText(szText, eAlign, cRect);
}

void CReportDisplayFwd::MoveTo(int x, int y) { Target().MoveTo(x, y); }
void CReportDisplayFwd::LineTo(int x, int y) { Target().LineTo(x, y); }
void CReportDisplayFwd::Stroke() { Target().Stroke(); }
void CReportDisplayFwd::Ellipse(int x1, int y1, int x2, int y2) { Target().Ellipse(x1, y1, x2, y2); }
void CReportDisplayFwd::Polygon(const SPoint *lpPoints, int nCount) { Target().Polygon(lpPoints, nCount); }
void CReportDisplayFwd::Rectangle(int x1, int y1, int x2, int y2) { Target().Rectangle(x1, y1, x2, y2); }
void CReportDisplayFwd::FillRect(COLORREF uColor, const SRect &cRect) { Target().FillRect(uColor, cRect); }

void CReportDisplayFwd::DoPushFont(EFontType eType, COLORREF ulColor, int iOrientation) {
    // Goes straight to the target's protected operation, which the friend declaration in
    // CReportDisplay allows. The context object stays tied to this forwarder, and its end comes
    // back through DoPopFont below.
    Target().DoPushFont(eType, ulColor, iOrientation);
}

void CReportDisplayFwd::DoPopFont() { Target().DoPopFont(); }

void CReportDisplayFwd::DoPushPen(int iPen, int iWidth, COLORREF ulColor) {
    Target().DoPushPen(iPen, iWidth, ulColor);
}

void CReportDisplayFwd::DoPopPen() { Target().DoPopPen(); }
void CReportDisplayFwd::DoPushBrush(COLORREF ulColor) { Target().DoPushBrush(ulColor); }
void CReportDisplayFwd::DoPushBrush(int iType, COLORREF ulColor) { Target().DoPushBrush(iType, ulColor); }
void CReportDisplayFwd::DoPushNullBrush() { Target().DoPushNullBrush(); }
void CReportDisplayFwd::DoPopBrush() { Target().DoPopBrush(); }

void CReportDisplayFwd::DoPushClipRgn(int x1, int y1, int x2, int y2) {
    Target().DoPushClipRgn(x1, y1, x2, y2);
}

void CReportDisplayFwd::DoPopClipRgn() { Target().DoPopClipRgn(); }
// Takes a counted lock on the target instead of calling its DoAllocateDisplay, so locks others
// hold on the target are respected. Two nested locks here raise this object's own count to 2 but
// the target's by 1.
void CReportDisplayFwd::DoAllocateDisplay() { Target().AllocateDisplay(); }
// Runs when the last lock here ends and gives back that one lock; the target frees its device only
// if no other lock remains.
void CReportDisplayFwd::DoFreeDisplay() { Target().FreeDisplay(); }
